// The duplicate finder's value list by name and by mobile number beside the
// bare GROUP BY on the same database, with the engine's default plan (the
// name index walked row by row) and with the sort plan, and the batch field
// change of 100,000 rows beside the bare UPDATE. Usage:
//   vudovor_bench_listtools [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]
// The batch change writes, so the default folder is a database of its own.

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unConvitems.h"
#include "unDupFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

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

void batchChange(db::Database &dbh, BareFb &bare, const TOwnerScope &user, qint64 customers)
{
    // 100,000 rows (every row below that size) get a marker value the change
    // then flips between two values, the product one way and the bare
    // statement back, so each run changes the same rows.
    const qint64 rows = qMin<qint64>(100000, customers);
    dbh.execute(QStringLiteral("UPDATE ADDR SET EXTSTR5 = NULL WHERE EXTSTR5 IN ('bench-a', 'bench-b')"));
    dbh.execute(QStringLiteral("UPDATE ADDR SET EXTSTR5 = 'bench-a' ORDER BY OID ROWS %1").arg(rows));
    TBatchChangeRequest request { QStringLiteral("EXTSTR5"), QStringLiteral("bench-a"), false,
        QStringLiteral("bench-b"), false, std::nullopt };
    qint64 changed = 0;
    std::vector<double> product, bareMs;
    // A full read between the writes collects the back versions the last
    // write left, so neither side pays for the other's garbage.
    const auto collect = [&] { dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE EXTSTR5 > ''")); };
    for (int run = 0; run < 3; ++run) {
        TBatchChangeProgress progress;
        collect();
        product.push_back(BenchTime([&] { changed = RunBatchChange(dbh, user, request, progress).result.rows; }));
        collect();
        bareMs.push_back(BenchTime([&] {
            bare.insertCommitted("UPDATE ADDR SET EXTSTR5 = CAST(? AS VARCHAR(60)) WHERE EXTSTR5 = CAST(? AS VARCHAR(60))",
                { "bench-a", "bench-b" });
        }));
    }
    // The same statement through the layer's scratch query, and the bare
    // statement with the product's comparison: where the time goes.
    collect();
    const double layer = BenchTime([&] {
        dbh.execute(QStringLiteral("UPDATE ADDR SET EXTSTR5 = ? WHERE EXTSTR5 = ?"),
            { QStringLiteral("bench-b"), QStringLiteral("bench-a") });
    });
    collect();
    const double bareSame = BenchTime([&] {
        bare.insertCommitted("UPDATE ADDR SET EXTSTR5 = ? WHERE EXTSTR5 = ?", { "bench-a", "bench-b" });
    });
    out << QStringLiteral("  the same UPDATE through the layer: %1 ms   bare with the column's own parameter type: %2 ms\n")
               .arg(layer, 0, 'f', 0)
               .arg(bareSame, 0, 'f', 0);
    const double p = BenchMedian(product), b = BenchMedian(bareMs);
    out << QStringLiteral("  batch change of %1 rows: %2 ms   bare UPDATE %3 ms   ratio %4\n")
               .arg(changed)
               .arg(p, 0, 'f', 0)
               .arg(b, 0, 'f', 0)
               .arg(b > 0 ? p / b : 0, 0, 'f', 2);
    // A listing cut to its first 10,000 rows: changed by the keys of its rows.
    QStringList keys;
    db::Cursor c = dbh.select(QStringLiteral("SELECT FIRST 10000 OID FROM ADDR WHERE EXTSTR5 > '' ORDER BY OID"));
    while (c.next()) {
        keys << c.row().text(0);
    }
    request.oldValue = request.newValue = QString();
    request.allValues = true;
    request.newValue = QStringLiteral("bench-c");
    request.listing = TBatchChangeRequest::Listing { {}, keys };
    collect();
    TBatchChangeProgress progress;
    const double keyed = BenchTime([&] { changed = RunBatchChange(dbh, user, request, progress).result.rows; });
    out << QStringLiteral("  batch change of the %1 loaded rows of a cut listing, by key: %2 ms\n")
               .arg(changed)
               .arg(keyed, 0, 'f', 0);
    dbh.execute(QStringLiteral("UPDATE ADDR SET EXTSTR5 = NULL WHERE EXTSTR5 IN ('bench-a', 'bench-b', 'bench-c')"));
}

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    out.flush();
    EnsureBenchDatabase(data);
    db::Database dbh;
    db::ConnectParams params;
    params.database = data.database;
    params.password = data.password;
    params.callTimeoutMs = 0; // the bare statements are not bounded either
    dbh.attach(params);
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
    duplicateFinder(dbh, bare, user);
    batchChange(dbh, bare, user, data.customers);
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
