// The automatic backup of a generated customer database (packing, reading
// back, the twin) beside `zip -6` of the same file: time and peak memory of
// each. The backup streams, so its memory stays flat whatever the file size.
// Usage: vudovor_bench_backup [--sizes 100000,1000000]

#include "benchdata.h"
#include "unAutoBackup.h"

#include "dbEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

// For each size, makes sure the database exists, times one backup of it and then one run of zip on
// the same file. It runs for the embedded target alone, since the size is read from the database
// path as a local file.
int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QCoreApplication app(argc, argv);
    QStringList sizes = {QStringLiteral("100000"), QStringLiteral("1000000")};
    const QStringList args = app.arguments();
    // Stopping one short of the end means a trailing --sizes without a value is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        }
    }
    const QString folder = QStringLiteral("/tmp/vudovor-bench");
    QTextStream out(stdout);
    return RunBenchTargets(sizes, {QStringLiteral("embedded")}, folder, [&](const BenchData &data, const QString &) {
        EnsureBenchDatabase(data);
        const qint64 bytes = QFileInfo(data.database).size();
        const QString target = folder + QStringLiteral("/backup");
        // Clears the archive, twin and zip file of the previous size, which use the same names.
        QDir(target).removeRecursively();
        TAutoBackupPlan plan;
        plan.source = data.database;
        plan.folder = target;
        plan.archive = target + QStringLiteral("/Bak_auto_20240315.ZIP");
        plan.twin = target + QStringLiteral("/Bak_auto_20240315.DLL");
        plan.keep = 7;

        const long rssBefore = BenchResidentKb("VmRSS:");
        // VmHWM is the highest resident size the process has reached, so the backup's share is how
        // far it rises: 50000 kB before and 58000 kB after prints +8000. A run that stays below an
        // earlier peak prints +0.
        const long hwmBefore = BenchResidentKb("VmHWM:");
        QElapsedTimer t;
        t.start();
        const TAutoBackupResult r = RunAutoBackup(plan);
        const double backupMs = double(t.nsecsElapsed()) / 1e6;
        const long hwmAfter = BenchResidentKb("VmHWM:");

        const QString zipOut = target + QStringLiteral("/plain.zip");
        t.restart();
        QProcess zip;
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-6"), QStringLiteral("-j"), zipOut,
                                          data.database});
        // -1 waits without a limit; the default of 30 seconds could end the wait before a large
        // file is packed.
        zip.waitForFinished(-1);
        const double zipMs = double(t.nsecsElapsed()) / 1e6;
        struct rusage children = {};
        // Covers children that have ended and been waited for, so it must follow
        // waitForFinished(). ru_maxrss is the largest single child so far, in kB on Linux.
        getrusage(RUSAGE_CHILDREN, &children);

        out << data.customers << " customers, " << bytes / (1024 * 1024) << " MiB: backup "
            << (r.ok ? QString() : QStringLiteral("FAILED ") + r.message) << qint64(backupMs) << " ms (pack, read back, twin), archive "
            << QFileInfo(plan.archive).size() / (1024 * 1024) << " MiB, peak memory +"
            << std::max(0L, hwmAfter - std::max(hwmBefore, rssBefore)) << " kB over " << rssBefore
            << " kB; zip -6 " << qint64(zipMs) << " ms, " << QFileInfo(zipOut).size() / (1024 * 1024)
            << " MiB, peak " << children.ru_maxrss << " kB\n";
        out.flush();
    });
}
