/*
 * Turns a phone number into customer data by querying the customer table. Both finders end in one
 * shared query routine, which puts the first matching row into the caller info and returns the
 * further rows as text lines. The incoming look-up first fills the call record from the frame,
 * then decides whether the number is worth a query, and copies a found customer into the record.
 * Its result tells a known caller from an unknown one by whether the optional holds a list, not by
 * the list's length. The repeat count is a separate path that only counts rows.
 */
#include "unCallerLookup.h"

#include "unCodepage.h"
#include "unDbFunctions.h"

namespace
{

// Cut or padded with blanks to `bytes` code-page bytes, on the left or right.
QString padBytes(const QString &text, int bytes, bool right = false)
{
    // The cut may end a byte short to keep a two-byte character whole, so the padding is measured
    // on the cut text. Three Hangul syllables take 6 bytes and get 14 blanks at width 20.
    const QString cut = cp949::cutText(text, bytes);
    const QString pad(std::max<qsizetype>(0, bytes - cp949::byteLength(cut)), QLatin1Char(' '));
    return right ? pad + cut : cut + pad;
}

QString resultLine(const QString &name, const QString &office, const QString &number, int numberWidth)
{
    // Columns line up by code-page bytes, not characters: with numberWidth 14 a line is 20 + 2 +
    // 26 + 2 + 14 = 64 bytes.
    return padBytes(name, 20) + QStringLiteral("  ") + padBytes(office, 26) + QStringLiteral("  ")
        + padBytes(number, numberWidth, true);
}

// Only the columns the caller's panel shows: a customer row has over a hundred.
const char kCallerColumns[]
    = "OID, DDNAME, SOSOCK, NAME, OFFICE, HPHONE, TEL1, TEL2, TEL3, EMAIL, CONCERN1, CONCERN2, PICTURE";

std::optional<QStringList> runFind(db::Database &db, const QString &table, const SqlCondition &condition,
    TCallerInfo &info, QString *selectText)
{
    // A table name cannot be bound as a parameter and is joined into the statement, so it must
    // pass this check first. The throw leaves info untouched.
    if (!IsSqlIdentifier(table)) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("not a table name: %1").arg(table));
    }
    info = TCallerInfo {};
    // Set before the query, so a search without a match still leaves the unknown name in info.
    info.NAME = QString::fromUtf16(kNameUnknown);
    if (selectText) {
        *selectText = QStringLiteral("SELECT * FROM ") + table + condition.whereClause();
    }
    // Every ring runs this: prepared once for the connection.
    db::Cursor c = db.lookup(CallerLookupSql(table, condition), condition.params);
    // No row is nullopt, while exactly one row gives an empty list at the end; callers rely on
    // that difference.
    if (!c.next()) {
        return std::nullopt;
    }
    {
        const db::Row r = c.row();
        // A column absent from the row gives an empty text instead of an error.
        auto col = [&](const char *name, int capacity) {
            const int i = r.indexOf(QLatin1String(name));
            return i < 0 ? QString() : Fit(r.text(i), capacity);
        };
        info.OID = col("OID", 84);
        info.DDNAME = col("DDNAME", 42);
        info.SOSOCK = col("SOSOCK", 84);
        info.NAME = col("NAME", 42);
        info.OFFICE = col("OFFICE", 82);
        info.HPHONE = col("HPHONE", 28);
        info.TEL1 = col("TEL1", 30);
        info.TEL2 = col("TEL2", 30);
        info.TEL3 = col("TEL3", 30);
        info.EMAIL = col("EMAIL", 82);
        info.CONCERN1 = col("CONCERN1", 82);
        info.CONCERN2 = col("CONCERN2", 82);
        info.PICTURE = col("PICTURE", 122);
    }
    QStringList further;
    // The cursor already stands on the first customer, so this loop yields only the others: three
    // matches give two lines.
    while (c.next()) {
        const db::Row r = c.row();
        auto text = [&](const char *name) {
            const int i = r.indexOf(QLatin1String(name));
            return i < 0 ? QString() : r.text(i);
        };
        further << resultLine(text("NAME"), text("OFFICE"), text("HPHONE"), 14);
    }
    return further;
}

} // namespace

QString CallerLookupSql(const QString &table, const SqlCondition &condition)
{
    return QStringLiteral("SELECT ") + QLatin1String(kCallerColumns) + QStringLiteral(" FROM ") + table
        + condition.whereClause();
}

std::optional<QStringList> FindCustomersByField(db::Database &db, const QString &table, const QString &field,
    TFindMode mode, const QString &value, TCallerInfo &info, QString *selectText)
{
    // An empty value would make the begins and ends modes match practically the whole table. No
    // statement is built, and selectText stays as it was.
    if (value.isEmpty()) {
        info = TCallerInfo {};
        return std::nullopt;
    }
    if (!IsSqlIdentifier(field)) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("not a column name: %1").arg(field));
    }
    SqlCondition condition;
    switch (mode) {
    case fmBegins:
        condition = SqlCondition { field + QStringLiteral(" STARTING WITH CAST(? AS VARCHAR(255))"),
            QVariantList { value } };
        break;
    case fmEnds: {
        // The backslash must be doubled first; done later, it would also double the ones added for
        // % and _. The value 5_1% ends up as the pattern %5\_1\%, where only the leading % is a
        // wildcard.
        QString pattern = value;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        condition = SqlCondition { QStringLiteral("TRIM(") + field
                + QStringLiteral(") LIKE CAST(? AS VARCHAR(255)) ESCAPE '\\'"),
            QVariantList { QString(QStringLiteral("%") + pattern) } };
        break;
    }
    case fmEquals:
        condition
            = SqlCondition { field + QStringLiteral(" = CAST(? AS VARCHAR(255))"), QVariantList { value } };
        break;
    }
    return runFind(db, table, condition, info, selectText);
}

std::optional<QStringList> FindCustomersByCondition(db::Database &db, const QString &table,
    const SqlCondition &condition, TCallerInfo &info, QString *selectText)
{
    return runFind(db, table, condition, info, selectText);
}

SqlCondition PhoneColumnsCondition(const QString &storedNumber)
{
    // A number longer than a column cannot be in it; the cast keeps the
    // comparison from failing on such a number.
    SqlCondition c;
    const char *const columns[] = { "HPHONE", "TEL1", "TEL2", "TEL3", "FAX2" };
    QStringList parts;
    // Placeholders are positional, so the same number is bound once per column. A customer holding
    // it in two columns is still one row, because the tests are joined by OR.
    for (const char *column : columns) {
        parts << QLatin1String(column) + QStringLiteral(" = CAST(? AS VARCHAR(40))");
        c.params << storedNumber;
    }
    c.text = parts.join(QStringLiteral(" OR "));
    return c;
}

bool IsExtensionNumber(const QString &number)
{
    // Counts characters, separators included: 123-456 has 7 and is no extension, 1234 is one. An
    // empty number counts as an extension too, which keeps it out of the look-up.
    return number.trimmed().size() < 7;
}

std::optional<QStringList> LookupCaller(TTelephonyContext &ctx, TCallHistory &history, const TCidFrame &frame,
    TCallerInfo &info, TCallRecord &record)
{
    // Read once, so the record and the history line carry the same time.
    const QDateTime now = ctx.now();
    InitCallRecord(record, QString::fromUtf16(kDirIncoming), ctx.user, now, ctx.localOid());
    info = TCallerInfo {};
    record.CHANNEL = Fit(QString(QLatin1Char(frame.line())), 4);
    record.TELNO = Fit(NumberFromFrame(frame, ctx.formatPhone), 30);
    record.CALLER = Fit(record.TELNO, 22);
    record.CALLEE = Fit(CalledNumberFromFrame(frame, ctx.formatPhone), 22);
    record.CALLERSID = Fit(frame.text(cidf::CallerSid), 71);
    record.CALLEESID = Fit(frame.text(cidf::CalleeSid), 71);
    record.CALLERCHANNEL = Fit(frame.text(cidf::CallerChannel).trimmed(), 71);
    record.CALLEECHANNEL = Fit(frame.text(cidf::CalleeChannel).trimmed(), 71);
    record.RECFILE = Fit(frame.text(cidf::RecFile), 109);
    record.TRUNKNUM = Fit(ctx.phone(frame.text(cidf::Trunk)), 140);
    if (ctx.lineTitle) {
        record.TrunkTitle = Fit(ctx.lineTitle(record.TRUNKNUM), 82);
    }

    const QString number = record.TELNO.trimmed();
    // Returns before any history line is written; the record keeps its line and number data but no
    // customer.
    if (IsExtensionNumber(number)) {
        return std::nullopt;
    }
    // The frame's number went through the same cleaning as this comparison value, so plain
    // equality is enough. Without the test, the placeholder number would be searched among the
    // customers.
    if (number == WithheldNumber(ctx.formatPhone)) {
        history.add(TCallHistory::NotFound, CallHistoryText(number), {}, now);
        info.NAME = QString::fromUtf16(kNameUnknown);
        return std::nullopt;
    }
    std::optional<QStringList> found
        = FindCustomersByCondition(ctx.db, QStringLiteral("ADDR"), PhoneColumnsCondition(number), info);
    // Tests for a value, not for entries: a single matching customer comes with an empty list and
    // is still found.
    if (found) {
        history.add(TCallHistory::Found, CallHistoryText(number, info.NAME, info.OFFICE), {}, now);
        record.NAME = Fit(info.NAME, 42);
        record.OFFICE = Fit(info.OFFICE, 82);
        record.DDNAME = Fit(info.DDNAME, 42);
        record.SOSOCK = Fit(info.SOSOCK, 84);
        record.CONCERN1 = Fit(info.CONCERN1, 62);
        record.CONCERN2 = Fit(info.CONCERN2, 82);
        record.ADDROID = Fit(info.OID, 22);
        return found;
    }
    // The unknown number is put into info as well: one starting with 01 goes to HPHONE, any other
    // to TEL3.
    history.add(TCallHistory::NotFound, CallHistoryText(number), {}, now);
    (number.startsWith(QLatin1String("01")) ? info.HPHONE : info.TEL3) = Fit(number, 28);
    return std::nullopt;
}

// Mode 0 counts customers holding the number in its stored form; any other mode counts call log
// rows with the trimmed number as passed.
QString IsRepeatCaller(TTelephonyContext &ctx, const QString &number, int seekMode, const QString &seekDays)
{
    qint64 count = 0;
    if (seekMode == 0) {
        const QString stored = ctx.phone(number);
        SqlCondition c;
        const char *const columns[] = { "HPHONE", "TEL1", "TEL2", "TEL3" };
        QStringList parts;
        for (const char *column : columns) {
            parts << QLatin1String(column) + QStringLiteral(" = CAST(? AS VARCHAR(40))");
            c.params << stored;
        }
        c.text = parts.join(QStringLiteral(" OR "));
        count = CountRows(ctx.db, QStringLiteral("ADDR"), c);
    } else {
        SqlCondition c { QStringLiteral("TELNO = CAST(? AS VARCHAR(40))"),
            QVariantList { number.trimmed() } };
        bool ok = false;
        // Text that is no number, zero or a negative value sets no time limit, so the whole log is
        // counted.
        const int days = seekDays.trimmed().toInt(&ok);
        if (ok && days > 0) {
            const QDateTime now = ctx.now();
            // With 7 days the range opens at midnight seven days before today. It closes two
            // seconds before now, so rows stamped within the last two seconds are not counted.
            const QString from = now.date().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(" 00:00:00");
            c &= SqlCondition { QStringLiteral("CSTIME > ? AND CSTIME < ?"),
                QVariantList { from, CallTimeText(now.addSecs(-2)) } };
        }
        count = CountRows(ctx.db, QStringLiteral("CTI"), c);
    }
    // One row is not enough: a count of 1 gives NOTFOUND, 2 gives FOUND.
    return count >= 2 ? QStringLiteral("FOUND") : QStringLiteral("NOTFOUND");
}
