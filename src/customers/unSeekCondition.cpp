/*
 * Turns the fields of a detailed search into one WHERE text with '?' marks and the values in the
 * same order. BuildSeekCondition feeds a local Builder field by field, and text fields left empty
 * add nothing. Anniversary pairs go through addAnniversary, where a wrong date stops the build
 * with a message; plain date ranges go through addDateRange, which passes over a bad bound.
 */
#include "unSeekCondition.h"

#include "sunDate_.h"
#include "unDateFunctions.h"
#include "unListQuery.h"
#include "unSubfunction.h"

#include <QDate>

namespace
{

// Joins conditions with AND; each '?' in the text needs its value at the same place in params. A
// part holding OR must bring its own brackets, and an empty part would leave a dangling AND.
class Builder
{
public:
    void add(const QString &text, const QVariantList &params)
    {
        if (!m_out.text.isEmpty()) {
            m_out.text += QStringLiteral(" AND ");
        }
        m_out.text += text;
        m_out.params += params;
    }
    void add(const SqlCondition &c) { add(c.text, c.params); }
    void contains(const QString &column, const QString &value, bool upper = false)
    {
        if (upper) {
            add(QStringLiteral("UPPER(%1) LIKE ?").arg(column), { ContainsPattern(value.toUpper()) });
        } else {
            add(QStringLiteral("%1 LIKE ?").arg(column), { ContainsPattern(value) });
        }
    }
    // One value is bound once per column: "135" on ZIP1 and ZIP2 gives "(ZIP1 LIKE ? OR ZIP2 LIKE
    // ?)" with "%135%" twice.
    void containsAny(const QStringList &columns, const QString &value)
    {
        QStringList parts;
        QVariantList params;
        for (const QString &c : columns) {
            parts << c + QStringLiteral(" LIKE ?");
            params << ContainsPattern(value);
        }
        add(QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")"), params);
    }
    SqlCondition take() { return std::move(m_out); }

private:
    SqlCondition m_out;
};

bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// A date bound is used only when it is exactly 10 characters and a date.
QString rangeBound(const QString &text)
{
    return text.size() == 10 ? ParseLooseDate(text) : QString();
}

// Each bound works alone, so one wrong or missing date leaves an open range. Bounds are not
// swapped: a start after the end matches nothing.
void addDateRange(Builder &b, const QString &column, const TDateBounds &bounds, bool wholeDays)
{
    const QString start = rangeBound(bounds.start);
    QString end = rangeBound(bounds.end);
    if (!end.isEmpty() && wholeDays) {
        // Compared as text, "2024-03-05 24:00:00" comes after every time of that day, so entries
        // with a time on the last day are kept.
        end += QStringLiteral(" 24:00:00");
    }
    if (!start.isEmpty() && !end.isEmpty()) {
        b.add(QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(column), { start, end });
    } else if (!start.isEmpty()) {
        b.add(QStringLiteral("%1 >= ?").arg(column), { start });
    } else if (!end.isEmpty()) {
        b.add(QStringLiteral("%1 <= ?").arg(column), { end });
    }
}

QString monthDay(const QString &date)
{
    return date.mid(5, 5);
}

// One calendar's half: the flag, then the month-day between the bounds;
// a range that runs across the year end joins its bounds with OR.
SqlCondition half(const QString &flagColumn, const QString &dateColumn, const QString &flag,
    const QString &from, const QString &to, bool wholeYear)
{
    if (wholeYear) {
        return { QStringLiteral("%1 = ?").arg(flagColumn), { flag } };
    }
    const QString md = QStringLiteral("SUBSTRING(%1 FROM 6 FOR 5)").arg(dateColumn);
    // From "12-20" to "01-10" no value can pass both tests, so either one is enough.
    const QString join = from <= to ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    return { QStringLiteral("(%1 = ? AND (%2 >= ?%3%2 <= ?))").arg(flagColumn, md, join),
        { flag, from, to } };
}

// Validates, orders and adds one anniversary pair. False with the message
// when a date is wrong.
bool addAnniversary(Builder &b, TDateBounds &bounds, const QString &flagColumn, const QString &dateColumn,
    bool byAge, const char16_t *message, QString &error)
{
    // An incomplete pair is no error: it adds no condition.
    if (bounds.start.size() != 10 || bounds.end.size() != 10) {
        return true;
    }
    // Copies go to the checks, so the caller's bounds change only by the swap below.
    QString start = bounds.start;
    QString end = bounds.end;
    if (!SunDate().IsValidDate(start) || !SunDate().IsValidDate(end) || start.size() != 10
        || end.size() != 10) {
        error = QString::fromUtf16(message);
        return false;
    }
    if (start > end) {
        std::swap(start, end);
        std::swap(bounds.start, bounds.end);
    }
    // By age the full date counts, year included, and the calendar flag is not looked at;
    // otherwise month and day decide.
    if (byAge) {
        b.add(QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(dateColumn), { start, end });
    } else {
        b.add(AnniversaryCondition(flagColumn, dateColumn, start, end));
    }
    return true;
}

} // namespace

// Tests rows flagged "+" against the solar month-days and rows flagged "-" against the same range
// in lunar dates. 2024-02-01 to 2024-02-20 is lunar 12-22 to 01-11, so there the lunar half alone
// wraps over the year end.
SqlCondition AnniversaryCondition(
    const QString &flagColumn, const QString &dateColumn, const QString &start, const QString &end)
{
    // A range of a whole year or more holds every month and day.
    const QDate s = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    const QDate e = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
    // 2024-01-01 to 2024-12-31 counts, as both sides give 2025-01-01. Without this test 2024-03-01
    // to 2025-05-01 would shrink to 03-01 to 05-01.
    const bool wholeYear = s.isValid() && e.isValid() && s.addYears(1) <= e.addDays(1);

    const SqlCondition solar
        = half(flagColumn, dateColumn, QStringLiteral("+"), monthDay(start), monthDay(end), wholeYear);
    // A solar date outside the calendar's table has no lunar equivalent: its
    // lunar bound is the empty text.
    QString ls;
    QString le;
    QString startText = start;
    QString endText = end;
    SunDate().SolarToLunar(startText, &ls);
    SunDate().SolarToLunar(endText, &le);
    // An empty lunar bound sorts below every month-day: with an empty start only the end limits
    // the range, and an empty end makes half() join with OR, so only the start does.
    const SqlCondition lunar = half(flagColumn, dateColumn, QStringLiteral("-"),
        ls.isEmpty() ? QString() : monthDay(ls), le.isEmpty() ? QString() : monthDay(le), wholeYear);
    return { QStringLiteral("(") + solar.text + QStringLiteral(" OR ") + lunar.text + QStringLiteral(")"),
        solar.params + lunar.params };
}

int SeekLimitOf(const QString &text)
{
    qsizetype n = 0;
    // Nine digits at most keep toInt() within an int. "100건" gives 100, while "" and " 50" give 0;
    // the test below 128 shuts out digits of other scripts, which isDigit() accepts.
    while (n < text.size() && n < 9 && text.at(n).isDigit() && text.at(n).unicode() < 128) {
        ++n;
    }
    return n == 0 ? 0 : text.left(n).toInt();
}

// A row passes with any one of the names. field goes into the statement as it is, so it must be a
// column name, not typed text. No names give an empty condition and an empty shown.
SqlCondition GroupsCondition(const QString &field, const QStringList &names, QString *shown)
{
    SqlCondition out;
    QStringList used;
    QString text;
    for (const QString &name : names) {
        text += (text.isEmpty() ? QStringLiteral(" ( ") : QStringLiteral(" OR ")) + field
            + QStringLiteral(" LIKE ?");
        out.params << ContainsPattern(name);
        used << name;
    }
    if (!text.isEmpty()) {
        out.text = text + QStringLiteral(" ) ");
    }
    if (shown) {
        *shown = used.join(QStringLiteral(", "));
    }
    return out;
}

// Anniversary bounds given in the wrong order come back swapped in the input. ok is set only at
// the end, so a wrong anniversary returns with the error and no condition.
TSeekResult BuildSeekCondition(TSeekInput &in, const TSeekOptions &options)
{
    TSeekResult result;
    Builder b;
    const bool upper = options.upperAlphabet;
    if (filled(in.name)) {
        b.contains(QStringLiteral("NAME"), in.name.trimmed(), upper);
    }
    if (filled(in.ipin)) {
        b.contains(QStringLiteral("IPIN"), in.ipin, true);
    }
    if (filled(in.namecode)) {
        b.contains(QStringLiteral("NAMECODE"), in.namecode, true);
    }
    if (filled(in.office)) {
        b.contains(QStringLiteral("OFFICE"), in.office, upper);
    }
    if (filled(in.branch)) {
        b.contains(QStringLiteral("BRANCH"), in.branch, true);
    }
    if (filled(in.duty)) {
        b.contains(QStringLiteral("DUTY"), in.duty);
    }
    switch (in.sex) {
    case TSexChoice::Male:
        b.add(QStringLiteral("(SEX = ? OR SEX = ?)"), { QStringLiteral("+"), QStringLiteral("남") });
        break;
    case TSexChoice::Female:
        b.add(QStringLiteral("(SEX = ? OR SEX = ?)"), { QStringLiteral("-"), QStringLiteral("여") });
        break;
    case TSexChoice::Other:
        b.add(QStringLiteral("(SEX = ? OR SEX = ?)"), { QString(), QString() });
        break;
    case TSexChoice::All:
        break;
    }
    if (filled(in.tel)) {
        // The typed number is formatted first, since LIKE compares the dashes too.
        const QString p = FormatPhone(in.tel, options.telAutoform).trimmed();
        b.containsAny({ QStringLiteral("HPHONE"), QStringLiteral("TEL1"), QStringLiteral("TEL2"),
                          QStringLiteral("TEL3"), QStringLiteral("FAX2") },
            p);
    }
    if (filled(in.email)) {
        b.contains(QStringLiteral("EMAIL"), in.email.trimmed());
    }
    if (filled(in.user)) {
        b.add(QStringLiteral("DDNAME = ?"), { in.user.trimmed() });
    }
    if (filled(in.sosock)) {
        b.add(QStringLiteral("SOSOCK = ?"), { in.sosock.trimmed() });
    }
    // A typed concern and the chosen groups widen each other: a row passes with either. The typed
    // pattern's '?' comes first, so its value does too.
    if (filled(in.concern1) && !in.concernsWhere.isEmpty()) {
        b.add(QStringLiteral("(CONCERN1 LIKE ? OR ") + in.concernsWhere.text.trimmed() + QStringLiteral(")"),
            QVariantList { ContainsPattern(in.concern1.trimmed()) } + in.concernsWhere.params);
    } else if (filled(in.concern1)) {
        b.containsAny({ QStringLiteral("CONCERN1"), QStringLiteral("CONCERNS") }, in.concern1.trimmed());
    } else if (!in.concernsWhere.isEmpty()) {
        // Added without brackets, so concernsWhere must bring its own, as GroupsCondition's text
        // does.
        b.add(in.concernsWhere.text.trimmed(), in.concernsWhere.params);
    }
    if (filled(in.concern2)) {
        b.contains(QStringLiteral("CONCERN2"), in.concern2.trimmed());
    }
    if (filled(in.dong)) {
        b.containsAny({ QStringLiteral("ADD11"), QStringLiteral("ADD21"), QStringLiteral("ADD12"),
                          QStringLiteral("ADD22") },
            in.dong.trimmed());
    }
    if (filled(in.zip)) {
        b.containsAny({ QStringLiteral("ZIP1"), QStringLiteral("ZIP2") }, in.zip.trimmed());
    }
    if (in.withPicture) {
        // NULL and empty values are not greater than ten blanks, so those rows drop out.
        b.add(QStringLiteral("PICTURE > ?"), { QString(10, QLatin1Char(' ')) });
    }
    if (in.mask == TMaskChoice::MarkedOnly) {
        b.add(QStringLiteral("SELEC = ?"), { QStringLiteral("☞") });
    } else if (in.mask == TMaskChoice::UnmarkedOnly) {
        // A row never marked may hold NULL, which "<>" alone would leave out.
        b.add(QStringLiteral("(SELEC IS NULL OR SELEC <> ?)"), { QStringLiteral("☞") });
    }
    if (!addAnniversary(b, in.birthday, QStringLiteral("BIRTHCHK"), QStringLiteral("BIRTHDAY"), in.birthByAge,
            kMsgBirthdayError, result.error)
        || !addAnniversary(b, in.marryday, QStringLiteral("MARRDCHK"), QStringLiteral("MARRYDAY"), false,
            kMsgMarrydayError, result.error)) {
        return result;
    }
    if (filled(in.seekstr)) {
        b.contains(QStringLiteral("SEEKSTR"), in.seekstr, true);
    }
    addDateRange(b, QStringLiteral("WDATE"), in.wdate, false);
    addDateRange(b, QStringLiteral("EDATE"), in.edate, false);
    addDateRange(b, QStringLiteral("EXT1"), in.userdate0, true);
    addDateRange(b, QStringLiteral("EXT2"), in.userdate1, true);
    // Only 1 to 5 name a column, EXTSTR1 to EXTSTR5; another number or an empty value adds
    // nothing.
    if (in.extstrField >= 1 && in.extstrField <= 5 && !in.extstrValue.isEmpty()) {
        const QString column = QStringLiteral("EXTSTR%1").arg(in.extstrField);
        if (in.extstrValue == QString::fromUtf16(kSeekBlankValue)) {
            b.add(QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(column), { QString() });
        } else {
            b.contains(column, in.extstrValue);
        }
    }
    // Only an empty memo is passed over: a single blank is searched for, unlike in the fields
    // tested with filled().
    if (!in.memo.isEmpty()) {
        b.contains(QStringLiteral("MEMO"), in.memo);
    }
    result.where = b.take();
    result.limit = SeekLimitOf(in.limit);
    result.ok = true;
    return result;
}
