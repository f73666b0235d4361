// The call log and the call statistics beside the bare queries on the same
// database in the same run: a one-week search showing its first screen, the
// window opening and painting, scrolling the week to its end with the memory
// it holds, and every statistics grouping beside a bare GROUP BY over the same
// month. Usage:
//   vudovor_bench_calllog [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]
// (the size is the number of call rows; customers are a tenth of it)

#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unCtiLog.h"
#include "unCtiLogQuery.h"
#include "unCtiLogStore.h"
#include "unCtiStatistics.h"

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

namespace
{

QTextStream out(stdout);
std::unique_ptr<BareFb> s_bare;
constexpr int kScreen = 100;

double timeIt(int runs, const std::function<void()> &body)
{
    return BenchTimeIt(runs, [&](int) { body(); });
}

void row(const QString &what, double product, double bare, double bound)
{
    const double ratio = bare > 0 ? product / bare : 0;
    out << QStringLiteral("  %1 %2 ms   bare %3 ms   ratio %4 (at most %5) %6\n")
               .arg(what, -40)
               .arg(product, 9, 'f', 3)
               .arg(bare, 9, 'f', 3)
               .arg(ratio, 5, 'f', 2)
               .arg(bound, 0, 'f', 1)
               .arg(ratio <= bound ? QStringLiteral("ok") : QStringLiteral("SLOW"));
    out.flush();
}

QList<QByteArray> bytesOf(const QVariantList &params)
{
    QList<QByteArray> list;
    for (const QVariant &v : params) {
        list << cp949::encode(v.toString());
    }
    return list;
}

// The product's call and the bare statement run in turns, so a load on the
// machine weighs on both alike; the medians of each side.
void compare(const QString &what, const std::function<void()> &product, const QString &sql, const QVariantList &params,
    int rows, int runs, double bound)
{
    const QByteArray text = cp949::encode(sql);
    const QList<QByteArray> values = bytesOf(params);
    product();
    s_bare->fetch(text, values, rows);
    std::vector<double> mine, bare;
    for (int i = 0; i < runs; ++i) {
        mine.push_back(timeIt(1, product));
        bare.push_back(timeIt(1, [&] { s_bare->fetch(text, values, rows); }));
    }
    std::sort(mine.begin(), mine.end());
    std::sort(bare.begin(), bare.end());
    row(what, mine[mine.size() / 2], bare[bare.size() / 2], bound);
}

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 calls\n").arg(label).arg(data.calls);
    EnsureBenchDatabase(data);
    s_bare = std::make_unique<BareFb>(data.database, QStringLiteral("SYSDBA"), data.password);
    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;

    // The generator lays the calls 31 seconds apart from 2025-01-01: the last
    // week and the last month of them.
    const QDateTime last = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs((data.calls - 1) * 31);
    const QDate today = last.date();
    TCtiLogSearch week;
    week.start = QDateTime(today.addDays(-7), QTime(0, 0));
    week.end = QDateTime(today, QTime(23, 59, 59));
    week.subal = QStringLiteral("전체");
    const SqlCondition weekCond = BuildLogConditions(week, {});
    const TSqlText q = LogSelect(weekCond, user, true);

    TCtiLogRows rows;
    rows.setBlockSize(kScreen);
    compare(QStringLiteral("one-week search, first screen"), [&] { rows.setQuery(dbh, q.sql, q.params); }, q.sql, q.params,
        kScreen, 9, 2.0);

    QTemporaryDir root;
    TCallLogEnv env;
    env.ctx = { dbh, user, true };
    env.userInfo.ask_recordcount = 0;
    env.settings.programFolder = root.path() + QLatin1Char('/');
    env.settings.clock = [last] { return last; };
    const double painted = timeIt(5, [&] {
        TfrmCtiLog form(env);
        form.resize(1280, 800);
        form.show();
        form.grid()->viewport()->grab();
        form.close();
    });
    out << QStringLiteral("  window opens and paints its first screen %1 ms (at most 100) %2\n")
               .arg(painted, 0, 'f', 1)
               .arg(painted <= 100 ? QStringLiteral("ok") : QStringLiteral("SLOW"));

    rows.setQuery(dbh, q.sql, q.params);
    const long before = BenchResidentKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    long midway = -1;
    int blocks = 0;
    while (rows.canFetchMore()) {
        rows.fetchMore();
        if (++blocks == 20) {
            midway = BenchResidentKb("VmRSS:");
        }
    }
    out << QStringLiteral("  the week scrolled to its end: %1 rows in %2 ms; resident %3 MB before, %4 MB after 20 "
                          "screens, %5 MB at the end\n")
               .arg(rows.rowCount())
               .arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 1)
               .arg(before / 1024.0, 0, 'f', 1)
               .arg(midway / 1024.0, 0, 'f', 1)
               .arg(BenchResidentKb("VmRSS:") / 1024.0, 0, 'f', 1);
    // Back at the top: the first screen, let go on the way down, is read again.
    t.restart();
    for (int r = 0; r < kScreen; ++r) {
        rows.text(r, 1);
    }
    out << QStringLiteral("  back at the top: the first screen read again in %1 ms\n")
               .arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 2);
    rows.clear();

    // Every grouping over the last month beside the bare GROUP BY of the same rows.
    SqlCondition month { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"),
        { QString(today.addMonths(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")),
            QString(today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")) } };
    for (int item = 0; item < StatItems().size(); ++item) {
        const TSqlText s = ItemStatisticsSql(item, month, user);
        const QString bare = QStringLiteral("SELECT ") + QLatin1String(StatItems()[item].expression)
            + QStringLiteral(", COUNT(*) FROM CTI WHERE CSTIME >= ? AND CSTIME <= ? GROUP BY 1");
        compare(QStringLiteral("by item: ") + QString::fromUtf16(StatItems()[item].entry),
            [&] { RunItemStatistics(dbh, item, month, user); }, bare, s.params, 1 << 30, 5, 1.5);
    }
    THmsFilter f;
    f.start = today.addMonths(-1);
    f.end = today;
    const QList<std::tuple<const char *, THmsForm, THmsSplit, const char *>> tables {
        { "team by hour", THmsForm::Agent, THmsSplit::Hour,
            "SELECT SOSOCK, SUBSTRING(CSTIME FROM 12 FOR 2), COUNT(*) FROM CTI WHERE CSTIME >= ? AND CSTIME <= ? GROUP BY 1, 2" },
        { "team by day", THmsForm::Agent, THmsSplit::Day,
            "SELECT SOSOCK, SUBSTRING(CSTIME FROM 9 FOR 2), COUNT(*) FROM CTI WHERE CSTIME >= ? AND CSTIME <= ? GROUP BY 1, 2" },
        { "type by month", THmsForm::State, THmsSplit::Month,
            "SELECT STATE, SUBSTRING(CSTIME FROM 6 FOR 2), COUNT(*) FROM CTI WHERE CSTIME >= ? AND CSTIME <= ? GROUP BY 1, 2" },
        { "talk times by team", THmsForm::Time, THmsSplit::Hour,
            "SELECT SOSOCK, COUNT(*), SUM(DATEDIFF(MINUTE, CAST(CSTIME AS TIMESTAMP), CAST(CETIME AS TIMESTAMP))) FROM CTI "
            "WHERE CSTIME >= ? AND CSTIME <= ? AND CETIME > '1900-01-01 00:00:00' GROUP BY 1" },
    };
    const QVariantList hmsParams { QString(f.start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")),
        QString(f.end.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 24:00:00")) };
    for (const auto &[what, form, split, bare] : tables) {
        compare(QLatin1String(what), [&] { RunHmsStatistics(dbh, form, split, f, user); }, QLatin1String(bare), hmsParams,
            1 << 30, 5, 1.5);
    }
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
    // The size is the number of calls; the customers they are spread over a tenth of it.
    return RunBenchTargets(sizes, targets, folder, [](const BenchData &given, const QString &label) {
        BenchData data = given;
        data.calls = given.customers;
        data.customers = std::max<qint64>(1000, given.customers / 10);
        data.database.replace(QStringLiteral("bench_"), QStringLiteral("bench_calls_"));
        measure(data, label);
    });
}
