// The customer list beside the bare query on the same database, interleaved
// call by call (benchtiming.h): the list's first screen, a caller shown by
// key, the phone quick search with a whole number and with a fragment (the
// worker), the window opening and painting, scrolling ten screens without
// loading the rest, the index tabs and a detailed search with a LIKE
// condition; and the memory the open list holds. Usage:
//   vudovor_bench_list [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]
//                      [--server-folder DIR]

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"
#include "unDbFunctions.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unCustomerList.h"
#include "unListdata.h"
#include "unSeekCondition.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

// Drives the customer list and its window, and sets most of the list's actions beside a bare fetch
// of one screen. Usually an action runs once untimed, its statement is read back with
// lastStatement, and the bare side repeats that text while TimePairs measures both. s_bare is the
// bare connection shared by measure and compare: measure opens it for each size and target and
// drops it at the end, so compare works only in between. Window painting and scrolling have no
// bare counterpart and are timed alone.
std::unique_ptr<BareFb> s_bare;

namespace
{

QTextStream out(stdout);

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

// Turns the list's parameters into the bytes the bare connection binds: byte arrays pass
// untouched, everything else becomes text and is encoded as CP949. The local out hides the stream
// of that name.
QList<QByteArray> bytesOf(const QVariantList &params)
{
    QList<QByteArray> out;
    for (const QVariant &v : params) {
        out << (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : cp949::encode(v.toString()));
    }
    return out;
}

// Serves as the list's block size and as the row cap of the bare fetches; the two have to agree,
// or the sides would load different amounts.
constexpr int kScreen = 100;

// The product's listing (statement, open, first block) beside the bare fetch
// of the same statement's first block, interleaved call by call.
void compare(const QString &what, TCustomerList &list, const std::function<void(int)> &run, double target,
    int calls = 5, int repetitions = 5)
{
    run(0); // warm: the statement the bare query repeats
    // Taken once from the warm run and encoded outside the timing. So run has to issue the same
    // statement with the same parameters at every call, or the bare side would repeat a different
    // query.
    const TListStatement st = list.lastStatement();
    const QByteArray sql = cp949::encode(st.sql);
    const QList<QByteArray> params = bytesOf(st.params);
    // TimePairs takes the repetitions first, while compare's own parameters put calls first: the
    // detailed search below passes 1, 3 for one call in each of three repetitions.
    PrintPair(out, what, TimePairs(repetitions, calls, run, [&](int) { s_bare->fetch(sql, params, kScreen); }),
        target);
}

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    EnsureBenchDatabase(data);
    s_bare = std::make_unique<BareFb>(data.database, QStringLiteral("SYSDBA"), data.password);
    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });

    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    TCustomerListSettings settings;
    settings.askRecordCount = false;
    TNewCustomerCarry carry;
    TCustomerList list(TDbContext { dbh, user, true }, settings, carry);
    list.rows().setBlockSize(kScreen);

    const long rssBefore = residentKb("VmRSS:");
    out << "  plan list:  " << s_bare->plan(cp949::encode(QStringLiteral(
                                   "SELECT ADDR.*, ADDR.JUMINNO AS JUMINMASK FROM ADDR ORDER BY NAME")))
        << "\n";
    compare(QStringLiteral("list opens, first screen"), list, [&](int) { list.RunQuery(SqlCondition {}); }, 1.2);

    // A caller shown by key, whatever the list's order; bare: a select by the key.
    const QDateTime base(QDate(2025, 1, 1), QTime(9, 0));
    // Rebuilds a customer's key from his number, one second of registration time per customer. For
    // 100,000 customers, i = 13 gives c = 2,947, so the time is 09:49:07 and the second part
    // 2,947. The rule has to stay in step with the generator, or the key finds no row.
    auto oidOf = [&](int i) {
        const qint64 c = (qint64(i) * 7919) % data.customers;
        return FormatOid(base.addSecs(c), c % 1000000);
    };
    // Run once untimed so that lastStatement holds the select by key; the bare side then reuses
    // its text and changes only the bound key.
    list.ShowCustomerByOid(oidOf(0));
    const QByteArray byKey = cp949::encode(list.lastStatement().sql);
    out << "  plan by key: " << s_bare->plan(byKey) << "\n";
    PrintPair(out, QStringLiteral("a caller shown by key (ShowCustomerByOid)"),
        TimePairs(5, 40, [&](int i) { list.ShowCustomerByOid(oidOf(i)); },
            [&](int i) { s_bare->fetch(byKey, { cp949::encode(oidOf(i)) }, kScreen); }),
        2.0);

    // The phone quick search: a whole number through the indexes, against
    // the bare exact lookup over the five columns.
    auto phoneOf = [&](int i) { return BenchPhone((qint64(i) * 7919 + 17) % data.customers); };
    const QByteArray exact = QByteArrayLiteral(
        "SELECT * FROM ADDR WHERE HPHONE = ? OR TEL1 = ? OR TEL2 = ? OR TEL3 = ? OR FAX2 = ?");
    {
        TQuickSearchInput in;
        in.tel = phoneOf(0).remove(QLatin1Char('-'));
        list.RunQuickSearch(in);
        out << "  plan whole number: " << s_bare->plan(cp949::encode(list.lastStatement().sql)) << "\n";
    }
    PrintPair(out, QStringLiteral("quick search, a whole number"),
        TimePairs(5, 40,
            [&](int i) {
                TQuickSearchInput in;
                in.tel = phoneOf(i).remove(QLatin1Char('-'));
                list.RunQuickSearch(in);
            },
            [&](int i) {
                const QByteArray p = phoneOf(i).toLatin1();
                s_bare->fetch(exact, { p, p, p, p, p }, kScreen);
            }),
        2.0);

    // A fragment: off the interface thread until its first screen shows;
    // bare: the same statement's first screen.
    list.setBackgroundSearch(true);
    // With background search on, RunQuickSearch can return before the rows are there. The loop
    // handles events until the search ends, so the whole wait is timed. i = 13 searches for
    // 1013-3.
    auto fragmentSearch = [&](int i) {
        TQuickSearchInput in;
        in.tel = QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i % 10);
        list.RunQuickSearch(in);
        while (list.isSearching()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    fragmentSearch(0);
    const QByteArray fragmentSql = cp949::encode(list.lastStatement().sql);
    out << "  plan fragment: " << s_bare->plan(fragmentSql) << "\n";
    PrintPair(out, QStringLiteral("quick search, a fragment (worker)"),
        TimePairs(3, 1, fragmentSearch,
            [&](int i) {
                // For i = 13 the first arg turns %%1-%2% into %1013-%2%. Qt now sees the markers
                // 10 and 2 and replaces the lowest, so the second arg gives %1013-3%, and the
                // outer percent signs remain as LIKE wildcards.
                const QByteArray p = cp949::encode(QStringLiteral("%%1-%2%").arg(1000 + i % 9000).arg(i % 10));
                s_bare->fetch(fragmentSql, { p, p, p, p, p }, kScreen);
            }),
        1.2);
    // The comparisons below do not wait for a worker, so a search still in the background would be
    // timed too short.
    list.setBackgroundSearch(false);

    // The window: opening and painting the first screen.
    QTemporaryDir root;
    TListFormEnv env;
    env.ctx = { dbh, user, true };
    env.userInfo.ask_recordcount = 0;
    env.settings.programFolder = root.path() + QLatin1Char('/');
    env.showRecordCount = [](QAbstractItemModel *, const QString &, int) {};
    std::vector<double> paints;
    for (int i = 0; i < 5; ++i) {
        paints.push_back(BenchTime([&] {
            TfrmListdata form(env);
            form.resize(1280, 800);
            form.show();
            // show alone leaves the painting to later events; grab renders the grid into a pixmap
            // at once, so the first screen is drawn within the timed span.
            form.grid()->viewport()->grab();
            form.close();
        }));
    }
    const double painted = BenchMedian(paints);
    out << QStringLiteral("  window opens and paints its first screen %1 ms (at most 100) %2\n")
               .arg(painted, 0, 'f', 1)
               .arg(painted <= 100 ? QStringLiteral("ok") : QStringLiteral("SLOW"));

    // Ten screens of scrolling fetch ten blocks, not the rest.
    list.RunQuery(SqlCondition {});
    // The clock starts after the query has run, so it covers only the further blocks: ten of 100
    // rows on top of the first make 1,100 in a large enough table.
    QElapsedTimer t;
    t.start();
    for (int screen = 0; screen < 10 && list.rows().canFetchMore(); ++screen) {
        list.rows().fetchMore();
    }
    out << QStringLiteral(
        "  ten screens scrolled: %1 rows fetched in %2 ms; resident %3 MB before, %4 MB now, peak %5 MB\n")
               .arg(list.rows().rowCount())
               .arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 1)
               .arg(rssBefore / 1024.0, 0, 'f', 1)
               .arg(residentKb("VmRSS:") / 1024.0, 0, 'f', 1)
               .arg(residentKb("VmHWM:") / 1024.0, 0, 'f', 1);

    compare(
        QStringLiteral("index tab ㄴ (name range)"), list,
        [&](int) { list.SelectIndexTab(3, QStringLiteral("NAME")); }, 2.0);
    // The Latin tabs count from 16 for A, so K is 16 + 10 = 26.
    compare(
        QStringLiteral("index tab K (name prefix)"), list,
        [&](int) { list.SelectIndexTab(16 + ('K' - 'A'), QStringLiteral("NAME")); }, 2.0);
    TSeekInput seek;
    // The search text is the end of a generated name, taken a third of the way through the
    // customers: number 33,333 of 100,000.
    seek.name = BenchName(data.customers / 3).right(2);
    TSeekResult found = BuildSeekCondition(seek, {});
    compare(
        QStringLiteral("detailed search, NAME LIKE"), list,
        [&](int) { list.RunQuery(found.where, std::nullopt, 0, true); }, 1.5, 1, 3);
    // s_bare is global, so without the reset its connection would stay open after measure returns.
    s_bare.reset();
    dbh.detach();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is built, since Qt picks its platform plugin there;
    // offscreen lets the window be painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QStringList sizes { QStringLiteral("100000"), QStringLiteral("1000000") };
    QStringList targets { QStringLiteral("embedded"), QStringLiteral("server") };
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    QString serverData = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_DATA", QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
    const QStringList args = app.arguments();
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
    QDir().mkpath(folder);
    const QString pwFile = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_PASSWORD_FILE", QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw"));
    QFile pw(pwFile);
    const QString serverPassword
        = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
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
            // A database error ends this size and target alone. The s_bare it may leave behind is
            // replaced when the next measure opens its own.
            try {
                measure(data, target);
            } catch (const db::Error &e) {
                out << target << ": " << e.message() << "\n";
            }
        }
    }
    return 0;
}
