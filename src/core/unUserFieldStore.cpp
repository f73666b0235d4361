/*
 * Reads and writes the value lists of the text fields in USERFLD and the field titles in ADDRINFO.
 * Value writes go through one helper that turns a database exception into a failed result, while
 * reading the list lets the exception through to the caller. Keys are trimmed when a list is read
 * and are handed back later to find the same row, so an update or delete needs the row as the list
 * or the insert returned it.
 */
#include "unUserFieldStore.h"

#include "dbError.h"
#include "unCodepage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserField, "vudovor.core.userfield")

namespace
{

TDbWriteResult run(TDbContext &ctx, const QString &sql, const QVariantList &params)
{
    // Only db::Error becomes a failure. A statement that runs but matches no row is not treated as
    // one here, so the caller has to look at the row count.
    try {
        TDbWriteResult result;
        result.rows = ctx.db.execute(sql, params);
        return result;
    } catch (const db::Error &e) {
        qCWarning(lcUserField) << "write failed:" << e.message();
        return TDbWriteResult::failure(e);
    }
}

QString valueText(const QString &doc)
{
    // Trimmed before the cut, so leading blanks do not use up the 60 bytes. A Hangul syllable
    // takes two bytes in code page 949, so 30 syllables fit.
    return cp949::cutText(doc.trimmed(), kUserFieldValueBytes);
}

// A row is found by its key and the user who added it, as it was read.
const QString kRowKey = QStringLiteral(" WHERE OID = ? AND COALESCE(USERID, '') = ? AND COALESCE(OFFICEID, '') = ?");

} // namespace

QString UserFieldSortNo(int index)
{
    return QStringLiteral("USERFLD%1").arg(index);
}

QString UserTextFieldName(int index)
{
    // Column names count from 1 while the SORTNO keys count from 0: index 0 is EXTSTR1 and
    // USERFLD0.
    return QStringLiteral("EXTSTR%1").arg(index + 1);
}

QList<TUserFieldValue> TUserFieldStore::Values(int index)
{
    QList<TUserFieldValue> out;
    db::Cursor c = m_ctx.db.select(
        QStringLiteral("SELECT OID, USERID, OFFICEID, DOC FROM USERFLD WHERE SORTNO = ? ORDER BY DOC"),
        { UserFieldSortNo(index) });
    while (c.next()) {
        out.append({ c.row().text(0).trimmed(), c.row().text(1).trimmed(), c.row().text(2).trimmed(),
            c.row().text(3).trimmed() });
    }
    return out;
}

TDbWriteResult TUserFieldStore::AddValue(int index, const QString &doc, TUserFieldValue *added)
{
    TUserFieldValue row { {}, m_ctx.user.userId, m_ctx.user.officeId, valueText(doc) };
    try {
        // The key is drawn before the insert so that it can be returned to the caller; this may
        // fail by itself, hence its own handler.
        row.oid = NewOid(m_ctx.db);
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
    const TDbWriteResult r = run(m_ctx,
        QStringLiteral("INSERT INTO USERFLD (OID, USERID, OFFICEID, SORTNO, DOC) VALUES (?, ?, ?, ?, ?)"),
        { row.oid, row.userId, row.officeId, UserFieldSortNo(index), row.doc });
    // Left untouched on failure. On success it holds the text as stored, after the cut.
    if (r && added) {
        *added = row;
    }
    return r;
}

TDbWriteResult TUserFieldStore::UpdateValue(const TUserFieldValue &row, const QString &doc)
{
    return run(m_ctx, QStringLiteral("UPDATE USERFLD SET DOC = ?") + kRowKey,
        { valueText(doc), row.oid, row.userId, row.officeId });
}

TDbWriteResult TUserFieldStore::DeleteValue(const TUserFieldValue &row)
{
    return run(m_ctx, QStringLiteral("DELETE FROM USERFLD") + kRowKey, { row.oid, row.userId, row.officeId });
}

TDbWriteResult TUserFieldStore::SaveTitle(const QString &fieldName, const QString &title)
{
    SqlCondition where;
    where.text = QStringLiteral("FNAME = ?");
    where.params = { fieldName };
    return UpdateFieldValue(m_ctx, QStringLiteral("ADDRINFO"), where, title.trimmed().left(kUserFieldTitleChars),
        QStringLiteral("FTITLE"));
}
