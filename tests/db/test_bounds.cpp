// Calls on a server connection are bounded: a server that stops answering
// makes the call fail as a lost connection within the connection's bound, and
// what the connection still holds is dropped without waiting again.
#include "dbDatabase.h"
#include "fbfixture.h"
#include "freezeproxy.h"
#include "printers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr int kBoundMs = 1500;

struct Stall {
    const char *name;
    // Runs on a connection whose server stops answering just before `freeze` returns.
    std::function<void(db::Database &, const std::function<void()> &freeze)> run;
};

class BoundedCallTest : public ::testing::TestWithParam<Stall>
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<FbScratch>(FbTarget::Server);
        if (!m_scratch->ok()) {
            if (m_scratch->mustWork()) {
                FAIL() << m_scratch->reason().toStdString();
            }
            GTEST_SKIP() << m_scratch->reason().toStdString();
        }
        m_scratch->db().execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        m_proxy = std::make_unique<FreezeProxy>(quint16(fbServerConfig().port));
        ASSERT_TRUE(m_proxy->ok());
    }
    // The scratch database through the proxy, with a short bound.
    db::ConnectParams viaProxy() const
    {
        db::ConnectParams p = m_scratch->params();
        const qsizetype colon = p.database.indexOf(u':');
        p.database = QStringLiteral("127.0.0.1/%1").arg(m_proxy->port()) + p.database.mid(colon);
        p.callTimeoutMs = kBoundMs;
        return p;
    }

    std::unique_ptr<FbScratch> m_scratch;
    std::unique_ptr<FreezeProxy> m_proxy;
};

TEST_P(BoundedCallTest, AServerThatStopsAnsweringIsALostConnectionWithinTheBound)
{
    db::Database db;
    db.attach(viaProxy());
    int lostCalls = 0;
    db.setLostConnectionHandler([&](const db::Error &) { ++lostCalls; });

    QElapsedTimer clock;
    auto freeze = [&] {
        m_proxy->setFrozen(true);
        clock.start();
    };
    try {
        GetParam().run(db, freeze);
        FAIL() << "the call returned without an answer from the server";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLostConnection()) << e.what();
    }
    EXPECT_GE(clock.elapsed(), kBoundMs - 100);
    EXPECT_LT(clock.elapsed(), kBoundMs + 2000);
    EXPECT_TRUE(db.isLost());
    EXPECT_EQ(lostCalls, 1);

    // Nothing of the lost connection waits for the server again.
    clock.restart();
    EXPECT_THROW(db.selectValue(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), db::Error);
    db.detach();
    EXPECT_LT(clock.elapsed(), 500);

    m_proxy->setFrozen(false);
    db.reconnect();
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0); // nothing half-saved
    db.detach();
}

const Stall kStalls[] = {
    { "Select",
        [](db::Database &db, const auto &freeze) {
            freeze();
            db.selectValue(QStringLiteral("SELECT COUNT(*) FROM T"));
        } },
    { "Commit",
        [](db::Database &db, const auto &freeze) {
            db::Transaction tx(db, db::TxMode::Write);
            tx.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
            freeze();
            tx.commit();
        } },
    { "RollbackOfAFailedWrite",
        [](db::Database &db, const auto &freeze) {
            // The guard's rollback after the loss must not wait a second bound.
            db::Transaction tx(db, db::TxMode::Write);
            freeze();
            tx.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
        } },
};

INSTANTIATE_TEST_SUITE_P(Stalls, BoundedCallTest, ::testing::ValuesIn(kStalls),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoundedConnect, AServerThatAcceptsButNeverAnswersFailsWithinTheBound)
{
    const FbServerConfig cfg = fbServerConfig();
    FreezeProxy proxy(quint16(cfg.port));
    ASSERT_TRUE(proxy.ok());
    proxy.setFrozen(true);
    db::Database db;
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(db.attach({ .database = QStringLiteral("127.0.0.1/%1:/nowhere/addrdb.fdb").arg(proxy.port()),
                     .password = QStringLiteral("x"),
                     .callTimeoutMs = kBoundMs }),
        db::Error);
    EXPECT_LT(clock.elapsed(), kBoundMs + 2000);
    EXPECT_FALSE(db.isAttached());
}

} // namespace
