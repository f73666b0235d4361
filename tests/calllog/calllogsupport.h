/*
 * Gives the call-log tests a fixture over a CTI table filled row by row. SetUp picks the database
 * of the test's target, creates it on first use, empties the tables and fills ctx. addCall then
 * writes rows, and oidsWhere reads back the keys that a condition and the user's access filter let
 * through together.
 */
#pragma once
// The call-log tests: a scratch addrdb of the product's schema (embedded and
// server), call rows given by column, and the logged-in users of the cases.

#include "../customers/customersupport.h"
#include "unDbFunctions.h"

#include <QVariantMap>

// The default name matters under amOwn: rows whose DDNAME equals it are the user's own.
inline TOwnerScope TestUser(int accessMode = amAll, const QString &name = QStringLiteral("김똠"),
    const QString &team = QStringLiteral("영업햏"))
{
    return TOwnerScope { QStringLiteral("u01"), QStringLiteral("o01"), name, team, accessMode, true, true };
}

class CallLogDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    // One database per target for the whole program, emptied before each test.
    void SetUp() override
    {
        auto &slot = scratch(GetParam());
        if (!slot) {
            slot = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("calllog"));
        }
        m_scratch = slot.get();
        // Stands before the first statement, so a target without a database is skipped before the
        // deletes.
        SKIP_WITHOUT_DB(*m_scratch);
        for (const char *table : { "CTI", "USERINFO", "ADDR" }) {
            db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        ctx.db = db();
        ctx.user = TestUser();
    }
    static void TearDownTestSuite()
    {
        scratch(FbTarget::Embedded).reset();
        scratch(FbTarget::Server).reset();
    }
    db::Database &db() { return m_scratch->db(); }

    // One call row: OID and CSTIME, then any other columns.
    void addCall(const QString &oid, const QString &cstime, const QVariantMap &more = {})
    {
        // Both lists grow in step, so each value meets its column: one extra NAME gives
        // (OID,CSTIME,NAME) VALUES (?,?,?). Column names go into the text unbound.
        QStringList columns { QStringLiteral("OID"), QStringLiteral("CSTIME") };
        QVariantList values { oid, cstime };
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        db().execute(QStringLiteral("INSERT INTO CTI (%1) VALUES (%2)")
                         .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values);
    }
    QString ctiValue(const QString &oid, const QString &column)
    {
        return db().selectValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM CTI WHERE OID = ?"), { oid })
            .toString()
            .trimmed();
    }
    QStringList oidsWhere(const SqlCondition &c, const TOwnerScope &user)
    {
        const SqlCondition w = AccessFilter(user, c);
        QStringList out;
        // ORDER BY follows directly, so whereClause() must end in a blank.
        db::Cursor cur = db().select(QStringLiteral("SELECT OID FROM CTI") + w.whereClause() + QStringLiteral("ORDER BY OID"), w.params);
        while (cur.next()) {
            out << cur.row().text(0);
        }
        return out;
    }

    TDbContext ctx;

private:
    static std::unique_ptr<TCustomerDb> &scratch(FbTarget target)
    {
        static std::unique_ptr<TCustomerDb> embedded, server;
        return target == FbTarget::Embedded ? embedded : server;
    }
    // Borrowed; the static slot owns it.
    TCustomerDb *m_scratch = nullptr;
};
