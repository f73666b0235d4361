// The soft-phone panel's rules: keypad, history items and file, and which
// operation each button sends for the IP telephone and an LG U+ line.
#include "telephony_support.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unSoftPhone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Stands in for a telephone. A test sets the line's condition in the plain fields and reads back
// from sent, in order, the operations the panel asked for. Connecting and disconnecting leave no
// entry.
struct PhoneFake : IDeviceAdapter {
    bool up = true, ringing = false, talking = false;
    QString state;
    QStringList sent;
    bool Connect() override { return true; }
    void Disconnect() override { }
    bool IsUp() const override { return up; }
    bool Dial(const QString &n) override
    {
        sent << QStringLiteral("dial ") + n;
        return true;
    }
    bool Ringing() const override { return ringing; }
    bool Talking() const override { return talking; }
    QString CallState() const override { return state; }
    void Answer() override { sent << QStringLiteral("answer"); }
    void Decline() override { sent << QStringLiteral("decline"); }
    void HangUp() override { sent << QStringLiteral("hangup"); }
    void Pickup() override { sent << QStringLiteral("pickup"); }
};

} // namespace

TEST(SoftPhone, KeypadAndHistoryItems)
{
    // Keys 0 to 9 are their own digits; 10 and 11 are the star and the hash.
    EXPECT_EQ(KeypadChar(10), QLatin1Char('*'));
    EXPECT_EQ(KeypadChar(11), QLatin1Char('#'));
    EXPECT_EQ(KeypadChar(0), QLatin1Char('0'));
    EXPECT_EQ(KeypadChar(9), QLatin1Char('9'));

    struct Case {
        QString item;
        // Without a value, the item holds no number that could be called back.
        std::optional<QString> number;
        int picture;
    };
    // The number is what follows the telephone mark, stripped of blanks and the closing full stop,
    // as "0212" shows. The mark alone is not enough: the last item has one and still gives no
    // number. The picture follows the leading word, and an item without such a word gets 4.
    const Case cases[] = {
        { QStringLiteral("수신 [05 09:07] ") + CallHistoryText(QStringLiteral("02-123-4567"), QStringLiteral("똠"), {}),
            QStringLiteral("02-123-4567"), 0 },
        { QStringLiteral("걸기 [05 09:07] ☎    0212  。"), QStringLiteral("0212"), 3 },
        { QStringLiteral("기록 [05 09:07] ☎ 010-1111-2222"), QStringLiteral("010-1111-2222"), 4 },
        { QStringLiteral("미확 [05 09:07] no telephone mark"), std::nullopt, 1 },
        { QStringLiteral("☎ 12345"), std::nullopt, 4 }, // nine bytes
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseHistoryItem(c.item), c.number) << c.item.toStdString();
        EXPECT_EQ(HistoryItemPicture(c.item), c.picture) << c.item.toStdString();
    }
}

TEST(SoftPhone, HistoryKeeps200AndSurvivesARestart)
{
    ScratchRoot root;
    const QString path = root.file(QStringLiteral("System/history_temp.txt"));
    QDir().mkpath(root.file(QStringLiteral("System")));
    TCallHistory history;
    // One more than the history holds, numbered 1000000 to 1000200.
    for (int i = 0; i < 201; ++i) {
        history.add(TCallHistory::Found, CallHistoryText(QString::number(1000000 + i), QStringLiteral("김똠")),
            QStringLiteral("05 09:07"));
    }
    ASSERT_EQ(history.lines().size(), 200);
    // The newest item stands first, so it is the oldest, 1000000, that was pushed out.
    EXPECT_TRUE(history.lines().first().contains(QStringLiteral("1000200")));
    ASSERT_TRUE(SaveCallHistoryFile(path, history.lines()));

    TCallHistory again;
    again.assign(LoadCallHistoryFile(path));
    // The names are Korean, so the comparison also covers the text encoding on the way to the file
    // and back.
    EXPECT_EQ(again.lines(), history.lines());

    // A damaged file: the history starts empty, with a log line.
    root.write(QStringLiteral("System/history_temp.txt"), QByteArray("\xff\xfe\xfd garbage\r\nmore\r\n"));
    // Captured around this one load, so the message found must come from the damaged file.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadCallHistoryFile(path).isEmpty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    // A missing file gives an empty history too.
    EXPECT_TRUE(LoadCallHistoryFile(root.file(QStringLiteral("System/none.txt"))).isEmpty());
}

TEST(SoftPhone, ButtonsByLineState)
{
    // One line condition with the result expected from each of the three buttons, and the
    // operations that should have reached the adapter, joined by commas.
    struct Case {
        int kind;
        const char *state;
        bool ringing, talking, up;
        TPhoneAction on, off, callme;
        const char *sent;
    };
    // Rows of kind 13 are driven by the state text, with both flags off; rows of kind 1 by the
    // flags, with the text empty. A ringing call is declined for 13 but hung up for 1. With the
    // line down, Hangoff still clears the typed number. Kind 3 does nothing even while ringing.
    const Case cases[] = {
        { 13, "RECEIVE", false, false, true, TPhoneAction::Answer, TPhoneAction::Decline, TPhoneAction::Answer,
            "answer,decline,answer" },
        { 13, "TALK", false, false, true, TPhoneAction::None, TPhoneAction::HangUp, TPhoneAction::Pickup,
            "hangup,pickup" },
        { 13, "IDLE", false, false, true, TPhoneAction::Dial, TPhoneAction::ClearTyped, TPhoneAction::Pickup,
            "dial 0212345678,pickup" },
        { 1, "", true, false, true, TPhoneAction::Answer, TPhoneAction::HangUp, TPhoneAction::Answer,
            "answer,hangup,answer" },
        { 1, "", false, true, true, TPhoneAction::None, TPhoneAction::HangUp, TPhoneAction::None, "hangup" },
        { 1, "", false, false, false, TPhoneAction::NotConnected, TPhoneAction::ClearTyped,
            TPhoneAction::NotConnected, "" },
        { 3, "", true, false, true, TPhoneAction::None, TPhoneAction::None, TPhoneAction::None, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.state << " ring " << c.ringing);
        // A fresh fake for each row, so no operation is carried over from the row before.
        PhoneFake fake;
        fake.state = QString::fromLatin1(c.state);
        fake.ringing = c.ringing;
        fake.talking = c.talking;
        fake.up = c.up;
        TSoftPhone phone(c.kind, &fake);
        // The three buttons are pressed in a fixed order, which is also the order in sent. In the
        // IDLE row Hangon dials, Hangoff only clears the typed number and sends nothing, and
        // Callme picks up: "dial 0212345678,pickup". The hyphens are gone by the time the number
        // is dialled.
        EXPECT_EQ(phone.Hangon(QStringLiteral("02-1234-5678")), c.on);
        EXPECT_EQ(phone.Hangoff(), c.off);
        EXPECT_EQ(phone.Callme(), c.callme);
        EXPECT_EQ(fake.sent.join(QLatin1Char(',')), QString::fromLatin1(c.sent));
    }
    PhoneFake fake;
    TSoftPhone phone(13, &fake);
    EXPECT_EQ(phone.Hangon(QStringLiteral("12")), TPhoneAction::None) << "fewer than 3 digits";
    TSoftPhone none(1, nullptr);
    EXPECT_EQ(none.Hangon(QStringLiteral("0212345678")), TPhoneAction::NotConnected) << "no adapter: no crash";
}

TEST(SoftPhone, RingSoundPlaysOnlyAnExistingFileOnAnOutput)
{
    // Remembers whether it is playing, so a second request finds the first sound still running, as
    // a real player would.
    struct FakePlayer : IRingPlayer {
        bool output = true, playing = false;
        QStringList log;
        bool hasOutput() const override { return output; }
        bool isPlaying() const override { return playing; }
        void play(const QString &f) override
        {
            log << QStringLiteral("play ") + QFileInfo(f).fileName();
            playing = true;
        }
        void stop() override
        {
            log << QStringLiteral("stop");
            playing = false;
        }
    };
    ScratchRoot root;
    // Four bytes are enough, since the fake never opens the file; it just has to exist.
    root.write(QStringLiteral("System/cti_bell_00.wav"), QByteArray("RIFF"));
    const QString bell = root.file(QStringLiteral("System/cti_bell_00.wav"));
    FakePlayer p;
    // Neither call may reach the player: the first for want of a file, the second because of its
    // last argument.
    PlayRingSound(p, root.file(QStringLiteral("System/missing.wav")), false);
    PlayRingSound(p, bell, true); // a recording runs
    EXPECT_TRUE(p.log.isEmpty());
    PlayRingSound(p, bell, false);
    // A second ring during the first restarts the sound, so stop comes before the second play.
    PlayRingSound(p, bell, false);
    EXPECT_EQ(p.log, (QStringList { QStringLiteral("play cti_bell_00.wav"), QStringLiteral("stop"),
                         QStringLiteral("play cti_bell_00.wav") }));
    StopRingSound(p);
    p.output = false;
    // Cleared after StopRingSound, so the check below judges just the request made without an
    // output.
    p.log.clear();
    PlayRingSound(p, bell, false);
    EXPECT_TRUE(p.log.isEmpty()) << "no sound output: the call stays silent";
}
