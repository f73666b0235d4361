// The duplicate checks of a typed number, an e-mail address and a management
// number, each beside the bare indexed equality query (prepared once) on the
// same database, and the spreadsheet export of
// listed rows with its time and the memory it takes (peak resident size
// before and after; it must not grow with the row count). Usage:
//   vudovor_bench_listcmds [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]

#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unCustomerList.h"
#include "unDuplicateCheck.h"
#include "unExcelExport.h"
#include "unSubfunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>


namespace
{

QTextStream out(stdout);

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    out.flush();
    EnsureBenchDatabase(data);
    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    const TDbContext ctx { dbh, user, true };

    // The generated customers carry no e-mail address or management number:
    // customer k (in key order) gets NAMECODE k and EMAIL "c<k>@example.com".
    if (dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE NAMECODE > ''")).toLongLong() == 0) {
        QElapsedTimer t;
        t.start();
        dbh.execute(QStringLiteral("CREATE SEQUENCE BENCH_NAMECODE"));
        db::Transaction tx(dbh, db::TxMode::Write);
        tx.execute(QStringLiteral("UPDATE ADDR SET NAMECODE = LPAD(NEXT VALUE FOR BENCH_NAMECODE, 10, '0')"));
        tx.execute(QStringLiteral("UPDATE ADDR SET EMAIL = 'c' || TRIM(NAMECODE) || '@example.com'"));
        tx.commit();
        // One pass over the table clears the old row versions now, not in the first timed checks.
        dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR"));
        for (const char *index : { "IDX_ADDR_EMAIL", "IDX_ADDR_NAMECODE" }) {
            dbh.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(index));
        }
        out << QStringLiteral("  e-mail addresses and management numbers given in %1 s\n").arg(t.elapsed() / 1000.0);
    }

    // Each check beside the bare indexed equality query (prepared once) that
    // finds the same customer. Customer i keeps his number in column i % 5;
    // 0 is HPHONE.
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
    TDuplicateCheck check(ctx, 1);
    const int runs = 200;
    auto customer = [&](int i) { return (data.customers / 2 + qint64(i) * 7919 % (data.customers / 2)) / 5 * 5; };
    struct Check {
        const char *what;
        const char *column;
        std::function<QString(qint64)> typed; // what the user types
        std::function<QString(qint64)> stored; // what the bare query looks for
    };
    auto nameCode = [](qint64 i) { return QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')); };
    const Check checks[] = {
        { "typed mobile number", "HPHONE", [](qint64 i) { return PhoneDigits(BenchPhone(i)); }, BenchPhone },
        { "e-mail address", "EMAIL", [&](qint64 i) { return QStringLiteral("c%1@example.com").arg(nameCode(i)); },
            [&](qint64 i) { return QStringLiteral("c%1@example.com").arg(nameCode(i)); } },
        { "management number", "NAMECODE", nameCode, nameCode },
    };
    for (const Check &k : checks) {
        const QString column = QLatin1String(k.column);
        const int prepared = bare.prepare(cp949::encode(
            QStringLiteral("SELECT FIRST 100 OID, NAME, OFFICE, HPHONE, TEL1, TEL2, TEL3, EMAIL, DDNAME, SOSOCK "
                           "FROM ADDR WHERE %1 = CAST(? AS VARCHAR(255))")
                .arg(column)));
        int found = 0;
        check.find(column, k.typed(customer(0))); // prepares
        const double product
            = BenchTimeIt(runs, [&](int i) { found += check.find(column, k.typed(customer(i))).has_value(); });
        const double bareMs
            = BenchTimeIt(runs, [&](int i) { bare.run(prepared, { cp949::encode(k.stored(customer(i))) }, 100); });
        const double ratio = bareMs > 0 ? product / bareMs : 0;
        out << QStringLiteral("  duplicate check, %1  %2 ms   bare %3 ms   ratio %4 (at most 2.0) %5"
                              "   (%6 of %7 found)\n")
                   .arg(QLatin1String(k.what))
                   .arg(product, 0, 'f', 4)
                   .arg(bareMs, 0, 'f', 4)
                   .arg(ratio, 0, 'f', 2)
                   .arg(ratio <= 2.0 ? QStringLiteral("ok") : QStringLiteral("SLOW"))
                   .arg(found)
                   .arg(runs);
        out << QStringLiteral("  plan: %1\n")
                   .arg(bare.plan(cp949::encode(
                       QStringLiteral("SELECT OID FROM ADDR WHERE %1 IN (CAST(? AS VARCHAR(255)))").arg(column))));
        out.flush();
    }

    // The export of the listing: 10,000 rows, then 100,000.
    TSessionUser exporter;
    exporter.share = QString(25, QLatin1Char('0'));
    exporter.share[spExcelDownload] = QLatin1Char('1');
    TExcelExport engine({ exporter, {}, {}, {}, {} });
    QTemporaryDir folder;
    TCustomerListSettings settings;
    settings.askRecordCount = false;
    TNewCustomerCarry carry;
    TCustomerList list(ctx, settings, carry);
    for (const int rows : { 10000, 100000 }) {
        if (rows > data.customers) {
            continue;
        }
        list.RunQuery(SqlCondition {}, std::nullopt, rows, true);
        const TListStatement st = list.lastStatement();
        QList<TExportField> fields;
        for (const char *f : { "SELEC", "NAME", "OFFICE", "HPHONE", "TEL1", "TEL2", "TEL3", "ADD11", "EMAIL",
                 "MEMO", "WDATE", "EXT1M", "CASHPOINT", "JUMINMASK", "DDNAME", "SOSOCK" }) {
            fields << TExportField { QLatin1String(f), QString() };
        }
        const long peakBefore = BenchResidentKb("VmHWM:");
        QElapsedTimer t;
        t.start();
        TStatementRows source(dbh, st.sql, st.params, fields);
        source.setKnownRowCount(rows);
        const TExcelExportResult r = engine.exportGrid(source, { QStringLiteral("주소 리스트"), true, true }, folder.path());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        out << QStringLiteral("  export of %1 listed rows: %2 ms, %3 rows written, %4 MB file; peak resident %5 MB "
                              "before, %6 MB after%7\n")
                   .arg(rows)
                   .arg(ms, 0, 'f', 0)
                   .arg(r.rows)
                   .arg(QFileInfo(r.file).size() / 1048576.0, 0, 'f', 1)
                   .arg(peakBefore / 1024.0, 0, 'f', 1)
                   .arg(BenchResidentKb("VmHWM:") / 1024.0, 0, 'f', 1)
                   .arg(r.ok() ? QString() : QStringLiteral("  FAILED: ") + r.message);
        out.flush();
    }
    dbh.detach();
}

} // namespace

int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QCoreApplication app(argc, argv);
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
    return RunBenchTargets(sizes, targets, folder, measure);
}
