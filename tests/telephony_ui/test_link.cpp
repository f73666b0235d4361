// The telephony link of the main window: the connect timer and its counter,
// a restart that always stops first and reloads cti.ini, the panels' state,
// the ring sound, and a customer dialled through the dial pad over a
// simulated serial box.
#include "../telephony/telephony_support.h"
#include "popup_support.h"
#include "unCallerPanel.h"
#include "unCidBoxSim.h"
#include "unCtiHangup.h"
#include "unDialService.h"
#include "unIniFile.h"
#include "unPhonePanel.h"
#include "unTelephonyLink.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Takes a TTelephonyLink through start, connect, dialling, loss and restart without sound, modal
// boxes or hardware. A test writes cti.ini first, because StartTelephony works from its values,
// then calls ConnectTick by hand instead of waiting for the timer, and waits with waitFor until
// the simulated box has answered. The player records file names, message texts land in a list, and
// dialogs are replaced by callbacks. The callbacks refer to fixture members and test locals, so
// the link has to be released before them.
struct FakePlayer : IRingPlayer {
    QStringList played;
    bool hasOutput() const override { return true; }
    bool isPlaying() const override { return false; }
    void play(const QString &f) override { played << f; }
    void stop() override { }
};

// Google Test builds a new fixture for each test, so scope, player and messages start fresh.
// TearDown runs after the test's locals, the link among them, are gone but before these members
// are destroyed.
class LinkTest : public TelephonyDbTest
{
protected:
    void SetUp() override
    {
        TelephonyDbTest::SetUp();
        scope.dm().fdbAddr = db();
        area.setLayout(new QHBoxLayout);
    }
    void TearDown() override
    {
        // Closes windows a test left open. The area is skipped because it is a member and ends
        // with the fixture; the pending deletions are then run while the data module still has its
        // connection.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != &area) {
                w->close();
            }
        }
        flushDeletes();
        // The data module detaches its connection when it ends; this one is the suite's.
        scope.dm().fdbAddr = db::Database();
    }
    void writeCti(const QByteArray &keys)
    {
        scope.root().write(QStringLiteral("system/cti.ini"), "[CTI_INFO]\r\n" + keys);
    }
    std::unique_ptr<TTelephonyLink> makeLink()
    {
        auto link = std::make_unique<TTelephonyLink>(scope.dm(), nullptr, &area, [] { return false; });
        link->setRingPlayer(&player);
        // The first callback collects message texts for the tests to check; the second answers
        // true to whatever it is asked, so no test waits for a click.
        link->setMessageBoxes([this](const QString &t) { messages << t; }, [](const QString &) { return true; });
        return link;
    }

    DmScope scope;
    QWidget area;
    FakePlayer player;
    QStringList messages;
};

} // namespace

TEST_F(LinkTest, AutorunOffNeverConnectsAndTheCounterRunsRound)
{
    writeCti("autorun=0\r\ndevice_offset=13\r\n");
    auto link = makeLink();
    link->StartTelephony();
    EXPECT_FALSE(link->connectTimer().isActive());
    link->ConnectTick(); // fired anyway: disables itself, connects nothing
    EXPECT_FALSE(link->connectTimer().isActive());
    EXPECT_EQ(link->connectAttempt(), 0);

    // A kind whose adapter is not built: the tick tells it is not connected.
    writeCti("autorun=1\r\ndevice_offset=13\r\ncti_phone_view=1\r\n");
    link->StartTelephony();
    EXPECT_TRUE(link->connectTimer().isActive());
    link->ConnectTick();
    EXPECT_EQ(link->connectAttempt(), 1);
    EXPECT_FALSE(link->connectTimer().isActive()) << "one attempt per start";
    EXPECT_EQ(link->phonePanel()->labState->text(), QString::fromUtf16(kNotConnectedText));
    // isHidden() is used rather than isVisible(): the area is not shown in this test, and a child
    // of an unshown parent is not visible even when nobody hid it.
    EXPECT_FALSE(link->phonePanel()->pnPhone->isHidden()) << "the IP telephone's soft-phone panel";
    EXPECT_FALSE(link->CanDial());

    // Android: one try every 10 s; the counter runs 1 .. 19, 0, 1.
    writeCti("autorun=1\r\ndevice_offset=4\r\n");
    link->StartTelephony();
    // 21 ticks from 0 run 1 .. 19, 0, 1. Ending on 1 also shows that StartTelephony set the
    // counter back: going on from the earlier start's 1 would end on 2.
    for (int i = 0; i < 21; ++i) {
        link->ConnectTick();
    }
    EXPECT_EQ(link->connectAttempt(), 1);
    EXPECT_EQ(link->connectTimer().interval(), 10000);
    // Unlike device 13 above, whose timer stops after one attempt, this kind keeps its timer
    // running between tries.
    EXPECT_TRUE(link->connectTimer().isActive());
}

TEST_F(LinkTest, SettingsCommandStopsFirstAndRestartsFromTheFile)
{
    TCidBoxSim sim;
    ASSERT_TRUE(sim.isOpen());
    writeCti("autorun=1\r\ndevice_offset=7\r\ncom_port=" + sim.slavePath().toUtf8() + "\r\n");
    auto link = makeLink();
    link->StartTelephony();
    link->ConnectTick();
    // The connection is completed through events, so isRunning() has to be awaited after the tick.
    ASSERT_TRUE(waitFor([&] { return link->isRunning(); }));
    EXPECT_EQ(link->phonePanel()->labState->text(), QStringLiteral("CTI-224"));
    EXPECT_TRUE(link->CanDial());

    bool wasStopped = false;
    link->setSettingsDialog([&] {
        // Taken inside the callback, while SettingsCommand is still under way; checked afterwards
        // it would show the restarted state, where the timer is active again.
        wasStopped = !link->isRunning() && !link->connectTimer().isActive();
        // The device changes from 7 to 3 while the dialog is up, so the 3 checked below can only
        // come from reading the file after the dialog has returned.
        writeCti("autorun=1\r\ndevice_offset=3\r\ncti_info_position=0\r\ncom_port=" + sim.slavePath().toUtf8()
            + "\r\n");
    });
    link->SettingsCommand();
    EXPECT_TRUE(wasStopped) << "the link stops before the settings window";
    EXPECT_EQ(link->context().cti.device_offset, 3) << "cti.ini is read again";
    EXPECT_TRUE(link->connectTimer().isActive());
    EXPECT_FALSE(link->CanDial()) << "a read-only box does not dial";
}

TEST_F(LinkTest, ACustomerIsDialledThroughTheBoxAndTheRingSoundPlays)
{
    TCidBoxSim sim;
    ASSERT_TRUE(sim.isOpen());
    addCustomer(QStringLiteral("240101:000000:000077"), QStringLiteral("정똠"), QStringLiteral("010-7777-8888"),
        {}, QStringLiteral("햏물산"));
    // Four bytes are enough for a sound file here, since the fake player notes the name and does
    // not open it.
    scope.root().write(QStringLiteral("System/cti_bell_00.wav"), QByteArray("RIFF"));
    writeCti("autorun=1\r\ndevice_offset=7\r\ncti_connect_sound=1\r\nis_info_save=1\r\ncom_port="
        + sim.slavePath().toUtf8() + "\r\n");
    auto link = makeLink();
    // Making the link is enough to register it as the dial service, through which the customer is
    // dialled below.
    EXPECT_EQ(DialService(), link.get());
    link->StartTelephony();
    link->ConnectTick();
    ASSERT_TRUE(waitFor([&] { return link->isRunning(); }));

    // The pad opens on the customer: his mobile behind "휴. ", dialled as is.
    QStringList offered;
    // Stands in for running the dialog: the callback works the pad directly and its return value
    // is the dialog's result. Any dialog other than the pad is answered with 0.
    link->setDialogRunner([&](QDialog &d) {
        auto *pad = qobject_cast<TfrmCtiHangup *>(&d);
        if (!pad) {
            return 0;
        }
        for (int i = 0; i < pad->cbTel->count(); ++i) {
            offered << pad->cbTel->itemText(i);
        }
        pad->cbTel->setCurrentIndex(0);
        pad->keypad(QLatin1Char('1')); // the keypad stops at 20 characters
        // With the '1' before it this makes 31 key presses, more than the limit of 20, so the
        // length check holds whatever text was there at first.
        for (int i = 0; i < 30; ++i) {
            pad->keypad(QLatin1Char('0'));
        }
        EXPECT_EQ(pad->cbTel->currentText().size(), kDialPadMaxLength);
        // Two characters, one short of the minimum of three. The refusal goes to the message
        // callback and the pad can be used again, which the next click relies on.
        pad->cbTel->setEditText(QStringLiteral("12"));
        pad->DialFromPad();
        EXPECT_FALSE(pad->result() == QDialog::Accepted) << "too short: the pad stays open";
        pad->cbTel->setCurrentIndex(0);
        pad->sbTel->click();
        return pad->result();
    });
    // The runner works the pad before this call returns, so the offered numbers and the refusal
    // text can be checked at once; the dialling itself reaches the box later and is awaited.
    DialService()->DialCustomer(QString(), QStringLiteral("240101:000000:000077"));
    EXPECT_EQ(offered, QStringList { QStringLiteral("휴. 010-7777-8888") });
    // value(0) gives an empty string if no message came, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(messages.value(0), QStringLiteral("전화 번호를 다시 확인해 주세요 !  (최소 3자 이상 입력)"));
    ASSERT_TRUE(waitFor([&] { return !sim.dialled().isEmpty(); }));
    // "휴. 010-7777-8888" reaches the box as bare digits, without the prefix and the hyphens.
    EXPECT_EQ(sim.dialled().first(), QStringLiteral("01077778888"));
    ASSERT_EQ(ctiCount(), 1);
    EXPECT_EQ(ctiValue(link->state().CurrentCall.OID, QStringLiteral("NAME")), QStringLiteral("정똠"));
    EXPECT_EQ(ctiValue(link->state().CurrentCall.OID, QStringLiteral("SUBAL")), QStringLiteral("걸기"));
    EXPECT_TRUE(link->phonePanel()->cbTel->itemText(0).startsWith(QStringLiteral("걸기")));

    // An incoming ring plays the customer's ring file.
    sim.ring(QStringLiteral("01077778888"));
    ASSERT_TRUE(waitFor([&] { return !player.played.isEmpty(); }));
    EXPECT_TRUE(player.played.first().endsWith(QLatin1String("System/cti_bell_00.wav")));
}

TEST_F(LinkTest, ABoxThatDisappearsIsToldAndTheProgramGoesOn)
{
    // Held by pointer so that the box can be destroyed in the middle of the test while the link is
    // still alive.
    auto sim = std::make_unique<TCidBoxSim>();
    ASSERT_TRUE(sim->isOpen());
    writeCti("autorun=1\r\ndevice_offset=7\r\ncom_port=" + sim->slavePath().toUtf8() + "\r\n");
    auto link = makeLink();
    link->StartTelephony();
    link->ConnectTick();
    ASSERT_TRUE(waitFor([&] { return link->isRunning(); }));
    sim.reset(); // unplugged
    ASSERT_TRUE(waitFor([&] { return !link->isRunning(); }));
    EXPECT_EQ(link->phonePanel()->labState->text(), QString::fromUtf16(kDeviceLostText));
    EXPECT_FALSE(link->CanDial());
    EXPECT_TRUE(messages.isEmpty()) << "told on the status line, no box to click away";
}

TEST_F(LinkTest, TheHistorySurvivesARestartOfTheProgram)
{
    writeCti("autorun=0\r\n");
    {
        // The inner block ends the first link before the second is made; the history has to be
        // stored by then for the second one to find it.
        auto link = makeLink();
        link->state().History.add(TCallHistory::Found, CallHistoryText(QStringLiteral("02-123-4567"),
            QStringLiteral("똠")), QStringLiteral("05 09:07"));
    } // released with the main window
    auto again = makeLink();
    ASSERT_EQ(again->state().History.lines().size(), 1);
    EXPECT_EQ(again->phonePanel()->cbTel->count(), 1);
    // Is not passed to the link; being alive is enough for it to receive the call as the open
    // customer list.
    RecordingList list;
    again->sbGoClick();
    // The history line was built from number and name, but the list is asked for the number alone.
    EXPECT_EQ(list.calls, QStringList { QStringLiteral("seek 02-123-4567") });
}
