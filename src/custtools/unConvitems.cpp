/*
 * Sets one ADDR column to a new value for a chosen set of customers within a single transaction.
 * RunBatchChange settles refusals, the write right and the column name, then runs one UPDATE over
 * a condition or, for a listing with keys, one UPDATE per chunk of keys. Another thread may cancel
 * through the shared progress object, which raises a flag and stops the running statement. A
 * return or an exception before the commit rolls back, and BatchChangeMessage turns the outcome
 * into text.
 */
#include "unConvitems.h"

#include "unBulkJob.h"
#include "unListMarks.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcListTools, "vudovor.custtools.list")

namespace
{

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The rows' own test: the listing, the old value, the mark, the access filter.
SqlCondition rowTest(const TOwnerScope &user, const TBatchChangeRequest &r)
{
    SqlCondition c;
    if (r.listing && !r.listing->keys) {
        c &= r.listing->condition;
    }
    // The column name goes into the SQL text, so RunBatchChange has to check it before calling
    // this; the old value itself is bound. TEL1 with an empty old value gives "TEL1 = '' OR TEL1
    // IS NULL".
    if (!r.allValues) {
        // A field never filled holds NULL: "empty" finds it as well as ''.
        c &= r.oldValue.isEmpty()
            ? SqlCondition { r.column + QStringLiteral(" = '' OR ") + r.column + QStringLiteral(" IS NULL"), {} }
            : SqlCondition { r.column + QStringLiteral(" = ?"), { r.oldValue } };
    }
    if (r.markedOnly) {
        c &= SqlCondition { QStringLiteral("SELEC = ?"), { text(kMarkText) } };
    }
    return AccessFilter(user, QStringLiteral("ADDR"), c);
}

// Clears the running statement's connection when the statement ends.
struct TRunningOn {
    TBatchChangeProgress &progress;
    TRunningOn(TBatchChangeProgress &p, db::Database &db)
        : progress(p)
    {
        progress.setRunningOn(&db);
    }
    // Runs on an exception as well, so cancel() never finds a connection whose statement has
    // already ended.
    ~TRunningOn() { progress.setRunningOn(nullptr); }
};

} // namespace

void TBatchChangeProgress::cancel()
{
    // The lock is held over the call: setRunningOn(nullptr) waits until cancelOperation has
    // returned, so the run cannot move on and drop the connection meanwhile. The flag is set
    // first, so the error of the stopped statement is recognised as a cancel.
    const std::lock_guard lock(m_lock);
    m_cancel = true;
    if (m_db) {
        m_db->cancelOperation();
    }
}

void TBatchChangeProgress::setRunningOn(db::Database *db)
{
    const std::lock_guard lock(m_lock);
    m_db = db;
}

QString UserFieldName(const QString &fdoc, const QString &ftitle)
{
    if (ftitle.trimmed().isEmpty()) {
        return fdoc;
    }
    const qsizetype close = fdoc.indexOf(QLatin1Char(')'));
    if (close < 0) {
        return ftitle;
    }
    // "12)  Phone" with the title "Mobile" gives "12)  Mobile". The size test ends the loop when
    // nothing follows the bracket.
    qsizetype end = close + 1;
    while (end < fdoc.size() && fdoc.at(end) == QLatin1Char(' ')) {
        ++end;
    }
    return fdoc.left(end) + ftitle;
}

QList<TChangeableField> LoadChangeableFields(db::Database &db)
{
    QList<TChangeableField> fields;
    db::Cursor c = db.select(QStringLiteral("SELECT FNAME, FDOC, FTITLE, FSIZE FROM ADDRINFO ORDER BY FDOC"));
    while (c.next()) {
        const db::Row row = c.row();
        // Trimmed and in upper case like the names from ChangeableColumns, so that the two can be
        // compared.
        fields.append({ row.text(0).trimmed().toUpper(), row.text(1), row.text(2), row.integer(3) });
    }
    return fields;
}

QStringList ChangeableColumns(db::Database &db)
{
    QStringList columns;
    db::Cursor c = db.select(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                            "WHERE RDB$RELATION_NAME = 'ADDR' AND RDB$FIELD_NAME <> 'OID'"));
    while (c.next()) {
        columns << c.row().text(0).trimmed().toUpper();
    }
    return columns;
}

std::optional<QString> BatchChangeRefusal(const TBatchChangeRequest &request)
{
    if (request.column.trimmed().isEmpty()) {
        return text(kMsgChooseField);
    }
    // With allValues the old value plays no part, so equal texts are no reason to refuse.
    if (!request.allValues && request.oldValue == request.newValue) {
        return text(kMsgNothingToChange);
    }
    return std::nullopt;
}

TBatchChangeOutcome RunBatchChange(
    db::Database &db, const TOwnerScope &user, const TBatchChangeRequest &request, TBatchChangeProgress &progress)
{
    TBatchChangeOutcome out;
    if (const auto refusal = BatchChangeRefusal(request)) {
        out.result = TDbWriteResult::denied(*refusal);
        return out;
    }
    if (!user.writeOk) {
        out.result = TDbWriteResult::denied(text(kMsgNoWriteRight));
        return out;
    }
    TBatchChangeRequest r = request;
    r.column = request.column.trimmed().toUpper();
    try {
        // The field row comes from a settings table: its column must be one
        // that ADDR really has before it is written into the statement.
        if (!IsSqlIdentifier(r.column) || !ChangeableColumns(db).contains(r.column)) {
            out.result = TDbWriteResult::denied(text(kMsgUnknownColumn));
            return out;
        }
        const SqlCondition test = rowTest(user, r);
        const QString head = QStringLiteral("UPDATE ADDR SET %1 = ?").arg(r.column);
        db::Transaction tx(db, db::TxMode::Write);
        qint64 changed = 0;
        if (!r.listing || !r.listing->keys) {
            progress.total = -1;
            // The new value comes first because the mark in SET stands before those of the WHERE
            // clause.
            QVariantList params { r.newValue };
            params += test.params;
            // Registered before the flag is read: a cancel that comes earlier is seen by the test
            // below, a later one finds the connection.
            const TRunningOn running(progress, db);
            if (progress.cancelled()) {
                out.cancelled = true;
                return out;
            }
            changed = tx.execute(head + test.whereClause(), params);
        } else {
            const QStringList &keys = *r.listing->keys;
            // Neither done nor the cancel flag is reset in a run, so each run needs a fresh
            // progress object.
            progress.total = keys.size();
            TJobStatements statements(db);
            for (const QStringList &chunk : KeyChunks(keys)) {
                if (progress.cancelled()) {
                    out.cancelled = true;
                    return out; // the guard rolls back
                }
                const SqlCondition where = KeyInCondition(QStringLiteral("OID"), chunk) && test;
                QVariantList params { r.newValue };
                params += where.params;
                const TRunningOn running(progress, db);
                changed += statements.execute(tx, head + where.whereClause(), params);
                // Raised only after the chunk's UPDATE has returned: 45 keys show 20, 40, 45.
                progress.done += chunk.size();
            }
        }
        if (changed == 0) {
            out.nothingFound = true;
            return out;
        }
        // The last point at which a cancel counts; after the commit the change stands.
        if (progress.cancelled()) {
            out.cancelled = true;
            return out;
        }
        tx.commit();
        out.result.rows = changed;
    } catch (const db::Error &e) {
        qCWarning(lcListTools) << "batch change failed:" << e.message() << e.sql();
        // A statement stopped by cancel() ends in a db::Error too; the flag tells it from a real
        // failure.
        if (progress.cancelled()) {
            out.cancelled = true;
            return out;
        }
        out.result = TDbWriteResult::failure(e);
    }
    return out;
}

QString BatchChangeMessage(const TBatchChangeOutcome &outcome)
{
    // These two flags must be tested first: such outcomes leave the result untouched, and it would
    // pass for a success with 0 rows.
    if (outcome.cancelled) {
        return text(kMsgChangeCancelled);
    }
    if (outcome.nothingFound) {
        return text(kMsgNoRowsFound);
    }
    if (outcome.result.status == TDbWriteResult::Status::Denied) {
        return outcome.result.message;
    }
    if (!outcome.result.ok()) {
        return text(kMsgChangeFailed) + QStringLiteral("\n\n") + outcome.result.message;
    }
    return text(kMsgChangeDone) + QStringLiteral("\n(%1건)").arg(outcome.result.rows);
}
