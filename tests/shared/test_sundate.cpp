/*
 * Checks a converter between solar and Korean lunar dates: first its table, then conversion in
 * both directions, then the reading and rewriting of date text. The table holds one row of 13
 * month codes for each lunar year. SolarToLunar, LunarToSolar and IsValidDate may rewrite the text
 * they are given, so the tests pass named strings; ConvertSolarToLunar and ConvertLunarToSolar
 * take plain numbers. A fixed clock supplies today, so results do not depend on the day the tests
 * run.
 */
#include "printers.h"
#include "sunDate_.h"
#include "sunDate_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TClock fixedClock(QDate day)
{
    return [day] { return QDateTime(day, QTime(10, 20, 30)); };
}

// One day in both calendars. leap tells a leap month from the ordinary month whose number it
// repeats: lunar 2023-02-15 is solar 2023-03-06 without it and 2023-04-05 with it.
struct SolarLunar {
    const char *solar;
    const char *lunar;
    bool leap;
};

// Checked against the published Korean lunisolar tables.
const SolarLunar kKnownDays[] = {
    { "1990-01-27", "1990-01-01", false },
    { "2000-02-05", "2000-01-01", false },
    { "2020-01-25", "2020-01-01", false },
    { "2023-01-22", "2023-01-01", false },
    { "2024-02-10", "2024-01-01", false },
    { "2044-01-30", "2044-01-01", false },
    { "1900-01-31", "1900-01-01", false },
    { "1882-01-01", "1881-11-12", false },
    { "1947-12-31", "1947-11-20", false },
    { "2050-12-31", "2050-11-18", false },
    { "2044-01-29", "2043-12-30", false },
    { "2000-04-04", "2000-02-30", false },
    // Leap months and the ordinary months they repeat.
    { "2023-03-06", "2023-02-15", false },
    { "2023-04-05", "2023-02-15", true },
    { "2020-04-23", "2020-04-01", false },
    { "2020-05-23", "2020-04-01", true },
    { "2017-06-24", "2017-05-01", true },
    { "2009-07-01", "2009-05-09", true },
    { "2033-11-22", "2033-11-01", false },
    { "2033-12-22", "2033-11-01", true },
    { "1955-04-22", "1955-03-01", true },
    { "1883-07-01", "1883-05-27", false },
    { "2050-05-20", "2050-03-30", true },
};

} // namespace

TEST(SunDateTable, RowsAndBaseMatchThePublishedCalendar)
{
    const std::vector<std::vector<int>> telling = { { 1881, 1, 2, 1, 2, 1, 2, 2, 3, 2, 2, 1, 2, 1 },
        { 1882, 1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 2, 0 }, { 2000, 2, 2, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 0 },
        { 2023, 1, 2, 3, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2 }, { 2043, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 0 },
        { 2050, 2, 1, 1, 4, 1, 2, 1, 2, 2, 1, 2, 2, 1 } };
    for (const auto &row : telling) {
        for (int k = 0; k < 13; ++k) {
            EXPECT_EQ(lunartable::kRows[row[0] - lunartable::kFirstYear][k], row[k + 1])
                << row[0] << " byte " << k;
        }
    }
    // Every row: codes 0..4, a 13th month exactly when one month is a leap month.
    for (int i = 0; i < lunartable::kYearCount; ++i) {
        const unsigned char *r = lunartable::kRows[i];
        int leaps = 0;
        for (int k = 0; k < 13; ++k) {
            ASSERT_LE(r[k], 4) << i;
            leaps += r[k] >= 3 ? 1 : 0;
        }
        // A last code of 0 means twelve months, and then no leap code, 3 or 4, may appear. The
        // 2023 row has one 3 and ends in 2; the 2000 row has none and ends in 0.
        EXPECT_EQ(leaps, r[12] != 0 ? 1 : 0) << lunartable::kFirstYear + i;
        EXPECT_LE(r[0], 2) << "a year never opens with a leap month";
    }
    EXPECT_EQ(sunDate_::DayNumber(1881, 1, 30), sunDate_::kLunarBaseDayNumber);
    // Day 1 is 0001-01-01, so these numbers are not the Julian days QDate uses and the two must
    // not be mixed.
    EXPECT_EQ(sunDate_::DayNumber(1, 1, 1), 1);
    // The table starts with lunar 1881, whose new year falls on 1881-01-30, so it does not cover
    // the whole of solar 1881. The accepted range opens with 1882.
    EXPECT_EQ(sunDate_::FirstSolarDate(), QDate(1882, 1, 1));
    EXPECT_EQ(sunDate_::LastSolarDate(), QDate(2051, 2, 10)); // lunar 2050-12-29
}

TEST(SunDateConvert, KnownDaysBothWays)
{
    sunDate_ cal(fixedClock(QDate(2024, 3, 5)));
    for (const auto &c : kKnownDays) {
        QString solar = QString::fromLatin1(c.solar);
        QString lunar;
        // Starts as the opposite of the expected flag, so a call that fails to set it is noticed.
        bool leap = !c.leap;
        EXPECT_EQ(cal.SolarToLunar(solar, &lunar, nullptr, &leap), 1) << c.solar;
        EXPECT_EQ(lunar, QString::fromLatin1(c.lunar)) << c.solar;
        EXPECT_EQ(leap, c.leap) << c.solar;

        QString lunarIn = QString::fromLatin1(c.lunar);
        QString back;
        EXPECT_TRUE(cal.LunarToSolar(lunarIn, &back, c.leap)) << c.lunar;
        EXPECT_EQ(back, QString::fromLatin1(c.solar)) << c.lunar << (c.leap ? " leap" : "");
    }
}

TEST(SunDateConvert, EverySolarDayOfTheRangeComesBack)
{
    const int first = sunDate_::DayNumber(1882, 1, 1);
    const QDate last = sunDate_::LastSolarDate();
    const int lastNumber = sunDate_::DayNumber(last.year(), last.month(), last.day());
    TDateRec previous;
    int checked = 0;
    for (QDate d = sunDate_::FirstSolarDate(); d <= last; d = d.addDays(1)) {
        TDateRec lunar;
        ASSERT_EQ(sunDate_::ConvertSolarToLunar(d.year(), d.month(), d.day(), lunar), 1)
            << d.toString(Qt::ISODate).toStdString();
        ASSERT_GE(lunar.month, 1);
        ASSERT_LE(lunar.month, 12);
        ASSERT_LE(lunar.day, 30);
        // Consecutive solar days are consecutive lunar days or a new month's first day.
        if (checked > 0 && lunar.day != previous.day + 1) {
            // A jump such as day 5 to day 7 would mean that a lunar day was skipped.
            ASSERT_EQ(lunar.day, 1) << d.toString(Qt::ISODate).toStdString();
        }
        TDateRec solar;
        ASSERT_EQ(sunDate_::ConvertLunarToSolar(lunar.year, lunar.month, lunar.day, lunar.leap, solar), 1)
            << d.toString(Qt::ISODate).toStdString();
        // Coming back to the same day over the whole range also shows that no two solar days share
        // a lunar date with the same leap flag.
        ASSERT_EQ(QDate(solar.year, solar.month, solar.day), d);
        previous = lunar;
        ++checked;
    }
    // Both ends count, hence the + 1. The loop steps with QDate, so this also ties DayNumber to
    // Qt's calendar over the range.
    EXPECT_EQ(checked, lastNumber - first + 1);
}

TEST(SunDateConvert, OutsideTheTableOrNoSuchDay)
{
    sunDate_ cal(fixedClock(QDate(2024, 3, 5)));
    // -1 stands for a day outside the range, 0 for a day that does not exist or text that is no
    // full date. 1881-12-31 and 2051-02-11 lie one day beyond either end, and 03-15 lacks a year.
    struct Case {
        const char *solar;
        int expected;
    } solarCases[] = { { "1881-12-31", -1 }, { "2051-02-11", -1 }, { "1700-05-05", -1 }, { "2023-02-29", 0 },
        { "똠햏", 0 }, { "03-15", 0 } };
    for (const auto &c : solarCases) {
        QString text = QString::fromUtf8(c.solar);
        QString lunar = QStringLiteral("untouched");
        EXPECT_EQ(cal.SolarToLunar(text, &lunar), c.expected) << c.solar;
        EXPECT_EQ(lunar, QStringLiteral("untouched")) << c.solar;
    }

    struct LunarCase {
        const char *lunar;
        bool leap;
    } lunarCases[] = {
        { "1881-01-01", false }, // solar 1881: outside, as the other way round
        { "2051-01-01", false },
        { "2023-01-30", false }, // lunar 2023-01 has 29 days
        { "2023-03-01", true }, // no leap month after the third in 2023
        { "2023-02-30", true }, // the leap second month has 29 days
        { "2024-13-01", false },
        { "abc", false },
        { "", false },
    };
    for (const auto &c : lunarCases) {
        QString text = QString::fromUtf8(c.lunar);
        QString solar = QStringLiteral("untouched");
        EXPECT_FALSE(cal.LunarToSolar(text, &solar, c.leap)) << c.lunar;
        EXPECT_EQ(solar, QStringLiteral("untouched")) << c.lunar;
    }
    TDateRec out;
    // LunarToSolar folds both failures into false. The numeric form keeps them apart: -1 for a
    // year before the table, 0 for day 30 in a month of 29.
    EXPECT_EQ(sunDate_::ConvertLunarToSolar(1880, 1, 1, false, out), -1);
    EXPECT_EQ(sunDate_::ConvertLunarToSolar(2023, 1, 30, false, out), 0);
    EXPECT_EQ(sunDate_::ConvertSolarToLunar(2023, 2, 29, out), 0);
}

TEST(SunDateConvert, TextsAreNormalisedAndNamesFilled)
{
    sunDate_ cal(fixedClock(QDate(2024, 3, 5)));
    QString solar = QStringLiteral("230405");
    QString lunar;
    TYearNames names;
    EXPECT_EQ(cal.SolarToLunar(solar, &lunar, &names), 1);
    EXPECT_EQ(solar, QStringLiteral("2023-04-05"));
    EXPECT_EQ(lunar, QStringLiteral("2023-02-15"));
    EXPECT_EQ(names, (TYearNames { u"계"_qs, u"묘"_qs, u"토끼"_qs }));

    // A lunar 30 February exists; a solar reading would refuse it.
    QString lunarText = QStringLiteral("2000.2.30");
    QString out;
    // leap comes before the names here but after them in SolarToLunar, so arguments cannot be
    // copied from one call to the other.
    EXPECT_TRUE(cal.LunarToSolar(lunarText, &out, false, &names));
    EXPECT_EQ(out, QStringLiteral("2000-04-04"));
    EXPECT_EQ(lunarText, QStringLiteral("2000-02-30"));
    EXPECT_EQ(names, (TYearNames { u"경"_qs, u"진"_qs, u"용"_qs }));

    QString dateTime = QStringLiteral("2023-01-22 09:30:00");
    EXPECT_EQ(cal.SolarToLunar(dateTime, &lunar), 1);
    EXPECT_EQ(lunar, QStringLiteral("2023-01-01"));
    EXPECT_EQ(dateTime, QStringLiteral("2023-01-22 09:30:00"));
}

TEST(SunDateNames, StemBranchAnimal)
{
    // Stems repeat after 10 years, branches and their animals after 12, both counted from year 4.
    // For 2031, 2027 % 10 = 7 gives the eighth stem 신 and 2027 % 12 = 11 the twelfth branch 해. 신
    // is also a branch, as in 1992, so mixing up the two lists would show.
    struct Case {
        int year;
        const char16_t *stem, *branch, *animal;
    } cases[] = { { 2024, u"갑", u"진", u"용" }, { 1984, u"갑", u"자", u"쥐" },
        { 2023, u"계", u"묘", u"토끼" }, { 1881, u"신", u"사", u"뱀" }, { 2050, u"경", u"오", u"말" },
        { 1992, u"임", u"신", u"원숭이" }, { 2031, u"신", u"해", u"돼지" } };
    for (const auto &c : cases) {
        EXPECT_EQ(sunDate_::YearNames(c.year),
            (TYearNames {
                QString::fromUtf16(c.stem), QString::fromUtf16(c.branch), QString::fromUtf16(c.animal) }))
            << c.year;
    }
}

TEST(SunDateText, IsValidDateChecksAndRewrites)
{
    sunDate_ cal(fixedClock(QDate(2024, 3, 5)));
    // after is the text as the call leaves it: in normal form when valid, unchanged when not.
    // Two-digit years up to 29 belong to the 2000s and from 30 to the 1900s, so 29.1.1 becomes
    // 2029-01-01 and 30/1/1 becomes 1930-01-01. Seven digits fit neither the six-digit nor the
    // eight-digit form.
    struct Case {
        const char *in;
        bool valid;
        const char *after;
    } cases[] = {
        { "2023-02-29", false, "2023-02-29" },
        { "2024-02-29", true, "2024-02-29" },
        { "1900-02-29", false, "1900-02-29" },
        { "240305", true, "2024-03-05" },
        { "991231", true, "1999-12-31" }, // the same century rule as ‹99.12.31›
        { "99.12.31", true, "1999-12-31" },
        { "29.1.1", true, "2029-01-01" },
        { "30/1/1", true, "1930-01-01" },
        { "24-3-5", true, "2024-03-05" },
        { "20240305", true, "2024-03-05" },
        { "2024년 3월 5일", false, "2024년 3월 5일" }, // one character ends a group,
        { "03/15", true, "03-15" },
        { "02.29", true, "02-29" }, // a month and day fits any year
        { "02/30", false, "02/30" },
        { "13/01", false, "13/01" },
        { "2024-13-01", false, "2024-13-01" },
        { "2024-04-31", false, "2024-04-31" },
        { "2024-101-01", false, "2024-101-01" }, // not read as 2024-10-10
        { "2024-03-05 10:00:00", true, "2024-03-05 10:00:00" },
        { "2024-02-30 10:00:00", false, "2024-02-30 10:00:00" },
        { "2024-03-05 24:00:00", false, "2024-03-05 24:00:00" },
        { "2024-03-05T10:00:00", false, "2024-03-05T10:00:00" },
        { "2024030", false, "2024030" },
        { "", false, "" },
        { "똠햏", false, "똠햏" },
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(cal.IsValidDate(text), c.valid) << c.in;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.in;
    }
}

TEST(SunDateText, NormaliseExpandSplit)
{
    sunDate_ cal(fixedClock(QDate(2024, 3, 5)));
    // Failure gives an empty string here, where IsValidDate would leave its text alone. Of nine
    // digits the first eight are used, and a time is not checked: 25:99:99 passes.
    const struct {
        const char *in, *normal;
    } normal[] = { { "20240305", "2024-03-05" }, { "240305", "2024-03-05" }, { "2024-03-05", "2024-03-05" },
        { "2024-02-30", "" }, { "2024030", "" }, { "", "" },
        { "2024-03-05 25:99:99", "2024-03-05 25:99:99" }, // a date and time comes back as it is
        { "202403051", "2024-03-05" } };
    for (const auto &c : normal) {
        EXPECT_EQ(cal.NormalizeDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.normal)) << c.in;
    }
    // Short groups are padded and a two-digit year gets its century: 24, 3 and 5 become 2024, 03
    // and 05. An empty year group gives an empty text.
    EXPECT_EQ(sunDate_::ExpandDateText(u"24-3-5"), u"20240305"_qs);
    EXPECT_EQ(sunDate_::ExpandDateText(u"2024/3/5"), u"20240305"_qs);
    EXPECT_EQ(sunDate_::ExpandDateText(u"20240305"), u"20240305"_qs);
    EXPECT_EQ(sunDate_::ExpandDateText(u"-3-5"), QString());

    EXPECT_EQ(cal.SplitDate(u"2023-04-05"), (TDateRec { 2023, 4, 5 }));
    EXPECT_EQ(cal.SplitDate(u"990405"), (TDateRec { 1999, 4, 5 }));
    EXPECT_EQ(cal.SplitDate(u"04-05"), (TDateRec { 2024, 3, 5 })); // no year: today
    EXPECT_EQ(cal.Today(), u"2024-03-05"_qs);
    EXPECT_EQ(cal.TodayDigits(), u"20240305"_qs);
    EXPECT_EQ(cal.FormatDate(987, 3, 5), u"0987-03-05"_qs);
    EXPECT_EQ(cal.StripDateSeparators(u"2024-03-05"), u"20240305"_qs);
    // The 3 limits the characters read, not the digits returned: a1b holds one digit, so the
    // result is 1 and not 123.
    EXPECT_EQ(sunDate_::DigitsOnly(u"a1b2c3", 3), u"1"_qs);
    EXPECT_EQ(sunDate_::DigitsOnly(u"똠1햏2"), u"12"_qs);
}

TEST(SunDateText, LeapYearsAndMonthLengths)
{
    // Months 0 and 13 have 0 days, so no day can fit them. 2000 divides by 400 and keeps its 29
    // February; 1900 does not.
    const struct {
        int year, month, days;
    } cases[] = { { 2000, 2, 29 }, { 1900, 2, 28 }, { 2024, 2, 29 }, { 2023, 2, 28 }, { 2023, 4, 30 },
        { 2023, 12, 31 }, { 2023, 0, 0 }, { 2023, 13, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(sunDate_::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    EXPECT_TRUE(sunDate_::IsLeapYear(2000));
    EXPECT_FALSE(sunDate_::IsLeapYear(2100));
    EXPECT_EQ(sunDate_::LunarMonthDays(2023, 2, true), 29);
    // 0 days means there is no such leap month: in 2023 it follows the second month, not the
    // third.
    EXPECT_EQ(sunDate_::LunarMonthDays(2023, 3, true), 0);
}
