#pragma once
// The solar/lunar calendar: normalises and checks typed date texts and converts
// between the Gregorian calendar and the Korean lunisolar calendar (lunar years
// 1881 to 2050), with the year's heavenly stem, earthly branch and zodiac animal.
//
// Dates are texts "yyyy-mm-dd" (the separator is the object's, '-'), as the
// database stores them. Results are returned by value; nothing is kept between calls.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>

// "Now" as the calendar and the date picker see it; tests pin it.
using TClock = std::function<QDateTime()>;
TClock SystemClock();

// A year, month and day as the conversions give them. `leap` marks a day of a
// lunar leap month (its month number is that of the month it repeats).
struct TDateRec {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
    friend bool operator==(const TDateRec &, const TDateRec &) = default;
};

struct TYearNames {
    QString stem; // heavenly stem, 갑 .. 계
    QString branch; // earthly branch, 자 .. 해
    QString animal; // zodiac animal, 쥐 .. 돼지
    friend bool operator==(const TYearNames &, const TYearNames &) = default;
};

class sunDate_
{
public:
    explicit sunDate_(TClock clock = {});

    void SetClock(TClock clock);
    QChar Separator() const { return m_separator; }

    // "yyyy-mm-dd" with the separator.
    QString FormatDate(int year, int month, int day) const;
    QString StripDateSeparators(QStringView text) const;

    // The digits among the first `length` characters (0: the whole text; at most 126).
    static QString DigitsOnly(QStringView text, int length = 0);
    static QString DateDigits(QStringView text);

    // Eight digits "yyyymmdd" from a typed date with separators (‹24-3-5› → ‹20240305›);
    // a text of digits only comes back unchanged; an impossible month or day gives "".
    static QString ExpandDateText(QStringView text);

    // "yyyy-mm-dd" from the digits of the text; a 19-character date and time comes
    // back as it is; "" when the result is no date.
    QString NormalizeDate(QStringView text) const;

    // Checks a typed date and rewrites it in place: a full date to "yyyy-mm-dd", a
    // month and day ‹03/15› to ‹03-15›. A 19-character date and time is kept.
    bool IsValidDate(QString &text) const;

    // Year, month and day of a text of 6 or 8 digits (separators ignored); today otherwise.
    TDateRec SplitDate(QStringView text) const;

    QString TodayDigits() const; // "yyyymmdd"
    QString Today() const; // "yyyy-mm-dd"
    QDate TodayDate() const;

    // The one century rule for two-digit years: 30..99 are 19xx, 00..29 are 20xx.
    static int FullYear(int twoDigitYear);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month); // 0 for a month outside 1..12

    // 1 converted, 0 the text is no valid full date, -1 outside the table. The text
    // may be rewritten by IsValidDate. `leap` tells a day of a leap month.
    int SolarToLunar(QString &solar, QString *lunar, TYearNames *names = nullptr, bool *leap = nullptr) const;

    // True when converted. Without `leap` the day is one of the ordinary month;
    // with it, of the leap month that follows it (false when that year has none).
    bool LunarToSolar(QString &lunar, QString *solar, bool leap = false, TYearNames *names = nullptr) const;

    // 1 converted, 0 no such date, -1 outside the table.
    static int ConvertSolarToLunar(int year, int month, int day, TDateRec &out, TYearNames *names = nullptr);
    static int ConvertLunarToSolar(
        int year, int month, int day, bool leap, TDateRec &out, TYearNames *names = nullptr);

    static TYearNames YearNames(int lunarYear);

    // Day numbers count from solar 0001-01-01 (day 1), Gregorian leap rule.
    static int DayNumber(int year, int month, int day);
    static constexpr int kLunarBaseDayNumber = 686686; // solar 1881-01-30 = lunar 1881-01-01

    // The solar days the table converts, both ways.
    static QDate FirstSolarDate();
    static QDate LastSolarDate();

    // Length of lunar month `month` of `year` (the leap month with `leap`), 0 when none.
    static int LunarMonthDays(int year, int month, bool leap);

private:
    TClock m_clock;
    QChar m_separator = u'-';
};

// The program-wide calendar.
sunDate_ &SunDate();
