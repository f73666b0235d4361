/*
 * Runs the automatic backup against real files on disk: when it is due and where it goes, the
 * write of archive and twin, pruning, and the progress form on top of it. Each case works in
 * temporary directories of its own, and most fill a TAutoBackupPlan by hand, so file names carry
 * fixed dates and do not follow the clock. RunAutoBackup is judged by its result and also by what
 * lies on disk afterwards, compared byte for byte or unpacked with libzip. Only one case needs a
 * database; the others pack ordinary files.
 */
#include "fbfixture.h"
#include "unAutoBackup.h"
#include "unAutoBackupForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so two failed reads
// compare as equal. Check that one side is not empty before relying on a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so a case can name a path in a folder that is not there yet.
// ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test goes
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The names and bytes of an archive's entries, read with libzip.
QList<QPair<QString, QByteArray>> unpack(const QString &archive)
{
    QList<QPair<QString, QByteArray>> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening. An archive that
    // fails them gives an empty list, which the callers notice as a wrong number of entries.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // zip_fread returns -1 on failure. Clamping to 0 keeps the entry in the list with empty
        // data, so the byte comparison fails instead of resize getting a negative size.
        data.resize(qsizetype(std::max<zip_int64_t>(n, 0)));
        entries.append({QString::fromUtf8(st.name), data});
    }
    zip_discard(za);
    return entries;
}

TEST(AutoBackup, WhenAndWhere)
{
    // In mode 0 an installed run is due only with isEnd 1, while a portable run is due even with
    // 0. Modes 1 and 2 are not due although isEnd is 1.
    const struct {
        int mode;
        bool portable;
        int isEnd;
        bool due;
    } due[] = {{0, false, 1, true}, {0, false, 0, false}, {0, true, 0, true}, {1, true, 1, false}, {2, false, 1, false}};
    for (const auto &c : due) {
        TAutoBackupSettings s;
        s.clientserverMode = c.mode;
        s.portable = c.portable;
        s.isEndAutobackup = c.isEnd;
        EXPECT_EQ(AutoBackupDue(s), c.due) << c.mode << c.portable << c.isEnd;
    }

    QTemporaryDir root;
    QTemporaryDir chosen;
    TAutoBackupSettings s;
    s.root = root.path();
    s.autobackupPath = chosen.path();
    s.copys = 3;
    // The date is passed in, so 15 March 2024 must appear as 20240315 in both names, and copys
    // becomes the plan's keep.
    const TAutoBackupPlan plan = AutoBackupPlanFor(s, QDate(2024, 3, 15));
    EXPECT_EQ(plan.folder, QDir::cleanPath(chosen.path()));
    EXPECT_EQ(QFileInfo(plan.archive).fileName(), QStringLiteral("Bak_auto_20240315.ZIP"));
    EXPECT_EQ(QFileInfo(plan.twin).fileName(), QStringLiteral("Bak_auto_20240315.DLL"));
    EXPECT_EQ(plan.keep, 3);
    // The chosen folder is still set and still exists, so this shows that portable wins over it.
    s.portable = true;
    EXPECT_EQ(AutoBackupFolder(s), root.filePath("Backup")) << "a portable run keeps its backups beside it";
    s.portable = false;
    // Nothing creates this folder, so the choice is dropped and the backup goes to Backup under
    // the root.
    s.autobackupPath = chosen.filePath("missing");
    EXPECT_EQ(AutoBackupFolder(s), root.filePath("Backup"));
}

// A real database closed by its program, packed, read back and opened again.
TEST(AutoBackup, TheArchiveHoldsTheDatabaseAndRestoresIt)
{
    FbScratch scratch(FbTarget::Embedded, "addrdb");
    ASSERT_TRUE(scratch.ok()) << scratch.reason().toStdString();
    scratch.db().execute("CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    for (int i = 0; i < 300; ++i) {
        // The counter is padded to six digits, so row 7 gets 240315:101010:000007. That is 20
        // characters, which fills CHAR(20) exactly, and the lookup after the restore uses this
        // key.
        scratch.db().execute("INSERT INTO ADDR (OID, NAME) VALUES (?, ?)",
                             {QStringLiteral("240315:101010:%1").arg(i, 6, 10, QLatin1Char('0')),
                              QStringLiteral("김똠방 %1").arg(i)});
    }
    const db::ConnectParams params = scratch.params();
    // The parameters are copied before the connection goes. The scratch connection must be closed
    // before the run, because an attachment found by the check makes the backup refuse.
    scratch.db().detach();
    const QString source = params.database;

    QTemporaryDir folder;
    TAutoBackupPlan plan;
    plan.source = source;
    plan.folder = folder.filePath("Backup"); // made when missing
    plan.archive = plan.folder + "/Bak_auto_20240315.ZIP";
    plan.twin = plan.folder + "/Bak_auto_20240315.DLL";
    plan.keep = 7;
    QString announced;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    int ends = 0;
    TAutoBackupProgress progress;
    progress.newFile = [&](const QString &name) { announced = name; };
    // Only the last report is kept; the checks below need both numbers to end at the file's size.
    progress.step = [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    };
    progress.end = [&] { ++ends; };
    // The attachment check is handed over as a function, so it is asked during the run and not
    // when the plan is made.
    const TAutoBackupResult result = RunAutoBackup(plan, progress, [params] { return CountOtherAttachments(params); });
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The closed file as it is now (the attachment check has come and gone).
    const QByteArray original = readAll(source);
    // readAll gives an empty array on failure, so without this check the comparisons below could
    // pass on nothing.
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(announced, QFileInfo(source).fileName());
    EXPECT_EQ(lastTotal, original.size());
    EXPECT_EQ(lastDone, original.size());
    EXPECT_EQ(ends, 1);

    const auto entries = unpack(plan.archive);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, QFileInfo(source).fileName()) << "the bare file name, no folders";
    EXPECT_TRUE(entries[0].second == original) << "the restored file is the database byte for byte";
    EXPECT_EQ(readAll(plan.twin), readAll(plan.archive));
    EXPECT_EQ(QDir(plan.folder).entryList(QDir::Files).size(), 2) << "no temporary file is left";

    // The restored file opens as the database it was.
    const QString restored = folder.filePath("restored.fdb");
    writeFile(restored, entries[0].second);
    db::Database back;
    // Only the path changes; the copy is opened with the same remaining parameters as the
    // original.
    db::ConnectParams p = params;
    p.database = restored;
    back.attach(p);
    EXPECT_EQ(back.selectValue("SELECT COUNT(*) FROM ADDR").toInt(), 300);
    EXPECT_EQ(back.selectValue("SELECT NAME FROM ADDR WHERE OID = '240315:101010:000007'").toString(),
              QStringLiteral("김똠방 7"));
    back.detach();

    // A second close on the same day replaces that day's archive and twin.
    const TAutoBackupResult again = RunAutoBackup(plan, {}, [params] { return CountOtherAttachments(params); });
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(QDir(plan.folder).entryList(QDir::Files).size(), 2);

    // Another program still attached: no backup, the archive of before stays.
    const QByteArray before = readAll(plan.archive);
    db::Database other;
    other.attach(params);
    // The second connection has to stay open across this call, since the check counts attachments
    // at that moment.
    const TAutoBackupResult refused = RunAutoBackup(plan, {}, [params] { return CountOtherAttachments(params); });
    other.detach();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("다른 프로그램이 데이터베이스를 사용하고 있어")));
    EXPECT_EQ(readAll(plan.archive), before);
}

// Tries three failures in turn: a write that runs out of room, a folder that cannot be made and a
// source that is gone. The earlier archive must outlive them.
TEST(AutoBackup, AFailedWriteKeepsTheLastGoodArchiveAndSaysWhy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("addrdb.fdb");
    QByteArray bytes;
    // The numbers must pack badly, or the archive could fit under the 64 KiB limit and the write
    // would succeed. They jump about (i = 1 gives 7919, i = 14 gives 110866 - 104729 = 6137) and
    // repeat only after 104729 values, far outside deflate's 32 KiB window. The largest product,
    // 199999 * 7919 = 1583792081, still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) {
        bytes += QByteArray::number(i * 7919 % 104729);
    }
    writeFile(source, bytes);
    TAutoBackupPlan plan;
    plan.source = source;
    plan.folder = dir.filePath("Backup");
    plan.archive = plan.folder + "/Bak_auto_20240315.ZIP";
    plan.twin = plan.folder + "/Bak_auto_20240315.DLL";
    writeFile(plan.archive, "the archive of this morning");
    writeFile(plan.twin, "the archive of this morning");

    {
        // The disk fills up under the archive: every write past 64 KiB fails.
        struct rlimit old;
        // The limit holds for the whole process, so the old one is kept and put back before the
        // checks below write or report anything.
        getrlimit(RLIMIT_FSIZE, &old);
        // A write past the limit raises SIGXFSZ, which ends the process by default. Once ignored,
        // the write fails with an error that the backup can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit drops. The hard limit stays, so the process may raise the soft one
        // again without privileges.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const TAutoBackupResult full = RunAutoBackup(plan);
        // The limit goes back before the handler, so the default action is never in force while
        // the limit is small.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(full.ok);
        EXPECT_TRUE(full.message.startsWith(QStringLiteral("디스크 공간이 부족하여"))) << full.message.toStdString();
    }
    EXPECT_EQ(readAll(plan.archive), QByteArray("the archive of this morning"));
    EXPECT_EQ(readAll(plan.twin), QByteArray("the archive of this morning"));
    // QDir::Files alone leaves out hidden files; with Hidden, a leftover whose name starts with a
    // dot is counted too.
    EXPECT_EQ(QDir(plan.folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file is left";

    // A folder that cannot be made (a file stands in its place).
    TAutoBackupPlan blocked = plan;
    writeFile(dir.filePath("notafolder"), "x");
    // A path below a regular file cannot be created by any user, so this does not depend on
    // permissions.
    blocked.folder = dir.filePath("notafolder/Backup");
    blocked.archive = blocked.folder + "/Bak_auto_20240315.ZIP";
    const TAutoBackupResult noFolder = RunAutoBackup(blocked);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.message.startsWith(QStringLiteral("백업 폴더를 만들 수 없어")));

    TAutoBackupPlan missing = plan;
    missing.source = dir.filePath("gone.fdb");
    EXPECT_FALSE(RunAutoBackup(missing).ok);
    EXPECT_EQ(readAll(plan.archive), QByteArray("the archive of this morning"));
}

TEST(AutoBackup, PruningDeletesOnlyTheOldestOwnArchives)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    QStringList days;
    for (int d = 1; d <= 9; ++d) {
        const QString day = QDate(2024, 3, d).toString("yyyyMMdd");
        days << day;
        writeFile(f + "/Bak_auto_" + day + ".ZIP", "zip");
        writeFile(f + "/Bak_auto_" + day + ".DLL", "zip");
    }
    // Not ours: a user's file that only looks alike, a link, a folder.
    writeFile(f + "/my_auto_notes.ZIP", "mine");
    // The names of 1999 and 1998 are older than those of 2024, so a prune that counted them would
    // pick them first.
    writeFile(f + "/elsewhere/Bak_auto_19990101.ZIP", "far");
    QFile::link(f + "/elsewhere/Bak_auto_19990101.ZIP", f + "/Bak_auto_19990101.ZIP");
    QDir(f).mkdir("Bak_auto_19980101.ZIP");

    EXPECT_TRUE(PruneAutoBackups(f, 0).isEmpty()) << "0 keeps every archive";
    // Nine days are present and seven stay, so 1 and 2 March go, each with its .ZIP and .DLL: four
    // deletions.
    const QStringList deleted = PruneAutoBackups(f, 7);
    EXPECT_EQ(deleted.size(), 4) << deleted.join(", ").toStdString();
    for (const QString &day : days.mid(0, 2)) {
        EXPECT_FALSE(QFile::exists(f + "/Bak_auto_" + day + ".ZIP"));
        EXPECT_FALSE(QFile::exists(f + "/Bak_auto_" + day + ".DLL"));
    }
    for (const QString &day : days.mid(2)) {
        EXPECT_TRUE(QFile::exists(f + "/Bak_auto_" + day + ".ZIP"));
    }
    EXPECT_TRUE(QFile::exists(f + "/my_auto_notes.ZIP"));
    // QFile::exists follows a link to its target, so isSymLink is what shows that the link itself
    // is still there.
    EXPECT_TRUE(QFileInfo(f + "/Bak_auto_19990101.ZIP").isSymLink());
    EXPECT_TRUE(QFile::exists(f + "/elsewhere/Bak_auto_19990101.ZIP"));
    EXPECT_TRUE(QFileInfo(f + "/Bak_auto_19980101.ZIP").isDir());
}

TEST(AutoBackup, TheProgressWindowRunsTheBackupAndTellsAFailure)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("addrdb.fdb"), QByteArray(300000, 'a'));
    TAutoBackupPlan plan;
    plan.source = dir.filePath("addrdb.fdb");
    plan.folder = dir.filePath("Backup");
    plan.archive = plan.folder + "/Bak_auto_20240315.ZIP";
    plan.twin = plan.folder + "/Bak_auto_20240315.DLL";
    {
        TfrmAutoBackup form(plan, QColor(0x33, 0x99, 0xee));
        form.setStartDelay(0);
        QStringList told;
        // Collects what the form tells the user, so the text can be compared and nothing waits for
        // an answer.
        form.setInform([&](const QString &t) { told << t; });
        EXPECT_EQ(form.progressLine(), QStringLiteral("[...]"));
        // Nobody presses anything here: exec() returns because the form ends by itself once the
        // backup is done.
        form.exec();
        EXPECT_TRUE(form.finished());
        EXPECT_TRUE(form.result().ok);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(unpack(plan.archive).size(), 1);
        if (!qEnvironmentVariableIsEmpty("VUDOVOR_SHOT_DIR")) {
            form.grab().save(qEnvironmentVariable("VUDOVOR_SHOT_DIR") + "/autobackup.png");
        }
    }
    // Another program has the database open, or that cannot be told.
    const struct {
        // What the attachment check returns: 1 is one other connection, -1 a count that could not
        // be made. Both refuse the backup, with different messages.
        int others;
        const char16_t *message;
    } refusals[] = {{1, u"다른 프로그램이 데이터베이스를 사용하고 있어"}, {-1, u"데이터베이스를 확인할 수 없어"}};
    const QByteArray good = readAll(plan.archive);
    for (const auto &r : refusals) {
        TfrmAutoBackup form(plan, QColor(), [&r] { return r.others; });
        form.setStartDelay(0);
        QStringList told;
        form.setInform([&](const QString &t) { told << t; });
        form.exec();
        EXPECT_FALSE(form.result().ok);
        // Stops here when nothing was told, because told[0] below would read past an empty list.
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], form.result().message);
        EXPECT_TRUE(told[0].startsWith(QString::fromUtf16(r.message))) << told[0].toStdString();
        EXPECT_EQ(readAll(plan.archive), good);
    }
}

} // namespace
