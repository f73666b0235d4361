// Received messages into SMSDATA, and the fallback file when the database
// refuses them.
#include "../telephony/telephony_support.h"
#include "messaging_support.h"
#include "unCodepage.h"
#include "unSmsStore.h"

namespace {
// Checks both outcomes of SaveReceivedSms. With a working database a message becomes an SMSDATA
// row under its own OID; with an unusable one its text goes to a dated file whose path is returned
// to the caller.
class SmsStoreTest : public TelephonyDbTest
{
};
} // namespace

TEST_F(SmsStoreTest, TwoMessagesInOneSecondBothStored)
{
    ScratchRoot root;
    db().execute(QStringLiteral("DELETE FROM SMSDATA"));
    const TReceivedSms sms{QStringLiteral("01012345678"), QStringLiteral("0255512345"),
                           QStringLiteral("휴대폰으로 받은 메시지"), QStringLiteral("똠햏 도착했습니다")};
    const TSmsStoreResult a = SaveReceivedSms(db(), ctx.user, &TestFormatPhone, sms, ContextOn(root));
    // The second message is empty and carries the same clock time as the first, so the time alone
    // can't serve as its OID.
    const TSmsStoreResult b = SaveReceivedSms(db(), ctx.user, &TestFormatPhone, TReceivedSms{}, ContextOn(root));
    ASSERT_TRUE(a.stored && b.stored);
    EXPECT_NE(a.oid, b.oid);
    db::Cursor c = db().select(
        QStringLiteral("SELECT GUBUN, STEL, DTEL, DDNAME, SOSOCK, MEMO, WDTIME FROM SMSDATA WHERE OID = ?"), {a.oid});
    ASSERT_TRUE(c.next());
    const db::Row row = c.row();
    EXPECT_EQ(row.text(0).trimmed(), QStringLiteral("SMART"));
    EXPECT_EQ(row.text(1).trimmed(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(row.text(2).trimmed(), TestFormatPhone(QStringLiteral("0255512345")));
    EXPECT_EQ(row.text(3).trimmed(), ctx.user.name);
    EXPECT_EQ(row.text(4).trimmed(), ctx.user.team);
    EXPECT_EQ(row.text(5), QStringLiteral("똠햏 도착했습니다"));
    EXPECT_EQ(row.text(6), QStringLiteral("2026-12-19 09:30:05"));
}

TEST(SmsStore, RefusedMessageIsKeptInTheFallbackFile)
{
    ScratchRoot root;
    // This database is never opened, so the insert has to fail. The user and the phone formatter
    // are empty too, and the fallback must cope without them.
    db::Database detached;
    const TReceivedSms sms{QStringLiteral("01012345678"), {}, QStringLiteral("휴대폰으로 받은 메시지"), QStringLiteral("잃으면 안 되는 글")};
    const TSmsStoreResult r = SaveReceivedSms(detached, {}, {}, sms, ContextOn(root));
    EXPECT_FALSE(r.stored);
    // Must hold before the last check, because a string always contains the empty string and a
    // missing path would pass there.
    ASSERT_FALSE(r.fallbackFile.isEmpty());
    EXPECT_TRUE(cp949::decode(root.read(QStringLiteral("Log/SMS_FALLBACK/20261219.txt"))).contains(QStringLiteral("잃으면 안 되는 글")));
    EXPECT_TRUE(r.message.contains(r.fallbackFile));
}
