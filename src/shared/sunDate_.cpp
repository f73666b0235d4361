/*
 * Turns typed date texts into checked year, month and day values and converts them between the
 * solar and lunar calendars. The text methods expand and normalise first, then hand plain numbers
 * to the two static Convert functions. Those meet on one scale: a position counted from lunar
 * 1881-01-01 as 1, which is a solar day number on one side and a sum of month lengths from the
 * table on the other. The only state in an object is its clock and separator; the running year
 * totals are built once and shared by all conversions.
 */
#include "sunDate_.h"

#include "sunDate_table.h"

#include <array>
#include <optional>

namespace
{

// Index 0 is filler so that a month number indexes directly; the 28 for February is not used by
// DaysInMonth, which settles that month by the leap rule.
constexpr int kMonthTable[13] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

const char16_t *const kStems[10] = { u"갑", u"을", u"병", u"정", u"무", u"기", u"경", u"신", u"임", u"계" };
const char16_t *const kBranches[12]
    = { u"자", u"축", u"인", u"묘", u"진", u"사", u"오", u"미", u"신", u"유", u"술", u"해" };
// Runs parallel to kBranches: YearNames uses one index for both, so the order of the two must stay
// the same.
const char16_t *const kAnimals[12]
    = { u"쥐", u"소", u"호랑이", u"토끼", u"용", u"뱀", u"말", u"양", u"원숭이", u"닭", u"개", u"돼지" };

// Narrower than QChar::isDigit, which also accepts digits of other scripts; ExpandDateText
// subtracts u'0' and would get wrong values from those.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// No range check: the caller must have made sure that the year lies within kFirstYear..kLastYear.
const unsigned char *rowOf(int lunarYear)
{
    return lunartable::kRows[lunarYear - lunartable::kFirstYear];
}

// Codes 1 and 2 are ordinary months of 29 and 30 days, 3 and 4 leap months of 29 and 30 days; 0 is
// an empty slot. So code 2 gives 28 + 2 = 30 and code 3 gives 26 + 3 = 29.
int monthLength(unsigned char code)
{
    return code == 0 ? 0 : (code <= 2 ? 28 + code : 26 + code);
}

int yearLength(int lunarYear)
{
    const unsigned char *row = rowOf(lunarYear);
    int days = 0;
    for (int k = 0; k < 13; ++k) {
        days += monthLength(row[k]);
    }
    return days;
}

// Days of the lunar years before each year of the table; the last entry is the total.
const std::array<int, lunartable::kYearCount + 1> &yearStarts()
{
    // Built on first use. Entry i holds the days before year i, and the extra last entry lets a
    // search look at index + 1 for the final year too.
    static const std::array<int, lunartable::kYearCount + 1> starts = [] {
        std::array<int, lunartable::kYearCount + 1> s {};
        for (int i = 0; i < lunartable::kYearCount; ++i) {
            s[i + 1] = s[i] + yearLength(lunartable::kFirstYear + i);
        }
        return s;
    }();
    return starts;
}

// Table index of lunar month `month` (its leap month with `leap`) in `year`'s row, or -1.
int monthSlot(int year, int month, bool leap)
{
    const unsigned char *row = rowOf(year);
    int number = 0;
    for (int k = 0; k < 13 && row[k] != 0; ++k) {
        // Only an ordinary month advances the number, so a leap month keeps the number of the
        // month before it. After ordinary month 4, a code of 3 or 4 is leap month 4, and a code of
        // 1 or 2 is month 5.
        if (row[k] <= 2) {
            ++number;
        }
        if (number == month) {
            const bool isLeap = row[k] >= 3;
            if (isLeap == leap) {
                return k;
            }
            if (isLeap) {
                return -1; // past the leap month looked for: not there
            }
        } else if (number > month) {
            return -1;
        }
    }
    return -1;
}

// Julian day of solar 0001-01-01 less one: day number n is Julian day n + this.
qint64 julianOffset()
{
    return QDate(1, 1, 1).toJulianDay() - 1;
}

QDate dateOfDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(dayNumber + julianOffset());
}

// Year, month and day of a typed date without checking them against a calendar.
std::optional<TDateRec> readDateText(QStringView text)
{
    QString digits;
    if (text.size() == 19) {
        // The time part is cut off first, or its digits would follow the date's.
        digits = sunDate_::DigitsOnly(text.left(10));
    } else {
        digits = sunDate_::DigitsOnly(sunDate_::ExpandDateText(text));
    }
    if (digits.size() == 6) {
        // Month and day are passed on unchecked; ConvertLunarToSolar tests them against the table,
        // which allows a day such as 1950-02-30 if that lunar month has 30 days.
        return TDateRec { sunDate_::FullYear(digits.left(2).toInt()), digits.mid(2, 2).toInt(),
            digits.mid(4, 2).toInt() };
    }
    if (digits.size() >= 8) {
        return TDateRec { digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt() };
    }
    return std::nullopt;
}

} // namespace

TClock SystemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

// An empty function is replaced by the system clock here and in SetClock, so TodayDate can call
// m_clock without a test.
sunDate_::sunDate_(TClock clock)
    : m_clock(clock ? std::move(clock) : SystemClock())
{
}

void sunDate_::SetClock(TClock clock)
{
    m_clock = clock ? std::move(clock) : SystemClock();
}

QString sunDate_::FormatDate(int year, int month, int day) const
{
    // The width is ten characters only for years up to 9999; nothing here checks that the numbers
    // form a date.
    return QString::asprintf(
        "%04d%c%02d%c%02d", year, char(m_separator.unicode()), month, char(m_separator.unicode()), day);
}

QString sunDate_::StripDateSeparators(QStringView text) const
{
    QString out = text.toString();
    out.remove(m_separator);
    return out;
}

QString sunDate_::DigitsOnly(QStringView text, int length)
{
    if (length <= 0 || length > 126) {
        length = 126;
    }
    QString out;
    // The length limits the characters looked at, not the digits returned: "24-3-5" with length 4
    // gives "243".
    for (QChar c : text.left(length)) {
        if (isAsciiDigit(c)) {
            out += c;
        }
    }
    return out;
}

QString sunDate_::DateDigits(QStringView text)
{
    return DigitsOnly(text).left(19);
}

QString sunDate_::ExpandDateText(QStringView text)
{
    if (DigitsOnly(text).size() == text.size() && text.size() <= 126) {
        return text.toString();
    }
    // Up to three groups of digits, each ended by one character that is not a digit.
    constexpr int limits[3] = { 5, 3, 3 };
    int values[3] = { 0, 0, 0 };
    int firstLength = 0;
    qsizetype pos = 0;
    // Text after the third group is ignored, and a missing group stays 0: "24-3" becomes
    // "20240300", which NormalizeDate then rejects.
    for (int g = 0; g < 3 && pos <= text.size(); ++g) {
        int length = 0;
        while (pos < text.size() && isAsciiDigit(text[pos])) {
            values[g] = values[g] * 10 + (text[pos].unicode() - u'0');
            ++length;
            ++pos;
        }
        ++pos; // the separator
        if (length > limits[g]) {
            return {};
        }
        if (g == 0) {
            firstLength = length;
        }
    }
    // A month or day beyond two digits would shift the fields: no date.
    if (firstLength == 0 || values[0] > 9999 || values[1] > 99 || values[2] > 99) {
        return {};
    }
    // The century rule applies by the number of digits typed, not by value: "24" becomes 2024,
    // while "024" stays year 24.
    const int year = firstLength > 2 ? values[0] : FullYear(values[0]);
    return QString::asprintf("%04d%02d%02d", year, values[1], values[2]);
}

QString sunDate_::NormalizeDate(QStringView text) const
{
    // Returned unchecked; callers that need a valid date and time use IsValidDate.
    if (text.size() == 19) {
        return text.toString();
    }
    const QString digits = DigitsOnly(text);
    int year = 0;
    int month = 0;
    int day = 0;
    if (digits.size() == 6) {
        year = FullYear(digits.left(2).toInt());
        month = digits.mid(2, 2).toInt();
        day = digits.mid(4, 2).toInt();
    } else if (digits.size() >= 8) {
        year = digits.left(4).toInt();
        month = digits.mid(4, 2).toInt();
        day = digits.mid(6, 2).toInt();
    } else {
        // Seven digits, or fewer than six, cannot be split into fields without guessing.
        return {};
    }
    if (!QDate::isValid(year, month, day)) {
        return {};
    }
    return FormatDate(year, month, day);
}

bool sunDate_::IsValidDate(QString &text) const
{
    if (text.size() == 19) {
        // Date and time read apart: a local clock change must not make a stored time invalid.
        return text[10] == u' ' && QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).isValid()
            && QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")).isValid();
    }
    if (text.size() == 5 && !isAsciiDigit(text[2])) {
        // A month and day: any year, so 29 February counts.
        if (!isAsciiDigit(text[0]) || !isAsciiDigit(text[1]) || !isAsciiDigit(text[3])
            || !isAsciiDigit(text[4])) {
            return false;
        }
        const int month = text.left(2).toInt();
        const int day = text.mid(3, 2).toInt();
        if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(2000, month)) {
            return false;
        }
        text[2] = m_separator;
        return true;
    }
    // Expanding comes first because it pads the fields: "24-3-5" alone has only the four digits
    // 2435, which NormalizeDate would refuse, but as "20240305" it becomes "2024-03-05". The text
    // is left untouched on failure.
    const QString normal = NormalizeDate(ExpandDateText(text));
    if (normal.size() != 10) {
        return false;
    }
    text = normal;
    return true;
}

// Does no calendar check. A date with its time has 14 digits and so would give today; callers cut
// it to the first ten characters.
TDateRec sunDate_::SplitDate(QStringView text) const
{
    QString digits = DateDigits(text);
    if (digits.size() == 6) {
        digits = QString::number(FullYear(digits.left(2).toInt())).rightJustified(4, u'0') + digits.mid(2);
    }
    if (digits.size() != 8) {
        const QDate today = TodayDate();
        return TDateRec { today.year(), today.month(), today.day() };
    }
    return TDateRec { digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt() };
}

QDate sunDate_::TodayDate() const
{
    return m_clock().date();
}

QString sunDate_::TodayDigits() const
{
    const QDate today = TodayDate();
    return QString::asprintf("%04d%02d%02d", today.year(), today.month(), today.day());
}

QString sunDate_::Today() const
{
    return NormalizeDate(TodayDigits());
}

// 29 gives 2029 and 30 gives 1930.
int sunDate_::FullYear(int twoDigitYear)
{
    return twoDigitYear > 29 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

bool sunDate_::IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int sunDate_::DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    if (month == 2) {
        return IsLeapYear(year) ? 29 : 28;
    }
    return kMonthTable[month];
}

// The outputs are written only on result 1, but solar may already have been rewritten when the
// result is -1.
int sunDate_::SolarToLunar(QString &solar, QString *lunar, TYearNames *names, bool *leap) const
{
    // A month and day alone has no year to convert.
    if (!IsValidDate(solar) || solar.size() == 5) {
        return 0;
    }
    // After IsValidDate the first ten characters hold eight digits, so SplitDate cannot fall back
    // to today here.
    const TDateRec date = SplitDate(QStringView(solar).left(10));
    TDateRec out;
    const int result = ConvertSolarToLunar(date.year, date.month, date.day, out, names);
    if (result != 1) {
        return result;
    }
    if (lunar) {
        *lunar = FormatDate(out.year, out.month, out.day);
    }
    if (leap) {
        *leap = out.leap;
    }
    return 1;
}

bool sunDate_::LunarToSolar(QString &lunar, QString *solar, bool leap, TYearNames *names) const
{
    // Read without the solar calendar's rules: lunar months have 30 days, February too.
    const std::optional<TDateRec> date = readDateText(lunar);
    if (!date) {
        return false;
    }
    TDateRec out;
    if (ConvertLunarToSolar(date->year, date->month, date->day, leap, out, names) != 1) {
        return false;
    }
    // A date with its time keeps its text; other input is rewritten to the normal form, and only
    // after the conversion has succeeded.
    if (lunar.size() != 19) {
        lunar = FormatDate(date->year, date->month, date->day);
    }
    if (solar) {
        *solar = FormatDate(out.year, out.month, out.day);
    }
    return true;
}

int sunDate_::DayNumber(int year, int month, int day)
{
    const int c = year - 1;
    // Whole years before this one, with the Gregorian leap days. For 1881-01-30: 1880 * 365 + 470
    // + 4 - 18 = 686656, plus day 30 gives 686686, the value of kLunarBaseDayNumber.
    int n = c * 365 + c / 4 + c / 400 - c / 100;
    for (int m = 1; m < month; ++m) {
        n += DaysInMonth(year, m);
    }
    return n + day;
}

QDate sunDate_::FirstSolarDate()
{
    return QDate(1882, 1, 1);
}

QDate sunDate_::LastSolarDate()
{
    // Position 1 is the base day itself, hence the less one.
    return dateOfDayNumber(kLunarBaseDayNumber + yearStarts().back() - 1);
}

int sunDate_::LunarMonthDays(int year, int month, bool leap)
{
    // Must come before monthSlot, which indexes the table without a check of its own.
    if (year < lunartable::kFirstYear || year > lunartable::kLastYear || month < 1 || month > 12) {
        return 0;
    }
    const int slot = monthSlot(year, month, leap);
    return slot < 0 ? 0 : monthLength(rowOf(year)[slot]);
}

int sunDate_::ConvertSolarToLunar(int year, int month, int day, TDateRec &out, TYearNames *names)
{
    if (!QDate::isValid(year, month, day)) {
        return 0;
    }
    const QDate solar(year, month, day);
    // This check also bounds the year search below: a day up to LastSolarDate never has a position
    // beyond the last total.
    if (solar < FirstSolarDate() || solar > LastSolarDate()) {
        return -1;
    }
    // n: the day's position from lunar 1881-01-01 (position 1).
    int n = DayNumber(year, month, day) - kLunarBaseDayNumber + 1;
    const auto &starts = yearStarts();
    int index = 0;
    // Strictly less, because a position equal to the next total is still the last day of this
    // year. With a first year of, say, 384 days, position 384 stays in it and 385 is day 1 of the
    // next.
    while (starts[index + 1] < n) {
        ++index;
    }
    n -= starts[index];
    const int lunarYear = lunartable::kFirstYear + index;
    const unsigned char *row = rowOf(lunarYear);
    int number = 0;
    for (int k = 0; k < 13 && row[k] != 0; ++k) {
        if (row[k] <= 2) {
            ++number;
        }
        const int length = monthLength(row[k]);
        if (n <= length) {
            out = TDateRec { lunarYear, number, n, row[k] >= 3 };
            if (names) {
                *names = YearNames(lunarYear);
            }
            return 1;
        }
        n -= length;
    }
    return -1; // not reached: the year's months sum to its length
}

int sunDate_::ConvertLunarToSolar(int year, int month, int day, bool leap, TDateRec &out, TYearNames *names)
{
    if (year < lunartable::kFirstYear || year > lunartable::kLastYear) {
        return -1;
    }
    const int length = LunarMonthDays(year, month, leap);
    // A month that does not exist has length 0, so every day is refused here and the slot below
    // cannot be -1.
    if (day < 1 || day > length) {
        return 0;
    }
    const unsigned char *row = rowOf(year);
    const int slot = monthSlot(year, month, leap);
    int position = yearStarts()[year - lunartable::kFirstYear];
    for (int k = 0; k < slot; ++k) {
        position += monthLength(row[k]);
    }
    position += day;
    // The base day has position 1: lunar 1881-01-01 gives day number 686686, solar 1881-01-30,
    // which the next test refuses as before 1882.
    const QDate solar = dateOfDayNumber(kLunarBaseDayNumber + position - 1);
    // Lunar days before solar 1882 are refused, as solar days are the other way.
    if (solar < FirstSolarDate()) {
        return -1;
    }
    out = TDateRec { solar.year(), solar.month(), solar.day() };
    if (names) {
        *names = YearNames(year);
    }
    return 1;
}

TYearNames sunDate_::YearNames(int lunarYear)
{
    // The second modulo keeps the index from going negative for negative years. For 2024, 2030 %
    // 10 = 0 is 갑 and 2032 % 12 = 4 is 진 with 용.
    const int stem = ((lunarYear + 6) % 10 + 10) % 10;
    const int branch = ((lunarYear + 8) % 12 + 12) % 12;
    return TYearNames { QString::fromUtf16(kStems[stem]), QString::fromUtf16(kBranches[branch]),
        QString::fromUtf16(kAnimals[branch]) };
}

sunDate_ &SunDate()
{
    // Created on first use with the system clock. Callers share this one object, so SetClock on it
    // changes today's date for all of them.
    static sunDate_ calendar;
    return calendar;
}
