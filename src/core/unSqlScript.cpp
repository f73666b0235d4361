#include "unSqlScript.h"

#include "unCodepage.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <ibase.h>

Q_DECLARE_LOGGING_CATEGORY(lcSchema)

void TSqlTally::add(TSqlOutcome outcome)
{
    switch (outcome) {
    case TSqlOutcome::Done:
        ++done;
        break;
    case TSqlOutcome::Expected:
        ++expected;
        break;
    case TSqlOutcome::Failed:
        ++failed;
        break;
    case TSqlOutcome::Lost:
        lost = true;
        break;
    }
}

void TSqlTally::add(const TSqlTally &other)
{
    done += other.done;
    expected += other.expected;
    failed += other.failed;
    lost = lost || other.lost;
}

bool IsExpectedUpgradeError(const db::Error &error)
{
    static const int codes[] = {
        isc_dyn_dup_table, // CREATE TABLE: table exists
        isc_dyn_dup_index, // CREATE INDEX: index exists
        isc_dyn_column_does_not_exist, // ALTER ... TYPE of a missing column
        isc_dyn_char_fld_too_small, // widening a column that is already wider
        isc_dsql_field_err, // UPDATE of a missing column ("Column unknown")
        isc_dsql_relation_err, // a statement on a missing table ("Table unknown")
        isc_dyn_table_not_found,
        isc_dsql_table_not_found,
    };
    for (const int code : codes) {
        if (error.hasCode(code)) {
            return true;
        }
    }
    const QString &m = error.message();
    // ADD of a column that exists fails on the unique key of the column
    // catalogue; a sequence that exists and an index over a missing column
    // have no code of their own in Firebird 3.
    if (error.hasCode(isc_unique_key_violation) && m.contains(QLatin1String("RDB$RELATION_FIELDS"))) {
        return true;
    }
    return m.contains(QLatin1String("already exists"))
        || m.contains(QLatin1String("Unknown columns in index"));
}

TSqlOutcome RunUpgradeSql(db::Database &db, const QString &sql, const db::Params &params)
{
    try {
        db.execute(sql, params);
        return TSqlOutcome::Done;
    } catch (const db::Error &e) {
        if (e.isLostConnection()) {
            qCWarning(lcSchema).noquote() << "connection lost during the upgrade:" << e.message();
            return TSqlOutcome::Lost;
        }
        if (IsExpectedUpgradeError(e)) {
            qCDebug(lcSchema).noquote() << "skipped:" << sql.simplified() << "--" << e.message().simplified();
            return TSqlOutcome::Expected;
        }
        qCWarning(lcSchema).noquote() << "failed:" << sql.simplified() << "--" << e.message().simplified();
        return TSqlOutcome::Failed;
    }
}

bool ExecSql(db::Database &db, const QString &sql)
{
    return RunUpgradeSql(db, sql) == TSqlOutcome::Done;
}

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

QStringList UserTables(db::Database &db)
{
    QStringList tables;
    db::Cursor c = db.select(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"
                                            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"
                                            " AND COALESCE(RDB$RELATION_TYPE, 0) = 0"
                                            " ORDER BY RDB$RELATION_NAME"));
    while (c.next()) {
        tables << c.row().text(0).trimmed();
    }
    return tables;
}

namespace
{

// The tables a walk covers: the one named, or every user table for "*".
// The walk ends at the first empty name; names that are not plain
// identifiers are skipped, since they are pasted into the statement.
QStringList walkTables(db::Database &db, const QString &table, TSqlTally &tally)
{
    if (!db.isAttached()) {
        return {};
    }
    QStringList names;
    if (table == QLatin1String("*")) {
        try {
            names = UserTables(db);
        } catch (const db::Error &e) {
            qCWarning(lcSchema).noquote() << "listing the tables failed:" << e.message();
            tally.add(e.isLostConnection() ? TSqlOutcome::Lost : TSqlOutcome::Failed);
            return {};
        }
    } else {
        names << table;
    }
    QStringList result;
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty()) {
            break;
        }
        if (!IsPlainIdentifier(name)) {
            qCWarning(lcSchema).noquote() << "table name skipped:" << name;
            continue;
        }
        result << name;
    }
    return result;
}

} // namespace

QList<TAddedDefault> AddedColumnDefaults(const QString &clause)
{
    // The clause's parts at the commas outside quotes and parentheses.
    QStringList parts;
    QString part;
    QChar quote;
    int depth = 0;
    for (const QChar c : clause) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;

    static const QRegularExpression re(
        QStringLiteral("^\\s*ADD\\s+([A-Za-z][A-Za-z0-9_$]*)\\s.*?\\bDEFAULT\\s+('(?:[^']|'')*'|[-+]?[0-9]+(?:\\.[0-9]+)?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<TAddedDefault> added;
    for (const QString &p : std::as_const(parts)) {
        const QRegularExpressionMatch m = re.match(p);
        if (m.hasMatch()) {
            added.append({ m.captured(1).toUpper(), m.captured(2) });
        }
    }
    return added;
}

TSqlTally AlterAllTables(db::Database &db, const QString &table, const QString &clause)
{
    TSqlTally tally;
    const QList<TAddedDefault> defaults = AddedColumnDefaults(clause);
    for (const QString &name : walkTables(db, table, tally)) {
        const TSqlOutcome added = RunUpgradeSql(db, QStringLiteral("ALTER TABLE %1 \n%2").arg(name, clause));
        tally.add(added);
        for (const TAddedDefault &d : defaults) {
            if (added != TSqlOutcome::Done) {
                break;
            }
            // Part of the add: only a failure counts on its own.
            const TSqlOutcome filled = RunUpgradeSql(
                db, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(name, d.column, d.value));
            if (filled != TSqlOutcome::Done) {
                tally.add(filled == TSqlOutcome::Expected ? TSqlOutcome::Failed : filled);
            }
        }
        if (tally.lost) {
            break;
        }
    }
    return tally;
}

TSqlTally IndexAllTables(db::Database &db, const QString &table, const QString &column)
{
    TSqlTally tally;
    if (!IsPlainIdentifier(column)) {
        tally.add(TSqlOutcome::Failed);
        return tally;
    }
    for (const QString &name : walkTables(db, table, tally)) {
        tally.add(RunUpgradeSql(db, QStringLiteral("CREATE INDEX IDX_%1_%2 ON %1 (%2)").arg(name, column)));
        if (tally.lost) {
            break;
        }
    }
    return tally;
}

bool HasColumn(db::Database &db, const QString &table, const QString &column)
{
    if (!db.isAttached() || !IsPlainIdentifier(table)) {
        return false;
    }
    try {
        db::Cursor c = db.select(QStringLiteral("SELECT first 1 * FROM %1 ").arg(table));
        return c.columnNames().contains(column, Qt::CaseSensitive);
    } catch (const db::Error &e) {
        qCDebug(lcSchema).noquote() << "column probe of" << table << "failed:" << e.message();
        return false;
    }
}

namespace
{

// One line of a script after the comment cut, with the quote state carried
// over from the line before.
struct TScriptLine {
    QStringList pieces; // the text split at each ';' outside quotes (the ';' kept)
    bool terminated = false;
};

TScriptLine scanScriptLine(const QString &line, QChar &quote)
{
    // Where the comment cut falls: the first '/' outside quotes, or when
    // there is none the first '#' outside quotes.
    qsizetype slash = -1;
    qsizetype hash = -1;
    QChar q = quote;
    for (qsizetype i = 0; i < line.size() && slash < 0; ++i) {
        const QChar c = line.at(i);
        if (!q.isNull()) {
            if (c == q) {
                q = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            q = c;
        } else if (c == QLatin1Char('/')) {
            slash = i;
        } else if (c == QLatin1Char('#') && hash < 0) {
            hash = i;
        }
    }
    const qsizetype cut = slash >= 0 ? slash : hash;
    const QString kept = cut >= 0 ? line.left(cut) : line;

    TScriptLine result;
    QString piece;
    for (const QChar c : kept) {
        piece += c;
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result.pieces << piece;
            piece.clear();
            result.terminated = true;
        }
    }
    result.pieces << piece; // what follows the last ';' (or the whole line)
    return result;
}

} // namespace

QStringList ParseSqlScriptLines(const QStringList &lines)
{
    QStringList statements;
    QStringList current;
    QChar quote;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (quote.isNull() && !line.isEmpty()
            && (line.at(0) == QLatin1Char('\\') || line.at(0) == QLatin1Char('/')
                || line.at(0) == QLatin1Char('#'))) {
            continue;
        }
        const TScriptLine scanned = scanScriptLine(line, quote);
        for (qsizetype i = 0; i < scanned.pieces.size(); ++i) {
            const bool last = i == scanned.pieces.size() - 1;
            if (last) {
                // The text after the last ';' of the line starts the next
                // statement; a line without ';' continues the current one.
                if (!scanned.terminated || !scanned.pieces.at(i).trimmed().isEmpty()) {
                    current << scanned.pieces.at(i).trimmed();
                }
                break;
            }
            current << scanned.pieces.at(i).trimmed();
            QString text = current.join(QLatin1Char('\n')).trimmed();
            text.chop(1); // the ';' that ends it
            if (!text.trimmed().isEmpty()) {
                statements << text.trimmed();
            }
            current.clear();
        }
    }
    return statements;
}

namespace
{

TSqlTally runScriptText(db::Database &db, const QString &text, const std::function<void(const QString &)> &debugLog)
{
    TSqlTally tally;
    for (const QString &sql : ParseSqlScriptLines(text.split(QLatin1Char('\n')))) {
        if (debugLog) {
            debugLog(sql);
        }
        tally.add(RunUpgradeSql(db, sql));
        if (tally.lost) {
            break;
        }
    }
    return tally;
}

} // namespace

bool RunSqlScriptText(db::Database &db, const QString &text, const std::function<void(const QString &)> &debugLog)
{
    return db.isAttached() && runScriptText(db, text, debugLog).ok();
}

bool RunSqlScript(db::Database &db, const QString &path, const std::function<void(const QString &)> &debugLog)
{
    QFile file(path);
    if (!file.exists() || !db.isAttached()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSchema).noquote() << "cannot read" << path << file.errorString();
        return false;
    }
    const QString text = cp949::decode(file.readAll());
    file.close();

    const TSqlTally tally = runScriptText(db, text, debugLog);
    if (tally.lost) {
        return false; // not run to the end: the script stays for the next start
    }
    if (tally.ok()) {
        QFile::remove(path);
        return true;
    }
    // Kept for whoever looks into the failure, and out of the way of the next run.
    const QString failed = path + QStringLiteral(".failed");
    QFile::remove(failed);
    if (!QFile::rename(path, failed)) {
        qCWarning(lcSchema).noquote() << "cannot rename" << path << "to" << failed;
    }
    return false;
}
