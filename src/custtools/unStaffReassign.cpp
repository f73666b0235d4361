/*
 * Hands customers and related rows from one member of staff to another, either by the old member's
 * name or for a given listing. Both entry points test their names first and then pass their
 * updates as a function to a shared runner. The runner checks the write right, looks up the new
 * member, opens the transaction, calls the function and commits. The new id, name and team come
 * from the member's stored row, not from the caller's text. Refusals and database errors come back
 * as results.
 */
#include "unStaffReassign.h"

namespace
{

TDbWriteResult refused(const QString &message)
{
    return TDbWriteResult::denied(message);
}

// An empty optional means the user may go on; otherwise it holds the refusal to return.
std::optional<TDbWriteResult> checkWriter(const TOwnerScope &user)
{
    if (user.nobody || !user.writeOk) {
        return refused(QStringLiteral("자료 수정 권한이 없습니다."));
    }
    return std::nullopt;
}

TDbWriteResult unknownMember(const QString &name)
{
    return refused(QStringLiteral("담당자 [%1]을(를) 사용자 목록에서 찾을 수 없습니다. 바뀐 자료는 없습니다.").arg(name));
}

} // namespace

std::optional<TStaffMember> FindStaffMember(db::Database &db, const QString &name)
{
    // Names need not be unique, so the order makes the choice repeatable: of two members with the
    // same name, the one with the lowest USERID is taken.
    db::Cursor c = db.select(
        QStringLiteral("SELECT FIRST 1 USERID, NAME, SOSOCK FROM USERINFO WHERE NAME = ? ORDER BY USERID"), { name });
    if (!c.next()) {
        return std::nullopt;
    }
    return TStaffMember { c.row().text(0), c.row().text(1), c.row().text(2) };
}

// One UPDATE text serves all these tables, so a table added here must have the columns DDID,
// SOSOCK and DDNAME.
const QStringList &ReassignTables()
{
    static const QStringList tables { QStringLiteral("ADDR"), QStringLiteral("CASH"), QStringLiteral("DAILY"),
        QStringLiteral("DAILYDOC") };
    return tables;
}

namespace
{

// The checks every hand-over shares, then `handOver` in one transaction:
// committed whole, or rolled back on an error or a cancel.
TDbWriteResult runHandOver(db::Database &db, const TOwnerScope &user, const QString &newName, TJobControl *control,
    const std::function<qint64(db::Transaction &, const TStaffMember &)> &handOver)
{
    if (auto r = checkWriter(user)) {
        return *r;
    }
    try {
        // Looked up before the write transaction opens, so an unknown name is refused with nothing
        // begun.
        const std::optional<TStaffMember> to = FindStaffMember(db, newName);
        if (!to) {
            return unknownMember(newName);
        }
        db::Transaction tx(db, db::TxMode::Write);
        TDbWriteResult total;
        total.rows = handOver(tx, *to);
        // Last point at which a cancel still undoes the work: it throws past the commit, and the
        // transaction ends uncommitted.
        if (control) {
            control->throwIfCancelled();
        }
        tx.commit();
        return total;
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
}

} // namespace

TDbWriteResult ReassignStaff(
    db::Database &db, const TOwnerScope &user, const QString &oldName, const QString &newName, TJobControl *control)
{
    if (oldName.trimmed().isEmpty() || newName.trimmed().isEmpty()) {
        return refused(QString::fromUtf16(kMsgReassignNames));
    }
    return runHandOver(db, user, newName, control, [&](db::Transaction &tx, const TStaffMember &to) {
        qint64 rows = 0;
        const QStringList &tables = ReassignTables();
        for (int i = 0; i < tables.size(); ++i) {
            if (control) {
                // A cancel is noticed between tables, not during an UPDATE. The report counts the
                // tables finished so far: 0 of 4 while ADDR is being changed.
                control->throwIfCancelled();
                control->report(i, tables.size(), tables[i]);
            }
            const SqlCondition where
                = AccessFilter(user, tables[i], SqlCondition { QStringLiteral("DDNAME = ?"), { oldName } });
            // Placeholders are filled by position: the three new values in SET order, then the
            // parameters of the condition, which include the old name.
            rows += tx.execute(QStringLiteral("UPDATE %1 SET DDID = ?, SOSOCK = ?, DDNAME = ?").arg(tables[i])
                    + where.whereClause(),
                QVariantList { to.userId, to.team, to.name } + where.params);
        }
        return rows;
    });
}

TDbWriteResult ReassignListed(db::Database &db, const TOwnerScope &user, const TListTarget &target,
    const QString &newName, TJobControl *control)
{
    if (newName.trimmed().isEmpty()) {
        return refused(QString::fromUtf16(kMsgReassignNoList));
    }
    return runHandOver(db, user, newName, control, [&](db::Transaction &tx, const TStaffMember &to) {
        // The order must match the SET list below. The user id stands twice, once for USERID and
        // once for DDID.
        const QVariantList values { to.userId, to.userId, to.name, to.team };
        const QString set = QStringLiteral(" SET USERID = ?, DDID = ?, DDNAME = ?, SOSOCK = ?");
        qint64 rows = 0;
        TJobStatements statements(db);
        // The customers as the user may see them; their cash rows go first,
        // while the listing's condition (which may name the old member)
        // still finds the customers.
        auto handOver = [&](const SqlCondition &customers) {
            // CASH rows are chosen through the customer they belong to, so the access filter on
            // ADDR decides for both updates and its parameters serve both.
            const SqlCondition visible = AccessFilter(user, u"ADDR", customers);
            statements.execute(tx,
                QStringLiteral("UPDATE CASH") + set + QStringLiteral(" WHERE ADDROID IN (SELECT OID FROM ADDR")
                    + visible.whereClause() + QLatin1Char(')'),
                values + visible.params);
            // Only this update adds to the result; changed CASH rows are not counted.
            rows += statements.execute(
                tx, QStringLiteral("UPDATE ADDR") + set + visible.whereClause(), values + visible.params);
        };
        // A listing given by condition is handed over in one pair of updates, without progress
        // steps; the runner's check before the commit still catches a cancel.
        if (!target.byKeys) {
            handOver(target.condition);
            return rows;
        }
        qint64 done = 0;
        // The keys go in pieces to keep each IN list limited. All pieces share the one
        // transaction, so a cancel at a later piece also undoes the earlier ones.
        for (const QStringList &chunk : KeyChunks(target.keys)) {
            if (control) {
                control->throwIfCancelled();
                control->report(done, target.keys.size());
            }
            handOver(KeyInCondition(QStringLiteral("OID"), chunk));
            done += chunk.size();
        }
        return rows;
    });
}
