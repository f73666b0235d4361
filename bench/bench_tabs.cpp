// The record form's tabs beside the bare queries on the same database in the
// same run: each tab opening one customer's rows (family, memos, cash, calls,
// attachments) and the memo list's text search over every customer's notes.
// Adds two memos and one cash row per customer when the database lacks them.
// Usage: vudovor_bench_tabs [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]

#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unCustomerTabs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

QTextStream out(stdout);

// Passes the run number to the body, so each run can work on a different customer. Needs at least
// one run, as the middle sample is read without a check: 15 runs give index 7, 5 runs give index
// 2.
double timeIt(int runs, const std::function<void(int)> &body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// With a bound of 2.0, 3 ms against 2 ms prints ratio 1.50 and ok, while 5 ms against 2 ms prints
// 2.50 and SLOW. A bare time of zero gives ratio 0, which counts as ok.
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
    // Flushed after each line, so a figure shows as soon as it is measured during long runs.
    out.flush();
}

// Must build the same key as EnsureBenchDatabase does for customer i: 2025-01-01 09:00 plus i
// seconds, with i modulo 1,000,000 as the number. Customer 7 gets 09:00:07 and 7. If one side
// changes alone, the tabs look for customers that do not exist.
QString CustomerOid(qint64 i)
{
    return FormatOid(QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(i), i % 1000000);
}

// Two memos and one cash entry per customer, once.
void EnsureTabRows(db::Database &dbh, qint64 customers)
{
    // The memo count alone decides. With two or more memos per customer the rows are kept;
    // otherwise both tables are emptied and filled again, so a load that stopped halfway leaves no
    // duplicates.
    if (dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDRMEMO")).toLongLong() >= 2 * customers) {
        return;
    }
    dbh.execute(QStringLiteral("DELETE FROM ADDRMEMO"));
    dbh.execute(QStringLiteral("DELETE FROM CASH"));
    QElapsedTimer t;
    t.start();
    db::Transaction tx(dbh, db::TxMode::Write);
    db::Statement memo(dbh, QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, DOC, WDATE, WTIME, EDATE, "
                                           "ETIME, SOSOCK, DDNAME) VALUES (?, ?, ?, ?, ?, '10:00:00', ?, '10:00:00', ?, ?)"));
    db::Statement cash(dbh, QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASH, DOC, INMONEY, "
                                           "OUTMONEY) VALUES (?, ?, ?, '수입', '현금', '설치비', ?, 0)"));
    const QDateTime base(QDate(2025, 6, 1), QTime(0, 0));
    for (qint64 i = 0; i < customers; ++i) {
        const QString oid = CustomerOid(i);
        // Thirteen seconds apart, the days of 100,000 customers cover about 15 days from
        // 2025-06-01, and those of 1,000,000 about 150. The month searched at the end of measure()
        // therefore holds all memos of the small database but just a part of the large one.
        const QString day = base.addSecs(i * 13).date().toString(QStringLiteral("yyyy-MM-dd"));
        for (int k = 0; k < 2; ++k) {
            // i * 2 + k gives each memo its own second: customer 3 gets seconds 6 and 7. The
            // number part repeats after 1,000,000, but the time part still keeps the keys apart.
            memo.execute(tx, { FormatOid(base.addSecs(i * 2 + k), (i * 2 + k) % 1000000), oid,
                                 QStringLiteral("상담 %1").arg(i % 1000), QStringLiteral("견적 문의 %1 똠햏").arg(i),
                                 day, day, QStringLiteral("팀%1").arg(i % 5), QStringLiteral("담당%1").arg(i % 20) });
        }
        cash.execute(tx, { FormatOid(base.addSecs(i), (i + 300000) % 1000000), oid, day, double(1000 * (i % 97)) });
        // Commits after customers 50,000, 100,000 and so on, which is 150,000 rows at a time. The
        // retaining commit keeps the transaction open, so the loop goes on with the same tx; the
        // commit after the loop takes the rest.
        if (i % 50000 == 49999) {
            tx.commitRetaining();
        }
    }
    tx.commit();
    // Firebird does not refresh an index's selectivity as rows are inserted. Without this, the
    // optimiser would plan both the tabs and the bare queries from the figures of the empty
    // tables.
    for (const char *index : { "IDX_ADDRMEMO_ADDROID", "IDX_ADDRMEMO_WDATE", "IDX_CASH_ADDROID" }) {
        dbh.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(index)));
    }
    QTextStream(stderr) << "  memos and cash generated in " << t.elapsed() / 1000.0 << " s\n";
}

// The bare connection takes its parameters as CP949 bytes, so dates and keys go over as text too,
// in the order of the question marks.
QList<QByteArray> bytesOf(const QVariantList &params)
{
    QList<QByteArray> list;
    for (const QVariant &v : params) {
        list << cp949::encode(v.toString());
    }
    return list;
}

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    // Has to come before the attach: it creates or refills the database when needed, and closes
    // its own connection before returning.
    EnsureBenchDatabase(data);
    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });
    EnsureTabRows(dbh, data.customers);
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    const TDbContext ctx { dbh, user, true };
    TTabCustomer c;
    c.present = true;
    c.name = BenchName(data.customers / 2);

    // `keyAt`: the parameter of the bare query that takes the customer's key.
    auto compare = [&](const QString &what, const std::function<void()> &open, const QString &sql,
                       const QVariantList &params, int keyAt = 0) {
        int n = 0;
        const double product = timeIt(15, [&](int i) {
            // Spreads the runs over the whole table. With 100,000 customers the step is 6,666, so
            // the runs open customers 7, 6673, 13339 and so on up to 93331.
            c.oid = CustomerOid((data.customers / 15) * i + 7);
            open();
            ++n;
        });
        int k = 0;
        const double bareMs = timeIt(15, [&](int i) {
            QVariantList p = params;
            // The same fifteen customers as the product's runs. The entry at keyAt is a
            // placeholder that is replaced in a copy, so the other parameters stay as given.
            p.replace(keyAt, CustomerOid((data.customers / 15) * i + 7));
            bare.fetch(cp949::encode(sql), bytesOf(p), 1000);
            ++k;
        });
        row(what, product, bareMs, 2.0);
    };
    TFamilyTab family(ctx, 1, false);
    // The bare SQL of the tabs is written out by hand here. When a tab's own query changes, change
    // it here as well, or the ratio compares two different queries.
    compare(QStringLiteral("family tab opens a customer"), [&] { family.setCustomer(c); family.Load(); },
        QStringLiteral("SELECT * FROM FAMILY WHERE ADDROID = ? ORDER BY OID"), { QString() });
    TMemoTab memo(ctx);
    compare(QStringLiteral("memo tab opens a customer"),
        [&] {
            memo.setCustomer(c);
            memo.Load({}, MemoTabOrder(1, true), true);
        },
        QStringLiteral("SELECT * FROM ADDRMEMO WHERE ( ADDROID = ? ) ORDER BY wdate desc, wtime"), { QString() });
    TCashTab cash(ctx);
    // The bare side just fetches the rows, so the ratio also charges the tab for working out the
    // sums.
    compare(QStringLiteral("cash tab opens a customer, with sums"),
        [&] {
            cash.setCustomer(c);
            cash.Load({});
        },
        QStringLiteral("SELECT * FROM CASH WHERE ( ADDROID = ? AND INOUTDAY BETWEEN ? AND ? ) ORDER BY inoutday, oid "),
        { QString(), QStringLiteral("2000-01-01"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) });
    TCallTab calls(ctx, 1, QString(), {});
    // The key is the third parameter here, after the two time bounds, hence the keyAt of 2 at the
    // end of the call.
    compare(QStringLiteral("calls tab opens a customer"),
        [&] {
            calls.setCustomer(c);
            calls.Load({});
        },
        QStringLiteral("SELECT * FROM CTI WHERE ( CSTIME BETWEEN ? AND ? AND ADDROID = ? ) ORDER BY cstime desc"),
        { QStringLiteral("2000-01-01 00:00:01"),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 23:59:59")), QString() },
        2);
    TPicTab pics(ctx, QString(), QString());
    compare(QStringLiteral("photos tab opens a customer"), [&] { pics.setCustomer(c); pics.Load(); },
        QStringLiteral("SELECT * FROM PIC WHERE ADDROID = ? ORDER BY OID"), { QString() });

    // The memo list's text search over a month of notes, first screen.
    TMemoList list(ctx);
    list.rows().setBlockSize(100);
    TMemoListSearch s { QDate(2025, 6, 1), QDate(2025, 7, 1), {}, {}, {}, QStringLiteral("똠햏"), {} };
    const double product = timeIt(5, [&](int) { list.Search(s, MemoListOrder(1, false), true); });
    // Condition and order come from MemoListCondition and MemoListOrder instead of being typed
    // out. The parameters must come from the same condition, as they fill its question marks in
    // order.
    const SqlCondition where = MemoListCondition(s);
    const QString sql = QStringLiteral("SELECT * FROM ADDRMEMO") + where.whereClause() + MemoListOrder(1, false);
    const double bareMs = timeIt(5, [&](int) { bare.fetch(cp949::encode(sql), bytesOf(where.params), 1000000); });
    row(QStringLiteral("memo list text search (a month)"), product, bareMs, 2.0);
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
    // Options are read in pairs. An option at the end without a value is ignored, and an unknown
    // one is skipped together with its value.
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
    QFile pw(qEnvironmentVariable("VUDOVOR_FB_SERVER_PASSWORD_FILE",
        QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw")));
    // A missing file leaves the password empty, which skips the server targets below while the
    // embedded ones still run. Trimming drops the newline at the end of the file.
    const QString serverPassword
        = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
    const QString serverData = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_DATA", QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
    for (const QString &size : sizes) {
        for (const QString &target : targets) {
            BenchData data;
            data.customers = size.toLongLong();
            data.calls = data.customers;
            if (target == QLatin1String("server")) {
                if (serverPassword.isEmpty()) {
                    out << "server: no password file, skipped\n";
                    continue;
                }
                data.database = QStringLiteral("127.0.0.1/3050:%1/bench_%2.fdb").arg(serverData, size);
                data.password = serverPassword;
            } else {
                data.database = QStringLiteral("%1/bench_%2.fdb").arg(folder, size);
            }
            // Caught for each size and target, so a server that cannot be reached costs its own
            // figures and the loop goes on.
            try {
                measure(data, target);
            } catch (const db::Error &e) {
                out << target << ": " << e.message() << "\n";
            }
        }
    }
    return 0;
}
