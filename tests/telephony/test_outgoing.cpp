// Outgoing calls: the prefix and extension rules, the row every dial writes,
// where a dial request goes for each kind, and the dial bytes a simulated
// box receives over a pseudo-terminal.
#include "telephony_support.h"
#include "unCidBoxSim.h"
#include "unDeviceKinds.h"
#include "unDialDispatch.h"
#include "unSerialBoxAdapter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace
{

// A device whose link, line state and dial result are set by the test. Assigning a new FakeAdapter
// brings back the defaults: link up, line idle, dial accepted, own dials not reported.
struct FakeAdapter : IDeviceAdapter {
    bool up = true, ringing = false, talking = false, ownDial = false, dialOk = true;
    QStringList dialled;
    bool Connect() override { return up; }
    void Disconnect() override { up = false; }
    bool IsUp() const override { return up; }
    bool Dial(const QString &n) override
    {
        dialled << n;
        return dialOk;
    }
    bool DialThroughLine(const TUserItem &line, const QString &n, QString &) override
    {
        // The line title in front of the number shows that the call went through a chosen line and
        // not through plain Dial, as both write to the same list.
        dialled << line.ext1Title + QLatin1Char(':') + n;
        return true;
    }
    bool ReportsOwnDial() const override { return ownDial; }
    bool Ringing() const override { return ringing; }
    bool Talking() const override { return talking; }
};

// Records the telephone key together with the number, so a test sees on whose behalf the server
// was asked to dial.
struct FakeServer : IServerDialer {
    QStringList asked;
    bool RequestServerDial(const QString &key, const QString &n) override
    {
        asked << key + QLatin1Char('/') + n;
        return true;
    }
};

class OutgoingTest : public TelephonyDbTest
{
protected:
    FakeWindows windows;
    FakeDisplay display;
};

} // namespace

// Three rules in order: a text that begins with the whole prefix loses all of it; failing that, a
// text that begins with the prefix's first character loses that one; any other text stays as it
// is.
TEST(OutgoingPrefix, StripsTheWholePrefixOrOnlyAMatchingFirstCharacter)
{
    struct Case {
        const char *prenum, *text, *rest;
    };
    // The order matters for prefix 90. In 9021234567 the whole prefix matches, so 21234567 remains
    // and the zero goes with it, while 9101234567 loses only the 9. The last two rows cover a text
    // that is nothing but the prefix and an empty text.
    const Case cases[] = {
        { "9", "9021234567", "021234567" },
        { "9", "021234567", "021234567" },
        { "90", "90021234567", "021234567" },
        { "90", "9101234567", "101234567" }, // begins with 9, not 90: one character
        { "90", "9021234567", "21234567" },
        { "90", "0212345", "0212345" },
        { "", "9021234567", "9021234567" },
        { "9", "9", "" },
        { "9", "", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StripOutsidePrefix(QString::fromLatin1(c.text), QString::fromLatin1(c.prenum)),
            QString::fromLatin1(c.rest))
            << c.prenum << " / " << c.text;
    }
}

TEST_F(OutgoingTest, EveryDialWritesAnOutgoingRowAndShortTextsAreExtensions)
{
    addCustomer(QStringLiteral("240101:000000:000007"), QStringLiteral("박똠"), QStringLiteral("010-2222-3333"));
    ctx.cti.cti_prenum = QStringLiteral("9");
    TCallerIdEngine engine(ctx, state, windows, display);
    TOutgoingCallPath path(engine, display);

    // Twelve characters, so an outside call. The prefix 9 is removed, 01022223333 becomes
    // 010-2222-3333, and in that form it finds the customer.
    path.ProcessOutgoingCall(QStringLiteral("901022223333"));
    ASSERT_EQ(ctiCount(), 1);
    // A copy, since the next dial replaces state.CurrentCall while the checks still need the key
    // of this row.
    TCallRecord first = state.CurrentCall;
    EXPECT_EQ(first.TELNO, QStringLiteral("010-2222-3333"));
    EXPECT_EQ(ctiValue(first.OID, QStringLiteral("ADDROID")), QStringLiteral("240101:000000:000007"));
    EXPECT_EQ(ctiValue(first.OID, QStringLiteral("SUBAL")), QStringLiteral("걸기"));
    EXPECT_TRUE(state.History.lines().first().contains(QStringLiteral("박똠")));

    // Six characters as dialled: an extension, even with the prefix in front,
    // never looked up (a customer whose number is the text would be found).
    addCustomer(QStringLiteral("240101:000000:000008"), QStringLiteral("내선손님"), QStringLiteral("91234"));
    path.ProcessOutgoingCall(QStringLiteral("912345"));
    ASSERT_EQ(ctiCount(), 2);
    EXPECT_EQ(state.CurrentCall.NAME, QStringLiteral("내선"));
    EXPECT_TRUE(state.CurrentCall.ADDROID.isEmpty());
    // For an extension the prefix stays in the number. The length is judged on the text as dialled
    // and nothing is taken off afterwards.
    EXPECT_EQ(state.CurrentCall.TELNO, QStringLiteral("912345"));

    // The same number twice in one second: two rows, the second is current.
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)); };
    path.ProcessOutgoingCall(QStringLiteral("0299998888"));
    path.ProcessOutgoingCall(QStringLiteral("0299998888"));
    EXPECT_EQ(ctiCount(), 4);
    EXPECT_EQ(state.CurrentCall.NAME, QStringLiteral("미확인"));
    // One panel update for each dial of this test, extension included: 1 + 1 + 2 = 4.
    EXPECT_EQ(display.calls.filter(QStringLiteral("panel 걸기")).size(), 4);
}

// The table pins down three things for each request: who gets it, in what form the number arrives,
// and whether a row is written here.
TEST_F(OutgoingTest, DialRequestsGoWhereTheKindAndTheLinkSay)
{
    FakeAdapter adapter;
    FakeServer server;
    TCallerIdEngine engine(ctx, state, windows, display);
    TOutgoingCallPath path(engine, display);
    // Returns the same adapter for any kind, so the differences between the cases come from the
    // dispatcher and not from the device behind it.
    TDialDispatcher dispatch(ctx, state, path, [&](int) { return &adapter; }, &server);
    TUserItems lines {};
    lines[3].ext1Title = QStringLiteral("지점");

    // kind goes to device_offset and line is the chosen line, 0 for none. rows is the number of
    // CTI rows the request itself leaves, which is 0 whenever nothing was dialled or the device
    // reports its own dials.
    struct Case {
        int kind;
        bool up, talking, ownDial;
        int serverModel, line;
        TDialOutcome outcome;
        const char *dialled; // what the adapter or the server received
        int rows;
    };
    // Kinds 3, 13 and 16 get bare digits, while 1, 4 and the server get the number with its
    // dashes. With the link down, kind 4 refuses the request but 7 and 13 just do not send it. An
    // adapter that reports its own dials gets no row here, or the call would be recorded twice.
    // Server model 16 takes the call for kind 0 but not for kind 15.
    const Case cases[] = {
        { 3, true, false, false, 0, 0, TDialOutcome::Sent, "0212345678", 1 },
        { 7, false, false, false, 0, 0, TDialOutcome::NotSent, "", 0 },
        { 13, true, false, false, 0, 0, TDialOutcome::Sent, "0212345678", 1 },
        { 13, false, false, false, 0, 0, TDialOutcome::NotSent, "", 0 },
        { 16, true, false, true, 0, 0, TDialOutcome::Sent, "0212345678", 0 }, // the exchange's event records it
        { 4, false, false, true, 0, 0, TDialOutcome::Refused, "", 0 },
        { 4, true, false, true, 0, 0, TDialOutcome::Sent, "02-1234-5678", 0 },
        { 1, true, true, false, 0, 0, TDialOutcome::NotSent, "", 0 }, // the line talks
        { 1, true, false, false, 0, 3, TDialOutcome::Sent, "지점:02-1234-5678", 1 },
        { 1, true, false, false, 0, 2, TDialOutcome::Sent, "02-1234-5678", 1 }, // line 2 has no title
        { 15, true, false, false, 16, 0, TDialOutcome::NotSent, "", 0 },
        { 0, true, false, false, 16, 0, TDialOutcome::Sent, "k7/02-1234-5678", 1 },
        { 0, true, false, false, 0, 0, TDialOutcome::NotSent, "", 0 },
        { 17, true, false, false, 0, 0, TDialOutcome::NotSent, "", 0 },
    };
    ctx.cti.cti_keyphoneno = QStringLiteral("k7");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " up " << c.up << " line " << c.line);
        // Cleared for each case so that the row count belongs to this request alone.
        db().execute(QStringLiteral("DELETE FROM CTI"));
        // The reset has to come before the flags of the case are set; it also empties the list of
        // dialled numbers.
        adapter = FakeAdapter {};
        adapter.up = c.up;
        adapter.talking = c.talking;
        adapter.ownDial = c.ownDial;
        server.asked.clear();
        ctx.cti.device_offset = c.kind;
        state.ServerModel = c.serverModel;
        const TDialResult r = dispatch.DialFromPad(QStringLiteral("02-1234-5678"), TCallRecord {}, c.line, &lines);
        EXPECT_EQ(int(r.outcome), int(c.outcome));
        // Adapter and server lists are joined, so a request that reached both would show as two
        // entries and fail the comparison.
        const QStringList got = adapter.dialled + server.asked;
        EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromUtf8(c.dialled));
        EXPECT_EQ(ctiCount(), c.rows);
    }
    // The device is still kind 17 from the last case, which answers NotSent to a valid number.
    // Getting Refused shows that the length is checked before the kind: 12 has two characters and
    // three are needed.
    const TDialResult shortText = dispatch.DialFromPad(QStringLiteral("12"), TCallRecord {});
    EXPECT_EQ(shortText.outcome, TDialOutcome::Refused);
    EXPECT_EQ(shortText.message, QStringLiteral("전화 번호를 다시 확인해 주세요 !  (최소 3자 이상 입력)"));
}

// The whole path without fakes for the device: dispatcher, adapter and serial box write to a
// pseudo-terminal, and the simulated box at the other end reads the bytes and answers.
TEST_F(OutgoingTest, TheBoxReceivesTheDialCommandAndTheCallIsLoggedToItsCustomer)
{
    TCidBoxSim sim;
    ASSERT_TRUE(sim.isOpen());
    addCustomer(QStringLiteral("240101:000000:000009"), QStringLiteral("최햏"), QStringLiteral("010-5555-6666"));
    ctx.cti.device_offset = 7;
    // The box opens the slave end like an ordinary serial port, while the simulator holds the
    // other end.
    ctx.cti.com_port = sim.slavePath();
    ctx.cti.pabx_mode = QStringLiteral("d");
    QuietBoxUi ui;
    // Each object is declared after the ones it is given, so they are destroyed in reverse: the
    // adapter goes before the box, and the box before its ports and the engine.
    QSerialPort in, out;
    TCallerIdEngine engine(ctx, state, windows, display);
    TSerialCidBox box(engine, in, out, ui);
    TSerialBoxAdapter adapter(box, ctx.cti);
    TOutgoingCallPath path(engine, display);
    // Returns an adapter for serial kinds only and passes no server, so a wrong kind would have
    // nowhere to dial.
    TDialDispatcher dispatch(ctx, state, path, [&](int kind) { return IsSerialKind(kind) ? &adapter : nullptr; });
    EXPECT_FALSE(dispatch.CanDial()) << "not before the box answered its set-up";
    ASSERT_TRUE(adapter.Connect());
    // Connect returning true is not enough to dial. The set-up exchange still has to finish on
    // both sides: the simulator has been configured and the box reports that it is ready.
    ASSERT_TRUE(waitFor([&] { return sim.configured() && box.DeviceReady(); }));
    ASSERT_TRUE(dispatch.CanDial());

    // The pad already knows the customer, so its record goes along with the request and the row
    // gets ADDROID and NAME from it.
    TCallRecord pad;
    pad.ADDROID = QStringLiteral("240101:000000:000009");
    pad.NAME = QStringLiteral("최햏");
    // The blanks around the number are deliberate: they must be gone from both the command and the
    // stored TELNO.
    const TDialResult r = dispatch.DialFromPad(QStringLiteral(" 010-5555-6666 "), pad);
    ASSERT_EQ(r.outcome, TDialOutcome::Sent);
    // The bytes cross the terminal after DialFromPad has returned, so commands() may be read only
    // once the simulator has seen the dial.
    ASSERT_TRUE(waitFor([&] { return !sim.dialled().isEmpty(); }));
    const QByteArray command = sim.commands().last();
    // The number stands without dashes in a field padded with blanks, between the control
    // characters STX and ETX. A change in the padding changes the command, so the comparison
    // covers each byte.
    EXPECT_EQ(command, QByteArray("\x02 D        01055556666       \x03")) << "long form: the box sent its frames";
    EXPECT_EQ(sim.dialled(), QStringList { QStringLiteral("01055556666") });
    ASSERT_EQ(ctiCount(), 1);
    // Kept before the hang-up, which empties state.CurrentCall; without this copy the finished row
    // could not be found again.
    const QString oid = state.CurrentCall.OID;
    EXPECT_EQ(ctiValue(oid, QStringLiteral("NAME")), QStringLiteral("최햏"));
    EXPECT_EQ(ctiValue(oid, QStringLiteral("TELNO")), QStringLiteral("010-5555-6666"));
    EXPECT_TRUE(waitFor([&] { return ui.shown.contains(QStringLiteral("자동 걸기 완료")); }));

    // The call ends on the box's hang-up report.
    sim.offHook();
    sim.hangUp();
    // An empty OID marks the end of the call. Only then is the row read, since CETIME is filled
    // when the hang-up report arrives.
    ASSERT_TRUE(waitFor([&] { return state.CurrentCall.OID.isEmpty(); }));
    EXPECT_FALSE(ctiValue(oid, QStringLiteral("CETIME")).isEmpty());
}

TEST(DeviceKinds, ModelTextsConnectActionsAndRecording)
{
    struct Case {
        int code;
        const char *model;
        TConnectAction action;
        bool recording;
    };
    // The model text does not identify a kind: 4, 13 and 17 share "Not ETC" but connect in
    // different ways. Codes outside the known range, such as 42 and -1, get that text and the UDP
    // listener, so an odd setting still yields a usable answer.
    const Case cases[] = {
        { 0, "Not DEVICE", TConnectAction::UdpListener, false },
        { 1, "LG_PHONE", TConnectAction::LgLogin, false },
        { 3, "CTIWORLD_READ", TConnectAction::SerialBox, false },
        { 4, "Not ETC", TConnectAction::AndroidProbe, false },
        { 7, "CTIWORLD_PHONE", TConnectAction::SerialBox, true },
        { 11, "SUNPO_READWRITE", TConnectAction::MultiCid, true },
        { 13, "Not ETC", TConnectAction::IpPhone, false },
        { 15, "VoLANs PBX", TConnectAction::Nothing, false },
        { 16, "VoIP PBX (*)", TConnectAction::Exchange, false },
        { 17, "Not ETC", TConnectAction::Nothing, false },
        { 18, "VoIP Management system", TConnectAction::UdpListener, false },
        { 42, "Not ETC", TConnectAction::UdpListener, false },
        { -1, "Not ETC", TConnectAction::UdpListener, false },
    };
    for (const Case &c : cases) {
        const TDeviceKindInfo k = DeviceKindInfo(c.code);
        EXPECT_EQ(k.model, QString::fromLatin1(c.model)) << c.code;
        EXPECT_EQ(k.connect, c.action) << c.code;
        EXPECT_EQ(k.localRecording, c.recording) << c.code;
    }
    int counter = 0;
    QStringList texts;
    // The counter starts at 0 and is advanced before it is stored, so entry 17 holds 18. After 19
    // it returns to 0, which makes a cycle of 20 values; 21 steps are just enough to see it start
    // again at 1.
    for (int i = 0; i < 21; ++i) {
        counter = NextConnectAttempt(counter);
        texts << QString::number(counter);
    }
    EXPECT_EQ(texts.mid(17).join(QLatin1Char(' ')), QStringLiteral("18 19 0 1"));
    EXPECT_EQ(ConnectAttemptText(2), QStringLiteral("2번째 장치와 연결을 시도합니다."));
}

TEST(DeviceKinds, PanelShapeByKindAndSettings)
{
    // The settings are filled by position, so a new member in the middle of TPanelSettings would
    // shift the values in all rows. The fields after them name the expected parts of the panel.
    struct Case {
        TPanelSettings s;
        bool pnState, pnPhone, callerPanel, callerBar, call, record, download, meters;
        int height;
        const char *sockets, *model;
    };
    // Neighbouring rows differ in few settings, so each pair shows the effect of a change. Level
    // meters come with kind 7 only and the download part with kind 15 only. For kind 0 the last
    // value decides: 16 brings the call button and the model text of the server, 0 gives "Not
    // DEVICE" and no button.
    const Case cases[] = {
        { { 3, 1, 0, 1, 1, 0 }, true, false, true, false, false, false, false, false, 50, "", "" },
        { { 3, 1, 1, 0, 1, 0 }, true, false, false, true, false, false, false, false, 50, "S◈C", "" },
        { { 7, 1, 0, 1, 1, 0 }, true, false, true, false, true, true, false, true, 50, "", "" },
        { { 7, 0, 0, 1, 1, 0 }, true, false, false, false, false, false, false, true, 50, "", "" },
        { { 1, 1, 0, 1, 1, 0 }, true, true, true, false, false, false, false, false, 50, "", "" },
        { { 1, 1, 0, 1, 0, 0 }, true, false, true, false, false, false, false, false, 50, "", "" },
        { { 13, 0, 0, 1, 1, 0 }, true, true, false, false, false, false, false, false, 50, "", "" },
        { { 15, 1, 0, 1, 1, 0 }, true, false, true, false, true, true, true, false, 50, "", "" },
        { { 0, 1, 0, 1, 1, 16 }, true, false, true, false, true, false, false, false, 50, "", "VoIP PBX (*)" },
        { { 0, 1, 0, 1, 1, 0 }, true, false, true, false, false, false, false, false, 50, "", "Not DEVICE" },
        { { 0, 0, 0, 1, 1, 16 }, false, false, false, false, false, false, false, false, 50, "", "VoIP PBX (*)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.s.kind << " autorun " << c.s.autorun << " position "
                                        << c.s.cti_info_position << " server " << c.s.serverModel);
        const TPhonePanelShape p = PhonePanelShape(c.s);
        EXPECT_EQ(p.pnState, c.pnState);
        EXPECT_EQ(p.pnPhone, c.pnPhone);
        EXPECT_EQ(p.pnCallerinfo, c.callerPanel);
        EXPECT_EQ(p.pnCtiview_top, c.callerBar);
        EXPECT_EQ(p.sbPhonecall, c.call);
        EXPECT_EQ(p.sbRecord, c.record);
        EXPECT_EQ(p.cgDownload, c.download);
        EXPECT_EQ(p.levelMeters, c.meters);
        EXPECT_EQ(p.pnStateHeight, c.height);
        // These two texts are read as UTF-8 because the table holds characters outside Latin-1.
        EXPECT_EQ(p.labSockets, QString::fromUtf8(c.sockets));
        EXPECT_EQ(p.ctiModelText, QString::fromUtf8(c.model));
        // The settings button is expected for every shape, even when the other parts are hidden,
        // so it has no column in the table.
        EXPECT_TRUE(p.sbCticonfig);
    }
}

TEST(DialPad, NumbersOfTheCustomerInColumnOrder)
{
    TDialCustomer c;
    // The blanks around the number must not reach the list. The columns left unset here must not
    // produce entries either, which is why only two labelled numbers are expected.
    c.HPHONE = QStringLiteral(" 010-1234-5678 ");
    c.TEL2 = QStringLiteral("02-555-6666");
    // The typed number comes first and without a label; the customer's numbers follow, each with a
    // short label for its column.
    EXPECT_EQ(DialPadNumbers(QStringLiteral("0299998888"), &c),
        (QStringList { QStringLiteral("0299998888"), QStringLiteral("휴. 010-1234-5678"),
            QStringLiteral("회. 02-555-6666") }));
    // A null customer is allowed, and an empty typed number gives no entry, so the result is an
    // empty list and not one blank line.
    EXPECT_EQ(DialPadNumbers({}, nullptr), QStringList {});
}
