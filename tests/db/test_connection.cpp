// Connection loss and reconnect, and two processes on one local file.
#include "dbDatabase.h"
#include "dbEnvironment.h"
#include "fbfixture.h"
#include "printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

namespace
{

// The second process: this same program started with VUDOVOR_FB_CHILD_DB set
// opens that file, writes a row and ends before any test runs.
const int g_child = [] {
    // Runs while the program's globals are being set up, before main. In a normal start the
    // variable is not set and this does nothing.
    const QByteArray path = qgetenv("VUDOVOR_FB_CHILD_DB");
    if (path.isEmpty()) {
        return 0;
    }
    // main has not run yet, so the client environment has to be prepared here, ahead of the first
    // attach.
    db::PrepareClientEnvironment();
    try {
        db::Database other;
        other.attach({ .database = QString::fromLocal8Bit(path), .password = QStringLiteral("masterkey") });
        other.execute(QStringLiteral("INSERT INTO T (WHO) VALUES (?)"), { QStringLiteral("child 똠") });
        // Detached by hand, because _Exit below runs no destructors.
        other.detach();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        // A code other than 0 tells the parent that the write failed; it then prints what was
        // written to stderr.
        std::_Exit(3);
    }
    // Ends the child at once, without exit handlers or destructors of globals, so it never gets to
    // the test runner.
    std::_Exit(0);
}();

TEST_F(FbEmbeddedTest, TwoProcessesOpenTheSameLocalFile)
{
    db().execute(QStringLiteral("CREATE TABLE T (WHO VARCHAR(20))"));
    db().execute(QStringLiteral("INSERT INTO T (WHO) VALUES ('parent')"));

    // This process keeps its attachment open while the other one writes.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set only in the copy given to the child; in this process the variable stays unset.
    env.insert(QStringLiteral("VUDOVOR_FB_CHILD_DB"), params().database);
    child.setProcessEnvironment(env);
    // Should the child get past its start-up code, it would merely list the tests instead of
    // running this one again and starting children of its own. The missing row would then show
    // below.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_list_tests") });
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    db::Cursor c = db().select(QStringLiteral("SELECT WHO FROM T ORDER BY WHO"));
    QStringList who;
    while (c.next()) {
        who << c.row().text(0);
    }
    // Sorted by WHO, so the child's row comes first although it was written last.
    EXPECT_EQ(who, (QStringList { QStringLiteral("child 똠"), QStringLiteral("parent") }));
}

TEST_F(FbEmbeddedTest, AFailedRestoreAttemptLeavesTheHandleLost)
{
    // The number of this handle's own attachment, which the second connection needs to end it.
    const qint64 id
        = db().selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    {
        // Kept in a block of its own, so that the second attachment is gone before the file is
        // renamed.
        db::Database admin;
        admin.attach(params());
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), { id });
    }
    // Deleting the row in MON$ATTACHMENTS ended the attachment on the database side; this handle
    // learns of it only with its next call.
    EXPECT_THROW(db().selectValue(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), db::Error);
    const QString path = params().database;
    // With the file moved away the attempt to reconnect has nothing to open and must fail.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    EXPECT_THROW(db().reconnect(), db::Error);
    EXPECT_TRUE(db().isLost());
    try {
        db().execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLostConnection()); // quiet, as a lost connection, while restoring
    }
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
    // The same handle can be restored after a failed attempt, once the file is back.
    db().reconnect();
    EXPECT_TRUE(db().isAttached());
}

// Adds nothing to FbTest but a suite name, under which these tests are instantiated below.
class ConnectionTest : public FbTest
{
};

TEST_P(ConnectionTest, KilledAttachmentIsALostConnectionAndReconnectWorks)
{
    db().execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    int lostCalls = 0;
    db().setLostConnectionHandler([&](const db::Error &e) {
        ++lostCalls;
        EXPECT_TRUE(e.isLostConnection());
    });
    const qint64 id
        = db().selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    // Prepared before the attachment is ended, to be used again after the reconnect.
    db::Statement prepared(db(), QStringLiteral("INSERT INTO T (N) VALUES (?)"));

    db::Database admin = connectAgain();
    EXPECT_EQ(
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), { id }), 1);

    try {
        db().execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
        FAIL() << "a statement ran on a killed attachment";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLostConnection()) << e.what();
    }
    EXPECT_TRUE(db().isLost());
    EXPECT_FALSE(db().isAttached());
    // Later calls fail at once, as lost, without a second report.
    try {
        db().selectValue(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLostConnection());
    }
    // Two calls have failed by now, but only the one that discovered the loss was reported.
    EXPECT_EQ(lostCalls, 1);

    db().reconnect();
    EXPECT_TRUE(db().isAttached());
    {
        // A statement prepared before the loss prepares itself again.
        db::Transaction tx(db(), db::TxMode::Write);
        EXPECT_EQ(prepared.execute(tx, { 7 }), 1);
        prepared.run(tx, { 8 }); // the same write, without asking for the count
        tx.commit();
    }
    // 7 + 8 = 15; had the insert on the ended attachment gone through, its 1 would make this 16.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT SUM(N) FROM T")).toLongLong(), 15);
    admin.detach();
}

TEST_P(ConnectionTest, DetachEndsOpenTransactionsAndCursors)
{
    db().execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    db().execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    db::Transaction tx(db(), db::TxMode::Write);
    // Left uncommitted on purpose: the detach has to undo it.
    tx.execute(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
    db::Cursor c = db().select(QStringLiteral("SELECT N FROM T"));
    db().detach();
    EXPECT_FALSE(db().isAttached());
    EXPECT_FALSE(tx.isActive());
    // A cursor cut off by the detach just reports no more rows, whereas committing the ended
    // transaction throws.
    EXPECT_FALSE(c.next());
    EXPECT_THROW(tx.commit(), db::Error);

    db().reconnect();
    // Only the row with 1, written before the transaction began, is left.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 1); // rolled back
}

TEST(ConnectionErrors, AMissingFileOrServerIsAnErrorNotACrash)
{
    db::Database d;
    EXPECT_THROW(d.attach({ .database = QStringLiteral("/nonexistent/folder/addrdb.fdb") }), db::Error);
    EXPECT_FALSE(d.isAttached());
    try {
        d.attach({ .database = QStringLiteral("127.0.0.1/1:/nowhere/addrdb.fdb"),
            .password = QStringLiteral("x") });
        FAIL();
    } catch (const db::Error &e) {
        // A code other than 0 shows that the error carries a database error code and not just a
        // text.
        EXPECT_NE(e.gdsCode(), 0) << e.what();
    }
}

// Applies to ConnectionTest; the FbEmbeddedTest cases above are not parameterised and run once.
INSTANTIATE_TEST_SUITE_P(Both, ConnectionTest, VUDOVOR_FB_TARGETS);

} // namespace
