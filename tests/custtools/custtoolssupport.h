/*
 * Gives the customer-tool tests a fixture that runs them against a real database of the target
 * passed as parameter. SetUp creates that database on first use, empties the tables and fills ctx
 * with the connection and a default user; the helpers then add customers and read single values.
 * The databases sit in function-local statics, because gtest builds a new fixture object for each
 * test, and they are dropped when a suite ends. A derived SetUp has to call this one first.
 */
#pragma once
// The customer-tool tests: one scratch addrdb of the product's schema per
// target (embedded and server) for the whole program, emptied before each
// test, and the logged-in users of the cases.

#include "../customers/customersupport.h"
#include "unCtiStatistics.h"
#include "unDbFunctions.h"

#include <QVariantMap>

inline void PrintTo(const TStatCount &c, std::ostream *os) { *os << '{' << c.title.toStdString() << ", " << c.count << '}'; }

// By default a user who sees all rows; tests of ownership pass amOwn. The name is what the tests
// store in DDNAME for a user's own rows.
inline TOwnerScope ToolsUser(int accessMode = amAll, const QString &name = QStringLiteral("김똠"),
    const QString &team = QStringLiteral("영업햏"))
{
    return TOwnerScope { QStringLiteral("u01"), QStringLiteral("o01"), name, team, accessMode, true, true };
}

class CustToolsDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        // A reference to the static slot, so the database made here outlives this test.
        auto &slot = scratch(GetParam());
        if (!slot) {
            slot = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("custtools"));
        }
        m_scratch = slot.get();
        // Has to come before the deletes, which need a working connection.
        SKIP_WITHOUT_DB(*m_scratch);
        for (const char *table : { "ADDR", "FAMILY", "CTI", "CASH", "ADDRMEMO", "DAILY", "DAILYDOC", "USERINFO",
                 "CONCERN1", "CONCERN2", "JONCHING" }) {
            db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        ctx.db = db();
        ctx.user = ToolsUser();
    }
    static void TearDownTestSuite()
    {
        scratch(FbTarget::Embedded).reset();
        scratch(FbTarget::Server).reset();
    }
    db::Database &db() { return m_scratch->db(); }
    TCustomerDb &customers() { return *m_scratch; }
    void addCustomer(const QString &oid, const QString &name, const QVariantMap &more = {})
    {
        m_scratch->addCustomer(oid, name, more);
    }
    // Table and column become part of the SQL text, so they must be fixed names; just the key is
    // bound. The result is trimmed, so blanks at the ends don't show.
    QString value(const QString &table, const QString &oid, const QString &column)
    {
        return db().selectValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                    + QStringLiteral(" WHERE OID = ?"),
                       { oid })
            .toString()
            .trimmed();
    }

    TDbContext ctx;

private:
    static std::unique_ptr<TCustomerDb> &scratch(FbTarget target)
    {
        static std::unique_ptr<TCustomerDb> embedded, server;
        return target == FbTarget::Embedded ? embedded : server;
    }
    TCustomerDb *m_scratch = nullptr;
};
