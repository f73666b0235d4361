/*
 * Pins the date helpers to fixed literals, so no case depends on the current day. The tests share
 * no state and can run in any order. Three of them walk a table and print the row's inputs on
 * failure, since one assertion serves all its rows. Input that cannot be read as a date is
 * expected to give false or an empty text.
 */
#include "printers.h"
#include "unDateFunctions.h"

#include <gtest/gtest.h>

TEST(DateFunctions, IsAnniversary)
{
    // 2024-03-05 is lunar 2024-01-25; 2023-04-05 is in the leap second month (lunar 02-15).
    const struct {
        const char *today, *stored, *flag;
        bool expected;
    } cases[] = {
        { "2024-03-05", "1980-03-05 10:00:00", "+", true },
        { "2024-03-05", "1980-03-05", "+", true },
        { "2024-03-05", "1980-01-25", "+", false }, // a solar day is not read as lunar
        { "2024-03-05", "1980-01-25", "-", true }, // lunar day on today's lunar month and day
        { "2024-03-05", "1980-01-25 00:00:00", "-", true },
        { "2024-03-05", "1980-03-05", "-", true }, // the same month and day also counts
        { "2024-03-05", "1980-01-24", "-", false },
        { "2023-04-05", "1970-02-15", "-", true }, // a leap-month day answers to its month
        { "2024-03-05", "1980-03-0", "+", false },
        { "20240305", "1980-03-05", "+", false },
        { "2024-03-05", "", "-", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsAnniversary(QString::fromLatin1(c.today), QString::fromLatin1(c.stored),
                      QString::fromLatin1(c.flag)),
            c.expected)
            << c.today << " " << c.stored << " " << c.flag;
    }
}

TEST(DateFunctions, IsSameMonthDay)
{
    // The second argument also counts by its lunar date, 01-25 here, so 03-05 and 01-25 both match
    // it and 01-26 does not. A text without a year is no match, even though its month and day
    // agree.
    EXPECT_TRUE(IsSameMonthDay(u"1980-03-05", u"2024-03-05"));
    EXPECT_TRUE(IsSameMonthDay(u"1980-01-25", u"2024-03-05")); // the other's lunar month and day
    EXPECT_FALSE(IsSameMonthDay(u"1980-01-26", u"2024-03-05"));
    EXPECT_FALSE(IsSameMonthDay(u"03-05", u"2024-03-05"));
}

TEST(DateFunctions, ParseAndNormalise)
{
    // Two-digit years land in either century: 24 becomes 2024 and 99 becomes 1999. Eight digits
    // without separators are refused here, although NormalizeDateText below accepts the six digits
    // of 240305.
    const struct {
        const char *in, *out;
    } cases[] = { { "2024.3.5", "2024-03-05" }, { "2024/03/05", "2024-03-05" }, { "2024-02-30", "" },
        { "24.3.5", "2024-03-05" }, { "99.12.31", "1999-12-31" }, { "2024.3", "" }, { "20240305", "" },
        { "똠햏", "" }, { "2024년 3월 5일", "2024-03-05" } };
    for (const auto &c : cases) {
        // The Korean inputs need fromUtf8. An expected "" also matches a null QString, because Qt
        // compares the two as equal.
        EXPECT_EQ(ParseLooseDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    EXPECT_EQ(NormalizeDateText(u"240305"), u"2024-03-05"_qs);
    EXPECT_EQ(NormalizeDateText(u"2024-03-05 10:00:00"), u"2024-03-05 10:00:00"_qs);
    EXPECT_EQ(NormalizeDateText(u"2023-02-29"), QString());
}

TEST(DateFunctions, DateRangeClause)
{
    // The expected texts are compared to the space, double blanks included. With wholeDays the
    // last day is covered to its end by 24:00:00; without it the bare dates are kept.
    const struct {
        const char *from, *to;
        bool wholeDays;
        const char *join, *expected;
    } cases[] = {
        { "2024-03-01", "2024-03-31", true, "AND",
            " AND ( CSTIME >= '2024-03-01 00:00:00' AND  CSTIME <= '2024-03-31 24:00:00' ) " },
        { "2024-03-01", "2024-03-31", false, "",
            "  ( CSTIME >= '2024-03-01' AND  CSTIME <= '2024-03-31' ) " },
        { "2024-03-01", "", true, "AND", " AND CSTIME >= '2024-03-01 00:00:00' " },
        { "2024.03.01", "x", false, "AND", " AND CSTIME >= '2024-03-01' " },
        { "", "2024-03-31", true, " AND ", " AND  CSTIME <= '2024-03-31 24:00:00' " },
        { "2024-3-1", "2024-02-30", true, "AND", "" }, // neither bound is a date
        { "2024-03-01' OR '1'='1", "", true, "AND", "" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateRangeClause(QString::fromLatin1(c.from), QString::fromLatin1(c.to), u"CSTIME",
                      c.wholeDays, QString::fromLatin1(c.join)),
            QString::fromLatin1(c.expected))
            << c.from << " / " << c.to;
    }
}

TEST(DateFunctions, InsertDateSeparators)
{
    EXPECT_EQ(InsertDateSeparators(u"20240305", u'-'), u"2024-03-05"_qs);
    EXPECT_EQ(InsertDateSeparators(u"20240305"), u"2024/03/05"_qs); // a folder path
    // Seven digits give an empty text, not a path with a cut-off day.
    EXPECT_EQ(InsertDateSeparators(u"2024030"), QString());
    EXPECT_EQ(InsertDateSeparators(u""), QString());
}
