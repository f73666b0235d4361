// The web-service client: its checks, the request encryption, the reply
// parser, and whole sends against the stand-in service on loopback.
#include "messaging_support.h"
#include "unCodepage.h"
#include "unSmsWeb.h"

#include <QJsonArray>

#include <chrono>

namespace {

// Tests the web sender from its helpers up to whole sends. Encryption, key building and reply
// parsing are called directly; the checks before sending run without an HTTP client; the remaining
// tests post to a local service that records what arrives. The account built by WebAccount carries
// a mode name that picks how the service answers. Sends are then judged by return code, by the
// counts in request() and by the recorded posts.
QStringList Recipients(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        // For i = 0 this gives "고객 0 : 010-10000000". The spaces and the hyphen give the sender
        // something to strip before it posts.
        out << QStringLiteral("고객 %1 : 010-%2").arg(i).arg(10000000 + i);
    }
    return out;
}

// Keeps only the two values the tests read. A shortage of -1 means that showPointShortage was
// never called.
struct RecordingProgress : ISmsSendProgress {
    int shortage = -1;
    int lastGauge = 0;
    void setHeadline(const QString &) override {}
    void setState(const QString &) override {}
    void setRecipient(const QString &) override {}
    void setGauge(int value, int) override { lastGauge = value; }
    void showPointShortage(int needed, const TPointInfo &) override { shortage = needed; }
};

} // namespace

TEST(WebService, AesMatchesTheStandardVector)
{
    // This is the widely published AES-128 example, so the first block is checked against a known
    // answer and not against the code's own output.
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QString hex = AesEncryptToHex(QByteArray::fromHex("00112233445566778899aabbccddeeff"), key);
    // One block of cipher text, then a whole block of padding.
    ASSERT_EQ(hex.size(), 64);
    EXPECT_TRUE(hex.startsWith(QStringLiteral("69C4E0D86A7B0430D8CDB78070B4C55A")));
    // Three bytes are padded to one block of 16, which makes 32 hex digits. A key of the wrong
    // length gives an empty string instead of being stretched.
    EXPECT_EQ(AesEncryptToHex("abc", key).size(), 32);
    EXPECT_TRUE(AesEncryptToHex("abc", "short").isEmpty());
    // The fill is repeated up to 12 characters and the page's four digits follow, which makes the
    // 16 bytes that AES-128 needs.
    EXPECT_EQ(WebPageKey(QStringLiteral("k"), QStringLiteral("0094")), QByteArray("kkkkkkkkkkkk0094"));
    EXPECT_TRUE(WebPageKey(QString(), QStringLiteral("0094")).isEmpty()) << "no key material, no key";
}

TEST(WebService, ReplyParserAsTable)
{
    // The items column is the number of values the parser found. Fields absent from the reply stay
    // 0, and text without quoted pairs gives 0 items, not an error.
    struct Case {
        const char *body;
        int items, result;
        int total;
        double sms;
    } cases[] = {
        {"{\"result_value\":\"0\",\"sms_point\":\"20.5\",\"total_point\":\"1000\"}", 3, 0, 1000, 20.5},
        {"{\"result_value\":\"-13\"}", 1, -13, 0, 0},
        {"no quotes at all", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        TPointInfo reply;
        EXPECT_EQ(ParseWebReply(c.body, reply), c.items) << c.body;
        EXPECT_EQ(reply.resultValue, c.result) << c.body;
        EXPECT_DOUBLE_EQ(reply.smsPrice, c.sms) << c.body;
        EXPECT_EQ(reply.totalPoints, c.total) << c.body;
    }
    TPointInfo reply;
    ParseWebReply("{\"result_value\":\"-13\"}", reply);
    // For -7 the text is built from the service's own code in the reply, here -13, so the user
    // sees why the service refused.
    EXPECT_EQ(WebSendResultText(-7, reply),
              QStringLiteral("응답코드: -13, ") + WebResultText(-13));
}

TEST(WebService, ChecksBeforeSendingAsTable)
{
    ScratchRoot root;
    root.write(QStringLiteral("p300.jpg"), QByteArray(300 * 1024, 'x'));
    // 301 * 1024 is 308224 bytes, just above the limit of 300 * 1024 = 307200.
    root.write(QStringLiteral("p301.jpg"), QByteArray(301 * 1024, 'x'));
    const QString ninety = QStringLiteral("똠").repeated(45);
    // Each row breaks a single rule, so its code can only come from that check: no recipients, a
    // callback number that is too short, an empty text, an oversized picture.
    struct Case {
        int recipients;
        const char *callback;
        QString text;
        const char *picture;
        int code, type;
    } cases[] = {
        {0, "0255512345", QStringLiteral("a"), "", -2, 0},
        {1, "555123", QStringLiteral("a"), "", -3, 0},
        {1, "0255512345", QString(), "", -4, 0},
        {1, "0255512345", QStringLiteral("a"), "p301.jpg", -5, 0},
    };
    for (const Case &c : cases) {
        TSmsInfo info;
        // No HTTP client is given, so these codes have to come from the checks that run before any
        // request.
        TWebSendEnv env{ContextOn(root), false, nullptr};
        Mms_Send_Silence_Dabalsong sender(0, {}, info, {}, nullptr, nullptr, env);
        // The list is filled separately because FillWebRequest takes only the recipient count.
        // Both must be in place before RunWebSend.
        sender.recipients() = Recipients(c.recipients);
        // An empty name stays an empty path; joined to the root it would no longer mean "no
        // picture".
        const QString picture = *c.picture ? root.file(QString::fromLatin1(c.picture)) : QString();
        sender.FillWebRequest(c.recipients, {}, c.text, picture, QString::fromLatin1(c.callback), QStringLiteral("문자발송"));
        EXPECT_EQ(sender.RunWebSend(false), c.code) << c.code;
    }
    EXPECT_TRUE(WebSendResultText(-5, {}).contains(QStringLiteral("300 Kbyte")));
}

TEST(WebService, BatchesCarryTheWholeMessage)
{
    FakeWebService service;
    ASSERT_GT(service.port(), 0);
    ScratchRoot root;
    TCurlHttpClient http;
    TSmsInfo info = WebAccount(service, "ok");
    RecordingProgress progress;
    QStringList trace;
    TWebSendEnv env{ContextOn(root), false, &http};
    Mms_Send_Silence_Dabalsong sender(0, {}, info, {}, &progress, &trace, env);
    const QString text = QStringLiteral("똠").repeated(45); // 90 bytes: SMS
    ASSERT_EQ(sender.WebSendList(Recipients(250), QString(), text, QString(), QStringLiteral("02-555-1234")), 0);
    EXPECT_EQ(sender.request().sentCount, 250);
    EXPECT_EQ(progress.lastGauge, 250);

    const QList<QJsonObject> sends = service.sends();
    // Asserted, because the loop below indexes the recorded posts directly.
    ASSERT_EQ(sends.size(), 3);
    // 250 recipients at 100 a post make 100, 100 and 50.
    const int sizes[] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject f = sends[i].value(QStringLiteral("fields")).toObject();
        EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString().split(u';').size(), sizes[i]);
        // The count field holds the total of the whole message, 250, in all three posts and not
        // the size of the batch.
        EXPECT_EQ(f.value(QStringLiteral("msg_telcount")).toString(), QStringLiteral("250"));
        EXPECT_EQ(f.value(QStringLiteral("msg_type")).toString(), QStringLiteral("1"));
        EXPECT_EQ(f.value(QStringLiteral("msg_txt")).toString(), text);
        // The title was passed empty, so the sender supplies this subject itself.
        EXPECT_EQ(f.value(QStringLiteral("msg_subject")).toString(), QStringLiteral("문자발송"));
        EXPECT_EQ(f.value(QStringLiteral("app_code")).toString(), QStringLiteral("CALLSERVER"));
        EXPECT_EQ(f.value(QStringLiteral("msg_send_dtime")).toString(), QStringLiteral("2026-12-19 09:30:05"));
    }
    const QJsonObject first = sends[0].value(QStringLiteral("fields")).toObject();
    EXPECT_TRUE(first.value(QStringLiteral("msg_tels")).toString().startsWith(QStringLiteral("고객0:01010000000;고객1:01010000001")));
    // QJsonObject sorts its keys and so loses the order in which the fields were sent. The service
    // therefore records the order in an array of its own.
    const QStringList order = [&] {
        QStringList o;
        for (const auto v : sends[0].value(QStringLiteral("order")).toArray()) {
            o << v.toString();
        }
        return o;
    }();
    EXPECT_EQ(order, (QStringList{"userinfo", "app_code", "msg_type", "msg_callback", "msg_reserve", "msg_send_dtime",
                                  "msg_telcount", "msg_subject", "msg_txt", "msg_img", "msg_tels"}));
    // The account travels encrypted, and never in the trace.
    const QString userinfo = first.value(QStringLiteral("userinfo")).toString();
    // Building the value a second time gives the same text, so the encryption must not depend on
    // anything random.
    EXPECT_EQ(userinfo, sender.BuildUserInfo(info.PKEY_DABALSONG_SEND_MSG, {}));
    EXPECT_FALSE(userinfo.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(trace.join(u'\n').contains(userinfo));
    EXPECT_FALSE(trace.join(u'\n').contains(QStringLiteral("s3cret")));
}

TEST(WebService, PictureGoesAsMmsWithItsFilePart)
{
    FakeWebService service;
    ScratchRoot root;
    root.write(QStringLiteral("map.jpg"), QByteArray(2048, 'j'));
    TCurlHttpClient http;
    Mms_Send_Silence_Dabalsong sender(0, {}, WebAccount(service, "ok"), {}, nullptr, nullptr,
                                      TWebSendEnv{ContextOn(root), false, &http});
    ASSERT_EQ(sender.WebSendList({QStringLiteral("홍길동:01012345678")}, QStringLiteral("약도"), QStringLiteral("오시는 길"),
                                 root.file(QStringLiteral("map.jpg")), QStringLiteral("02-555-1234")),
              0);
    // value(0) returns an empty object when nothing was sent, so the checks fail instead of
    // reading past the end of the list.
    const QJsonObject send = service.sends().value(0);
    EXPECT_EQ(send.value(QStringLiteral("fields")).toObject().value(QStringLiteral("msg_type")).toString(), QStringLiteral("3"));
    // The field carries the bare file name, without the local folder; the bytes travel in the
    // separate msg_img_body part.
    EXPECT_EQ(send.value(QStringLiteral("fields")).toObject().value(QStringLiteral("msg_img")).toString(), QStringLiteral("map.jpg"));
    EXPECT_EQ(send.value(QStringLiteral("files")).toObject().value(QStringLiteral("msg_img_body")).toObject().value(QStringLiteral("size")).toInt(), 2048);
}

TEST(WebService, FailuresAsTable)
{
    FakeWebService service;
    ScratchRoot root;
    TCurlHttpClient http;
    // In "second" the first 100 are accepted and the next 100 refused, and the last 50 are never
    // posted, so failed counts only the refused batch. "refused13" stops after one post. The other
    // rows end before any post, so both of their counts stay 0.
    struct Case {
        const char *mode;
        int code;
        int sent, failed, posts;
    } cases[] = {
        {"second", -7, 100, 100, 2},
        {"refused13", -7, 0, 100, 1},
        {"lowpoints", -9, 0, 0, 0},
        {"http500", -8, 0, 0, 0},
        {"html", -7, 0, 0, 0},
        {"slow", kSmsTimeout, 0, 0, 0},
    };
    for (const Case &c : cases) {
        RecordingProgress progress;
        Mms_Send_Silence_Dabalsong sender(0, {}, WebAccount(service, c.mode), {}, &progress, nullptr,
                                          TWebSendEnv{ContextOn(root), false, &http});
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(sender.WebSendList(Recipients(250), {}, QStringLiteral("a"), {}, QStringLiteral("02-555-1234")), c.code)
            << c.mode;
        // Matters most for "slow": the sender has to give up by its own timeout and not wait for
        // the service.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << c.mode << ": bounded";
        EXPECT_EQ(sender.request().sentCount, c.sent) << c.mode;
        EXPECT_EQ(sender.request().failedCount, c.failed) << c.mode;
        int posts = 0;
        for (const QJsonObject &s : service.sends()) {
            // The service is shared by all rows and its record keeps growing, so posts are counted
            // by the mode they carry.
            posts += s.value(QStringLiteral("mode")).toString() == QLatin1String(c.mode);
        }
        EXPECT_EQ(posts, c.posts) << c.mode;
        EXPECT_FALSE(sender.request().resultText.isEmpty());
        if (QLatin1String(c.mode) == QLatin1String("lowpoints")) {
            // The shortage covers the whole list, 250 * 30 = 7500 points, and not just the first
            // batch of 100.
            EXPECT_EQ(progress.shortage, 250 * 30);
        }
    }
}

TEST(WebService, AutomaticMessageSavesItsResult)
{
    FakeWebService service;
    ScratchRoot root;
    TCurlHttpClient http;
    TSmsInfo info = WebAccount(service, "refused13");
    info.autosend[kAutoOnRing] = {1, QStringLiteral("반갑습니다"), QString(), QString()};
    Mms_Send_Silence_Dabalsong sender(0, {}, info, {}, nullptr, nullptr, TWebSendEnv{ContextOn(root), false, &http});
    // The 070 number is accepted and the service then refuses the message. The code is both
    // returned and written to the result file, which the load below reads.
    EXPECT_EQ(sender.WebAutoSendOnRing(QStringLiteral("수신자"), QStringLiteral("070-1234-5678")), -7);
    TSmsInfo saved;
    LoadAutoSendResult(saved, ContextOn(root));
    EXPECT_EQ(saved.autosend_last_result, -7);
    const QJsonObject f = service.sends().value(0).value(QStringLiteral("fields")).toObject();
    // The notice has no title, so the subject says which automatic message this was.
    EXPECT_EQ(f.value(QStringLiteral("msg_subject")).toString(), QStringLiteral("벨울림 후 자동발송"));
    EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString(), QStringLiteral("수신자:07012345678"));

    Mms_Send_Silence_Dabalsong refused(0, {}, info, {}, nullptr, nullptr, TWebSendEnv{ContextOn(root), false, &http});
    // The 02 number is turned down with -11, and unlike the refusal by the service this code is
    // only returned.
    EXPECT_EQ(refused.WebAutoSendOnRing(QStringLiteral("수신자"), QStringLiteral("02-555-1234")), -11);
    LoadAutoSendResult(saved, ContextOn(root));
    EXPECT_EQ(saved.autosend_last_result, -7) << "a refused number leaves the saved result";
}
