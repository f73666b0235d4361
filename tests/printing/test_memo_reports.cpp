// The memo list, the single memo and the income and expense ledger on the
// pages they produce: month sums that restart, amounts of 0 left empty,
// headers of an empty list, the general margins, a long memo over pages.
#include "printers.h"
#include "unMemoReports.h"
#include "unReportPaint.h"

#include <gtest/gtest.h>

namespace {

// in and out are turned into text by QString::number, whose default form has six significant
// digits: 10000 gives 10000, but 1000000 would give 1e+06, so amounts here stay below a million. A
// positive in makes the row an income, otherwise it is an expense.
TDataRow Cash(const char *day, double in, double out, const char *doc)
{
    return TDataRow::fromPairs({ { "INOUTDAY", QString::fromLatin1(day) }, { "INOUT", in > 0 ? "입금" : "출금" },
        { "CASHITEM", "매출" }, { "DOC", QString::fromUtf8(doc) }, { "INMONEY", QString::number(in) },
        { "OUTMONEY", QString::number(out) }, { "CASH", "현금" }, { "NAME", "김똠순" }, { "OFFICE", "똠상사" } });
}

// The texts are kept flat and in print order, so the neighbours of a known text can be reached by
// index.
QStringList AllTexts(const std::vector<TReportPage> &pages)
{
    QStringList out;
    for (const TReportPage &p : pages) {
        out << p.texts();
    }
    return out;
}

// The texts of the items of that name, in page order.
QStringList Named(const std::vector<TReportPage> &pages, const QString &name)
{
    QStringList out;
    for (const TReportPage &p : pages) {
        for (const TPageItem &i : p.items) {
            if (i.name == name) {
                // The lines of a wrapped item are joined, so each item gives exactly one entry.
                out << i.lines.join(QLatin1Char(' '));
            }
        }
    }
    return out;
}

} // namespace

TEST(MemoReportsTest, LedgerMonthSumsRestartEachMonthAndTheTotalsPrintEitherWay)
{
    // The rows come sorted by day, so each month is one unbroken group. March starts from zero
    // again: 300 - 1,200 = -900.
    TRowVectorSource rows({ Cash("2025-01-03", 10000, 0, "일월 입금"), Cash("2025-01-20", 0, 2500, "일월 출금"),
        Cash("2025-02-01", 7000, 0, "이월 입금"), Cash("2025-03-09", 0, 1200, "삼월 출금"),
        Cash("2025-03-10", 300, 0, "삼월 입금") });
    // The grand totals arrive as finished text and match the rows: 10,000 + 7,000 + 300 = 17,300
    // in, 2,500 + 1,200 = 3,700 out, balance 13,600.
    TCashReportInfo info { QDate(2025, 1, 1), QDate(2025, 3, 31), QStringLiteral("17,300"), QStringLiteral("3,700"),
        QStringLiteral("13,600") };

    const auto pages = RenderPages(BuildCashReport(info, true), rows);
    EXPECT_EQ(Named(pages, QStringLiteral("Yearmonth")), QStringList({ "2025-01", "2025-02", "2025-03" }));
    EXPECT_EQ(Named(pages, QStringLiteral("qlabMonth_in_sum")), QStringList({ "10,000", "7,000", "300" }));
    // February has no expense; its footer still prints 0, whereas a zero amount in a row is left
    // empty.
    EXPECT_EQ(Named(pages, QStringLiteral("qlabMonth_out_sum")), QStringList({ "2,500", "0", "1,200" }));
    EXPECT_EQ(Named(pages, QStringLiteral("qlabMonth_cha")), QStringList({ "7,500", "7,000", "-900" }));
    EXPECT_EQ(Named(pages, QStringLiteral("qlabTime")), QStringList({ "출력구간: 2025-01-01 부터 2025-03-31 까지" }));
    const QStringList texts = AllTexts(pages);
    // Running numbers, and an amount of 0 left empty: the January expense row
    // shows its 2,500 and no 0 before it.
    const qsizetype expense = texts.indexOf(QStringLiteral("일월 출금"));
    ASSERT_GE(expense, 1);
    // Number, day, kind and item come before the description, so the running number lies four
    // texts back; an extra or missing item in the row shifts this index.
    EXPECT_EQ(texts[expense - 4], QStringLiteral("2"));
    EXPECT_EQ(texts.mid(expense + 1, 2), QStringList({ "2,500", "현금" }));

    // A second run (the preview's print) numbers and sums from the start again;
    // without the month sums no footer prints but the totals still do.
    const auto again = RenderPages(BuildCashReport(info, true), rows);
    // The same source object is rendered again, so this holds only if a run starts by rewinding
    // it.
    EXPECT_EQ(Named(again, QStringLiteral("qlabMonth_in_sum")), Named(pages, QStringLiteral("qlabMonth_in_sum")));
    const auto plain = RenderPages(BuildCashReport(info, false), rows);
    EXPECT_TRUE(Named(plain, QStringLiteral("qlabMonth_in_sum")).isEmpty());
    EXPECT_FALSE(AllTexts(plain).contains(QStringLiteral("월별 합계")));
    EXPECT_EQ(Named(plain, QStringLiteral("qlabInmoney")), QStringList({ "17,300" }));
    EXPECT_EQ(Named(plain, QStringLiteral("qlabBalance")), QStringList({ "13,600" }));
    // Landscape A4 in millimetres.
    EXPECT_EQ(plain.front().size, QSizeF(297, 210));
}

TEST(MemoReportsTest, EmptyListsPrintTheirHeadersOnly)
{
    TRowVectorSource none;
    TRunStats stats;
    const auto cash = RenderPages(BuildCashReport({}, true), none, &stats);
    // An empty list still gives one page; the month footer stays away even with month sums
    // switched on, because no row opens a month.
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_TRUE(AllTexts(cash).contains(QStringLiteral("입/출금 원장 리스트")));
    EXPECT_TRUE(AllTexts(cash).contains(QStringLiteral("전체 합계")));
    EXPECT_FALSE(AllTexts(cash).contains(QStringLiteral("월별 합계")));

    // Without a customer name the title falls back to the general one; the next test passes a name
    // and gets that as the title.
    const auto memos = RenderPages(BuildMemoListReport(DefaultPrintSetup(), {}, {}), none);
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(Named(memos, QStringLiteral("qlabTitle")), QStringList({ "간편메모란 리스트" }));
    EXPECT_TRUE(AllTexts(memos).contains(QStringLiteral("내  용")));
}

TEST(MemoReportsTest, MemoListTakesTheGeneralMarginsAndFontAndItsTextGrowsTheBand)
{
    TPrintSetup setup = DefaultPrintSetup();
    setup[kPrnGeneral].pg_left = 30;
    setup[kPrnGeneral].pg_top = 25;
    setup[kPrnGeneral].lab_font_name = QStringLiteral("바탕체");
    setup[kPrnSmall].pg_left = 5; // another record's margins do not count
    const QString longText = QStringLiteral("오늘 방문하여 견적을 드렸고 다음 주에 다시 연락하기로 함. ").repeated(12);
    TRowVectorSource rows({ TDataRow::fromPairs({ { "NAME", "김똠순" }, { "MMGUBUN", "상담" }, { "MMSTATE", "진행중" },
                                { "NEXTDATE", "2025-02-01" }, { "WDATE", "2025-01-05" }, { "WTIME", "10:20:00" },
                                { "TITLE", "견적 상담" }, { "DOC", longText } }),
        TDataRow::fromPairs({ { "NAME", "김똠순" }, { "TITLE", "두번째 메모" }, { "DOC", "짧은 내용" } }) });
    const auto pages = RenderPages(BuildMemoListReport(setup, QStringLiteral("김똠순"), QStringLiteral("똠상사")), rows);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Named(pages, QStringLiteral("qlabTitle")), QStringList({ "김똠순" }));
    EXPECT_EQ(Named(pages, QStringLiteral("qlabOffice")), QStringList({ "똠상사" }));
    // -1 marks a place not yet seen, and 1e9 lies right of any item, so the first comparison
    // replaces it.
    double minLeft = 1e9, firstTitle = -1, secondTitle = -1, docBottom = -1;
    for (const TPageItem &i : pages.front().items) {
        minLeft = std::min(minLeft, i.rect.left());
        // The conditional picks the variable to assign: the first TITLE goes to firstTitle, a
        // later one to secondTitle.
        if (i.name == QLatin1String("TITLE")) {
            (firstTitle < 0 ? firstTitle : secondTitle) = i.rect.top();
            EXPECT_EQ(i.font.family, QStringLiteral("바탕체"));
        }
        if (i.name == QLatin1String("DOC") && docBottom < 0) {
            docBottom = i.rect.bottom();
            EXPECT_GT(i.lines.size(), 3);
        }
    }
    EXPECT_DOUBLE_EQ(minLeft, 30.0);
    EXPECT_GE(secondTitle, docBottom); // the next memo starts below the grown text
    EXPECT_TRUE(AllTexts(pages).contains(QStringLiteral("2025-01-05 10:20:00")));
}

TEST(MemoReportsTest, LongSingleMemoFlowsOverPagesAndKeepsItsEmptyLines)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i) {
        lines << QStringLiteral("%1번째 줄의 메모 내용").arg(i);
    }
    lines.insert(1, QString());
    // Each \r\n pair has to count as one break: 120 lines plus the inserted empty one make 121
    // rows.
    const auto rows = MemoParagraphRows(lines.join(QStringLiteral("\r\n")));
    ASSERT_EQ(rows.size(), 121u);
    TRowVectorSource source(rows);
    const auto pages = RenderPages(BuildSingleMemoReport(QStringLiteral("박햏"), QStringLiteral("햏전자")), source);
    // Asserted, since pages[1] is read next.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages[1].texts().contains(QStringLiteral("메모사항"))); // the page header repeats
    EXPECT_TRUE(pages[0].texts().contains(QStringLiteral("박햏")));
    const QStringList texts = AllTexts(pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("120번째 줄의 메모 내용")));
    // The empty second paragraph keeps its line: the second text line sits two lines down.
    double y1 = -1, y2 = -1;
    for (const TPageItem &i : pages[0].items) {
        if (i.name == QLatin1String("LINE")) {
            (y1 < 0 ? y1 : y2) = i.rect.top();
            if (y2 >= 0) {
                break;
            }
        }
    }
    // One line is 12 * 1.35 = 16.2 pixels, so the gap must be 32.4. The empty paragraph takes up
    // height without giving a LINE item; otherwise the second item found would lie only 16.2
    // pixels down.
    EXPECT_NEAR(y2 - y1, 2 * PxToMm(12 * 1.35), 0.01);
}
