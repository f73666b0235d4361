// The telephony link of the running program over a simulated serial box.
#include "popup_support.h"
#include "unCidBoxSim.h"
#include "unTelephonyLink.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

bool waitFor(const std::function<bool()> &pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QList<char> letters(const QList<QByteArray> &commands)
{
    QList<char> out;
    for (const QByteArray &c : commands) {
        out << (c.size() > 2 ? c.at(2) : ' ');
    }
    return out;
}

} // namespace

// Each start sets the box up once: one opening command, one configuration.
TEST(TelephonyLink, SetsTheBoxUpOncePerStart)
{
    TCidBoxSim sim;
    ASSERT_TRUE(sim.isOpen());
    DmScope scope;
    scope.root().write(QStringLiteral("system/cti.ini"),
        "[CTI_INFO]\r\ndevice_offset=3\r\ncom_port=" + sim.slavePath().toLatin1() + "\r\n");
    QWidget window;
    for (int start = 1; start <= 2; ++start) {
        TTelephonyLink link(scope.dm(), &window, nullptr, [] { return false; });
        ASSERT_TRUE(link.start());
        ASSERT_TRUE(waitFor([&] { return sim.configured(); }));
        // Anything sent twice would have arrived by now.
        waitFor([] { return false; }, 300);
        const QList<char> sent = letters(sim.commands());
        EXPECT_EQ(sent.count('P'), start);
        EXPECT_EQ(sent.count('m'), start);
        EXPECT_EQ(sent.size() % start, 0);
        link.stop();
    }
    const QList<char> sent = letters(sim.commands());
    EXPECT_EQ(sent.mid(0, sent.size() / 2), sent.mid(sent.size() / 2));
}
