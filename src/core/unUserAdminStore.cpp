/*
 * Lists, checks, saves and deletes the rows of USERINFO and moves records from one staff name to
 * another. The methods that return or change stored data first ask allowed(), which lets only the
 * built-in administrator through. A row comes from Search or NewUser, is edited by the caller and
 * goes to Save, which runs Check before writing. UserEditColumns ties these together: its order
 * decides how rows are read and how values are bound.
 */
#include "unUserAdminStore.h"

#include "unCodepage.h"
#include "unLogin.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserAdmin, "vudovor.core.useradmin")

namespace
{

const QString kAdmin = QStringLiteral("admin");

// Case is ignored, so "Admin" and "ADMIN" are the built-in administrator as well.
bool isBuiltinAdminId(const QString &id)
{
    return id.compare(kAdmin, Qt::CaseInsensitive) == 0;
}

// The answer for a request turned down by a rule, as opposed to a database error, which goes
// through TDbWriteResult::failure.
TDbWriteResult refused(const QString &message)
{
    TDbWriteResult r;
    r.status = TDbWriteResult::Status::Denied;
    r.message = message;
    return r;
}

} // namespace

// Search reads these by position and Save binds them in this order. OID, USERPWD, DDNAME and EDATE
// are not listed because the code handles them apart from the edited fields.
const QStringList &UserEditColumns()
{
    static const QStringList columns { QStringLiteral("USERID"), QStringLiteral("NAME"),
        QStringLiteral("HPHONE"), QStringLiteral("TEL1"), QStringLiteral("KPHONE"), QStringLiteral("EMAIL"),
        QStringLiteral("SOSOCK"), QStringLiteral("ACCESSMOD"), QStringLiteral("DOC"), QStringLiteral("DUTY"),
        QStringLiteral("READOK"), QStringLiteral("WRITEOK"), QStringLiteral("DELETEOK"),
        QStringLiteral("HIDDENSHOW"), QStringLiteral("ISMANAGER"), QStringLiteral("ISSALES"),
        QStringLiteral("ISAS"), QStringLiteral("MYDATA"), QStringLiteral("RESIGN"), QStringLiteral("SHARE"),
        QStringLiteral("WDATE") };
    return columns;
}

// Each filled-in criterion narrows the result; blank ones add nothing. Id, name and team must
// match whole, while the memo text may stand anywhere in DOC.
SqlCondition UserSearchCondition(const TUserSearch &search)
{
    SqlCondition c;
    const QString text = search.nameOrId.trimmed();
    const QString team = search.team.trimmed();
    if (!text.isEmpty()) {
        c &= SqlCondition { QStringLiteral("USERID = ? OR NAME = ?"), { text, text } };
    }
    if (!team.isEmpty()) {
        c &= SqlCondition { QStringLiteral("SOSOCK = ?"), { team } };
    }
    if (!search.memo.trimmed().isEmpty()) {
        c &= SqlCondition { QStringLiteral("DOC LIKE ?"), { QString(QLatin1Char('%') + search.memo.trimmed() + QLatin1Char('%')) } };
    }
    // In SQL a comparison with NULL is not true, so without COALESCE users whose RESIGN was never
    // set would vanish from the list.
    if (!search.includeResigned) {
        c &= SqlCondition { QStringLiteral("COALESCE(RESIGN, '') <> ?"), { QString::fromUtf16(kResigned) } };
    }
    return c;
}

TUserAdminStore::TUserAdminStore(TDbContext ctx, QString loggedInUserId, std::function<QDateTime()> clock)
    : m_ctx(std::move(ctx))
    , m_loggedIn(std::move(loggedInUserId))
    , m_clock(std::move(clock))
{
}

bool TUserAdminStore::allowed() const
{
    return isBuiltinAdminId(m_loggedIn);
}

// An empty list can mean no match or a failure; only the error text tells them apart. After a read
// error, the rows fetched so far are still returned.
QList<TUserRow> TUserAdminStore::Search(const TUserSearch &search, QString *error)
{
    QList<TUserRow> rows;
    if (!allowed()) {
        if (error) {
            *error = QString::fromUtf16(kMsgUserAdminOnly);
        }
        return rows;
    }
    const SqlCondition c = UserSearchCondition(search);
    try {
        db::Cursor cur = m_ctx.db.select(
            QStringLiteral("SELECT OID, %1 FROM USERINFO").arg(UserEditColumns().join(QStringLiteral(", ")))
                + c.whereClause() + QStringLiteral("ORDER BY NAME"),
            c.params);
        while (cur.next()) {
            const db::Row r = cur.row();
            TUserRow row;
            row.oid = r.text(0).trimmed();
            // Column 0 is the OID, so field i of the list stands at i + 1.
            for (qsizetype i = 0; i < UserEditColumns().size(); ++i) {
                row.fields.insert(UserEditColumns().at(i), r.text(int(i) + 1).trimmed());
            }
            rows << row;
        }
    } catch (const db::Error &e) {
        qCWarning(lcUserAdmin) << "user list not read:" << e.message();
        if (error) {
            *error = e.userMessage();
        }
    }
    return rows;
}

TUserRow TUserAdminStore::NewUser() const
{
    TUserRow row;
    // Gives each edit column an entry, so the fields not set below start as empty text.
    for (const QString &column : UserEditColumns()) {
        row.fields.insert(column, QString());
    }
    row.set("READOK", QStringLiteral("T"));
    row.set("WRITEOK", QStringLiteral("T"));
    row.set("DELETEOK", QStringLiteral("F"));
    row.set("DUTY", QStringLiteral("F"));
    row.set("MYDATA", QStringLiteral("F"));
    row.set("HIDDENSHOW", QStringLiteral("F"));
    row.set("ISMANAGER", QStringLiteral("T"));
    row.set("ISSALES", QStringLiteral("T"));
    row.set("ISAS", QStringLiteral("T"));
    row.set("ACCESSMOD", m_loggedIn == kAdmin ? QStringLiteral("0") : QStringLiteral("1"));
    // One '0' or '1' per position, 25 in all, counted from 0: the two set below are the fifth and
    // the fourteenth character.
    QString share(25, QLatin1Char('0'));
    share[4] = QLatin1Char('1'); // schedule
    share[13] = QLatin1Char('1'); // cash book
    row.set("SHARE", share);
    row.set("WDATE", now().toString(QStringLiteral("yyyy-MM-dd")));
    return row;
}

// Returns the message of the first rule broken, or an empty text when the row may be saved. The
// rules on the entered text come before those that query the database.
QString TUserAdminStore::Check(const TUserRow &row, const QString &password)
{
    const QString id = row.value("USERID").trimmed();
    const QString name = row.value("NAME").trimmed();
    // The length is counted in code page 949 bytes: two Hangul syllables make 4 and pass, three
    // Latin letters make 3 and do not.
    if (cp949::byteLength(id) < 4) {
        return QString::fromUtf16(kMsgUserIdShort);
    }
    // Refuses "admin" anywhere in a new id, such as "myAdmin1". Existing rows are exempt, or the
    // built-in administrator could not be saved.
    if (row.isNew() && id.contains(kAdmin, Qt::CaseInsensitive)) {
        return QString::fromUtf16(kMsgUserIdAdmin);
    }
    if (cp949::byteLength(name) < 4) {
        return QString::fromUtf16(kMsgUserNameShort);
    }
    if (row.isNew() && cp949::byteLength(password) < 4) {
        return QString::fromUtf16(kMsgUserPasswordShort);
    }
    // For an existing user an empty password means no change, so the password rules are skipped.
    if (!password.isEmpty()) {
        // The policy of every dialog that sets a password.
        if (!IsStrongPassword(password)
            || password.compare(QString::fromUtf16(kDefaultAdminPassword), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf16(kMsgWeakPassword);
        }
        if (!row.isNew()) {
            const QString stored = m_ctx.db
                                       .selectValue(QStringLiteral("SELECT USERPWD FROM USERINFO WHERE OID = ?"),
                                           { row.oid })
                                       .toString()
                                       .trimmed();
            // The stored value is a hash, so LoginPasswordMatches has to compare; a user with no
            // stored password has nothing to repeat.
            if (!stored.isEmpty() && LoginPasswordMatches(stored, password)) {
                return QString::fromUtf16(kMsgSameAsOld);
            }
        }
    }
    // Names are unique: the access filter tells users apart by name. A new
    // id must be unique too; the row itself is not its own duplicate.
    SqlCondition same { row.isNew() ? QStringLiteral("(USERID = ? OR NAME = ?)") : QStringLiteral("NAME = ?"),
        row.isNew() ? QVariantList { id, name } : QVariantList { name } };
    // Without this, saving a user under an unchanged name would find that same row and be refused.
    if (!row.isNew()) {
        same &= SqlCondition { QStringLiteral("OID <> ?"), { row.oid } };
    }
    if (CountRows(m_ctx.db, QStringLiteral("USERINFO"), same) > 0) {
        return QString::fromUtf16(kMsgUserDuplicate);
    }
    return {};
}

// Changes the caller's row: names are trimmed and defaults filled in even if the write then fails.
// An empty password keeps the stored one.
TDbWriteResult TUserAdminStore::Save(TUserRow &row, const QString &password)
{
    if (!allowed()) {
        return refused(QString::fromUtf16(kMsgUserAdminOnly));
    }
    const QString check = Check(row, password);
    if (!check.isEmpty()) {
        return refused(check);
    }
    if (row.value("ACCESSMOD").isEmpty()) {
        row.set("ACCESSMOD", QStringLiteral("0"));
    }
    // The built-in administrator gets these two rights back at each save, whatever was edited.
    if (isBuiltinAdminId(row.value("USERID"))) {
        row.set("DUTY", QStringLiteral("T"));
        row.set("WRITEOK", QStringLiteral("T"));
    }
    row.set("USERID", row.value("USERID").trimmed());
    row.set("NAME", row.value("NAME").trimmed());
    // columns and values grow side by side; an entry added to one needs its partner at the same
    // place in the other.
    QStringList columns = UserEditColumns();
    QVariantList values;
    for (const QString &column : std::as_const(columns)) {
        values << row.fields.value(column);
    }
    columns << QStringLiteral("DDNAME") << QStringLiteral("EDATE");
    values << row.value("NAME") << now().toString(QStringLiteral("yyyy-MM-dd"));
    if (!password.isEmpty()) {
        const QString hash = HashLoginPassword(password);
        // Refused before the transaction starts, so an empty hash is never stored.
        if (hash.isEmpty()) {
            return refused(QStringLiteral("비밀번호를 저장하지 못했습니다."));
        }
        columns << QStringLiteral("USERPWD");
        values << hash;
    }
    try {
        db::Transaction tx(m_ctx.db, db::TxMode::Write);
        QString oid = row.oid;
        qint64 changed = 0;
        if (row.isNew()) {
            oid = NewOid(tx, now());
            // One mark more than columns, for the OID in front: 21 edit columns, DDNAME, EDATE and
            // USERPWD make 24 columns and 25 marks.
            QStringList marks(columns.size() + 1, QStringLiteral("?"));
            changed = tx.execute(QStringLiteral("INSERT INTO USERINFO (OID, %1) VALUES (%2)")
                                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                QVariantList { oid } + values);
        } else {
            // Here the OID is bound last, since its mark stands in the WHERE clause after the
            // assignments.
            QStringList sets;
            for (const QString &column : std::as_const(columns)) {
                sets << column + QStringLiteral(" = ?");
            }
            changed = tx.execute(
                QStringLiteral("UPDATE USERINFO SET %1 WHERE OID = ?").arg(sets.join(QStringLiteral(", "))),
                values + QVariantList { oid });
        }
        // An update of a row that someone else deleted changes 0 rows and raises no error, so the
        // count must be tested. Returning without commit rolls the transaction back.
        if (changed != 1) {
            TDbWriteResult r;
            r.status = TDbWriteResult::Status::Failed;
            r.message = QStringLiteral("사용자 정보가 저장되지 않았습니다. (다른 곳에서 삭제되었습니다)");
            return r;
        }
        tx.commit();
        // Set only after the commit, so a row whose insert failed keeps its old oid and can be
        // saved again as new.
        row.oid = oid;
        TDbWriteResult r;
        r.rows = 1;
        return r;
    } catch (const db::Error &e) {
        qCWarning(lcUserAdmin) << "user not saved:" << e.message();
        return TDbWriteResult::failure(e);
    }
}

TDbWriteResult TUserAdminStore::Delete(const TUserRow &row, bool maintenance)
{
    if (!allowed()) {
        return refused(QString::fromUtf16(kMsgUserAdminOnly));
    }
    if (isBuiltinAdminId(row.value("USERID")) && !maintenance) {
        return refused(QString::fromUtf16(kMsgAdminNotDeleted));
    }
    // Holds during maintenance too: that flag lifts only the rule for the built-in administrator.
    if (row.value("USERID") == m_loggedIn) {
        return refused(QString::fromUtf16(kMsgSelfNotDeleted));
    }
    try {
        TDbWriteResult r;
        // A user who is already gone gives 0 rows, not an error.
        r.rows = m_ctx.db.execute(QStringLiteral("DELETE FROM USERINFO WHERE OID = ?"), { row.oid });
        return r;
    } catch (const db::Error &e) {
        qCWarning(lcUserAdmin) << "user not deleted:" << e.message();
        return TDbWriteResult::failure(e);
    }
}

// Hands the records of oldName over to the existing user newName; USERINFO itself is not changed.
// All four tables change together or none does.
TDbWriteResult TUserAdminStore::RenameStaff(const QString &oldName, const QString &newName)
{
    if (!allowed()) {
        return refused(QString::fromUtf16(kMsgUserAdminOnly));
    }
    // A blank new name changes nothing and returns a default result.
    if (newName.trimmed().isEmpty()) {
        return {};
    }
    try {
        db::Transaction tx(m_ctx.db, db::TxMode::Write);
        db::Cursor c = tx.open(
            QStringLiteral("SELECT FIRST 1 USERID, SOSOCK, NAME FROM USERINFO WHERE NAME = ?"), { newName.trimmed() });
        if (!c.next()) {
            TDbWriteResult r;
            r.status = TDbWriteResult::Status::Failed;
            r.message = QStringLiteral("담당자 [%1]을(를) 찾을 수 없습니다.").arg(newName.trimmed());
            return r;
        }
        // Id, team and name come from the user's row, in the order of the SET list below, so the
        // three columns of a record agree.
        const QVariantList staff { c.row().text(0).trimmed(), c.row().text(1).trimmed(), c.row().text(2).trimmed() };
        TDbWriteResult total;
        // A table name cannot be a bound parameter, so it is pasted in from this fixed list. The
        // counts add up: 3 rows in ADDR and 2 in CASH give 5.
        for (const char *table : { "ADDR", "CASH", "DAILY", "DAILYDOC" }) {
            try {
                total.rows += tx.execute(
                    QStringLiteral("UPDATE %1 SET DDID = ?, SOSOCK = ?, DDNAME = ? WHERE DDNAME = ?")
                        .arg(QLatin1String(table)),
                    staff + QVariantList { oldName });
            } catch (const db::Error &e) {
                // Caught inside the loop, where the table is still known, so that the message can
                // name it.
                qCWarning(lcUserAdmin) << "staff rename failed in" << table << ":" << e.message();
                TDbWriteResult r = TDbWriteResult::failure(e);
                r.message = QStringLiteral("[%1] ").arg(QLatin1String(table)) + r.message;
                return r; // the transaction rolls back: no table changed
            }
        }
        tx.commit();
        return total;
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
}
