/*
 * Compares, parses and formats dates held as text, and builds an SQL range condition from them.
 * The anniversary tests compare the "mm-dd" part directly and convert to the lunar calendar only
 * when that fails. DateRangeClause() passes both bounds through ParseLooseDate(), so what enters
 * the SQL is a rebuilt date and not the caller's text.
 */
#include "unDateFunctions.h"

#include "sunDate_.h"

#include <QDate>
#include <QStringList>

namespace
{

// The first 10 characters of a 19-character date and time, the text itself otherwise.
QStringView datePart(QStringView text)
{
    return text.size() == 19 ? text.left(10) : text;
}

QString lunarOf(QStringView solar)
{
    QString text = solar.toString();
    QString lunar;
    if (SunDate().SolarToLunar(text, &lunar) != 1) {
        // The empty text fails the callers' length test, so a failed conversion counts as no
        // match.
        return {};
    }
    return lunar;
}

} // namespace

bool IsSameMonthDay(QStringView date, QStringView other)
{
    if (date.size() != 10 || other.size() != 10) {
        return false;
    }
    const QStringView monthDay = date.mid(5, 5);
    if (monthDay == other.mid(5, 5)) {
        return true;
    }
    const QString lunar = lunarOf(other);
    return lunar.size() == 10 && monthDay == QStringView(lunar).mid(5, 5);
}

bool IsAnniversary(QStringView today, QStringView stored, QStringView flag)
{
    const QStringView day = datePart(stored);
    if (today.size() != 10 || day.size() != 10) {
        return false;
    }
    const QStringView monthDay = day.mid(5, 5);
    if (monthDay == today.mid(5, 5)) {
        return true;
    }
    // A solar match has already returned true whatever the flag; the flag only opens the lunar
    // comparison.
    if (!flag.startsWith(u'-')) {
        return false;
    }
    const QString lunar = lunarOf(today);
    return lunar.size() == 10 && monthDay == QStringView(lunar).mid(5, 5);
}

QString NormalizeDateText(QStringView text)
{
    return SunDate().NormalizeDate(text);
}

QString ParseLooseDate(QStringView text)
{
    QString dashed = text.toString();
    for (QChar &c : dashed) {
        if (c < u'0' || c > u'9') {
            c = u'-';
        }
    }
    // Skipping empty parts lets runs of separators and a trailing one pass: "2024. 3. 5." gives
    // 2024, 3 and 5. Eight digits without separators form a single part and are refused.
    const QStringList parts = dashed.split(u'-', Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].size() > 4 || parts[1].size() > 2 || parts[2].size() > 2) {
        return {};
    }
    int year = parts[0].toInt();
    // One or two digits are a short year that FullYear() completes; three or four are taken
    // literally.
    if (parts[0].size() <= 2) {
        year = sunDate_::FullYear(year);
    }
    const QDate date(year, parts[1].toInt(), parts[2].toInt());
    // Catches days the month lacks, such as 2023-02-29.
    if (!date.isValid()) {
        return {};
    }
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateRangeClause(
    QStringView from, QStringView to, QStringView column, bool wholeDays, QStringView join)
{
    auto bound = [](QStringView text) -> QString {
        // The length is tested before parsing, so "2024.03.05" is a bound but "2024.3.5" counts as
        // missing.
        if (text.size() != 10) {
            return {};
        }
        const QString date = ParseLooseDate(text);
        return date.size() == 10 ? date : QString();
    };
    const QString low = bound(from);
    const QString high = bound(to);
    const QString lowTime = wholeDays ? QStringLiteral(" 00:00:00") : QString();
    // In a text comparison "2024-03-05 24:00:00" sorts after every time of that day and before
    // "2024-03-06 00:00:00", so the whole last day is included.
    const QString highTime = wholeDays ? QStringLiteral(" 24:00:00") : QString();
    if (!low.isEmpty() && !high.isEmpty()) {
        return u' ' + join + u" ( " + column + u" >= '" + low + lowTime + u"' AND  " + column + u" <= '"
            + high + highTime + u"' ) ";
    }
    if (!low.isEmpty()) {
        return u' ' + join + u' ' + column + u" >= '" + low + lowTime + u"' ";
    }
    if (!high.isEmpty()) {
        return join + u' ' + column + u" <= '" + high + highTime + u"' ";
    }
    return {};
}

QString InsertDateSeparators(QStringView digits, std::optional<QChar> separator)
{
    if (digits.size() <= 7) {
        return {};
    }
    const QChar sep = separator.value_or(u'/');
    // Only the first eight characters are used; whatever follows them is dropped.
    return digits.left(4) + sep + digits.mid(4, 2) + sep + digits.mid(6, 2);
}
