// The customer statistics against a fixture of customers: every item agrees
// with a bare GROUP BY of the same rows, within the search condition and the
// access filter.
#include "custtoolssupport.h"
#include "unListStatistics.h"

namespace
{

class ListStatsDb : public CustToolsDb
{
protected:
    void SetUp() override
    {
        CustToolsDb::SetUp();
        // The base may have skipped or failed without a usable database; going on would insert
        // into nothing.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        struct C {
            const char *oid, *name, *concern1, *add11, *add21, *wdate, *edate, *extstr2, *ext1, *ddname;
        };
        const QList<C> rows {
            { "1", "가똠", "거래처", "서울특별시 강남구", "부산광역시", "2024-03-05", "2024-04-01", "A", "2023-01-02", "김똠" },
            { "2", "나똠", "거래처", "서울특별시 중구", "", "2024-03-05", "2024-04-02", "A", "2023-01-02", "김똠" },
            { "3", "다똠", "VIP", "경기도 수원시", "서울", "2024-03-31", "", "B", "2023-02-10", "이햏" },
            { "4", "라똠", "", "똠방각하", "서울특별시", "2024-01-01", "2024-04-01", "", "", "이햏" },
            { "5", "마똠", "VIP", "A동 101", "", "2023-12-31", "2024-04-01", "A", "", "김똠" },
        };
        for (const C &c : rows) {
            addCustomer(QLatin1String(c.oid), QString::fromUtf8(c.name),
                { { "CONCERN1", QString::fromUtf8(c.concern1) }, { "ADD11", QString::fromUtf8(c.add11) },
                    { "ADD21", QString::fromUtf8(c.add21) }, { "WDATE", c.wdate }, { "EDATE", c.edate },
                    { "EXTSTR2", c.extstr2 }, { "EXT1", c.ext1 }, { "DDNAME", QString::fromUtf8(c.ddname) } });
        }
    }
    // Gives the reference result, straight from the table without search condition or access
    // filter. The titles are trimmed because fixed-length columns come back padded with blanks.
    QList<TStatCount> bare(const QString &expression)
    {
        QList<TStatCount> out;
        db::Cursor c = db().select(QStringLiteral("SELECT ") + expression + QStringLiteral(", COUNT(*) FROM ADDR GROUP BY 1"));
        while (c.next()) {
            out.append({ c.row().text(0).trimmed(), c.row().int64(1) });
        }
        return out;
    }
};

// Puts both results in title order, so that equality depends on titles and counts and not on the
// sorting, which is tested separately.
QList<TStatCount> byTitle(QList<TStatCount> v)
{
    std::sort(v.begin(), v.end(), [](const TStatCount &a, const TStatCount &b) { return a.title < b.title; });
    return v;
}

} // namespace

TEST_P(ListStatsDb, EveryItemEqualsABareGroupByInItsOrder)
{
    // The position in this list is the item number. Items 2 and 3 are the address regions, which
    // need a byte window and have no plain column to group by; their empty entries skip the
    // comparison.
    const QStringList bareColumns { "CONCERN1", "CONCERN2", "", "", "SUBSTRING(WDATE FROM 1 FOR 7)", "WDATE",
        "SUBSTRING(EDATE FROM 1 FOR 7)", "EDATE", "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5",
        "SUBSTRING(EXT1 FROM 1 FOR 7)", "EXT1", "SUBSTRING(EXT2 FROM 1 FOR 7)", "EXT2" };
    for (int item = 0; item < kListStatItemCount; ++item) {
        const QList<TStatCount> got = RunListStatistics(db(), item, {}, {}, ctx.user);
        if (!bareColumns[item].isEmpty()) {
            // COALESCE puts NULL and empty text into one group, as the statistics do; without it
            // they would appear as two entries with the same title.
            QList<TStatCount> want = bare(QStringLiteral("COALESCE(%1, '')").arg(bareColumns[item]));
            EXPECT_EQ(byTitle(got), byTitle(want)) << item;
        }
        for (int i = 1; i < got.size(); ++i) {
            // Titles must rise strictly, since the same title twice would mean a group was split.
            // Counts may be equal, so items sorted by count only must not rise.
            if (ListStatItemByTitle(item)) {
                EXPECT_LT(got[i - 1].title, got[i].title) << item;
            } else {
                EXPECT_GE(got[i - 1].count, got[i].count) << item;
            }
        }
    }
    // The first number past the last item gives an empty result, not an error.
    EXPECT_TRUE(RunListStatistics(db(), kListStatItemCount, {}, {}, ctx.user).isEmpty());
    EXPECT_EQ(RunListStatistics(db(), 4, {}, {}, ctx.user),
        QList<TStatCount>({ { "2023-12", 1 }, { "2024-01", 1 }, { "2024-03", 3 } }));
}

TEST_P(ListStatsDb, RegionsCountBytesOfTheAddress)
{
    // Start 1 and length 4 are the first two syllables; ASCII counts one byte.
    // Ties go by the stored bytes (똠 0x8C63 before 경 0xB0E6).
    EXPECT_EQ(RunListStatistics(db(), 2, { 1, 4 }, {}, ctx.user),
        QList<TStatCount>({ { "서울", 2 }, { "A동", 1 }, { "똠방", 1 }, { "경기", 1 } }));
    // Item 3 goes by ADD21: customers 2 and 5 have none and form the empty group, while 서울 and
    // 서울특별시 fall together in the first four bytes.
    EXPECT_EQ(RunListStatistics(db(), 3, { 1, 4 }, {}, ctx.user),
        QList<TStatCount>({ { "", 2 }, { "서울", 2 }, { "부산", 1 } }));
    // A window that starts inside a syllable still counts every customer.
    const QList<TStatCount> inner = RunListStatistics(db(), 2, { 3, 2 }, {}, ctx.user);
    // Bytes 3 and 4 are the second syllable of 서울, 경기 and 똠방. In A동 101 the A takes one byte, so
    // byte 3 is the second half of 동; that customer must still be in the total of 5.
    EXPECT_EQ(inner.value(0), TStatCount({ "울", 2 }));
    EXPECT_TRUE(inner.contains(TStatCount({ "기", 1 })));
    EXPECT_TRUE(inner.contains(TStatCount({ "방", 1 })));
    qint64 total = 0;
    for (const TStatCount &c : inner) {
        total += c.count;
    }
    EXPECT_EQ(total, 5);
}

TEST_P(ListStatsDb, SearchAndAccessFilterNarrowTheCount)
{
    // Customers 1 and 2 are registered on that day and both are 거래처, so the other categories do
    // not appear at all.
    EXPECT_EQ(RunListStatistics(db(), 0, {}, RegisteredOn(QDate(2024, 3, 5)), ctx.user),
        QList<TStatCount>({ { "거래처", 2 } }));
    EXPECT_TRUE(RunListStatistics(db(), 0, {}, RegisteredOn(QDate(2020, 1, 1)), ctx.user).isEmpty());
    // A search holding OR cannot widen what a limited user sees.
    const SqlCondition either { QStringLiteral("CONCERN1 = ? OR CONCERN1 = ?"), { QStringLiteral("VIP"), QStringLiteral("거래처") } };
    // 김똠 has customers 1, 2 and 5. Customer 3 is also VIP but belongs to 이햏; AND binds tighter
    // than OR, so unless the search is kept together as one condition, such a row could slip past
    // the access filter.
    EXPECT_EQ(RunListStatistics(db(), 0, {}, either, ToolsUser(amOwn)),
        QList<TStatCount>({ { "거래처", 2 }, { "VIP", 1 } }));
    EXPECT_EQ(RegisteredOnLabel(QDate(2024, 3, 5)), QStringLiteral("검색조건: 등록일( 2024-03-05 ~ 2024-03-05 )"));
}

// Works on plain values without a database, so it is a simple TEST and does not run once per
// target.
TEST(ListStatItems, AddressWindowAndTitles)
{
    struct Case {
        const char *start, *length;
        int wantStart, wantLength;
    };
    // Start and length are judged separately, each accepted from 1 to 20 in these cases. A bad
    // start such as 0 or 25 becomes 1, a bad length such as 25 or x becomes 4, and leading digits
    // are enough: 7자리 gives 7.
    for (const Case &c : { Case { "1", "2", 1, 2 }, Case { "0", "25", 1, 4 }, Case { "25", "x", 1, 4 },
             Case { "x", "20", 1, 20 }, Case { "20", "1", 20, 1 }, Case { " 7자리", "", 7, 4 } }) {
        const TAddrWindow w = NormalizeAddrWindow(QString::fromUtf8(c.start), QString::fromUtf8(c.length));
        EXPECT_EQ(w.start, c.wantStart) << c.start;
        EXPECT_EQ(w.length, c.wantLength) << c.length;
    }
    TFieldTitles titles;
    titles[0] = { QStringLiteral("CONCERN1"), QStringLiteral("고객구분") };
    titles[1] = { QStringLiteral("EXTSTR1"), QStringLiteral("취미") };
    titles[2] = { QStringLiteral("EXT2"), QStringLiteral("계약일") };
    // "가" is 2 bytes: too short, the field title wins; "차량" is 4: kept.
    const QStringList texts = ListStatItemTexts(titles, { QStringLiteral("가"), QStringLiteral("차량") },
        { QString(), QStringLiteral("ab") });
    ASSERT_EQ(texts.size(), kListStatItemCount);
    EXPECT_EQ(texts[0], QStringLiteral("고객구분"));
    EXPECT_EQ(texts[8], QStringLiteral("취미"));
    EXPECT_EQ(texts[9], QStringLiteral("차량"));
    // The date title ab is too short at 2 bytes, so the field title is used, and the one column
    // EXT2 yields both a monthly and a daily entry.
    EXPECT_EQ(texts[15], QStringLiteral("계약일 (월별 합계)"));
    EXPECT_EQ(texts[16], QStringLiteral("계약일 (일별 합계)"));
}

INSTANTIATE_TEST_SUITE_P(Both, ListStatsDb, VUDOVOR_FB_TARGETS);
