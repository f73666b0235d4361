/*
 * Exercises path resolution, portable mode, program launching, the debug log and attachment paths
 * against temporary folders and shell scripts. Where the program looks is process-wide state:
 * ProgramFolderScope and EnvScope change it in their constructors and undo that in their
 * destructors, so they must outlive the calls being checked. The launcher tests put a script under
 * the program's name in the override folder, start it, and read the file it writes to learn how it
 * was called. The drive bus provider is process-wide too, and its test resets it at the end.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Points the program folder at a scratch folder for one test.
class ProgramFolderScope {
public:
    explicit ProgramFolderScope(const QString &folder) { SetProgramFolderOverride(folder); }
    // This sets an empty override and does not bring back an earlier one, so two scopes must not
    // be nested: the inner one would end the outer one's effect as well.
    ~ProgramFolderScope() { SetProgramFolderOverride(QString()); }
};

// Sets or removes one environment variable and restores its former state on destruction. The old
// value is read in the initializer list, before the body changes anything.
class EnvScope {
public:
    EnvScope(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        // A null value removes the variable, while an empty but non-null one would set it to an
        // empty text. QByteArray() is null, so passing it means "unset".
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~EnvScope()
    {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must live as long as the scope. The string literals
    // passed here do.
    const char *m_name;
    QByteArray m_old;
    // Keeps a variable that was not set apart from one that was set but empty. Without it the
    // destructor would leave an empty variable where there was none.
    bool m_had;
};

// Must return void, because ASSERT_TRUE leaves the function with a plain return. A failed open
// therefore ends only this helper, and the calling test goes on. The file is closed before it is
// made executable, so its buffered text is complete on disk before a launcher starts it.
void writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A missing file and an empty one both give an empty array, so callers compare with the full
// expected text.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits for a detached program to leave its mark; false after 10 s.
bool waitForFile(const QString &path)
{
    QElapsedTimer t;
    t.start();
    // The size is checked too, because the shell creates the target of a ">" redirection before
    // the command writes to it. Existence alone could let the caller read an empty file.
    while (!QFileInfo::exists(path) || QFileInfo(path).size() == 0) {
        if (t.elapsed() > 10000) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(Paths, ExePathKeepsDrivePathsAndResolvesTheRestUnderTheRoot)
{
    ScratchRoot root;
    // WritableRoot ends in a slash, so the expected paths below are joined to r without another
    // one.
    const QString r = root.path() + QLatin1Char('/');
    EXPECT_EQ(WritableRoot(), r);
    EXPECT_EQ(ExePath(QStringLiteral("C:\\x.ini")), QStringLiteral("C:\\x.ini"));
    EXPECT_EQ(ExePath(QStringLiteral("system\\x.ini")), r + QStringLiteral("system/x.ini"));
    EXPECT_EQ(ExePath(QStringLiteral(".\\temp\\map_frame.htm")), r + QStringLiteral("temp/map_frame.htm"));

    // The old platform did not care about case: an existing "System" is used.
    root.write(QStringLiteral("System/X.ini"), "a");
    // The same call gave "system/x.ini" above. Folder and file name are both matched against what
    // is on disk at the time of the call, and the spelling found there is returned.
    EXPECT_EQ(ExePath(QStringLiteral("system\\x.ini")), r + QStringLiteral("System/X.ini"));
    EXPECT_EQ(ExeFolderFile(QStringLiteral("system"), QStringLiteral("x.ini")), r + QStringLiteral("System/X.ini"));
}

TEST(Paths, ExeFolderFileJoinsFolderAndFile)
{
    ScratchRoot root;
    const QString r = root.path() + QLatin1Char('/');
    struct Case {
        QString folder, file, expected;
    };
    // An empty folder leaves the file's own path, a leading ".\" is dropped, and a trailing
    // backslash does not double the separator. An empty file gives the folder without a closing
    // slash. An absolute folder bypasses the root, and a drive folder is joined with a backslash
    // and keeps its form.
    const Case cases[] = {
        {{}, QStringLiteral(".\\temp\\a.htm"), r + QStringLiteral("temp/a.htm")},
        {QStringLiteral("System"), QStringLiteral("address.ini"), r + QStringLiteral("System/address.ini")},
        {QStringLiteral("System\\"), QStringLiteral(".\\address.ini"), r + QStringLiteral("System/address.ini")},
        {QStringLiteral("Database"), {}, r + QStringLiteral("Database")},
        {QStringLiteral("/srv/data"), QStringLiteral("a.fdb"), QStringLiteral("/srv/data/a.fdb")},
        {QStringLiteral("D:\\data"), QStringLiteral("a.fdb"), QStringLiteral("D:\\data\\a.fdb")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExeFolderFile(c.folder, c.file), c.expected) << c.folder.toStdString() << " + "
                                                               << c.file.toStdString();
        EXPECT_EQ(ExeSubPath(c.folder, c.file), c.expected);
    }
}

TEST(Paths, WritableRootFollowsHomeProgramFolderAndXdg)
{
    QTemporaryDir scratch;
    const QString program = scratch.filePath(QStringLiteral("bin"));
    QDir().mkpath(program);
    ProgramFolderScope folder(program);
    EnvScope xdg("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toLocal8Bit());
    {
        // The null value unsets VUDOVOR_HOME inside this block only, so that the program folder
        // and then the XDG folder get their turn.
        EnvScope home("VUDOVOR_HOME", QByteArray());
        EXPECT_EQ(WritableRoot(), program + QLatin1Char('/'));
        // Without write permission the program folder no longer qualifies, and the answer moves to
        // "Vudovor/" below XDG_DATA_HOME.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        if (!QFileInfo(program).isWritable()) { // root may write anywhere
            EXPECT_EQ(WritableRoot(), scratch.filePath(QStringLiteral("data/Vudovor/")));
        }
        // Write permission returns before the last check, which then shows that VUDOVOR_HOME wins
        // even over a writable program folder.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EnvScope home("VUDOVOR_HOME", scratch.filePath(QStringLiteral("home")).toLocal8Bit());
    EXPECT_EQ(WritableRoot(), scratch.filePath(QStringLiteral("home/")));
}

TEST(Paths, PathInsideFolderRefusesEscapes)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    EXPECT_EQ(PathInsideFolder(base, QStringLiteral("sub\\f.txt")), base + QStringLiteral("/sub/f.txt"));
    // "a/../../x" enters a, returns to the base and then climbs above it, so looking only at the
    // start of the text would miss it. Backslashes count as separators, which makes "\etc\passwd"
    // absolute. The empty text is refused as well.
    for (const char *bad : {"../x", "a/../../x", "..", "/etc/passwd", "\\etc\\passwd", "C:\\x", "a\\..\\..\\x", ""}) {
        EXPECT_TRUE(PathInsideFolder(base, QString::fromLatin1(bad)).isEmpty()) << bad;
    }
    EXPECT_TRUE(CompanionProgramPath(QStringLiteral("../sh")).isEmpty());
}

TEST(Paths, IsRecallStartLooksAtTheFirstArgumentOnly)
{
    struct Case {
        QStringList args;
        bool expected;
    };
    // The argument after the program name is searched for the words anywhere and without regard to
    // case, so "xparam_todayx" matches. "RECALL" in the following argument does not count, and a
    // list with no arguments, or an empty one, gives false.
    const Case cases[] = {
        {{QStringLiteral("vudovor"), QStringLiteral("/recall")}, true},
        {{QStringLiteral("vudovor"), QStringLiteral("xparam_todayx")}, true},
        {{QStringLiteral("vudovor"), QStringLiteral("PARAM_TODAY")}, true},
        {{QStringLiteral("vudovor"), QStringLiteral("recal")}, false},
        {{QStringLiteral("vudovor"), QStringLiteral("other"), QStringLiteral("RECALL")}, false},
        {{QStringLiteral("vudovor")}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsRecallStart(c.args), c.expected) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

// A fake sysfs: /sys/dev/block/M:m links into /sys/devices as the kernel does.
class DriveBus : public ::testing::Test {
protected:
    // Builds the device folder and a link to it named by the device number, such as "8:17". The
    // number says nothing about the bus; that shows only in the path the link leads to.
    void addDevice(const QString &devNumber, const QString &devicePath)
    {
        const QString target = m_sys.filePath(QStringLiteral("devices/") + devicePath);
        QDir().mkpath(target);
        QDir().mkpath(m_sys.filePath(QStringLiteral("dev/block")));
        QFile::link(target, m_sys.filePath(QStringLiteral("dev/block/") + devNumber));
    }
    QTemporaryDir m_sys;
};

TEST_F(DriveBus, TheOutermostBusOfTheDevicePathDecides)
{
    // This path holds "usb2" and further in "host6/target6:0:0", which the ATA path has in the
    // same form. Reading from the outside in meets the USB part first.
    addDevice(QStringLiteral("8:17"), QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/"
                                                     "6:0:0:0/block/sdb/sdb1"));
    addDevice(QStringLiteral("8:33"), QStringLiteral("pci0000:00/0000:00:1e.0/fw1/fw1.0/host7/target7:0:0/"
                                                     "7:0:0:0/block/sdc/sdc1"));
    addDevice(QStringLiteral("8:1"), QStringLiteral("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/"
                                                    "block/sda/sda1"));
    addDevice(QStringLiteral("259:1"), QStringLiteral("pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n1p1"));
    const QString sys = m_sys.path();
    EXPECT_EQ(DriveBusTypeOfDevice(8, 17, sys), BusUsb);
    EXPECT_EQ(DriveBusTypeOfDevice(8, 33, sys), Bus1394);
    EXPECT_EQ(DriveBusTypeOfDevice(8, 1, sys), BusAta);
    // An NVMe path names none of the buses looked for, and it gets the same BusUnknown as a number
    // without a link or a file that does not exist.
    EXPECT_EQ(DriveBusTypeOfDevice(259, 1, sys), BusUnknown);
    EXPECT_EQ(DriveBusTypeOfDevice(8, 99, sys), BusUnknown);
    EXPECT_EQ(DriveBusType(QStringLiteral("/no/such/file"), sys), BusUnknown);
}

TEST(PortableMode, UsbAndFirewireArePortableAndTheAnswerIsCached)
{
    struct Case {
        int bus;
        bool portable;
    };
    const Case cases[] = {{BusUsb, true}, {Bus1394, true}, {BusAta, false}, {BusUnknown, false}, {-1, false}};
    for (const Case &c : cases) {
        int asked = 0;
        // Setting a provider must also drop the cached answer, or each case would repeat the
        // result of the one before. The lambda holds references to asked and c, so it may not be
        // called once this pass of the loop has ended.
        SetDriveBusTypeProvider([&](const QString &) {
            ++asked;
            return c.bus;
        });
        EXPECT_EQ(IsPortableMode(), c.portable) << c.bus;
        EXPECT_EQ(IsPortableMode(), c.portable);
        // Two calls but one query: the second answer came from the cache.
        EXPECT_EQ(asked, 1);
    }
    // Removes the last lambda, whose references are dangling by now, before other tests can reach
    // it.
    SetDriveBusTypeProvider({});
}

TEST(Launchers, RunHiddenAndWaitStartsOnceAndWaitsForTheEnd)
{
    QTemporaryDir program;
    ProgramFolderScope folder(program.path());
    const QString log = program.filePath(QStringLiteral("args.log"));
    // The mark is written last, so it exists only if the call waited.
    writeScript(program.filePath(QStringLiteral("sox")),
                "sleep 0.3\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" + log.toLocal8Bit() + "'; done\n"
                "echo >> '" + log.toLocal8Bit() + "'\n");
    const QStringList args = {QStringLiteral("-t"), QStringLiteral("wav"), QStringLiteral("녹음 똠.wav")};
    // "sox.exe" starts the file "sox", so the extension is dropped. The sleep in the script makes
    // a call that returns early visible as a missing log. A result other than 0 means the program
    // started.
    EXPECT_NE(RunHiddenAndWait(QStringLiteral("sox.exe"), args, false), 0);
    // Each argument is bracketed by the script, which shows that "녹음 똠.wav" arrived as one
    // argument despite its blank.
    EXPECT_EQ(readAll(log), QStringLiteral("[-t][wav][녹음 똠.wav]\n").toUtf8());

    // A line break cannot pass as one argument: nothing starts.
    EXPECT_EQ(RunHiddenAndWait(QStringLiteral("sox.exe"), {QStringLiteral("a\nb")}), 0);
    EXPECT_EQ(RunHiddenAndWait(QStringLiteral("missing.exe")), 0);
    // One line in the log proves that the first call ran the script once and that the refused call
    // did not run it.
    EXPECT_EQ(readAll(log).count('\n'), 1);
}

TEST(Launchers, RunProgramWaitsWhenAsked)
{
    QTemporaryDir program;
    ProgramFolderScope folder(program.path());
    const QString mark = program.filePath(QStringLiteral("mark"));
    writeScript(program.filePath(QStringLiteral("Safestow")), "echo \"$1\" > '" + mark.toLocal8Bit() + "'\n");
    // "safestow.exe" finds the script "Safestow", ignoring case as well as the extension. The mark
    // is read without polling because the last argument asks for the wait.
    EXPECT_NE(RunProgram(QStringLiteral("safestow.exe"), {QStringLiteral("백업")}, true), 0);
    EXPECT_EQ(readAll(mark), QStringLiteral("백업\n").toUtf8());
}

TEST(Launchers, OpenInViewerNeedsSevenCharacters)
{
    QTemporaryDir program;
    ProgramFolderScope folder(program.path());
    const QString mark = program.filePath(QStringLiteral("viewer.log"));
    writeScript(program.filePath(QStringLiteral("Webpane")), "echo \"$@\" > '" + mark.toLocal8Bit() + "'\n");
    EXPECT_FALSE(OpenInViewer(QStringLiteral("abcdef"), 800));
    EXPECT_TRUE(OpenInViewer(QStringLiteral("http://a"), 800));
    // The viewer is not waited for, so its mark has to be polled. ASSERT stops the test here if it
    // never appears.
    ASSERT_TRUE(waitForFile(mark));
    EXPECT_EQ(readAll(mark), QByteArray("width:800;url:http://a\n"));
}

TEST(DebugLog, WritesTheSeparatorTextAndTailOnlyWhenSwitchedOn)
{
    ScratchRoot root;
    TDebugLogOptions options;
    // A fixed day makes the file name predictable: 29 February 2024 gives log_2024_02_29.txt.
    options.today = QDate(2024, 2, 29);
    const QString file = DebugLogFolder(options) + QStringLiteral("log_2024_02_29.txt");
    EXPECT_TRUE(file.startsWith(root.path() + QStringLiteral("/_WORKING_DEBUG_/")));

    EXPECT_FALSE(WriteDebugLog(options, QStringLiteral("select 1")));
    EXPECT_FALSE(QFileInfo::exists(file));

    options.enabled = true;
    // Empty text counts as success but does not create the file, unlike the false returned while
    // logging is off.
    EXPECT_TRUE(WriteDebugLog(options, QString()));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(WriteDebugLog(options, QStringLiteral("select '똠햏'"), QStringLiteral(" -- 끝")));
    EXPECT_TRUE(WriteDebugLog(options, QStringLiteral("b")));
    // The separator comes before each entry and nothing follows it, so the file ends in "b"
    // without a line break. The tail is added straight after the text, and both are stored in code
    // page 949.
    const QByteArray sep = "\n< new line >" + QByteArray(56, '-') + "\n";
    EXPECT_EQ(readAll(file), sep + cp949::encode(u"select '똠햏' -- 끝") + sep + "b");

    // A log root that cannot be made answers false and raises nothing.
    root.write(QStringLiteral("blocker"), "x");
    options.logRoot = root.file(QStringLiteral("blocker"));
    EXPECT_FALSE(WriteDebugLog(options, QStringLiteral("x")));
}

TEST(AttachPath, ModesRewriteThePath)
{
    struct Case {
        int mode;
        QString oldText, newText, path, expected;
    };
    // Mode 2 gives the path back in upper case with the old text replaced: \\server\docs\a.pdf
    // becomes D:\DOCS\A.PDF. An empty old text replaces nothing, yet the upper case remains. Mode
    // 1 swaps the drive letter for driveRoot and turns the slashes, but leaves a \\server path
    // alone. Mode 0 changes nothing, even when both texts are given.
    const Case cases[] = {
        {2, QStringLiteral("\\\\SERVER\\DOCS"), QStringLiteral("D:\\DOCS"), QStringLiteral("\\\\server\\docs\\a.pdf"),
         QStringLiteral("D:\\DOCS\\A.PDF")},
        {2, QString(), QStringLiteral("x"), QStringLiteral("c:\\a.pdf"), QStringLiteral("C:\\A.PDF")},
        {1, {}, {}, QStringLiteral("E:\\문서\\a.pdf"), QStringLiteral("/media/usb/문서/a.pdf")},
        {1, {}, {}, QStringLiteral("\\\\server\\a.pdf"), QStringLiteral("\\\\server\\a.pdf")},
        {0, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c:\\a.pdf"), QStringLiteral("c:\\a.pdf")},
    };
    for (const Case &c : cases) {
        TAttachPathOptions options;
        options.mode = c.mode;
        options.oldString = c.oldText;
        options.newString = c.newText;
        options.driveRoot = QStringLiteral("/media/usb");
        EXPECT_EQ(MapAttachPath(c.path, options), c.expected) << c.path.toStdString();
    }
}

TEST(Paths, PathInsideFolderFollowsLinks)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("photo"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("outside"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), base + QStringLiteral("/out")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/sub"), base + QStringLiteral("/in")));
    // The target does not exist, so a test for existence through the link would take this for a
    // free name.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside/none.txt")), base + QStringLiteral("/dangling.txt")));
    // linked-root leads back to the temporary folder, so linked-root/photo is the same folder as
    // base under another name. Links must be resolved in the folder as well as in the relative
    // part, or its own files would seem to lie outside.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("linked-root"))));

    const struct {
        QString folder;
        const char *relative;
        bool inside;
    } cases[] = {
        { base, "out/secret.txt", false }, // a folder link that leads out
        { base, "out", false },
        { base, "dangling.txt", false }, // writing through it would create a file outside
        { base, "in/new.txt", true }, // a link that stays inside
        { base, "sub/new/deeper.txt", true }, // parts that do not exist yet
        { dir.filePath(QStringLiteral("linked-root/photo")), "sub/a.txt", true }, // the folder itself through a link
        { dir.filePath(QStringLiteral("linked-root/photo")), "out/a.txt", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(!PathInsideFolder(c.folder, QString::fromLatin1(c.relative)).isEmpty(), c.inside) << c.relative;
    }
}
