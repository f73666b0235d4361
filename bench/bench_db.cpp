// The database layer beside the bare query on the same database, interleaved
// call by call (benchtiming.h): the list model's first screen, the layer's
// kept statement over the five phone columns and one month of calls newest
// first; and the memory the list model holds. The product's own functions
// are measured by vudovor_bench_call and vudovor_bench_list. Usage:
//   vudovor_bench_db [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]
//                    [--server-folder DIR]
// The server target needs VUDOVOR_FB_SERVER_PASSWORD_FILE (or the default
// ~/.cache/vudovor/fbserver.pw) and a data folder the server can write.

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbCursorTableModel.h"
#include "dbEnvironment.h"
#include "unCodepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs each requested size against each requested target and hands measure a database location and
// password. measure makes sure the database exists, opens one bare connection and one through
// db::Database, and gives TimePairs a matching closure for each side; PrintPair writes the figures
// beside a target. Work that should not count, such as preparing the bare lookup, is done ahead of
// the closures. A pair that fails prints its error and the next one still runs.
QTextStream out(stdout);

// Returns the number after a label in /proc/self/status, in kB, or -1 when the file cannot be
// opened or no line starts with the label. The colon belongs in the argument: for "VmRSS:" the
// line "VmRSS:  51200 kB" loses six characters, is trimmed to "51200 kB" and gives 51200.
long residentKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

const QString kListSql = QStringLiteral(
    "SELECT SELEC, NAME, OFFICE, HPHONE, TEL1, TEL2, DDNAME, WDATE, OID FROM ADDR ORDER BY NAME, OID");
const QString kLookupSql = QStringLiteral(
    "SELECT OID, NAME, OFFICE FROM ADDR WHERE HPHONE = ? OR TEL1 = ? OR TEL2 = ? OR TEL3 = ? OR FAX2 = ?");
// The range is half open: the second bound is the first day of the next month, so calls late on
// the last day still count. FIRST 100 equals the block size set for the model and the row cap of
// the bare fetch.
const QString kMonthSql = QStringLiteral(
    "SELECT FIRST 100 OID, CSTIME, TELNO, NAME, STATE, CTIMES FROM CTI WHERE CSTIME >= ? AND CSTIME < ? "
    "ORDER BY CSTIME DESC");

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers, %3 calls\n").arg(label).arg(data.customers).arg(data.calls);
    EnsureBenchDatabase(data);

    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
    db::Database dbh;
    dbh.attach({.database = data.database, .password = data.password});

    out << "  plan list:   " << bare.plan(cp949::encode(kListSql)) << "\n";
    out << "  plan lookup: " << bare.plan(cp949::encode(kLookupSql)) << "\n";
    out << "  plan month:  " << bare.plan(cp949::encode(kMonthSql)) << "\n";

    // The list's first screen: the model opens the query and fetches a
    // block; opening a list prepares its statement, and so does the bare side.
    const long rssBefore = residentKb("VmRSS:");
    PrintPair(out, QStringLiteral("list sorted by name, first 100"),
        TimePairs(5, 10,
            [&](int) {
                db::CursorTableModel model;
                model.setBlockSize(100);
                model.setQuery(dbh, kListSql);
            },
            [&](int) { bare.fetch(cp949::encode(kListSql), {}, 100); }),
        1.2);

    {
        // This model keeps its default block size. The "before" figure was read ahead of the timed
        // pairs, so the growth up to "open" also includes what those pairs left in the process.
        db::CursorTableModel model;
        model.setQuery(dbh, kListSql);
        const long afterOpen = residentKb("VmRSS:");
        for (int screen = 0; screen < 10 && model.canFetchMore(); ++screen) {
            model.fetchMore();
        }
        // VmHWM is the peak since the process started, so in a run over several sizes and targets
        // it can stem from an earlier one.
        out << QStringLiteral("  list model rows %1; resident %2 MB before, %3 MB open, %4 MB after ten blocks, peak %5 MB\n")
                   .arg(model.rowCount())
                   .arg(rssBefore / 1024.0, 0, 'f', 1)
                   .arg(afterOpen / 1024.0, 0, 'f', 1)
                   .arg(residentKb("VmRSS:") / 1024.0, 0, 'f', 1)
                   .arg(residentKb("VmHWM:") / 1024.0, 0, 'f', 1);
    }

    // The layer's kept statement in the connection's read transaction (what
    // the hot paths use) against the bare statement prepared once.
    const auto number = [&](int i) { return BenchPhone((qint64(i) * 7919) % data.customers); };
    const int bareLookup = bare.prepare(cp949::encode(kLookupSql));
    PrintPair(out, QStringLiteral("five-column lookup, kept statement"),
        TimePairs(5, 400,
            [&](int i) {
                // The step of 7919 scatters successive calls over the table: with 100,000
                // customers, i = 13 gives 102,947 % 100,000 = 2,947. The bare closure derives the
                // same number from the same i.
                const QString n = number(i);
                db::Cursor c = dbh.lookup(kLookupSql, {n, n, n, n, n});
                // The empty body drains the cursor, so fetching the matches is part of the time,
                // as it is in the bare run.
                while (c.next()) {
                }
            },
            [&](int i) {
                const QByteArray n = cp949::encode(number(i));
                bare.run(bareLookup, {n, n, n, n, n}, 1000);
            }),
        1.5);

    // Cycles through the months of 2025: i = 11 gives 2025-12-01 and 2026-01-01, and i = 12 is
    // January again.
    const auto month = [](int i) {
        const QDate from(2025, 1 + i % 12, 1);
        return std::pair{from.toString(QStringLiteral("yyyy-MM-dd")),
                         from.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"))};
    };
    PrintPair(out, QStringLiteral("calls of one month, newest first"),
        TimePairs(5, 12,
            [&](int i) {
                const auto [from, to] = month(i);
                db::CursorTableModel model;
                model.setBlockSize(100);
                model.setQuery(dbh, kMonthSql, {from, to});
            },
            [&](int i) {
                const auto [from, to] = month(i);
                bare.fetch(cp949::encode(kMonthSql), {from.toLatin1(), to.toLatin1()}, 100);
            }),
        1.2);
    // The models and cursors above were local to closures and blocks, so none is left using the
    // connection when it is detached.
    dbh.detach();
}

} // namespace

int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QCoreApplication app(argc, argv);
    QStringList sizes{QStringLiteral("100000"), QStringLiteral("1000000")};
    QStringList targets{QStringLiteral("embedded"), QStringLiteral("server")};
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    QString serverData = qEnvironmentVariable("VUDOVOR_FB_SERVER_DATA",
                                              QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
    const QStringList args = app.arguments();
    // Arguments are read as pairs of option and value. An unknown option is skipped with its
    // value, and a last option without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--server-folder")) {
            serverData = args[i + 1];
        }
    }
    // Only the local folder is created; the server folder is a path on the server's side and goes
    // unchanged into the connection string.
    QDir().mkpath(folder);
    const QString pwFile = qEnvironmentVariable("VUDOVOR_FB_SERVER_PASSWORD_FILE",
                                                QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw"));
    QFile pw(pwFile);
    // trimmed drops the newline a password file usually ends with. An unreadable file gives an
    // empty password, which skips the server target below.
    const QString serverPassword = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
    for (const QString &size : sizes) {
        const qint64 n = size.toLongLong();
        for (const QString &target : targets) {
            BenchData data;
            data.customers = n;
            data.calls = n;
            if (target == QLatin1String("server")) {
                if (serverPassword.isEmpty()) {
                    out << "server: no password file, skipped\n";
                    continue;
                }
                data.database = QStringLiteral("127.0.0.1/3050:%1/bench_%2.fdb").arg(serverData).arg(n);
                data.password = serverPassword;
            } else {
                data.database = QStringLiteral("%1/bench_%2.fdb").arg(folder).arg(n);
            }
            try {
                measure(data, target);
            } catch (const db::Error &e) {
                out << target << ": " << e.message() << "\n";
            } catch (const std::exception &e) {
                out << target << ": " << e.what() << "\n";
            }
        }
    }
    return 0;
}
