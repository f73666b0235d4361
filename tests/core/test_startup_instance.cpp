/*
 * Starts the real program several times in a probe mode and follows what each copy prints, to show
 * that one instance owns its name until it ends. The first copy reports FIRST; a later one reports
 * SECOND, makes the first print RAISE and exits with 0. The last test checks the names and keys
 * inside one process.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unSingleInstance.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

QString vudovorProgram()
{
    return qEnvironmentVariable("VUDOVOR_BIN_DIR") + QStringLiteral("/Vudovor");
}

QProcessEnvironment probeEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUDOVOR_INSTANCE_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Reads until the text has turned up in seen, which the caller keeps between calls, so output that
// arrived together with an earlier word is not lost. The 20 second limit applies to each wait, not
// to the whole.
bool waitForOutput(QProcess &process, const QByteArray &text, QByteArray &seen)
{
    while (!seen.contains(text)) {
        if (!process.waitForReadyRead(20000)) {
            return false;
        }
        seen += process.readAllStandardOutput();
    }
    return true;
}

} // namespace

TEST(StartupInstance, SecondStartRaisesTheFirstAndEndsWithZero)
{
    const QString program = vudovorProgram();
    if (!QFileInfo(program).isExecutable()) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    ScratchRoot root; // its own home: an instance name of its own
    QProcess first;
    first.setProcessEnvironment(probeEnvironment());
    first.start(program);
    QByteArray firstOut;
    // FIRST must be seen before the second copy starts, otherwise the two could race for the name.
    ASSERT_TRUE(waitForOutput(first, "FIRST", firstOut)) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(probeEnvironment());
    second.start(program, { QStringLiteral("RECALL") });
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("SECOND"));

    EXPECT_TRUE(waitForOutput(first, "RAISE", firstOut)) << firstOut.toStdString();
    if (!first.waitForFinished(30000)) {
        first.kill();
        first.waitForFinished();
    }
    EXPECT_EQ(first.exitCode(), 0);

    // The running copy has ended: the next start is the first again.
    QProcess third;
    third.setProcessEnvironment(probeEnvironment());
    third.start(program);
    QByteArray thirdOut;
    EXPECT_TRUE(waitForOutput(third, "FIRST", thirdOut));
    third.kill();
    third.waitForFinished();
}

TEST(StartupInstance, PortableAndPcStartsUseDifferentNames)
{
    ScratchRoot root;
    EXPECT_EQ(InstanceMutexName(false), "Sorvanti-PRO (PC)");
    EXPECT_EQ(InstanceMutexName(true), "Sorvanti-PRO (USB)");
    EXPECT_NE(InstanceKey(InstanceMutexName(false)), InstanceKey(InstanceMutexName(true)));

    TSingleInstance pc(InstanceKey(InstanceMutexName(false)));
    TSingleInstance usb(InstanceKey(InstanceMutexName(true)));
    TSingleInstance pcAgain(InstanceKey(InstanceMutexName(false)));
    EXPECT_TRUE(pc.becomeFirst());
    EXPECT_TRUE(usb.becomeFirst());
    // All three objects live side by side: pc still holds its name, so pcAgain is refused, while
    // usb has another key and was not.
    EXPECT_FALSE(pcAgain.becomeFirst());
}
