// The message window's sends through the SureM and KT libraries against
// fakes of both: one connection across recipients, every recipient's own
// result and line, the stops before anything is sent, KT batches counted by
// the replies; the fax pages, the checks and notices; the KT page viewer
// started with the password on its standard input only.
#include "messaging_support.h"
#include "unCodepage.h"
#include "unSmsChoices.h"
#include "unSmsWindowSend.h"
#include "fake_libraries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <thread>

namespace {

// One account for both libraries. The wait of one second keeps the case in which KT gives no
// answer short; the prices stay at their defaults.
TSmsInfo Account()
{
    TSmsInfo info;
    info.XID_SUREM = QStringLiteral("surem1");
    info.XPWD_SUREM = QStringLiteral("pw");
    info.SUREM_ACCOUNT_CODE = QStringLiteral("ACC-00001");
    info.SUREM_COMPANY = QStringLiteral("(주)햏상사");
    info.XID = QStringLiteral("kt1");
    info.XPWD = QStringLiteral("kt-secret");
    info.SMS_WAIT_SECONDS = 1;
    return info;
}

// Builds n distinct recipients whose index can be read from the number: entry 7 is 고객7 with
// 010-2000-0007, and entry 10000 would carry over to 010-2001-0000. The tests use this to name
// single recipients as refused or failing.
QStringList Entries(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        out << SmsRecipientEntry(QStringLiteral("고객%1").arg(i), QStringLiteral("010-%1-%2").arg(2000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')));
    }
    return out;
}

} // namespace

// Sends to three recipients with the second refused, and pins the whole sequence of library calls,
// so that a further login or connection would show.
TEST(WindowSendSurem, SmsKeepsOneConnectionAndGivesEveryRecipientItsOwnResult)
{
    ScratchRoot root;
    FakeSurem lib;
    lib.refused = {QStringLiteral("01033334444")};
    TSuremWindowSender sender(&lib, Account(), nullptr, {ContextOn(root), {}});
    TSuremWindowSender::Input in;
    in.entries = {SmsRecipientEntry(QStringLiteral("김 똠"), QStringLiteral("010-1111-2222")),
                  SmsRecipientEntry(QStringLiteral("이햏"), QStringLiteral("010-3333-4444")),
                  SmsRecipientEntry(QStringLiteral("박가나"), QStringLiteral("01055556666"))};
    in.text = QStringLiteral("{name}님 안녕하세요");
    in.callback = QStringLiteral("02-555-1234");
    in.reserved = true;
    // Year, month, day, hour and minute, the year with two digits: it reaches the library as
    // 20260305 and 093000.
    in.when = {26, 3, 5, 9, 30};
    const TWindowSendReport r = sender.SendSms(in);
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.failed, 1) << "a refused send is a failure even on an open connection";
    // After the cash check, login and connect, the first number of SMSSend is how many recipients
    // the connection is to carry, and the next two count up from 1. The refusal of the second
    // recipient neither closes the connection nor shifts the count.
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("UserCashCheck 83"), QStringLiteral("UserLogin"),
                                      QStringLiteral("SMSConnect 7"),
                                      QStringLiteral("SMSSend 3 1 1 01011112222 02-555-1234 20260305 093000"),
                                      QStringLiteral("SMSSend 3 2 2 01033334444 02-555-1234 20260305 093000"),
                                      QStringLiteral("SMSSend 3 3 3 01055556666 02-555-1234 20260305 093000"),
                                      QStringLiteral("SMSClose")}));
    EXPECT_EQ(lib.bodies.value(0), QStringLiteral("김똠|김똠님 안녕하세요")) << "the entry's name loses its blank";
    // The first three lines belong to the recipients, in sending order, and the totals follow at
    // index 4. In a recipient's line the number is split into its groups.
    ASSERT_EQ(r.log.size(), 6);
    EXPECT_EQ(r.log[0], QStringLiteral("Succ > 00001] Socket: 7, mms_ret:1, 010) 1111 - 2222 : 김똠 "));
    EXPECT_TRUE(r.log[1].startsWith(QStringLiteral("Fail > 00002]")));
    EXPECT_TRUE(r.log[4].contains(QStringLiteral("성공:      2 개,   실패:      1 개")));
    // The account note names the kind and the user, never the account code.
    QFile note(ContextOn(root).systemFile(QStringLiteral("msg_co.log")));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString noted = QString::fromLatin1(note.readAll());
    EXPECT_TRUE(noted.contains(QStringLiteral("SMS surem1")));
    EXPECT_FALSE(noted.contains(QStringLiteral("ACC-00001")));

    // A short callback takes the groups the login registered; "send now" texts.
    FakeSurem again;
    TSuremWindowSender second(&again, Account(), nullptr, {ContextOn(root), {}});
    in.callback = QStringLiteral("0255512");
    // The time in when is still set from before, but must be ignored now: date and time go out as
    // zeros.
    in.reserved = false;
    in.entries.resize(1);
    ASSERT_TRUE(second.SendSms(in).ran);
    // Index 3 is the first send, after the cash check, the login and the connect. The callback of
    // seven digits is replaced by the number the fake's login supplies.
    EXPECT_EQ(again.calls.value(3), QStringLiteral("SMSSend 1 1 1 01011112222 031-777-8888 00000000 000000"));
}

// In these cases the report must come back with ran false and no send call made. Being short of
// money isn't reported as an ordinary failure: chargeNeeded is set, with the count, balance and
// price from which the notice is written.
TEST(WindowSendSurem, StopsBeforeSendingAsTable)
{
    ScratchRoot root;
    struct Case {
        const char *label;
        int cashRc, balance, loginRc;
        bool charge;
        const char16_t *message;
    } cases[] = {
        {"cash check fails", 21, 0, 1, false, u"사용자의 잔액조회에 실패했습니다."},
        {"balance short", 1, 59, 1, true, u""},
        {"login refused", 1, 100000, 88, false, u"서버 접속에 실패 했습니다."},
    };
    for (const Case &c : cases) {
        FakeSurem lib;
        lib.cashRc = c.cashRc;
        lib.balance = c.balance;
        lib.loginRc = c.loginRc;
        TSuremWindowSender sender(&lib, Account(), nullptr, {ContextOn(root), {}});
        TSuremWindowSender::Input in;
        in.entries = Entries(3);
        in.text = QStringLiteral("안녕하세요");
        const TWindowSendReport r = sender.SendSms(in);
        EXPECT_FALSE(r.ran) << c.label;
        EXPECT_EQ(r.chargeNeeded, c.charge) << c.label;
        const QString expected = QString::fromUtf16(c.message);
        // Just the start of the message is compared, so it may go on with further detail.
        EXPECT_EQ(r.message.left(expected.size()), expected) << c.label;
        EXPECT_FALSE(lib.calls.join(u' ').contains(QLatin1String("Send"))) << c.label;
        if (c.charge) {
            EXPECT_EQ(r.count, 3);
            EXPECT_EQ(r.balance, 59);
            const QStringList texts = ChargeTexts(r.balance, r.count, r.price);
            EXPECT_EQ(texts[0], QStringLiteral("현재 남은 잔액은 59 원 이며"));
            EXPECT_EQ(texts[3], QStringLiteral("발송을 위해서는 잔액 충전(        1.0 원 )이 필요합니다."));
        }
    }
    // A null library means that the module isn't installed. The sender must answer with this
    // message and not touch the pointer.
    TSuremWindowSender none(nullptr, Account(), nullptr, {ContextOn(root), {}});
    TSuremWindowSender::Input in;
    in.entries = Entries(1);
    EXPECT_EQ(none.SendSms(in).message, QStringLiteral("문자 발송 모듈이 설치되어 있지 않습니다."));
}

TEST(WindowSendSurem, AFailedConnectionMarksOneRecipientAndTheNextConnectsAgain)
{
    ScratchRoot root;
    FakeSurem lib;
    // The first connect returns 0, which counts as a failure, and the second returns handle 9.
    lib.handles = {0, 9};
    TSuremWindowSender sender(&lib, Account(), nullptr, {ContextOn(root), {}});
    TSuremWindowSender::Input in;
    in.entries = Entries(3);
    in.text = QStringLiteral("안녕하세요");
    const TWindowSendReport r = sender.SendSms(in);
    // The recipient for whom the connect failed isn't tried again. The next one opens a new
    // connection, over which the remaining two go out, so the totals still add up to three.
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_TRUE(r.log[0].startsWith(QStringLiteral("Fail > 00001] Socket: 0, sms_ret:0, 010) 2000 - 0000 : 고객0")));
    // The second connection counts from its own first recipient.
    EXPECT_EQ(lib.calls.filter(QStringLiteral("SMSSend")).value(0).section(u' ', 1, 3), QStringLiteral("2 1 1"));
}

// A single recipient goes out with MMSSend, several with MMSSendDongbo on one connection. The test
// runs both ways and then the two stops.
TEST(WindowSendSurem, MmsOneRecipientOrARunOnOneConnection)
{
    ScratchRoot root;
    const QString picture = root.path() + QStringLiteral("/p.jpg");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
    }
    TSuremWindowSender::Input in;
    in.text = QStringLiteral("{name}님 사진 안내");
    in.callback = QStringLiteral("02-555-1234");

    FakeSurem one;
    in.entries = Entries(1);
    TSuremWindowSender single(&one, Account(), nullptr, {ContextOn(root), {}});
    TWindowSendReport r = single.SendMms(in);
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    EXPECT_EQ(one.calls, (QStringList{QStringLiteral("UserLogin"), QStringLiteral("MMSConnect 7"), QStringLiteral("MMSSend"),
                                      QStringLiteral("MMSClose")}));
    // The parts are number, callback, title, text, time and picture. Without a title the default
    // one is used, a send without reservation has fourteen zeros as its time, and the last part
    // stays empty without a picture.
    EXPECT_EQ(one.bodies[0], QStringLiteral("01020000000|025551234|제목없음|고객0님 사진 안내|00000000000000|"));

    FakeSurem run;
    run.refused = {QStringLiteral("01020000001")};
    in.entries = Entries(3);
    in.picture = picture;
    in.title = QStringLiteral("안내");
    in.reserved = true;
    in.when = {26, 12, 24, 18, 5};
    TSuremWindowSender many(&run, Account(), nullptr, {ContextOn(root), {}});
    r = many.SendMms(in);
    // The two flags mark the first and the last recipient of the run: 1 0, then 0 0, then 0 1. The
    // second recipient is refused, yet the third still goes out and closes the run. mid(1) skips
    // the login.
    EXPECT_EQ(run.calls.mid(1), (QStringList{QStringLiteral("MMSConnect 7"), QStringLiteral("MMSSendDongbo 1 0"),
                                             QStringLiteral("MMSSendDongbo 0 0"), QStringLiteral("MMSSendDongbo 0 1"),
                                             QStringLiteral("MMSClose")}));
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.failed, 1);
    // The reserved time is written out with seconds 00, so {26, 12, 24, 18, 5} becomes
    // 20261224180500.
    EXPECT_TRUE(run.bodies[2].endsWith(QStringLiteral("|안내|고객2님 사진 안내|20261224180500|") + picture));

    // A picture is priced as MMS, a short callback stops before the login.
    FakeSurem poor;
    // This balance would pay for the three recipients at the long text price exactly, so
    // chargeNeeded shows that the dearer picture price was used.
    poor.balance = 3 * Account().SUREM_LMS_PAY;
    TSuremWindowSender priced(&poor, Account(), nullptr, {ContextOn(root), {}});
    EXPECT_TRUE(priced.SendMms(in).chargeNeeded);
    // Six digits are too few for a callback. The message is about the callback although the
    // balance is still too small, so this check comes first.
    in.callback = QStringLiteral("025551");
    EXPECT_EQ(priced.SendMms(in).message, QStringLiteral("보내는 쪽 회신 번호가 없습니다."));
}

TEST(WindowSendKt, BatchesOfTheConfiguredSizeCountedByTheReplies)
{
    FakeKt lib;
    // One failing number in the first batch (index 7) and one in the second (index 300), so that a
    // result counted for the wrong batch would show in the log.
    lib.failing = {"01020000007", "01020000300"};
    TKtWindowSender sender(&lib, Account(), nullptr, {});
    TKtWindowSender::Input in;
    in.kind = 1;
    in.entries = Entries(450);
    in.text = QStringLiteral("안내 말씀 드립니다");
    in.title = QStringLiteral("공지");
    in.callback = QStringLiteral("02-555-1234");
    // The text has no name placeholder, so the configured 200 is kept and 450 recipients make
    // batches of 200, 200 and 50.
    in.batchSize = TKtWindowSender::BatchSize(1, in.text, 200);
    const TWindowSendReport r = sender.Send(in);
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(lib.sends.size(), 3u);
    EXPECT_EQ(lib.sends[0].recipients.size(), 200u);
    EXPECT_EQ(lib.sends[2].recipients.size(), 50u);
    EXPECT_EQ(lib.sends[0].callback, QByteArray("025551234"));
    EXPECT_TRUE(lib.sends[0].reservation.isEmpty());
    // done counts the recipients that were answered, whatever the answer: 448 sent and 2 failed
    // make 450.
    EXPECT_EQ(r.done, 450);
    EXPECT_EQ(r.sent, 448);
    EXPECT_EQ(r.failed, 2);
    ASSERT_EQ(r.log.filter(QStringLiteral("전송: ")).size(), 3);
    // A batch gets one line with its own totals, here 199 and 1. The line ends with the first
    // recipient of the batch and the number of the others: the third batch starts at entry 400 and
    // has 49 more.
    EXPECT_TRUE(r.log[0].startsWith(QStringLiteral("전송:    200    성공: 000199 / 실패: 000001")));
    EXPECT_TRUE(r.log[2].endsWith(SmsRecipientEntry(QStringLiteral("고객400"), QStringLiteral("010-2000-0400"))
                                  + QStringLiteral(" 외  ( 49 명)")));
    // The login is shared by the three batches and closed once at the end.
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("Login"), QStringLiteral("Close")}));
}

TEST(WindowSendKt, VoiceWithTheNameGoesOneByOneWithItsOwnText)
{
    FakeKt lib;
    TKtWindowSender sender(&lib, Account(), nullptr, {});
    TKtWindowSender::Input in;
    in.kind = 3;
    in.entries = Entries(3);
    in.text = QStringLiteral("{name}님, 만족하셨으면 1번을 눌러 주세요");
    in.answerKeys = 2;
    in.reserved = true;
    in.when = {26, 1, 2, 3, 45};
    // The spoken text differs from person to person when it holds the name, so a request can't be
    // shared: the configured 200 is overruled and 1 comes back.
    in.batchSize = TKtWindowSender::BatchSize(3, in.text, 200);
    EXPECT_EQ(in.batchSize, 1);
    const TWindowSendReport r = sender.Send(in);
    ASSERT_EQ(lib.sends.size(), 3u);
    EXPECT_EQ(cp949::decode(lib.sends[1].text), QStringLiteral("고객1님, 만족하셨으면 1번을 눌러 주세요"));
    EXPECT_EQ(lib.sends[1].voiceName, QByteArray("YUMI"));
    EXPECT_EQ(lib.sends[1].answerKeys, 2);
    EXPECT_EQ(lib.sends[1].reservation, QByteArray("20260102034500"));
    EXPECT_EQ(r.sent, 3);
    // With one recipient in the request the line ends with the entry itself, without the count of
    // others.
    EXPECT_TRUE(r.log[0].endsWith(in.entries[0]));
}

TEST(WindowSendKt, FailuresAsTable)
{
    ScratchRoot root;
    // Five recipients in batches of two make three calls (2, 2 and 1), from which the expected
    // numbers follow. loginCode matters when loginRc is 1: -10 is a refusal, but -3 says that a
    // login is already open, and the send goes on.
    struct Case {
        const char *label;
        int loginRc, loginCode, refuseCall;
        bool silent, callbackReply, wave;
        bool ran;
        int sends, sent, failed;
        bool callbackProblem;
    } cases[] = {
        {"refused login", 1, -10, -1, false, false, false, false, 0, 0, 0, false},
        {"login already open", 1, -3, -1, false, false, false, true, 3, 5, 0, false},
        {"a refused call, the rest goes", 0, 0, 1, false, false, false, true, 3, 3, 2, false},
        {"no answer stops", 0, 0, -1, true, false, false, true, 1, 0, 5, false},
        {"callback number refused", 0, 0, -1, false, true, false, true, 1, 0, 2, true},
        {"wave file gone", 0, 0, -1, false, false, true, false, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        FakeKt lib;
        lib.loginRc = c.loginRc;
        lib.loginCode = c.loginCode;
        lib.refuseCall = c.refuseCall;
        lib.silent = c.silent;
        if (c.callbackReply) {
            lib.useSpecial = true;
            // The reply given to the batch: result -1 with this text, none sent and two failed.
            lib.special = {-1, QStringLiteral("회신번호 사전 등록이 필요합니다"), 0, 2};
        }
        TKtWindowSender sender(&lib, Account(), nullptr, {});
        TKtWindowSender::Input in;
        in.kind = c.wave ? 4 : 1;
        if (c.wave) {
            in.paths = {root.path() + QStringLiteral("/gone.wav")};
        }
        in.entries = Entries(5);
        in.text = QStringLiteral("안내 말씀");
        in.batchSize = 2;
        QElapsedTimer t;
        t.start();
        const TWindowSendReport r = sender.Send(in);
        // Bounds the case without a reply, where the sender waits for up to the configured second.
        EXPECT_LT(t.elapsed(), 5000) << c.label;
        EXPECT_EQ(r.ran, c.ran) << c.label;
        EXPECT_EQ(int(lib.sends.size()), c.sends) << c.label;
        EXPECT_EQ(r.sent, c.sent) << c.label;
        EXPECT_EQ(r.failed, c.failed) << c.label;
        EXPECT_EQ(r.callbackProblem, c.callbackProblem) << c.label;
        if (!c.ran) {
            EXPECT_FALSE(r.message.isEmpty()) << c.label;
        }
        if (c.wave) {
            EXPECT_EQ(r.message, QStringLiteral("전송할 음성 파일을 찾을 수 없습니다. "));
            // The missing file is found after the login, so the connection still has to be closed
            // on this way out.
            EXPECT_EQ(lib.calls.last(), QStringLiteral("Close"));
        }
        if (c.refuseCall >= 0) {
            EXPECT_TRUE(r.log.join(u'\n').contains(QStringLiteral("전송실패 : errer num [ 7 ]"))) << c.label;
        }
    }
}

TEST(WindowSendPages, FaxPagesChecksAndNotices)
{
    ScratchRoot root;
    const QString cover = root.path() + QStringLiteral("/Temp/faxcover.txt");
    ASSERT_TRUE(WriteFaxCover(cover, QStringLiteral("김똠"), QStringLiteral("견적서 보냅니다"), QStringLiteral("견적"),
                              QStringLiteral("02-555-1234")));
    QFile f(cover);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = cp949::decode(f.readAll());
    // The cover is written with plain line feeds and starts with five empty lines. It is read back
    // through cp949, the encoding it was written in.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n\n\n\n\n=====")));
    EXPECT_LT(text.indexOf(QStringLiteral("▣  보낸사람 :  김똠 ")), text.indexOf(QStringLiteral("▣  연 락 처 :  02-555-1234 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n견적서 보냅니다 \n")));
    const QString doc = root.path() + QStringLiteral("/a.pdf");
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("%PDF");
    d.close();
    // The cover comes first and the documents keep their order. The empty path and the file that
    // doesn't exist are dropped, while the same document chosen twice is kept twice.
    EXPECT_EQ(CollectFaxFiles(cover, {QString(), doc, root.path() + QStringLiteral("/deleted.pdf"), doc}),
              (QStringList{cover, doc, doc}));
    // Blanks alone count as no path, and without a cover nothing is left to send.
    EXPECT_EQ(CollectFaxFiles(QString(), {QStringLiteral("  ")}), QStringList());

    // extra says that the page has its other content: a picture, a sound file or a document. The
    // limit for a text is 5 bytes, so 4 and 5 are tried on either side of it. For texts, extra
    // makes up for a missing text with service 2 but not with service 1.
    struct Check {
        int page, service, bytes;
        bool extra;
        int recipients;
        const char16_t *problem;
    } checks[] = {
        {0, 1, 4, true, 1, u"전송할 문자가 최소한 5자 이상 이어야 합니다."},
        {0, 1, 5, false, 0, u"문자를 보낼 대상이 없습니다."},
        {0, 2, 0, true, 1, u""},
        {0, 2, 4, false, 1, u"전송할 문자가 최소한 5자 이상 이거나, 이미지가 있어야 합니다."},
        {0, 2, 9, false, 0, u"문자(이미지)를 보낼 대상이 없습니다."},
        {1, 2, 0, true, 1, u""},
        {1, 2, 4, false, 1, u"전송할 문자가 최소한 5자 이상 이거나 음성파일이 있어야 합니다."},
        {2, 2, 0, false, 1, u"FAX 보낼 문서 또는 이미지 데이터를 올바르게 선택해 주셔야 합니다."},
        {2, 2, 0, true, 0, u"FAX 보낼 대상이 없습니다."},
    };
    for (const Check &c : checks) {
        EXPECT_EQ(SmsInputProblem(c.page, c.service, c.bytes, c.extra, c.recipients), QString::fromUtf16(c.problem))
            << c.page << ' ' << c.service << ' ' << c.bytes;
    }

    // The counts fit the price raised by a tenth and rounded down: 1000 / 22 gives 45, 1000 / 55
    // gives 18 and 1000 / 550 gives 1. The price shown in the line is the one without the tenth.
    // mid(3) skips the lines above the counts.
    EXPECT_EQ(SuremBalanceText(1000, 20, 50, 500).split(u'\n').mid(3),
              (QStringList{QStringLiteral("     90문자 단문 발송가능 건수 (건당    20원) : SMS 45 건"),
                           QStringLiteral("2000문자 장문 발송가능 건수 (건당    50원) : LMS 18 건"),
                           QStringLiteral("이미지 포함 장문 발송가능 건수 (건당   500원) : MMS 1 건")}));
    // A negative balance must read as 0 messages, not as a negative number.
    EXPECT_TRUE(SuremBalanceText(-5, 20, 50, 500).contains(QStringLiteral("SMS 0 건")));

    // 307199 is one byte below 300 KiB and must pass without a question; 308224 is exactly 301 KiB
    // and must ask. Sizes between the two aren't tested.
    for (const auto &[size, ask] : {std::pair{307199, false}, std::pair{308224, true}}) {
        const QString p = root.path() + QStringLiteral("/pic%1.jpg").arg(size);
        QFile pic(p);
        ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
        pic.write(QByteArray(size, 'x'));
        pic.close();
        EXPECT_EQ(PictureNeedsQuestion(p), ask) << size;
    }
    QString g[3];
    SplitNumberGroups(QStringLiteral("01012345678"), g);
    EXPECT_EQ(QStringList({g[0], g[1], g[2]}), (QStringList{QStringLiteral("010"), QStringLiteral("1234"), QStringLiteral("5678")}));
    // The limit is 10 cp949 bytes and applies after the name is filled in. The name, 님 and the
    // blank take 6 + 2 + 1 = 9, and the next syllable would reach 11, so it is left out whole
    // rather than cut in half. The blank then left at the end goes too.
    EXPECT_EQ(FillNamePlaceholder(QStringLiteral("{name}님 ") + QString(1000, u'가'), QStringLiteral("홍길동"), 10),
              QStringLiteral("홍길동님"));
}

TEST(WindowSendPages, KtViewerGetsThePasswordOnItsInputOnly)
{
    TSmsInfo info = Account();
    info.KT_PARTNER_CODE = QStringLiteral("P01");
    info.KT_LOGIN_DOMAIN = QStringLiteral("kt.example");
    info.XCHROSHOT_NO = QStringLiteral("02-555-1234");
    // Opened without login, the page needs no password, so the input stays empty.
    const TKtPageLaunch open = KtPageLaunch(info, QStringLiteral("https://kt.example/pay"), false);
    EXPECT_TRUE(open.input.isEmpty());
    EXPECT_FALSE(open.arguments.join(u' ').contains(info.XPWD));

    ScratchRoot root;
    const QString out = root.path() + QStringLiteral("/seen.txt");
    const QString viewer = root.path() + QStringLiteral("/Webpane");
    // A shell script plays the viewer: it reads one line from standard input, then writes its
    // arguments and that line to a file. Writing to a .part file and renaming it means that the
    // wait below can't find the result half written. arg() fills the three %1 with the path and
    // leaves %s alone.
    root.write(QStringLiteral("Webpane"),
               QStringLiteral("#!/bin/sh\nread pw\nprintf '%s\\n' \"$@\" \"stdin=$pw\" > \"%1.part\"\nmv \"%1.part\" \"%1\"\n")
                   .arg(out)
                   .toUtf8());
    // A freshly written file isn't executable, and without this the viewer couldn't be started.
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const TKtPageLaunch login = KtPageLaunch(info, QStringLiteral("https://kt.example/user"), true);
    QObject owner;
    ASSERT_TRUE(StartKtViewer(viewer, login, &owner));
    QElapsedTimer t;
    t.start();
    // The viewer runs as a separate process, so its result is awaited for up to five seconds.
    // Pumping events lets Qt do its part in handing over the input meanwhile.
    while (!QFile::exists(out) && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QFile seen(out);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seen.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The argument for the password holds just a dash, and the password itself appears in the line
    // read from standard input. The phone number is passed without hyphens, and the order of the
    // arguments is part of what is checked.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("url:https://kt.example/user"), QStringLiteral("code:P01"),
                                  QStringLiteral("userid:kt1"), QStringLiteral("userpwd:-"), QStringLiteral("username:"),
                                  QStringLiteral("domain:kt.example"), QStringLiteral("telid:025551234"),
                                  QStringLiteral("login:LOGIN"), QStringLiteral("stdin=kt-secret")}));
}
