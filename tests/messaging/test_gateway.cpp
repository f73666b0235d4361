// The gateway engines against fakes of the two vendor libraries: validation,
// the call sequences, the result mapping, the saved result and the send log.
#include "messaging_support.h"
#include "unCodepage.h"
#include "unSmsGateway.h"
#include "unSmsLibraries.h"

#include <QLibrary>

#include <QDir>

#include <thread>

namespace {

// The public fields set what the vendor calls answer, and the defaults describe a send that works,
// so a test changes just the one step it wants to fail. Logins, connects, sends and closes are
// recorded in order. The balance query is answered but not recorded, so it does not appear in an
// expected sequence.
struct FakeSurem : ISuremLibrary {
    int login = 1, balance = 1000, handle = 7, sendResult = 1;
    QStringList calls;
    QString lastBody, lastMmsArgs;
    int UserLogin(const QByteArray &id, const QByteArray &, QByteArray &session, QByteArray[3], int &bal, int &) override
    {
        calls << QStringLiteral("UserLogin ") + QString::fromLatin1(id);
        // The text comes back in the SMSSend entry of the call list, which shows that the session
        // from the login was passed on.
        session = "SESSION";
        bal = balance;
        return login;
    }
    int UserCashCheck(const QByteArray &, const QByteArray &, int, int &bal, int &) override
    {
        bal = balance;
        return 1;
    }
    void SMSConnect(int &h) override
    {
        calls << QStringLiteral("SMSConnect");
        h = handle;
    }
    int SMSSend(int &, int, int, int, const QByteArray &, const QByteArray &session, const QByteArray &,
                const QByteArray &, const QByteArray r[3], const QByteArray &, const QByteArray c[3],
                const QByteArray &body, const QByteArray &, const QByteArray &, int &, int &) override
    {
        calls << QStringLiteral("SMSSend %1 %2-%3-%4 %5-%6-%7")
                     .arg(QString::fromLatin1(session), QString::fromLatin1(r[0]), QString::fromLatin1(r[1]),
                          QString::fromLatin1(r[2]), QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
                          QString::fromLatin1(c[2]));
        lastBody = cp949::decode(body);
        return sendResult;
    }
    void SMSClose(int &) override { calls << QStringLiteral("SMSClose"); }
    void MMSConnect(int &h) override
    {
        calls << QStringLiteral("MMSConnect");
        h = handle;
    }
    int MMSSend(const QString args[12], int &) override
    {
        calls << QStringLiteral("MMSSend");
        QStringList all;
        // The twelve fields are joined with bars, so an empty or shifted field shows up in a
        // single comparison.
        for (int i = 0; i < 12; ++i) {
            all << args[i];
        }
        lastMmsArgs = all.join(u'|');
        return sendResult;
    }
    int MMSSendDongbo(int &, int, int, const QString[12], int &) override { return 0; }
    void MMSClose(int &, int &) override { calls << QStringLiteral("MMSClose"); }
};

// Answers from a thread of its own, as the real library may.
struct FakeKt : IKtLibrary {
    // A login has two results, the return value of the call and the code in the reply, and they
    // can be set apart from each other.
    int loginRc = 0, loginCode = 0;
    TKtReply answer{0, QStringLiteral("전송 완료"), 1, 0};
    // When set, Send accepts the request but no report follows, which is how the wait for a report
    // is brought to its time limit.
    bool silent = false;
    QStringList calls;
    TKtRequest last;
    std::function<void(const TKtReply &)> progress;
    std::thread worker;
    // Destroying a thread that is still joinable ends the program, so the worker is joined first.
    // For the same reason one fake can answer only one Send: assigning a second thread over a
    // joinable one has the same effect.
    ~FakeKt() override
    {
        if (worker.joinable()) {
            worker.join();
        }
    }
    int Login(const QByteArray &id, const QByteArray &, TKtReply &reply) override
    {
        calls << QStringLiteral("Login ") + QString::fromLatin1(id);
        reply.code = loginCode;
        return loginRc;
    }
    int Close() override
    {
        calls << QStringLiteral("Close");
        return 0;
    }
    int Send(const TKtRequest &request, int, int) override
    {
        calls << QStringLiteral("Send");
        last = request;
        if (!silent) {
            // Callback and answer are copied, so the thread does not touch the fake's fields. The
            // callback must have been set before Send, as calling an empty function on the worker
            // would end the program.
            auto cb = progress;
            TKtReply a = answer;
            worker = std::thread([cb, a] {
                // The pause lets Send return before the report arrives, so the engine really has
                // to wait for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                cb(a);
            });
        }
        return 0;
    }
    void SetProgressCallback(std::function<void(const TKtReply &)> p) override { progress = std::move(p); }
};

// Fills in the accounts of both vendors, whichever gateway is chosen, and limits the wait to one
// second so that the silent case stays quick.
TSmsSendContext Context(int gateway)
{
    TSmsSendContext c;
    c.info.SMS_CORPORATION_MODE = gateway;
    c.info.XID_SUREM = QStringLiteral("surem1");
    c.info.XID = QStringLiteral("kt1");
    c.info.autosend_callback_tel = QStringLiteral("02-555-1234");
    c.info.SMS_WAIT_SECONDS = 1;
    return c;
}

} // namespace

// The table fixes the length and size limits and the codes. 45 Korean characters are 90 bytes and
// stay kind 0, and one more letter makes kind 1. A picture also makes kind 1, up to 512000 bytes
// (500 * 1024). 501 * 1024 gives -4. A path with no file behind it counts as no picture, not as an
// error.
TEST(Gateway, ValidationDecidesKindAndRefusals)
{
    ScratchRoot root;
    root.write(QStringLiteral("pic500.jpg"), QByteArray(512000, 'x'));
    root.write(QStringLiteral("pic501.jpg"), QByteArray(513024, 'x'));
    const QString ninety = QStringLiteral("가").repeated(45);
    struct Case {
        const char *recipient;
        const char *callback;
        QString text;
        const char *picture;
        int code, kind;
    } cases[] = {
        {"010-1234-5678", "02-555-1234", ninety, "", 0, 0},
        {"010-1234-5678", "02-555-1234", ninety + u'a', "", 0, 1},
        {"010-1234-5678", "02-555-1234", QStringLiteral("사진"), "pic500.jpg", 0, 1},
        {"010-1234-5678", "02-555-1234", QStringLiteral("사진"), "pic501.jpg", -4, 1},
        {"070-1234-5678", "02-555-1234", QStringLiteral("a"), "", -11, 0},
        {"010-123-456", "02-555-1234", QStringLiteral("a"), "", -11, 0},
        {"010-1234-5678", "555123", QStringLiteral("a"), "", -6, 0},
        {"010-1234-5678", "02-555-1234", QStringLiteral("a"), "missing.jpg", 0, 0},
    };
    // Checking a request calls no vendor library, so an engine without one is enough.
    TSmsGatewayEngine engine({}, ContextOn(root));
    for (const Case &c : cases) {
        TSmsSendContext ctx = Context(1);
        ctx.info.autosend_callback_tel = QString::fromLatin1(c.callback);
        TSmsRequest request;
        const QString picture = *c.picture ? root.file(QString::fromLatin1(c.picture)) : QString();
        EXPECT_EQ(engine.PrepareSmsRequest(ctx, request, {}, c.text, QString::fromLatin1(c.recipient), picture, {}), c.code)
            << c.recipient << ' ' << c.callback << ' ' << c.picture;
        // For a refused recipient (-11) the kind is not compared. The other refusals still have to
        // report it: the oversized picture is kind 1 and the bad callback kind 0.
        if (c.code != -11) {
            EXPECT_EQ(request.kind, c.kind) << c.picture;
        }
    }
}

// A message refused by the checks never reaches the vendor: there is no login, and neither the
// result file nor the log folder is created. The caller gets -1 here, whereas PrepareSmsRequest
// reports a bad callback number with a code of its own.
TEST(Gateway, RefusedMessageLeavesNoResultAndNoLog)
{
    ScratchRoot root;
    FakeSurem surem;
    TSmsGatewayEngine engine({&surem, nullptr}, ContextOn(root));
    TSmsSendContext ctx = Context(1);
    ctx.info.autosend_callback_tel = QStringLiteral("123456");
    EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("010-1234-5678"), {}, QStringLiteral("a"), {}, {}, {}), -1);
    EXPECT_TRUE(surem.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("system/sms_autosend_result.ini"))));
    EXPECT_FALSE(QDir(root.file(QStringLiteral("Log"))).exists());
}

// Covers a good SMS from the login to the files it leaves. The handle is closed after the send,
// and both numbers reach the vendor split into three groups. The saved result is read back from
// disk, so the test does not rely on what the context holds in memory.
TEST(Gateway, SuremSmsSequenceResultAndLog)
{
    ScratchRoot root;
    FakeSurem surem;
    TSmsGatewayEngine engine({&surem, nullptr}, ContextOn(root));
    TSmsSendContext ctx = Context(1);
    EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("010-1234-5678"), {}, QStringLiteral("안녕하세요"), {}, {}, {}), 0);
    EXPECT_EQ(surem.calls, (QStringList{QStringLiteral("UserLogin surem1"), QStringLiteral("SMSConnect"),
                                        QStringLiteral("SMSSend SESSION 010-1234-5678 02-555-1234"),
                                        QStringLiteral("SMSClose")}));
    EXPECT_EQ(surem.lastBody, QStringLiteral("안녕하세요"));
    TSmsInfo saved;
    LoadAutoSendResult(saved, ContextOn(root));
    EXPECT_EQ(saved.autosend_last_result, 0);
    EXPECT_EQ(saved.autosend_last_result_doc, QStringLiteral("전송 성공"));
    // Folder and file names come from the context's clock: the month 202612, then the day. A fixed
    // clock is what allows the exact comparison.
    const QByteArray log = root.read(QStringLiteral("Log/202612/20261219.txt"));
    EXPECT_TRUE(log.startsWith("   20261219_09:30:05    010-1234-5678\n")) << log.constData();
}

// Each row breaks one step and expects its code: a refused login -10, too little balance -9,
// handle 0 -12, a refused send -1. A balance of 40 covers the 20 of an SMS but not the 50 of a
// long message. Gateway 3 is used here and goes through the same library as gateway 1. These
// failures come after the checks, so unlike a refused message they are saved.
TEST(Gateway, SuremFailuresAsTable)
{
    struct Case {
        int login, balance, handle, send;
        const char *text;
        int code;
        const char *doc;
    } cases[] = {
        {0, 1000, 7, 1, "a", -10, "사용자 정보가 일치 하지 않습니다."},
        {1, 10, 7, 1, "a", -9, "SMS/MMS 발송을 위한 잔액 부족"},
        {1, 40, 7, 1, "a", 0, "전송 성공"},   // an SMS costs 20
        {1, 40, 7, 1, "LONG", -9, "SMS/MMS 발송을 위한 잔액 부족"}, // a long message 50
        {1, 1000, 0, 1, "a", -12, nullptr},
        {1, 1000, 7, 0, "a", -1, "기타 오류"},
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        FakeSurem surem;
        surem.login = c.login;
        surem.balance = c.balance;
        surem.handle = c.handle;
        surem.sendResult = c.send;
        TSmsGatewayEngine engine({&surem, nullptr}, ContextOn(root));
        TSmsSendContext ctx = Context(3);
        // LONG is a marker in the table for 91 letters, one byte over the limit for an SMS.
        const QString text = QString::fromLatin1(c.text) == QLatin1String("LONG") ? QString(91, u'a') : QString::fromLatin1(c.text);
        EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("01012345678"), {}, text, {}, {}, {}), c.code) << c.code;
        TSmsInfo saved;
        LoadAutoSendResult(saved, ContextOn(root));
        EXPECT_EQ(saved.autosend_last_result, c.code);
        if (c.doc) {
            EXPECT_EQ(saved.autosend_last_result_doc, QString::fromUtf8(c.doc));
        } else {
            EXPECT_FALSE(saved.autosend_last_result_doc.isEmpty()) << "a failure must read as one";
        }
    }
}

// The text is only four bytes long, so it is the picture that sends it through MMS. Here both
// numbers go as plain digits and not in three groups, an empty subject becomes 제목없음, and the last
// two of the twelve fields stay empty.
TEST(Gateway, SuremLongMessageGoesThroughMmsWithTheSubjectDefault)
{
    ScratchRoot root;
    root.write(QStringLiteral("p.jpg"), QByteArray(2048, 'x'));
    FakeSurem surem;
    TSmsGatewayEngine engine({&surem, nullptr}, ContextOn(root));
    TSmsSendContext ctx = Context(1);
    ctx.info.SUREM_ACCOUNT_CODE = QStringLiteral("AC-1234");
    EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("010-1234-5678"), {}, QStringLiteral("사진"),
                                    root.file(QStringLiteral("p.jpg")), {}, {}),
              0);
    // The login is skipped in the comparison. What matters is that connect, send and close are the
    // MMS calls, with none of the SMS ones among them.
    EXPECT_EQ(surem.calls.mid(1), (QStringList{QStringLiteral("MMSConnect"), QStringLiteral("MMSSend"), QStringLiteral("MMSClose")}));
    EXPECT_EQ(surem.lastMmsArgs, QStringLiteral("2|D|surem1|AC-1234|01012345678|025551234|제목없음|사진|00000000000000|")
                                     + root.file(QStringLiteral("p.jpg")) + QStringLiteral("||"));
}

// Send returning 0 only means that the request was taken; the outcome comes with the report. Code
// 0 alone is not enough either: the second row has code 0 but nothing sent and one failed, and
// counts as a failure. Without a report the result is a timeout.
TEST(Gateway, KtCountsOnlyAReportedSuccess)
{
    struct Case {
        TKtReply answer;
        bool silent;
        int code;
    } cases[] = {
        {{0, QStringLiteral("전송 완료"), 1, 0}, false, 0},
        {{0, QStringLiteral("일부 실패"), 0, 1}, false, kSmsLibraryFailed},
        {{-220, QStringLiteral("발신번호 미등록"), 0, 0}, false, kSmsLibraryFailed},
        {{}, true, kSmsTimeout},
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        FakeKt kt;
        kt.answer = c.answer;
        kt.silent = c.silent;
        TSmsGatewayEngine engine({nullptr, &kt}, ContextOn(root));
        TSmsSendContext ctx = Context(2);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("010-1234-5678"), {}, QStringLiteral("a"), {}, {}, {}), c.code);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "the wait is bounded";
        // The session is closed in the failing and silent cases as well, so a timeout does not
        // leave a login open.
        EXPECT_EQ(kt.calls, (QStringList{QStringLiteral("Login kt1"), QStringLiteral("Send"), QStringLiteral("Close")}));
        EXPECT_EQ(kt.last.kind, 1);
        // No subject is given, so KT gets its own default title, encoded in CP949 and different
        // from the one SureM uses.
        EXPECT_EQ(kt.last.title, cp949::encode(u"해피 콜"));
        EXPECT_EQ(kt.last.recipients.at(0).number, QByteArray("01012345678"));
        TSmsInfo saved;
        LoadAutoSendResult(saved, ContextOn(root));
        EXPECT_EQ(saved.autosend_last_result, c.code);
        if (c.code != 0) {
            EXPECT_FALSE(saved.autosend_last_result_doc.isEmpty());
        }
    }
}

// The library's own code, -5, is not passed on: a refused login gives -10 and the same text as
// with SureM. The text is read from the context, which the engine fills in along with the saved
// file.
TEST(Gateway, KtRefusedLoginAndMissingLibrary)
{
    ScratchRoot root;
    FakeKt kt;
    kt.loginRc = 1;
    kt.loginCode = -5;
    TSmsGatewayEngine engine({nullptr, &kt}, ContextOn(root));
    TSmsSendContext ctx = Context(2);
    EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("01012345678"), {}, QStringLiteral("a"), {}, {}, {}), -10);
    EXPECT_EQ(ctx.info.autosend_last_result_doc, QStringLiteral("사용자 정보가 일치 하지 않습니다."));

    // Without a library gateways 1 and 2 give a code of their own. Gateway 0 is not sent through
    // these libraries and ends in -1 instead.
    TSmsGatewayEngine none({}, ContextOn(root));
    for (int gateway : {1, 2}) {
        TSmsSendContext c = Context(gateway);
        EXPECT_EQ(none.SendViaGateway(c, 1, QStringLiteral("01012345678"), {}, QStringLiteral("a"), {}, {}, {}), kSmsNoLibrary);
    }
    TSmsSendContext web = Context(0);
    EXPECT_EQ(none.SendViaGateway(web, 1, QStringLiteral("01012345678"), {}, QStringLiteral("a"), {}, {}, {}), -1);
}

// The second argument is the width of the area part: 02 is padded to four characters, and 010 fits
// in three. A number too short to group comes back unchanged. A code without a text of its own
// gets the general one, with the number still shown.
TEST(Gateway, PhoneGroupsAndResultTexts)
{
    EXPECT_EQ(GroupPhoneNumber(QStringLiteral("0212345678"), 4), QStringLiteral("  02)1234-5678"));
    EXPECT_EQ(GroupPhoneNumber(QStringLiteral("01012345678"), 3), QStringLiteral("010)1234-5678"));
    EXPECT_EQ(GroupPhoneNumber(QStringLiteral("123456"), 4), QStringLiteral("123456"));
    QString parts[3];
    SplitPhoneNumber(QStringLiteral("010-1234-5678"), parts);
    EXPECT_EQ(QStringList({parts[0], parts[1], parts[2]}), (QStringList{"010", "1234", "5678"}));
    // The array still holds the parts of the previous number, so this also shows that the missing
    // third part is cleared and does not stay 5678.
    SplitPhoneNumber(QStringLiteral("555-1234"), parts);
    EXPECT_EQ(QStringList({parts[0], parts[1], parts[2]}), (QStringList{"555", "1234", ""}));
    EXPECT_EQ(SmsResultText(220), QStringLiteral("[ Code = 220 ], 발신번호가 사전 등록되어 있지 않습니다."));
    EXPECT_EQ(SmsResultText(5), QStringLiteral("[ Code = 5 ], 기타오류"));
}

// Only the entry after a call is switched on. The ring call returns 0 without touching the
// library, so 0 from these functions can also mean that there was nothing to send.
TEST(Gateway, AutomaticEntriesFollowTheirSwitch)
{
    ScratchRoot root;
    FakeSurem surem;
    TSmsGatewayEngine engine({&surem, nullptr}, ContextOn(root));
    TSmsSendContext ctx = Context(1);
    ctx.info.autosend[kAutoAfterCall] = {1, QStringLiteral("통화 감사합니다"), QString(), QString()};
    EXPECT_EQ(engine.AutoSendOnRing(ctx, QStringLiteral("01012345678")), 0);
    EXPECT_TRUE(surem.calls.isEmpty());
    EXPECT_EQ(engine.AutoSendAfterCall(ctx, QStringLiteral("01012345678")), 0);
    EXPECT_EQ(surem.lastBody, QStringLiteral("통화 감사합니다"));
}

// Goes through three states of the settings. With no path set, only gateway 0 is offered. A path
// that cannot be loaded leaves the library out and gives a reason in problems() instead of
// stopping the program. With the built fake, one file serves both vendors, since it exports the
// names of each.
TEST(GatewayLibraries, BoundAtRunTimeWhenConfigured)
{
    TSmsInfo none;
    const TGatewayLibraries missing(none);
    EXPECT_TRUE(GatewayOffered(missing, 0));
    EXPECT_FALSE(GatewayOffered(missing, 1));
    EXPECT_FALSE(GatewayOffered(missing, 2));

    TSmsInfo broken;
    broken.SUREM_LIBRARY = QStringLiteral("/nonexistent/libsurem.so");
    const TGatewayLibraries refused(broken);
    EXPECT_FALSE(refused.hasSurem());
    EXPECT_FALSE(refused.problems().isEmpty());

    TSmsInfo info;
    info.SUREM_LIBRARY = QStringLiteral(VUDOVOR_FAKE_GATEWAYS);
    info.KT_LIBRARY = QStringLiteral(VUDOVOR_FAKE_GATEWAYS);
    const TGatewayLibraries loaded(info);
    ASSERT_TRUE(loaded.hasSurem() && loaded.hasKt()) << loaded.problems().toStdString();
    EXPECT_TRUE(GatewayOffered(loaded, 1) && GatewayOffered(loaded, 2));

    ScratchRoot root;
    // The engine works with libraries held by loaded, which is declared earlier and therefore
    // outlives it.
    TSmsGatewayEngine engine(loaded.libraries(), ContextOn(root));
    for (int gateway : {1, 2}) {
        TSmsSendContext ctx = Context(gateway);
        // The gateway's number is part of the text, so a body left over from the first round
        // cannot pass for that of the second.
        const QString text = QStringLiteral("게이트웨이 %1").arg(gateway);
        EXPECT_EQ(engine.SendViaGateway(ctx, 1, QStringLiteral("010-1234-5678"), {}, text, {}, {}, {}), 0) << gateway;
        // Opening the same file again reaches the copy already loaded in this process, so
        // fake_last_body reads the string the engine's send has just written.
        QLibrary lib(QStringLiteral(VUDOVOR_FAKE_GATEWAYS));
        auto last = reinterpret_cast<const char *(*)()>(lib.resolve("fake_last_body"));
        ASSERT_TRUE(last);
        // The body crossed the C interface in CP949 and is copied out of the library's buffer
        // before it is decoded.
        EXPECT_EQ(cp949::decode(QByteArray(last())), text);
    }
}
