/*
 * Reads the PHONELIST table in two ways that share no data. For titles, the rows are copied into a
 * list that is then scanned by number, so a later change to the table shows there after the next
 * load. For editing, the store queries the table afresh and writes single rows back, keeping no
 * rows itself. A database error becomes false in LoadPhoneList, while the store lets it reach the
 * caller.
 */
#include "unPhoneList.h"

#include "unCodepage.h"
#include "unDbFunctions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPhoneList, "vudovor.telephony.phonelist")

bool LoadPhoneList(db::Database &db, TPhoneList &list)
{
    try {
        db::Cursor c = db.select(QStringLiteral("SELECT PHONENUM, TITLE, DOC, ACTIONPHONES FROM PHONELIST "
                                                "ORDER BY PHONENUM"));
        // The limit counts entries already in the list: with 98 there, two more are added. Skipped
        // rows do not count.
        while (list.size() < kPhoneListMax && c.next()) {
            const db::Row r = c.row();
            TPhoneListEntry e { r.text(0).trimmed(), r.text(1).trimmed(), r.text(2).trimmed(),
                r.text(3).trimmed() };
            // One empty row must not stand for every number without a title.
            if (e.PHONENUM.isEmpty()) {
                continue;
            }
            list.append(e);
        }
    } catch (const db::Error &e) {
        qCWarning(lcPhoneList) << "line titles:" << e.what();
        return false;
    }
    return true;
}

QString PhoneListTitle(const TPhoneList &list, const QString &number)
{
    const QString n = number.trimmed();
    if (n.isEmpty()) {
        return {};
    }
    // The comparison is exact, so the number must have the stored form; of duplicates the first in
    // list order wins.
    for (const TPhoneListEntry &e : list) {
        if (e.PHONENUM == n) {
            return e.TITLE;
        }
    }
    return {};
}

TPhoneListStore::TPhoneListStore(
    db::Database db, TOwnerScope user, std::function<QString(const QString &)> formatNumber)
    : m_db(std::move(db))
    , m_user(std::move(user))
    , m_format(std::move(formatNumber))
{
}

QList<TPhoneListRow> TPhoneListStore::rows()
{
    QList<TPhoneListRow> out;
    db::Cursor c = m_db.select(QStringLiteral("SELECT OID, USERID, OFFICEID, PHONENUM, STATUS, TITLE, DOC, "
                                              "ACTIONPHONES FROM PHONELIST ORDER BY PHONENUM"));
    while (c.next()) {
        const db::Row r = c.row();
        // The values fill TPhoneListRow by position, so the SELECT columns must keep the order of
        // its members.
        out.append({ r.text(0).trimmed(), r.text(1).trimmed(), r.text(2).trimmed(), r.text(3).trimmed(),
            r.integer(4), r.text(5).trimmed(), r.text(6).trimmed(), r.text(7).trimmed() });
    }
    return out;
}

std::optional<TPhoneListRow> TPhoneListStore::post(TPhoneListRow row, QString &error)
{
    error.clear();
    const QString typed = row.PHONENUM.trimmed();
    if (typed.isEmpty()) {
        error = QString::fromUtf16(kEmptyPhoneNumberText);
        return std::nullopt;
    }
    // Cut after formatting, which may change the length. Without a formatter the trimmed input is
    // stored.
    row.PHONENUM = cp949::cutText(m_format ? m_format(typed) : typed, 20);
    row.TITLE = cp949::cutText(row.TITLE, 60);
    row.DOC = cp949::cutText(row.DOC, 60);
    row.ACTIONPHONES = cp949::cutText(row.ACTIONPHONES, 40);
    db::Transaction tx(m_db, db::TxMode::Write);
    // An empty OID marks a new row, which takes its owner from m_user; a changed row keeps the
    // owner the caller passed in. The key is drawn inside the transaction of the insert.
    if (row.OID.isEmpty()) {
        row.OID = NewOid(tx);
        row.USERID = m_user.userId;
        row.OFFICEID = m_user.officeId;
        tx.execute(QStringLiteral("INSERT INTO PHONELIST (OID, USERID, OFFICEID, PHONENUM, STATUS, TITLE, DOC, "
                                  "ACTIONPHONES) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { row.OID, row.USERID, row.OFFICEID, row.PHONENUM, row.STATUS, row.TITLE, row.DOC, row.ACTIONPHONES });
    } else {
        tx.execute(QStringLiteral("UPDATE PHONELIST SET USERID = ?, OFFICEID = ?, PHONENUM = ?, STATUS = ?, "
                                  "TITLE = ?, DOC = ?, ACTIONPHONES = ? WHERE OID = ?"),
            { row.USERID, row.OFFICEID, row.PHONENUM, row.STATUS, row.TITLE, row.DOC, row.ACTIONPHONES, row.OID });
    }
    tx.commit();
    return row;
}

void TPhoneListStore::remove(const QString &oid)
{
    m_db.execute(QStringLiteral("DELETE FROM PHONELIST WHERE OID = ?"), { oid });
}
