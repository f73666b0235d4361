/*
 * Drives the update window as a user would, by clicking its buttons, against a loopback server and
 * a fresh UpdateCase. A click starts an attempt that goes on while events are processed, so the
 * tests run the event loop through WaitFor until Ended has counted an attemptEnded signal.
 * Messages are collected in a list by the window's message sink, and labels, buttons and installed
 * files are checked afterwards.
 */
#include "printers.h"
#include "unUpgrade_main.h"
#include "upgradefixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace {

void SaveShot(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
    if (!folder.isEmpty()) {
        w.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
    }
}

// Gives null when no button has that name; the callers click without a check, so a renamed button
// crashes the test.
QPushButton *Button(QWidget &w, const char *name)
{
    return w.findChild<QPushButton *>(QLatin1String(name));
}

// Runs the event loop until `done` holds or the time is up.
bool WaitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    // Each round handles events for at most about 50 ms before asking again. The condition is
    // asked once more after the loop, so one that came true in the last round still counts.
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// Counts the attempts the window ends.
struct Ended {
    // Must exist before the click, or an early end would be missed. The lambda holds `this`, so
    // the object must not be copied or moved while the window can still send the signal.
    explicit Ended(TfrmUpgrade_main &w)
    {
        QObject::connect(&w, &TfrmUpgrade_main::attemptEnded, [this](const TUpgradeOutcome &) { ++count; });
    }
    bool wait() { return WaitFor([this] { return count > 0; }); }
    int count = 0;
};

} // namespace

TEST(UpgradeWindow, AGoodUpdateEndsOnTheCompletionPanelAndCountsDown)
{
    UpdateCase u;
    u.prepareGood();
    LoopbackFtp server(u.serverFolder());
    TfrmUpgrade_main w(u.config(server));
    QStringList told;
    w.setMessageSink([&](const QString &t) { told << t; });
    w.show();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf16(u"S/W 업그레이드"));
    EXPECT_EQ(w.size(), QSize(499, 340));
    EXPECT_EQ(w.labelText("labVersion"), kInstalledVersion);
    EXPECT_EQ(w.labelText("labPath"), "Temp");
    EXPECT_EQ(w.labelText("sbState"), "[...]");
    SaveShot(w, "upgrade_idle.png");

    Ended ended(w);
    Button(w, "bcmdStart")->click();
    ASSERT_TRUE(ended.wait());
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(w.labelText("labNewversion"), "Ver:07.02_2007/03/05:0");
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "new program");
    EXPECT_FALSE(w.findChild<QWidget *>("pnCommand")->isVisible());
    SaveShot(w, "upgrade_done.png");
    // The countdown runs from 9.
    EXPECT_TRUE(WaitFor([&] { return w.labelText("labCount") == "8"; }, 3000)) << w.labelText("labCount").toStdString();
}

TEST(UpgradeWindow, AFailedUpdateIsToldAndTheWindowCanStillBeClosed)
{
    UpdateCase u;
    u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
    u.writeArchive(GoodEntries("#!/bin/sh\nexit 1\n"));
    LoopbackFtp server(u.serverFolder());
    TfrmUpgrade_main w(u.config(server));
    QStringList told;
    w.setMessageSink([&](const QString &t) { told << t; });
    w.show();
    Ended ended(w);
    Button(w, "bcmdStart")->click();
    // A second start while the first runs only says so.
    Button(w, "bcmdStart")->click();
    ASSERT_TRUE(ended.wait());
    // Stops the test if a message is missing, because at(0) and at(1) below need both to exist.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.at(0), QString::fromUtf16(u"이미 작업중입니다. 잠시만 기다려 주세요"));
    EXPECT_TRUE(told.at(1).contains(QString::fromUtf16(u"종료 코드 1"))) << told.at(1).toStdString();
    EXPECT_FALSE(w.completed());
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "old program");
    SaveShot(w, "upgrade_failed.png");
    // The downloaded archive keeps "시작" off; "취소" closes the idle window.
    EXPECT_FALSE(Button(w, "bcmdStart")->isEnabled());
    ASSERT_TRUE(Button(w, "bcmdCancel")->isEnabled());
    Button(w, "bcmdCancel")->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(UpgradeWindow, NoServerTellsTheConnectFailure)
{
    UpdateCase u;
    LoopbackFtp server(u.serverFolder());
    TUpgradeConfig config = u.config(server);
    config.account.port = 1;
    TfrmUpgrade_main w(config);
    QStringList told;
    w.setMessageSink([&](const QString &t) { told << t; });
    w.show();
    Ended ended(w);
    Button(w, "bcmdStart")->click();
    ASSERT_TRUE(ended.wait());
    EXPECT_EQ(told, QStringList{QString::fromUtf16(u"접속에 실패 했습니다. 확인해 주세요")});
    // Nothing was downloaded, so another try is allowed, unlike after the failed script above,
    // where the button stays off.
    EXPECT_TRUE(Button(w, "bcmdStart")->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(u.workFolder() + "/old-leftover.zip")) << "nothing touched";
}
