/*
 * Selects, stamps and deletes category names on two levels, where a second-level row hangs on its
 * first level by the name text and not by a key. Concern2Condition turns a first-level name into
 * the row test that DeleteConcern1 uses for the rows below it. StampNewNameRow fills a new row
 * before its post and so needs no transaction of its own.
 */
#include "unConcernStore.h"

#include "dbRowSet.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcListTools)

namespace
{
const SqlCondition kNoFirstName { QStringLiteral("CONCERN1 IS NULL OR CONCERN1 = ''"), {} };
}

SqlCondition Concern2Condition(bool firstListEmpty, const QString &firstName)
{
    if (firstListEmpty) {
        return { QStringLiteral("CONCERN1 = 'NO-DATA'"), {} };
    }
    // Only this test trims; any other name is bound exactly as given.
    if (firstName.trimmed().isEmpty()) {
        return kNoFirstName;
    }
    return { QStringLiteral("CONCERN1 = ?"), { firstName } };
}

bool Concern1NameTaken(db::Database &db, const QString &name)
{
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CONCERN1 WHERE CONCERN1 = ?"), { name })
               .toLongLong()
        > 0;
}

void StampNewNameRow(db::RowSet &rows, db::Database &db, const TOwnerScope &user)
{
    // The error must not leave here: the writer's columns below are needed however the key is
    // obtained later.
    try {
        rows.setField(QStringLiteral("OID"), NewOid(db));
    } catch (const db::Error &e) {
        qCWarning(lcListTools) << "no key for the new row yet:" << e.message();
    }
    rows.setField(QStringLiteral("OFFICEID"), user.officeId);
    rows.setField(QStringLiteral("USERID"), user.userId);
    rows.setField(QStringLiteral("DDNAME"), user.name);
    rows.setField(QStringLiteral("SOSOCK"), user.team);
}

TDbWriteResult DeleteConcern1(TDbContext &ctx, const QString &oid, const QString &name)
{
    if (!ctx.user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    try {
        db::Transaction tx(ctx.db, db::TxMode::Write);
        const SqlCondition first
            = AccessFilter(ctx.user, QStringLiteral("CONCERN1"), { QStringLiteral("OID = ?"), { oid } });
        {
            // The check shares the transaction with the deletes, and the inner block closes the
            // cursor before they run.
            db::Cursor c
                = tx.open(QStringLiteral("SELECT COUNT(*) FROM CONCERN1") + first.whereClause(), first.params);
            if (!c.next() || c.row().int64(0) == 0) {
                return TDbWriteResult::denied(QString::fromUtf16(kMsgOthersCategory));
            }
        }
        // A blank name makes this cover the visible second-level rows that have no first-level
        // name.
        const SqlCondition second
            = AccessFilter(ctx.user, QStringLiteral("CONCERN2"), Concern2Condition(false, name));
        TDbWriteResult result;
        result.rows = tx.execute(QStringLiteral("DELETE FROM CONCERN2") + second.whereClause(), second.params);
        // The count covers both levels: three second-level rows and their category give 4.
        result.rows += tx.execute(QStringLiteral("DELETE FROM CONCERN1") + first.whereClause(), first.params);
        tx.commit();
        return result;
    } catch (const db::Error &e) {
        qCWarning(lcListTools) << "category not deleted:" << e.message();
        return TDbWriteResult::failure(e);
    }
}

TDbWriteResult DeleteOrphanConcern2(TDbContext &ctx)
{
    return DeleteRows(ctx, QStringLiteral("CONCERN2"), kNoFirstName);
}
