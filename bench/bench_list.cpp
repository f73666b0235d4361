// The customer list beside the bare query on the same database in the same
// run: the list opening and painting its first screen, scrolling ten screens
// without loading the rest, the index tabs (a range and a prefix on the name
// index), the quick search by phone and a detailed search with a LIKE
// condition; and the memory the open list holds. Usage:
//   vudovor_bench_list [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]

#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unCustomerList.h"
#include "unListdata.h"
#include "unSeekCondition.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

std::unique_ptr<BareFb> s_bare;

namespace
{

QTextStream out(stdout);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeIt(int runs, const std::function<void(int)> &body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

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

void row(const QString &what, double product, double bare, double bound)
{
    const double ratio = bare > 0 ? product / bare : 0;
    out << QStringLiteral("  %1 %2 ms   bare %3 ms   ratio %4 (at most %5) %6\n")
               .arg(what, -36)
               .arg(product, 9, 'f', 3)
               .arg(bare, 9, 'f', 3)
               .arg(ratio, 5, 'f', 2)
               .arg(bound, 0, 'f', 1)
               .arg(ratio <= bound ? QStringLiteral("ok") : QStringLiteral("SLOW"));
    out.flush();
}

QList<QByteArray> bytesOf(const QVariantList &params)
{
    QList<QByteArray> out;
    for (const QVariant &v : params) {
        out << (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : cp949::encode(v.toString()));
    }
    return out;
}

constexpr int kScreen = 100;

// The product's listing (statement, open, first block) beside the bare fetch
// of the same statement's first block.
void compare(
    const QString &what, TCustomerList &list, const std::function<void(int)> &run, double bound, int runs = 7)
{
    run(0); // warm: the statement the bare query repeats
    const TListStatement st = list.lastStatement();
    const double product = timeIt(runs, run);
    const QByteArray sql = cp949::encode(st.sql);
    const QList<QByteArray> params = bytesOf(st.params);
    const double bareMs = timeIt(runs, [&](int) { s_bare->fetch(sql, params, kScreen); });
    row(what, product, bareMs, bound);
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
    compare(
        QStringLiteral("list opens, first screen"), list, [&](int) { list.RunQuery(SqlCondition {}); }, 2.0);

    // The window: opening and painting the first screen.
    QTemporaryDir root;
    TListFormEnv env;
    env.ctx = { dbh, user, true };
    env.userInfo.ask_recordcount = 0;
    env.settings.programFolder = root.path() + QLatin1Char('/');
    env.showRecordCount = [](QAbstractItemModel *, const QString &, int) {};
    const double painted = timeIt(5, [&](int) {
        TfrmListdata form(env);
        form.resize(1280, 800);
        form.show();
        form.grid()->viewport()->grab();
        form.close();
    });
    out << QStringLiteral("  window opens and paints its first screen %1 ms (at most 100) %2\n")
               .arg(painted, 0, 'f', 1)
               .arg(painted <= 100 ? QStringLiteral("ok") : QStringLiteral("SLOW"));

    // Ten screens of scrolling fetch ten blocks, not the rest.
    list.RunQuery(SqlCondition {});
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
    compare(
        QStringLiteral("index tab K (name prefix)"), list,
        [&](int) { list.SelectIndexTab(16 + ('K' - 'A'), QStringLiteral("NAME")); }, 2.0);
    const QString phone = BenchPhone(data.customers / 2);
    compare(
        QStringLiteral("quick search by phone"), list,
        [&](int) {
            TQuickSearchInput in;
            in.tel = phone;
            list.RunQuickSearch(in);
        },
        2.0, 3);
    TSeekInput seek;
    seek.name = BenchName(data.customers / 3).right(2);
    TSeekResult found = BuildSeekCondition(seek, {});
    compare(
        QStringLiteral("detailed search, NAME LIKE"), list,
        [&](int) { list.RunQuery(found.where, std::nullopt, 0, true); }, 1.5, 3);
    s_bare.reset();
    dbh.detach();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QStringList sizes { QStringLiteral("100000"), QStringLiteral("1000000") };
    QStringList targets { QStringLiteral("embedded"), QStringLiteral("server") };
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        }
    }
    QDir().mkpath(folder);
    const QString pwFile = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_PASSWORD_FILE", QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw"));
    QFile pw(pwFile);
    const QString serverPassword
        = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
    const QString serverData = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_DATA", QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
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
            }
        }
    }
    return 0;
}
