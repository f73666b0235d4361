// A simulated caller-ID box on a pseudo-terminal rings; the call is logged
// against the right customer and shown through the caller-window interface.
#include "telephony_support.h"
#include "unCidBoxSim.h"
#include "unPortSearch.h"
#include "unSerialBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace
{

// Joins the simulated box to the real serial code: the simulator's end of the pseudo-terminal is
// given as the COM port. Engine and box are locals of each test, so they are gone before the
// ports, windows and display handed to them.
class SerialBoxTest : public TelephonyDbTest
{
protected:
    void SetUp() override
    {
        TelephonyDbTest::SetUp();
        // A fatal failure here keeps the test body from running without a pseudo-terminal.
        ASSERT_TRUE(sim.isOpen());
        ctx.cti.device_offset = 3;
        ctx.cti.com_port = sim.slavePath();
        ctx.is_debug_mode = 1;
        ctx.trace = [this](const QString &line) { trace << line; };
    }
    // The commands the box has received, reduced to their letters. The letter is the third byte,
    // after STX and the line character, so "\x02 P..." gives P.
    QByteArray letters() const
    {
        QByteArray out;
        for (const QByteArray &c : sim.commands()) {
            out.append(c.at(2));
        }
        return out;
    }

    TCidBoxSim sim;
    FakeWindows windows;
    FakeDisplay display;
    QuietBoxUi ui;
    QSerialPort in, out;
    QStringList trace;
};

} // namespace

TEST_F(SerialBoxTest, ARingIsLoggedAgainstItsCustomerAndEndsOnHangUp)
{
    addCustomer(
        QStringLiteral("240101:000000:000042"), QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"));
    TCallerIdEngine engine(ctx, state, windows, display);
    TSerialCidBox box(engine, in, out, ui);
    ASSERT_TRUE(box.OpenSerialDevice()) << in.errorString().toStdString();

    // Opening the port only starts the exchange; the commands and replies pass while waitFor runs.
    ASSERT_TRUE(waitFor([&] { return sim.configured(); }));
    // The order matters as well as the set: the probe P comes first, and H follows in the long
    // form.
    EXPECT_EQ(letters(), QByteArray("PHTCtm"));
    EXPECT_EQ(sim.commands().at(0), QByteArray("\x02 P                  \x03")) << "the probe, short form";
    EXPECT_EQ(sim.commands().at(1), QByteArray("\x02 H        5                 \x03"))
        << "then the long form";
    // The fifth command, t. In the long form eight bytes stand between the letter and the text, so
    // the text starts at 3 + 8 = 11.
    EXPECT_EQ(sim.commands().at(4).mid(11, 4), QByteArray("9999"));
    EXPECT_TRUE(box.DeviceReady());
    // The model name comes from the box's answer to the probe.
    EXPECT_EQ(ctx.cti.cti_device_in_model, QStringLiteral("CTI-224"));

    // Noise on the line is dropped and logged; the ring after it still comes.
    sim.sendRaw(QByteArray(3000, char(0x55)));
    // The 3000 bytes before this hold no STX, so none of them can begin a frame.
    sim.ring(QStringLiteral("01012345678"));
    ASSERT_TRUE(waitFor([&] { return ctiCount() == 1; }));
    // Copied now, because hanging up empties the key in the shared state while the row is still
    // checked afterwards.
    const QString oid = state.CurrentCall.OID;
    EXPECT_EQ(ctiValue(oid, QStringLiteral("ADDROID")), QStringLiteral("240101:000000:000042"));
    EXPECT_EQ(ctiValue(oid, QStringLiteral("NAME")), QStringLiteral("홍길똠"));
    EXPECT_EQ(display.shown(), QStringList { QStringLiteral("known 240101:000000:000042") });
    EXPECT_TRUE(waitFor([&] { return letters().endsWith('I'); })) << "the ring is acknowledged";
    EXPECT_FALSE(trace.filter(QStringLiteral("dropped")).isEmpty());

    sim.offHook();
    // Lifting the handset changes the type of the row already written; it does not add another.
    ASSERT_TRUE(waitFor([&] { return ctiValue(oid, QStringLiteral("GUBUN")) == QStringLiteral("통화"); }));
    sim.offHook(); // repeated busy report: no second start
    sim.hangUp();
    ASSERT_TRUE(waitFor([&] { return state.CurrentCall.OID.isEmpty(); }));
    EXPECT_EQ(ctiValue(oid, QStringLiteral("GUBUN")), QStringLiteral("통화"));
    EXPECT_FALSE(ctiValue(oid, QStringLiteral("CETIME")).isEmpty());
    // Both off-hook reports reach the interface as 1 and the hang-up as 2, yet the repeated one
    // leaves the call and its row count alone.
    EXPECT_EQ(ui.handset, (QList<int> { 1, 1, 2 }));
    EXPECT_EQ(ctiCount(), 1);
}

// Readiness is not a condition for taking calls: the box never answers the probe, but its ring is
// still logged.
TEST_F(SerialBoxTest, ASilentBoxOrLongFramesDoNotStopTheEngine)
{
    TCallerIdEngine engine(ctx, state, windows, display);
    TSerialCidBox box(engine, in, out, ui);
    // Set before opening, or the simulator would already have answered the probe.
    sim.setSilent(true);
    ASSERT_TRUE(box.OpenSerialDevice());
    // Waiting for a command proves that the probe went out, so DeviceReady() is false for want of
    // a reply and not because nothing was asked.
    ASSERT_TRUE(waitFor([&] { return !sim.commands().isEmpty(); }));
    EXPECT_FALSE(box.DeviceReady());

    // A box sending 603-byte frames: the time comes from the frame.
    sim.setLongFrames(true);
    sim.ring(QStringLiteral("0299998888"));
    ASSERT_TRUE(waitFor([&] { return ctiCount() == 1; }));
    // No customer is stored here, so the call is logged under the name for unknown callers.
    EXPECT_EQ(state.CurrentCall.NAME, QStringLiteral("미확인"));
    EXPECT_TRUE(ui.shown.contains(QStringLiteral("603 / 22")));
    EXPECT_EQ(display.shown(), QStringList { QStringLiteral("unknown 02-9999-8888") });
}

TEST_F(SerialBoxTest, PortSearchFindsTheBoxInTheGivenPorts)
{
    TPortSearch search;
    search.setInterval(30);
    search.setAcceptedModels(QStringLiteral("CTI-131;CTI-220;CTI-224;CTI-420;CTI-424;CTI-172"));
    // The first port cannot be opened; the search has to step past it to reach the simulator.
    search.setPorts({ QStringLiteral("/dev/vudovor-no-such-port"), sim.slavePath() });
    int done = 0;
    // Connected before start(), so a search that ends at once is still counted.
    QObject::connect(&search, &TPortSearch::finished, [&] { ++done; });
    search.start();
    ASSERT_TRUE(waitFor([&] { return done > 0; }));
    EXPECT_TRUE(search.found());
    EXPECT_EQ(search.portName(), sim.slavePath());
    // The flag is 1 after a find and -1 after a failed search, as the second half shows.
    EXPECT_EQ(search.memoryFlag(), 1);

    TPortSearch none;
    none.setInterval(10);
    none.setPorts({ QStringLiteral("/dev/vudovor-no-such-port") });
    int failed = 0;
    QObject::connect(&none, &TPortSearch::finished, [&] { ++failed; });
    none.start();
    // With its only port missing, the search must still report that it finished, not wait for a
    // reply.
    ASSERT_TRUE(waitFor([&] { return failed > 0; }));
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.memoryFlag(), -1);
    EXPECT_EQ(
        none.stateText(), QStringLiteral("장치 검색에 실패했습니다.\n장치의 연결상태를 다시 확인해 주세요"));
}
