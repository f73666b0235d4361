// The ring's statements are prepared once per connection and work again
// after the connection was killed and restored; against both engines.
#include "fbfixture.h"
#include "telephony_support.h"

namespace
{

// Each test runs once per engine named at the foot of the file. SetUp builds the schema, stores
// one customer and fills the context that ring() and the call writer use, so every test starts
// from the same single row.
class PreparedPathTest : public FbTest
{
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        // A skip or fatal failure inside the base SetUp leaves only that function. Without this
        // check the schema script would run with no usable database.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        RunSchemaScript(db(), ResourceScript(QStringLiteral("addrdb_schema.sql")));
        // K1 has its number in HPHONE, with hyphens; the other phone columns are empty strings,
        // not NULL.
        db().execute(QStringLiteral("INSERT INTO ADDR (OID, NAME, HPHONE, TEL1, TEL2, TEL3, FAX2) "
                                    "VALUES ('K1', '홍길똠', '010-1234-5678', '', '', '', '')"));
        ctx.db = db();
        ctx.formatPhone = &TestFormatPhone;
        ctx.user = TOwnerScope { QStringLiteral("u01"), QStringLiteral("o01"), QStringLiteral("김똠"),
            QStringLiteral("영업햏"), amAll, true, true };
    }

    // Takes a ring through normalising and lookup without an engine or window. It returns the
    // customer's key, or an empty string for an unknown number.
    QString ring(const QByteArray &number)
    {
        TCidFrame f = SerialRing(number);
        NormalizeCidFrame(f);
        TCallerInfo info;
        TCallRecord record;
        LookupCaller(ctx, state.History, f, info, record);
        return record.ADDROID;
    }

    // Firebird ends a connection when its row in MON$ATTACHMENTS is deleted. The id is read on
    // db() itself and the delete sent over a second connection, so the test's own one dies under
    // it. The ASSERT leaves only this helper, not the calling test.
    void killOwnAttachment()
    {
        const qint64 id
            = db().selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        db::Database admin = connectAgain();
        ASSERT_EQ(admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                      { id }),
            1);
    }

    TTelephonyContext ctx;
    TCallState state;
};

} // namespace

TEST_P(PreparedPathTest, LookupIsPreparedOnceAcrossRingsAndAgainAfterAKilledConnection)
{
    ASSERT_EQ(ring("01012345678"), QStringLiteral("K1"));
    // Taken after a first ring, which may prepare what it needs; from here on the count must stand
    // still.
    const quint64 before = db().prepareCount();
    for (int i = 0; i < 1000; ++i) {
        // Known and unknown callers share the one statement.
        ASSERT_EQ(ring(i % 2 ? "01012345678" : "0299990000"), i % 2 ? QStringLiteral("K1") : QString());
    }
    EXPECT_EQ(db().prepareCount(), before) << "a ring prepared a statement";

    killOwnAttachment();
    // The dead connection has to show itself as an error. Recovery comes from the explicit
    // reconnect below, not from the lookup.
    EXPECT_THROW(ring("01012345678"), db::Error);
    db().reconnect();
    EXPECT_EQ(ring("01012345678"), QStringLiteral("K1"));
    // A new baseline, read after one successful ring on the restored connection, so preparing
    // again once is allowed and preparing per ring is not.
    const quint64 afterReconnect = db().prepareCount();
    for (int i = 0; i < 100; ++i) {
        ring("01012345678");
    }
    EXPECT_EQ(db().prepareCount(), afterReconnect);
}

TEST_P(PreparedPathTest, CallRowsTakeKeysAndWritesWithoutPreparingAgain)
{
    TCallLogWriter writer(ctx, state);
    TCallRecord record;
    // One full call: a fresh record from the clock, then saved as new and as ended. The clock is
    // 09:00:00 plus the given seconds, so write(50) happens at 09:00:50 and no two calls share a
    // time.
    auto write = [&](int second) {
        ctx.clock = [second] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0).addSecs(second)); };
        InitCallRecord(record, QStringLiteral("수신"), ctx.user, ctx.now(), ctx.localOid());
        record.TELNO = QStringLiteral("010-1234-5678");
        EXPECT_TRUE(writer.SaveCallLog(record, TCallLogMode::NewCall));
        EXPECT_TRUE(writer.SaveCallLog(record, TCallLogMode::CallEnd));
    };
    write(0);
    const quint64 before = db().prepareCount();
    for (int i = 1; i <= 50; ++i) {
        write(i);
    }
    // Compared before the SELECT below, so that query cannot enter the count.
    EXPECT_EQ(db().prepareCount(), before);
    // write(0) and the fifty in the loop make 51 different keys.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(DISTINCT OID) FROM CTI")).toInt(), 51);

    killOwnAttachment();
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); };
    EXPECT_THROW(writer.SaveCallLog(record, TCallLogMode::NewCall), db::Error);
    db().reconnect();
    // 3601 seconds after 09:00 is 10:00:01, one second after the failed save.
    write(3600 + 1);
    // 51 earlier calls plus this one. Counting rows, not distinct keys, also shows that ending a
    // call adds no row and that the failed save left none.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toInt(), 52);
}

INSTANTIATE_TEST_SUITE_P(Both, PreparedPathTest, VUDOVOR_FB_TARGETS);
