// The call-log writer against a real addrdb.fdb.
#include "telephony_support.h"
#include "unCallLog.h"

namespace
{

class CallLogTest : public TelephonyDbTest
{
protected:
    void SetUp() override
    {
        TelephonyDbTest::SetUp();
        // Reads the member at each call, so a test that moves `now` moves the writer's time and
        // can compare durations exactly.
        ctx.clock = [this] { return now; };
    }
    // A call record before it has a row, stamped with `now` and carrying the number as both TELNO
    // and CALLER; saving it is left to the test.
    TCallRecord ringing(const QString &number)
    {
        TCallRecord r;
        InitCallRecord(r, QStringLiteral("수신"), ctx.user, now, ctx.newOid());
        r.TELNO = number;
        r.CALLER = number;
        r.CALLEE = QStringLiteral("1234");
        return r;
    }
    QDateTime now { QDate(2024, 3, 5), QTime(9, 7, 1) };
};

} // namespace

TEST_F(CallLogTest, NewCallRowCarriesEveryColumn)
{
    TCallLogWriter w(ctx, state);
    TCallRecord r = ringing(QStringLiteral("010-1234-5678"));
    r.NAME = QStringLiteral("홍길똠");
    r.OFFICE = QStringLiteral("똠햏상사");
    r.ADDROID = QStringLiteral("240101:000000:000001");
    r.TRUNKNUM = QStringLiteral("02-555-0000");
    r.CALLERSID = QStringLiteral("sid-1");
    r.RECFILE = QStringLiteral("rec.wav");
    r.RFSIZE = 77;
    ASSERT_TRUE(w.SaveCallLog(r, TCallLogMode::NewCall));
    ASSERT_EQ(ctiCount(), 1);
    // Read after saving, because the writer may put a fresh key into the record as it stores a new
    // call.
    const QString oid = r.OID;
    EXPECT_EQ(oid.size(), 20);
    // Values set on the record stand beside those InitCallRecord took from the user and the clock;
    // CETIME starts equal to CSTIME, and GUBUN is 부재 until a later event changes it.
    const QList<std::pair<const char *, QString>> expected {
        { "USERID", "u01" },
        { "OFFICEID", "o01" },
        { "USERNAME", "김똠" },
        { "DDNAME", "김똠" },
        { "SOSOCK", "영업햏" },
        { "SUBAL", "수신" },
        { "NAME", "홍길똠" },
        { "GUBUN", "부재" },
        { "OFFICE", "똠햏상사" },
        { "TELNO", "010-1234-5678" },
        { "CALLER", "010-1234-5678" },
        { "CALLEE", "1234" },
        { "ADDROID", "240101:000000:000001" },
        { "CSTIME", "2024-03-05 09:07:01" },
        { "CETIME", "2024-03-05 09:07:01" },
        { "TRUNKNUM", "02-555-0000" },
        { "CALLERSID", "sid-1" },
        { "RECFILE", "rec.wav" },
        { "RFSIZE", "77" },
        { "CIDOID", "" },
    };
    for (const auto &[column, value] : expected) {
        EXPECT_EQ(ctiValue(oid, QLatin1String(column)), value) << column;
    }
}

TEST_F(CallLogTest, TextsAreCutToTheirColumns)
{
    TCallLogWriter w(ctx, state);
    TCallRecord r = ringing(QStringLiteral("010-1234-5678"));
    // NAME is CHAR(20) of characters, CALLERSID CHAR(70) of bytes.
    r.NAME = QString(25, QChar(u'똠'));
    // Each 햏 takes two bytes, so 40 of them need 80 and the 70 bytes hold 35; NAME counts
    // characters, so 25 become 20.
    r.CALLERSID = QString(40, QChar(u'햏'));
    r.CALLEE = r.TELNO;
    ASSERT_TRUE(w.SaveCallLog(r, TCallLogMode::NewCall));
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("NAME")), QString(20, QChar(u'똠')));
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("CALLERSID")), QString(35, QChar(u'햏')));
    // The called number equal to the caller's gives the calling number.
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("CALLEE")), QStringLiteral("010-1234-5678"));
}

// Follows one call and its recording through the four modes. Both are rows of CTI, and the
// recording names its call's row in CIDOID.
TEST_F(CallLogTest, EachWriteModeSetsItsColumns)
{
    TCallLogWriter w(ctx, state);
    TCallRecord r = ringing(QStringLiteral("02-123-4567"));
    ASSERT_TRUE(w.SaveCallLog(r, TCallLogMode::NewCall));

    // 09:07:01 plus 75 seconds is 09:08:16, the end time and the length checked next.
    now = now.addSecs(75);
    ASSERT_TRUE(w.SaveCallLog(r, TCallLogMode::CallEnd));
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("CETIME")), QStringLiteral("2024-03-05 09:08:16"));
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("CTIMES")).toDouble(), 75);

    // The length is counted from CSTIME, so ending a call without one is refused.
    TCallRecord noStart = r;
    noStart.CSTIME.clear();
    EXPECT_FALSE(w.SaveCallLog(noStart, TCallLogMode::CallEnd)) << "no start time, nothing written";

    TCallRecord rec = ringing(QStringLiteral("02-123-4567"));
    rec.CIDOID = r.OID;
    // With CSTIME empty, the new recording row takes the current time for both RSTIME and CSTIME.
    rec.CSTIME.clear();
    ASSERT_TRUE(w.SaveCallLog(rec, TCallLogMode::NewRecording));
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("GUBUN")), QStringLiteral("녹취"));
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("CIDOID")), r.OID);
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("RSTIME")), QStringLiteral("2024-03-05 09:08:16"));
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("CSTIME")), QStringLiteral("2024-03-05 09:08:16"));

    now = now.addSecs(30);
    // A name and size that are known only when the recording stops are still stored by the
    // RecordingEnd save; RTIMES gives the 30 seconds since it began.
    rec.NAME = QStringLiteral("녹취고객");
    rec.RFSIZE = 4096;
    ASSERT_TRUE(w.SaveCallLog(rec, TCallLogMode::RecordingEnd));
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("RTIMES")).toDouble(), 30);
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("RFSIZE")).toDouble(), 4096);
    EXPECT_EQ(ctiValue(rec.OID, QStringLiteral("NAME")), QStringLiteral("녹취고객"));
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("GUBUN")), QStringLiteral("부재"))
        << "the call row is untouched";

    // Recordings are deleted by the key of their call, not by their own, so r.OID removes rec and
    // leaves the call's row.
    EXPECT_EQ(w.DeleteRecordingRows(r.OID), 1);
    EXPECT_EQ(ctiCount(), 1);
}

// Two writers, each with its own state, stand for two PCs writing to one table in the same second.
TEST_F(CallLogTest, TwoCallsInOneSecondGetTwoRowsAndEndSeparately)
{
    TCallLogWriter w(ctx, state);
    TCallState otherPc;
    TCallLogWriter w2(ctx, otherPc);
    TCallRecord a = ringing(QStringLiteral("010-1111-2222"));
    TCallRecord b = ringing(QStringLiteral("010-3333-4444"));
    ASSERT_TRUE(w.SaveCallLog(a, TCallLogMode::NewCall));
    ASSERT_TRUE(w2.SaveCallLog(b, TCallLogMode::NewCall));
    ASSERT_NE(a.OID, b.OID);
    // The first 13 characters, 240305:090701, are the date and second both calls share, so the
    // last group has to tell them apart.
    EXPECT_EQ(a.OID.left(13), b.OID.left(13));
    EXPECT_EQ(ctiCount(), 2);

    now = now.addSecs(9);
    ASSERT_TRUE(w2.SaveCallLog(b, TCallLogMode::CallEnd));
    EXPECT_EQ(ctiValue(b.OID, QStringLiteral("CTIMES")).toDouble(), 9);
    // Call a was not ended, so its length is still 0: the end must find its row by key, not by
    // time.
    EXPECT_EQ(ctiValue(a.OID, QStringLiteral("CTIMES")).toDouble(), 0);
    EXPECT_TRUE(w.SetCallState(a.OID, a.CIDOID, QStringLiteral("통화")));
    EXPECT_EQ(ctiValue(a.OID, QStringLiteral("GUBUN")), QStringLiteral("통화"));
    EXPECT_EQ(ctiValue(b.OID, QStringLiteral("GUBUN")), QStringLiteral("부재"));

    // A key the call carried before its row, even one already taken, gives way to a fresh one.
    TCallRecord c = ringing(QStringLiteral("010-5555-6666"));
    c.OID = a.OID;
    ASSERT_TRUE(w.SaveCallLog(c, TCallLogMode::NewCall));
    EXPECT_NE(c.OID, a.OID);
    EXPECT_EQ(ctiCount(), 3);
}

// Finds rows by call id or channel names instead of the key; the methods that change rows report
// how many they reached.
TEST_F(CallLogTest, LaterEventsFindTheirRows)
{
    TCallLogWriter w(ctx, state);
    TCallRecord r = ringing(QStringLiteral("010-1234-5678"));
    r.CALLERSID = QStringLiteral("777");
    r.CALLERCHANNEL = QStringLiteral("SIP/100-1");
    r.CALLEECHANNEL = QStringLiteral("SIP/200-2");
    ASSERT_TRUE(w.SaveCallLog(r, TCallLogMode::NewCall));
    EXPECT_EQ(w.SetStateByCallId(QStringLiteral("777"), QStringLiteral("통화")), 1);
    // The channels are given callee first here and caller first when the call ends; the row is
    // found in both orders.
    EXPECT_EQ(w.SetStateByChannels(
                  QStringLiteral("SIP/200-2"), QStringLiteral("SIP/100-1"), QStringLiteral("녹취")),
        1);
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("GUBUN")), QStringLiteral("녹취"));
    now = now.addSecs(42);
    EXPECT_EQ(w.EndCallByChannels(QStringLiteral("SIP/100-1"), QStringLiteral("SIP/200-2")), 1);
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("CTIMES")).toDouble(), 42);
    // Only the file name is stored out of the path, and the quote mark in it must arrive as plain
    // data.
    EXPECT_EQ(w.SetRecordingFileByChannel(
                  QStringLiteral("777"), QStringLiteral("SIP/100-1"), QStringLiteral("/var/rec/a'b.wav")),
        1);
    EXPECT_EQ(ctiValue(r.OID, QStringLiteral("RECFILE")), QStringLiteral("a'b.wav"));

    TCallTimes times;
    ASSERT_TRUE(w.ReadCallTimes(r.OID, times));
    EXPECT_EQ(times.CETIME, QStringLiteral("2024-03-05 09:07:43"));
    EXPECT_EQ(times.SUBAL, QStringLiteral("수신"));
    // The same struct is passed again: a key without a row must also empty what the earlier read
    // left in it.
    EXPECT_FALSE(w.ReadCallTimes(QStringLiteral("nope"), times));
    EXPECT_TRUE(times.SUBAL.isEmpty());
}

TEST_F(CallLogTest, LinkCallsToCustomerTouchesOnlyUnlinkedRows)
{
    TCallLogWriter w(ctx, state);
    TCallRecord free1 = ringing(QStringLiteral("010-1234-5678"));
    TCallRecord free2 = ringing(QStringLiteral("02-123-4567"));
    TCallRecord owned = ringing(QStringLiteral("010-1234-5678"));
    // Same number as free1 but already tied to a customer; relinking it would raise the count to
    // 3.
    owned.ADDROID = QStringLiteral("other");
    // This number is in the list as well, yet a bare seven-digit number must not be linked.
    TCallRecord shortNo = ringing(QStringLiteral("1234567"));
    for (TCallRecord *r : { &free1, &free2, &owned, &shortNo }) {
        ASSERT_TRUE(w.SaveCallLog(*r, TCallLogMode::NewCall));
    }
    const QStringList numbers { QStringLiteral("010-1234-5678"), QStringLiteral("02-123-4567"),
        QStringLiteral("1234567") };
    // The switch is read at the call, not when the writer was built, so one writer serves both
    // settings.
    ctx.cti.autorun = 0;
    EXPECT_EQ(w.LinkCallsToCustomer(QStringLiteral("new"), QStringLiteral("새고객"), {}, numbers, {}, {}), 0);
    ctx.cti.autorun = 1;
    EXPECT_EQ(w.LinkCallsToCustomer(QStringLiteral("new"), QStringLiteral("새고객"), QStringLiteral("똠"),
                  numbers, QStringLiteral("c1"), {}),
        2);
    EXPECT_EQ(ctiValue(free1.OID, QStringLiteral("ADDROID")), QStringLiteral("new"));
    EXPECT_EQ(ctiValue(free2.OID, QStringLiteral("NAME")), QStringLiteral("새고객"));
    EXPECT_EQ(ctiValue(owned.OID, QStringLiteral("ADDROID")), QStringLiteral("other"));
    EXPECT_EQ(ctiValue(shortNo.OID, QStringLiteral("ADDROID")), QString());
}

TEST_F(CallLogTest, NothingIsWrittenWithoutAConnection)
{
    // Replaces the connection that SetUp made with an unattached one; both calls must answer false
    // rather than throw.
    ctx.db = db::Database {};
    TCallLogWriter w(ctx, state);
    TCallRecord r = ringing(QStringLiteral("010-1234-5678"));
    EXPECT_FALSE(w.SaveCallLog(r, TCallLogMode::NewCall));
    EXPECT_FALSE(w.SetCallState(r.OID, {}, QStringLiteral("통화")));
}
