// The duplicate finder's value list by name and by mobile number beside the
// bare GROUP BY on the same database, with the engine's default plan (the
// name index walked row by row) and with the sort plan, and the batch field
// change of 100,000 rows beside the bare UPDATE, each write on a fresh copy
// of one prepared file. Usage:
//   vudovor_bench_listtools [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unConvitems.h"
#include "unDupFinder.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QTextStream>

#include <unistd.h>

namespace
{

QTextStream out(stdout);

int fetchAll(db::Database &dbh, const TListStatement &s)
{
    int n = 0;
    db::Cursor c = dbh.select(s.sql, s.params);
    while (c.next()) {
        ++n;
    }
    return n;
}

void duplicateFinder(db::Database &dbh, BareFb &bare, const TOwnerScope &user)
{
    for (const auto column : { TDupSearch::Column::Name, TDupSearch::Column::Mobile }) {
        const QString c = DupColumn(column);
        const TListStatement product = DupValuesStatement(user, { column, true, {}, {}, {}, true });
        const QByteArray defaultPlan = cp949::encode(
            QStringLiteral("SELECT %1 item, COUNT(*) cnt FROM ADDR GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY 2 DESC")
                .arg(c));
        const QByteArray sortPlan = cp949::encode(QStringLiteral(
            "SELECT %1 item, COUNT(*) cnt FROM ADDR GROUP BY %1 HAVING COUNT(*) > 1 PLAN (ADDR NATURAL) "
            "ORDER BY 2 DESC")
                                                      .arg(c));
        out << "  plans: product " << bare.plan(cp949::encode(product.sql)).simplified() << "\n"
            << "         default " << bare.plan(defaultPlan).simplified() << "\n";
        int values = 0;
        const PairFigures best = TimePairs(3, 3, [&](int) { values = fetchAll(dbh, product); },
            [&](int) { bare.fetch(sortPlan, {}, 1 << 30); });
        const PairFigures plain = TimePairs(1, 3, [&](int) { values = fetchAll(dbh, product); },
            [&](int) { bare.fetch(defaultPlan, {}, 1 << 30); });
        out << QStringLiteral("  duplicate values by %1: %2 ms   bare sort plan %3 ms   ratio %4 (%5..%6, at most "
                              "1.5)   bare default plan %7 ms   (%8 values)\n")
                   .arg(DupTitle(column))
                   .arg(best.product, 0, 'f', 1)
                   .arg(best.bare, 0, 'f', 1)
                   .arg(best.ratio(), 0, 'f', 2)
                   .arg(best.ratioLow, 0, 'f', 2)
                   .arg(best.ratioHigh, 0, 'f', 2)
                   .arg(plain.bare, 0, 'f', 1)
                   .arg(values);
        out.flush();
    }
}

// The file behind a connection text ("host/port:/path" or a path).
QString fileOf(const QString &database)
{
    const qsizetype colon = database.indexOf(QStringLiteral(":/"));
    return colon < 0 ? database : database.mid(colon + 1);
}

QString withFile(const QString &database, const QString &file)
{
    const qsizetype colon = database.indexOf(QStringLiteral(":/"));
    return colon < 0 ? file : database.left(colon + 1) + file;
}

// A byte copy of the file, on the disk before it returns, writable by the
// server's own user.
void copyDatabase(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("cannot copy %1 to %2").arg(from, to));
    }
    QFile f(to);
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
        | QFile::ReadOther | QFile::WriteOther);
    if (f.open(QIODevice::ReadWrite)) {
        ::fsync(f.handle());
    }
}

db::Database attachTo(const QString &database, const QString &password)
{
    db::Database dbh;
    db::ConnectParams params;
    params.database = database;
    params.password = password;
    params.callTimeoutMs = 0; // the bare statements are not bounded either
    dbh.attach(params);
    return dbh;
}

// Every timed write starts from its own copy of one prepared file, so no run
// pays for the back versions or the garbage another run left behind.
void batchChange(const BenchData &data, const TOwnerScope &user)
{
    const QString source = fileOf(data.database);
    const QString prepared = QString(source).replace(QStringLiteral(".fdb"), QStringLiteral("-batch.fdb"));
    const QString work = QString(source).replace(QStringLiteral(".fdb"), QStringLiteral("-write.fdb"));
    const qint64 rows = qMin<qint64>(100000, data.customers);
    copyDatabase(source, prepared);
    {
        // 100,000 rows (every row below that size) hold the value the change
        // looks for; a full read then collects the old versions.
        db::Database dbh = attachTo(withFile(data.database, prepared), data.password);
        dbh.execute(QStringLiteral("UPDATE ADDR SET EXTSTR5 = 'bench-a' ORDER BY OID ROWS %1").arg(rows));
        dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE EXTSTR5 > ''"));
        dbh.detach();
    }
    const QString workDb = withFile(data.database, work);
    auto fresh = [&] { copyDatabase(prepared, work); };

    TBatchChangeRequest request { QStringLiteral("EXTSTR5"), QStringLiteral("bench-a"), false,
        QStringLiteral("bench-b"), false, std::nullopt };
    qint64 changed = 0;
    std::vector<double> product, bareMs;
    const auto timeProduct = [&] {
        fresh();
        db::Database dbh = attachTo(workDb, data.password);
        TBatchChangeProgress progress;
        product.push_back(BenchTime([&] { changed = RunBatchChange(dbh, user, request, progress).result.rows; }));
        dbh.detach();
    };
    const auto timeBare = [&] {
        fresh();
        BareFb bare(workDb, QStringLiteral("SYSDBA"), data.password);
        bareMs.push_back(BenchTime([&] {
            bare.insertCommitted("UPDATE ADDR SET EXTSTR5 = CAST(? AS VARCHAR(60)) WHERE EXTSTR5 = CAST(? AS VARCHAR(60))",
                { "bench-b", "bench-a" });
        }));
    };
    for (int run = 0; run < 3; ++run) {
        if (run % 2 == 0) {
            timeProduct();
            timeBare();
        } else {
            timeBare();
            timeProduct();
        }
    }
    const double p = BenchMedian(product), b = BenchMedian(bareMs);
    out << QStringLiteral("  batch change of %1 rows: %2 ms   bare UPDATE %3 ms   ratio %4 (each on a fresh copy)\n")
               .arg(changed)
               .arg(p, 0, 'f', 0)
               .arg(b, 0, 'f', 0)
               .arg(b > 0 ? p / b : 0, 0, 'f', 2);
    out.flush();

    // A listing cut to its first 10,000 rows: changed by the keys of its rows,
    // beside the bare UPDATE of the same rows by their key range.
    QStringList keys;
    {
        db::Database dbh = attachTo(withFile(data.database, prepared), data.password);
        db::Cursor c = dbh.select(QStringLiteral("SELECT FIRST 10000 OID FROM ADDR WHERE EXTSTR5 > '' ORDER BY OID"));
        while (c.next()) {
            keys << c.row().text(0);
        }
    }
    request.oldValue = QString();
    request.allValues = true;
    request.newValue = QStringLiteral("bench-c");
    request.listing = TBatchChangeRequest::Listing { {}, keys };
    double keyed = 0, bareRange = 0;
    {
        fresh();
        db::Database dbh = attachTo(workDb, data.password);
        TBatchChangeProgress progress;
        keyed = BenchTime([&] { changed = RunBatchChange(dbh, user, request, progress).result.rows; });
        dbh.detach();
    }
    {
        fresh();
        BareFb bare(workDb, QStringLiteral("SYSDBA"), data.password);
        bareRange = BenchTime([&] {
            bare.insertCommitted("UPDATE ADDR SET EXTSTR5 = 'bench-c' WHERE OID BETWEEN ? AND ?",
                { keys.first().toLatin1(), keys.last().toLatin1() });
        });
    }
    out << QStringLiteral("  batch change of the %1 loaded rows of a cut listing, by key: %2 ms   bare UPDATE of "
                          "their key range %3 ms   ratio %4\n")
               .arg(changed)
               .arg(keyed, 0, 'f', 0)
               .arg(bareRange, 0, 'f', 0)
               .arg(bareRange > 0 ? keyed / bareRange : 0, 0, 'f', 2);
    QFile::remove(work);
    QFile::remove(prepared);
}

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    out.flush();
    EnsureBenchDatabase(data);
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    {
        db::Database dbh = attachTo(data.database, data.password);
        BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
        duplicateFinder(dbh, bare, user);
    }
    batchChange(data, user);
}

} // namespace

int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QCoreApplication app(argc, argv);
    QStringList sizes { QStringLiteral("100000"), QStringLiteral("1000000") };
    QStringList targets { QStringLiteral("embedded"), QStringLiteral("server") };
    QString folder = QStringLiteral("/tmp/vudovor-bench-listtools");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        }
    }
    return RunBenchTargets(sizes, targets, folder, measure);
}
