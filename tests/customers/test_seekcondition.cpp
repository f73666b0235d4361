/*
 * Checks how the inputs of a customer search become one SQL condition with bound parameters. A
 * table of cases fills a fresh TSeekInput, runs BuildSeekCondition and compares the text and the
 * parameters apart, so a typed value is seen to travel as a parameter and not inside the SQL.
 * Separate tests take the birthday and wedding day ranges, which are matched by month and day in
 * the solar and the lunar calendar, and their failures. The last ones cover the row limit and the
 * condition for ticked groups. Nothing here needs a database.
 */
#include "unConcerns.h"
#include "customersupport.h"
#include "unSeekCondition.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// One row of the table: fill sets the inputs under test on a default TSeekInput, text is the
// expected SQL, and params are the expected values in the order of the question marks.
struct SeekCase {
    const char *label;
    std::function<void(TSeekInput &)> fill;
    const char *text;
    QStringList params;
};

class SeekRow : public ::testing::TestWithParam<SeekCase>
{
};

TEST_P(SeekRow, GivesItsCondition)
{
    const SeekCase &c = GetParam();
    TSeekInput in;
    c.fill(in);
    // The first setting is the upper-case switch, off here; UpperCaseSettingAppliesToNameAndOffice
    // turns it on.
    const TSeekResult r = BuildSeekCondition(in, { false, 1 });
    ASSERT_TRUE(r.ok) << c.label;
    EXPECT_EQ(r.where.text, QString::fromUtf8(c.text)) << c.label;
    EXPECT_EQ(ParamTexts(r.where.params), c.params) << c.label;
}

// Cuts month and day out of a yyyy-mm-dd text: five characters from the sixth on, so 2024-03-01
// gives 03-01.
const QString md = QStringLiteral("SUBSTRING(%1 FROM 6 FOR 5)");

// LIKE values are wrapped in percent signs, values compared with = are bound bare. A quote needs
// no doubling, since it stays in the parameter. Dates are brought to one form first: 2024.03.01 is
// bound as 2024-03-01. An end bound on EXT1 gets 24:00:00 added, because a bare date sorts before
// the times of that same day and would leave them out.
INSTANTIATE_TEST_SUITE_P(EveryInput, SeekRow,
    ::testing::Values(
        SeekCase { "name trimmed, quote bound", [](auto &i) { i.name = " O'Neil "; }, "NAME LIKE ?", { "%O'Neil%" } },
        SeekCase { "ipin upper", [](auto &i) { i.ipin = "ab"; }, "UPPER(IPIN) LIKE ?", { "%AB%" } },
        SeekCase { "namecode upper", [](auto &i) { i.namecode = "x1"; }, "UPPER(NAMECODE) LIKE ?", { "%X1%" } },
        SeekCase { "office as typed", [](auto &i) { i.office = "똠 상사"; }, "OFFICE LIKE ?", { "%똠 상사%" } },
        SeekCase { "branch upper", [](auto &i) { i.branch = "it"; }, "UPPER(BRANCH) LIKE ?", { "%IT%" } },
        SeekCase { "duty", [](auto &i) { i.duty = "과장"; }, "DUTY LIKE ?", { "%과장%" } },
        SeekCase { "sex male", [](auto &i) { i.sex = TSexChoice::Male; }, "(SEX = ? OR SEX = ?)", { "+", "남" } },
        SeekCase { "sex female", [](auto &i) { i.sex = TSexChoice::Female; }, "(SEX = ? OR SEX = ?)", { "-", "여" } },
        SeekCase { "sex other", [](auto &i) { i.sex = TSexChoice::Other; }, "(SEX = ? OR SEX = ?)", { "", "" } },
        SeekCase { "four phone digits in any of five columns", [](auto &i) { i.tel = "5678"; },
            "(HPHONE LIKE ? OR TEL1 LIKE ? OR TEL2 LIKE ? OR TEL3 LIKE ? OR FAX2 LIKE ?)",
            { "%5678%", "%5678%", "%5678%", "%5678%", "%5678%" } },
        SeekCase { "email", [](auto &i) { i.email = " a@b "; }, "EMAIL LIKE ?", { "%a@b%" } },
        SeekCase { "manager", [](auto &i) { i.user = " 김똠 "; }, "DDNAME = ?", { "김똠" } },
        SeekCase { "team", [](auto &i) { i.sosock = "1팀"; }, "SOSOCK = ?", { "1팀" } },
        SeekCase { "relation 1 alone", [](auto &i) { i.concern1 = "친구"; }, "(CONCERN1 LIKE ? OR CONCERNS LIKE ?)",
            { "%친구%", "%친구%" } },
        SeekCase { "relation 1 and groups",
            [](auto &i) {
                // With groups given, their condition takes the place of the search for the
                // relation 1 text in CONCERNS, which the case before shows. The parameter of
                // CONCERN1 still comes first.
                i.concern1 = "친구";
                i.concernsWhere = GroupsCondition("CONCERNS", { "산악회" });
            },
            "(CONCERN1 LIKE ? OR ( CONCERNS LIKE ? ))", { "%친구%", "%산악회%" } },
        SeekCase { "groups alone", [](auto &i) { i.concernsWhere = GroupsCondition("CONCERNS", { "A", "B'" }); },
            "( CONCERNS LIKE ? OR CONCERNS LIKE ? )", { "%A%", "%B'%" } },
        SeekCase { "relation 2", [](auto &i) { i.concern2 = "동창"; }, "CONCERN2 LIKE ?", { "%동창%" } },
        SeekCase { "address words", [](auto &i) { i.dong = "역삼"; },
            "(ADD11 LIKE ? OR ADD21 LIKE ? OR ADD12 LIKE ? OR ADD22 LIKE ?)", { "%역삼%", "%역삼%", "%역삼%", "%역삼%" } },
        SeekCase { "postal code", [](auto &i) { i.zip = "135"; }, "(ZIP1 LIKE ? OR ZIP2 LIKE ?)", { "%135%", "%135%" } },
        SeekCase { "with photo", [](auto &i) { i.withPicture = true; }, "PICTURE > ?", { "          " } },
        SeekCase { "marked only", [](auto &i) { i.mask = TMaskChoice::MarkedOnly; }, "SELEC = ?", { "☞" } },
        SeekCase { "unmarked includes never-marked rows", [](auto &i) { i.mask = TMaskChoice::UnmarkedOnly; },
            "(SELEC IS NULL OR SELEC <> ?)", { "☞" } },
        SeekCase { "date of birth by age",
            [](auto &i) {
                // By age the whole dates are compared, year included, and the calendar flag plays
                // no part. Without birthByAge the same two bounds would be matched by month and
                // day.
                i.birthday = { "1970-01-01", "1979-12-31" };
                i.birthByAge = true;
            },
            "(BIRTHDAY >= ? AND BIRTHDAY <= ?)", { "1970-01-01", "1979-12-31" } },
        SeekCase { "search word upper", [](auto &i) { i.seekstr = "vip"; }, "UPPER(SEEKSTR) LIKE ?", { "%VIP%" } },
        SeekCase { "registration range", [](auto &i) { i.wdate = { "2024.03.01", "2024-03-31" }; },
            "(WDATE >= ? AND WDATE <= ?)", { "2024-03-01", "2024-03-31" } },
        SeekCase { "change date, start only", [](auto &i) { i.edate = { "2024-03-01", "" }; }, "EDATE >= ?",
            { "2024-03-01" } },
        SeekCase { "user date 1, end only, whole day", [](auto &i) { i.userdate0 = { "", "2024-03-31" }; },
            "EXT1 <= ?", { "2024-03-31 24:00:00" } },
        SeekCase { "user date 2, bound that is no date dropped", [](auto &i) { i.userdate1 = { "2024-13-01", "" }; },
            "", {} },
        SeekCase { "user field blank", [](auto &i) {
                // This word stands for an empty field: it isn't searched as text but becomes a
                // test for an empty string or NULL. The field number picks the column, 3 giving
                // EXTSTR3.
                i.extstrField = 3;
                i.extstrValue = "공백";
            },
            "(EXTSTR3 = ? OR EXTSTR3 IS NULL)", { "" } },
        SeekCase { "user field value", [](auto &i) {
                // Percent sign and underscore are bound as typed, with no escape character and no
                // ESCAPE clause.
                i.extstrField = 5;
                i.extstrValue = "50%_x";
            },
            "EXTSTR5 LIKE ?", { "%50%_x%" } },
        SeekCase { "memo", [](auto &i) { i.memo = "햏"; }, "MEMO LIKE ?", { "%햏%" } },
        SeekCase { "everything empty", [](auto &) {}, "", {} },
        SeekCase { "two inputs joined by AND",
            [](auto &i) {
                // The parts follow a fixed order, name before manager, and the parameters must
                // follow the same one, as they are bound by position.
                i.name = "김";
                i.user = "박";
            },
            "NAME LIKE ? AND DDNAME = ?", { "%김%", "박" } }),
    [](const auto &info) { return std::to_string(info.index); });

TEST(SeekCondition, UpperCaseSettingAppliesToNameAndOffice)
{
    TSeekInput in;
    in.name = QStringLiteral("kim");
    in.office = QStringLiteral("co");
    // Column and value both have to be raised: UPPER(NAME) compared with %kim% could not match.
    // With the switch off the table's cases expect plain NAME and OFFICE.
    const TSeekResult r = BuildSeekCondition(in, { true, 1 });
    EXPECT_EQ(r.where.text, QStringLiteral("UPPER(NAME) LIKE ? AND UPPER(OFFICE) LIKE ?"));
    EXPECT_EQ(ParamTexts(r.where.params), (QStringList { "%KIM%", "%CO%" }));
}

TEST(SeekCondition, BirthdayByMonthAndDayOverBothCalendars)
{
    TSeekInput in;
    // The two dates serve twice: as 03-01 to 05-10 for rows flagged + and, turned into lunar
    // dates, as 01-21 to 04-03 for rows flagged -.
    in.birthday = { QStringLiteral("2024-03-01"), QStringLiteral("2024-05-10") };
    const TSeekResult r = BuildSeekCondition(in, {});
    ASSERT_TRUE(r.ok);
    const QString sub = md.arg(QStringLiteral("BIRTHDAY"));
    // A single arg() call fills each %1 of the text with the same expression.
    EXPECT_EQ(r.where.text,
        QStringLiteral(
            "((BIRTHCHK = ? AND (%1 >= ? AND %1 <= ?)) OR (BIRTHCHK = ? AND (%1 >= ? AND %1 <= ?)))")
            .arg(sub));
    // Lunar 2024-01-21 and 2024-04-03.
    EXPECT_EQ(ParamTexts(r.where.params), (QStringList { "+", "03-01", "05-10", "-", "01-21", "04-03" }));
}

TEST(SeekCondition, LunarRangeAcrossTheYearEndJoinsItsBoundsWithOr)
{
    TSeekInput in;
    // The solar half runs from 01-20 to 02-20 and keeps AND. The lunar dates are 12-10 and 01-11,
    // where the start sorts after the end: no text is both >= 12-10 and <= 01-11, so that half
    // needs OR. The choice is made for each calendar by itself.
    in.birthday = { QStringLiteral("2024-01-20"), QStringLiteral("2024-02-20") };
    const TSeekResult r = BuildSeekCondition(in, {});
    const QString sub = md.arg(QStringLiteral("BIRTHDAY"));
    EXPECT_EQ(r.where.text,
        QStringLiteral(
            "((BIRTHCHK = ? AND (%1 >= ? AND %1 <= ?)) OR (BIRTHCHK = ? AND (%1 >= ? OR %1 <= ?)))")
            .arg(sub));
    EXPECT_EQ(ParamTexts(r.where.params), (QStringList { "+", "01-20", "02-20", "-", "12-10", "01-11" }));
}

TEST(SeekCondition, SolarRangeAcrossTheYearEndAndWholeYears)
{
    TSeekInput in;
    // Cut to month and day the range is 12-20 to 01-10, so here the solar half already wraps and
    // takes OR.
    in.marryday = { QStringLiteral("2023-12-20"), QStringLiteral("2024-01-10") };
    TSeekResult r = BuildSeekCondition(in, {});
    EXPECT_TRUE(r.where.text.startsWith(
        QStringLiteral("((MARRDCHK = ? AND (%1 >= ? OR %1 <= ?))").arg(md.arg(QStringLiteral("MARRYDAY")))));
    // This range spans more than three years, so each day of the year lies in it. Comparing 06-01
    // with 01-10 would wrongly shut out February to May; the condition keeps just the two calendar
    // flags.
    in.marryday = { QStringLiteral("2020-06-01"), QStringLiteral("2024-01-10") };
    r = BuildSeekCondition(in, {});
    EXPECT_EQ(r.where.text, QStringLiteral("(MARRDCHK = ? OR MARRDCHK = ?)"));
}

TEST(SeekCondition, PairsNeedBothBoundsAndValidDates)
{
    TSeekInput in;
    // Unlike the registration and change dates, which take a single bound, a birthday range with
    // one bound is passed over without an error.
    in.birthday = { QStringLiteral("2024-03-01"), QString() }; // one bound: no condition
    TSeekResult r = BuildSeekCondition(in, {});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.where.isEmpty());

    // The text has the form of a date, but February has no 30th day. Here that is an error that
    // stops the search, whereas a bad bound of a user date is just dropped.
    in.birthday = { QStringLiteral("2024-02-30"), QStringLiteral("2024-03-01") };
    r = BuildSeekCondition(in, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString::fromUtf16(kMsgBirthdayError));

    in = {};
    in.marryday = { QStringLiteral("2024-01-01"), QStringLiteral("abcdefghij") };
    r = BuildSeekCondition(in, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString::fromUtf16(kMsgMarrydayError));
}

TEST(SeekCondition, ReversedBirthdaysAreExchangedVisibly)
{
    TSeekInput in;
    in.birthday = { QStringLiteral("2024-05-10"), QStringLiteral("2024-03-01") };
    // BuildSeekCondition takes its input by reference and writes the exchanged bounds back, so the
    // caller can show the order that was searched.
    const TSeekResult r = BuildSeekCondition(in, {});
    EXPECT_EQ(in.birthday.start, QStringLiteral("2024-03-01"));
    EXPECT_EQ(in.birthday.end, QStringLiteral("2024-05-10"));
    // Parameter 0 is the calendar flag, so the lower bound is at 1.
    EXPECT_EQ(r.where.params.at(1).toString(), QStringLiteral("03-01"));
}

TEST(SeekCondition, DateOutsideTheLunarTableGivesAnEmptyLunarBound)
{
    TSeekInput in;
    // No lunar date can be found for 1850, yet the search isn't refused: the solar half keeps its
    // bounds and the lunar half is bound to empty strings.
    in.birthday = { QStringLiteral("1850-03-01"), QStringLiteral("1850-05-10") };
    const TSeekResult r = BuildSeekCondition(in, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ParamTexts(r.where.params), (QStringList { "+", "03-01", "05-10", "-", "", "" }));
}

TEST(SeekCondition, RowLimit)
{
    EXPECT_EQ(SeekLimitOf(QStringLiteral("500")), 500);
    // The number is read from the start of the text up to the first character that is no digit. A
    // text that doesn't begin with a digit gives 0, even if a number follows.
    EXPECT_EQ(SeekLimitOf(QStringLiteral("1500건")), 1500);
    EXPECT_EQ(SeekLimitOf(QStringLiteral("")), 0);
    EXPECT_EQ(SeekLimitOf(QStringLiteral("약 500")), 0);
}

// Every ticked group is searched: none is dropped because the condition grew long.
TEST(SeekCondition, GroupConditionTakesEveryTickedName)
{
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        names << QStringLiteral("그룹%1").arg(i);
    }
    QString shown;
    // The optional third argument receives the names as one list joined by a comma and a blank.
    // None of the names holds a comma, so splitting it gives back their number.
    const SqlCondition c = GroupsCondition(QStringLiteral("CONCERNS"), names, &shown);
    EXPECT_EQ(c.params.size(), 60);
    EXPECT_EQ(c.text.count(QStringLiteral(" LIKE ?")), 60);
    EXPECT_EQ(shown.split(QStringLiteral(", ")).size(), 60);
    EXPECT_EQ(GroupsConditionText(QStringLiteral("CONCERNS"), names).count(QStringLiteral(" LIKE ")), 60);
    // No ticked name gives an empty condition, not an empty pair of parentheses, which would be
    // invalid SQL.
    EXPECT_TRUE(GroupsCondition(QStringLiteral("CONCERNS"), {}).isEmpty());
}

} // namespace
