// Automatic messages from a simulated ring through the real incoming path to
// the stand-in web service, and the administrator's command-line check.
#include "../telephony/telephony_support.h"
#include "messaging_support.h"
#include "unAutoMessages.h"
#include "unCodepage.h"

#include <QProcess>
#include <atomic>

#include <chrono>

namespace {

class AutoMessageTest : public TelephonyDbTest
{
protected:
    FakeWindows windows;
    FakeDisplay display;
};

TSmsInfo RingAccount(const FakeWebService &service, const char *mode)
{
    TSmsInfo info = WebAccount(service, mode);
    info.autosend[kAutoOnRing] = {1, QStringLiteral("전화 주셔서 감사합니다.\r\n곧 연락드리겠습니다."), QString(), QString()};
    return info;
}

} // namespace

TEST_F(AutoMessageTest, RingQueuesOneMessageToTheCaller)
{
    FakeWebService service;
    ScratchRoot root;
    const TSmsInfo info = RingAccount(service, "ok");
    TAutoMessenger messenger(info, ContextOn(root), false);
    // Starts at 1 so that the 0 expected at the end can come only from a reported result, not from
    // a signal that never fired.
    std::atomic<int> result{1};
    // A direct connection runs the lambda in whichever thread emits the signal, so the result
    // needs no event loop in this test. That is also why the variable is atomic.
    QObject::connect(&messenger, &TAutoMessenger::resultReady, &messenger,
                     [&result](int code, const QString &) { result = code; }, Qt::DirectConnection);
    TCallerIdEngine engine(ctx, state, windows, display);
    engine.setMessenger(&messenger, RingMessageSettingsOf(info));
    engine.OnIncomingCallerId(SerialRing("01077778888"));
    // The ring only queues the message. Reading the service's log before the messenger is idle
    // could find it still empty.
    ASSERT_TRUE(messenger.waitIdle(10000));
    const QList<QJsonObject> sends = service.sends();
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject f = sends[0].value(QStringLiteral("fields")).toObject();
    // The caller has no name here, so the entry carries the default word in front of the number.
    // The callback number, by contrast, arrives with its hyphens as configured.
    EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString(), QStringLiteral("수신자:01077778888"));
    EXPECT_EQ(f.value(QStringLiteral("msg_txt")).toString(), info.autosend[kAutoOnRing].text);
    EXPECT_EQ(f.value(QStringLiteral("msg_callback")).toString(), QStringLiteral("02-555-1234"));
    EXPECT_EQ(result.load(), 0);
}

// The send must not run on the path that shows the popup. The service answers too late for the
// three second limit in WebAccount, while the ring itself has to return within one second.
TEST_F(AutoMessageTest, SlowServiceNeverDelaysThePopup)
{
    FakeWebService service;
    ScratchRoot root;
    const TSmsInfo info = RingAccount(service, "slow");
    TAutoMessenger messenger(info, ContextOn(root), false);
    TCallerIdEngine engine(ctx, state, windows, display);
    engine.setMessenger(&messenger, RingMessageSettingsOf(info));
    const auto started = std::chrono::steady_clock::now();
    engine.OnIncomingCallerId(SerialRing("01077778888"));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    EXPECT_TRUE(display.shown().contains(QStringLiteral("unknown 010-7777-8888"))) << display.calls.join(u',').toStdString();
    // Ten seconds leave ample room for the three second limit of the send. An idle messenger also
    // means the result has been stored, which the next step reads from the scratch root.
    ASSERT_TRUE(messenger.waitIdle(10000)) << "the send is bounded";
    TSmsInfo saved;
    LoadAutoSendResult(saved, ContextOn(root));
    EXPECT_EQ(saved.autosend_last_result, kSmsTimeout);
}

// Only the entry for missed calls is filled in. The flag chooses the entry: true finds the one for
// answered calls switched off and sends nothing, false finds the filled one, so exactly one
// request arrives.
TEST_F(AutoMessageTest, AfterCallFollowsTheGatewaySetting)
{
    FakeWebService service;
    ScratchRoot root;
    TSmsInfo info = WebAccount(service, "ok");
    info.autosend[kAutoAfterMissed] = {1, QStringLiteral("부재중 전화 안내"), QString(), QString()};
    TAutoMessenger messenger(info, ContextOn(root), false);
    messenger.AutoSendAfterCallEnd(QStringLiteral("010-7777-8888"), true); // switched off: nothing
    messenger.AutoSendAfterCallEnd(QStringLiteral("010-7777-8888"), false);
    ASSERT_TRUE(messenger.waitIdle(10000));
    const QList<QJsonObject> sends = service.sends();
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject f = sends[0].value(QStringLiteral("fields")).toObject();
    // The label in front of the number tells a missed call from a ring, and the hyphens of
    // 010-7777-8888 are gone by the time it is sent.
    EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString(), QStringLiteral("부재콜:01077778888"));
    EXPECT_EQ(f.value(QStringLiteral("msg_subject")).toString(), QStringLiteral("콜취소 후 자동발송"));
}

TEST(MessageTool, SendsAndQueriesThroughTheConfiguredService)
{
    FakeWebService service;
    ScratchRoot root;
    // The settings file is written in CP949 with CR LF line ends, and the port is filled in at run
    // time because the service picks a free one.
    root.write(QStringLiteral("system/smsclient.ini"),
               cp949::encode(QStringLiteral("[EMAIL_INFO]\r\nXID_DABALSONG=office1\r\nXPWD_DABALSONG=s3cret-pw\r\n"
                                            "[SMS_DABALSONG_INFO]\r\nURL_DABALSONG_PORT=%1\r\n"
                                            "[SMS_URLCALLBACK_INFO]\r\nautosend_callback_tel=02-555-1234\r\n"
                                            "[SMS_INSTALL_INFO]\r\nDABALSONG_KEY_FILL=k\r\nSMS_WAIT_SECONDS=3\r\n")
                                 .arg(service.base("ok"))));
    const QString tool = qEnvironmentVariable("VUDOVOR_BIN_DIR") + QStringLiteral("/vudovor-msg");
    // Runs the real program as a separate process. VUDOVOR_HOME points it at the scratch root, so
    // it reads the settings written above instead of those of the machine running the test.
    auto run = [&](const QStringList &args, QString &out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VUDOVOR_HOME"), root.path());
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(20000);
        out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString out;
    EXPECT_EQ(run({QStringLiteral("send"), QStringLiteral("010-2222-3333"), QStringLiteral("점검 문자")}, out), 0) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("결과 코드: 0\n성공"))) << out.toStdString();
    // The tool's output may end up on a screen or in a log, so it must not show the configured
    // password.
    EXPECT_FALSE(out.contains(QStringLiteral("s3cret")));
    // value(0) yields an empty object when nothing was sent, so a failed send shows up as failed
    // comparisons below instead of an index out of range.
    const QJsonObject f = service.sends().value(0).value(QStringLiteral("fields")).toObject();
    EXPECT_EQ(f.value(QStringLiteral("msg_txt")).toString(), QStringLiteral("점검 문자"));
    EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString(), QStringLiteral("수신자:01022223333"));

    EXPECT_EQ(run({QStringLiteral("points")}, out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("남은 포인트: 100000000"))) << out.toStdString();
    // A command the tool does not know has an exit code of its own, 2, which a script can tell
    // from the 0 of a finished send.
    EXPECT_EQ(run({QStringLiteral("bogus")}, out), 2);
}
