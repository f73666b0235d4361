// Renaming a member of staff who is in charge of every customer: the user
// administration's rename (one transaction over the customer, cash, schedule
// and diary rows) beside the same SELECT and four UPDATE statements run bare
// in one transaction, in turns on the same database. Each call hands the
// rows to the other name, so both sides do the same work. Usage:
//   vudovor_bench_rename [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unDbFunctions.h"
#include "unUserAdminStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace
{

QTextStream out(stdout);

const QString kStaff[2] = { QStringLiteral("김똠햏"), QStringLiteral("이뷁팀장") };

// The rename's own database: the generated customers and calls, every
// customer in charge of the first member of staff, one cash row each, and
// a schedule and a diary row for every hundredth customer.
void prepare(const BenchData &data)
{
    EnsureBenchDatabase(data);
    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });
    const qint64 cash = dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM CASH")).toLongLong();
    if (cash == data.customers) {
        // Kept from an earlier run: the rows go back to the first name.
        for (const char *table : { "ADDR", "CASH", "DAILY", "DAILYDOC" }) {
            dbh.execute(QStringLiteral("UPDATE %1 SET DDNAME = ? WHERE DDNAME = ?").arg(QLatin1String(table)),
                { kStaff[0], kStaff[1] });
        }
        return;
    }
    db::Transaction tx(dbh, db::TxMode::Write);
    for (const char *table : { "CASH", "DAILY", "DAILYDOC" }) {
        tx.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    tx.execute(QStringLiteral("DELETE FROM USERINFO WHERE NAME IN (?, ?)"), { kStaff[0], kStaff[1] });
    tx.execute(QStringLiteral("UPDATE ADDR SET DDNAME = ?, DDID = 'kim01', SOSOCK = '영업1팀'"), { kStaff[0] });
    for (int i = 0; i < 2; ++i) {
        tx.execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES (?, ?, ?, ?)"),
            { QStringLiteral("bench:staff:%1").arg(i), i == 0 ? QStringLiteral("kim01") : QStringLiteral("lee02"),
                kStaff[i], i == 0 ? QStringLiteral("영업1팀") : QStringLiteral("영업2팀") });
    }
    tx.execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, DDNAME, DDID, SOSOCK) "
                              "SELECT OID, OID, WDATE, '입금', DDNAME, DDID, SOSOCK FROM ADDR"));
    tx.execute(QStringLiteral("INSERT INTO DAILY (OID, SDATE, DDNAME, DDID, SOSOCK) "
                              "SELECT OID, WDATE, DDNAME, DDID, SOSOCK FROM ADDR WHERE MOD(CAST(RIGHT(OID, 6) AS INTEGER), 100) = 0"));
    tx.execute(QStringLiteral("INSERT INTO DAILYDOC (OID, TITLE, DDNAME, DDID, SOSOCK) "
                              "SELECT OID, NAME, DDNAME, DDID, SOSOCK FROM ADDR WHERE MOD(CAST(RIGHT(OID, 6) AS INTEGER), 100) = 0"));
    tx.commit();
    out << "  prepared: every customer in charge of one member of staff, with one cash row each\n";
}

void measure(const BenchData &given, const QString &label)
{
    BenchData data = given;
    data.database.replace(QStringLiteral("bench_"), QStringLiteral("bench_rename_"));
    out << QStringLiteral("%1, %2 customers (and as many calls and cash rows)\n").arg(label).arg(data.customers);
    out.flush();
    prepare(data);

    db::Database dbh;
    dbh.attach({ .database = data.database, .password = data.password });
    // The rename runs long: its connection takes no call bound.
    TOwnerScope admin;
    admin.userId = QStringLiteral("admin");
    admin.writeOk = admin.deleteOk = true;
    TUserAdminStore store(TDbContext { dbh, admin, true }, QStringLiteral("admin"));
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);

    int owner = 0; // who is in charge now; each call hands the rows over
    qint64 changed = 0;
    const auto product = [&](int) {
        const TDbWriteResult r = store.RenameStaff(kStaff[owner], kStaff[1 - owner]);
        if (!r) {
            throw db::Error(db::ErrorKind::General, r.message);
        }
        changed = r.rows;
        owner = 1 - owner;
    };
    const auto bareRename = [&](int) {
        QList<QByteArray> sqls;
        QList<QList<QByteArray>> params;
        for (const char *table : { "ADDR", "CASH", "DAILY", "DAILYDOC" }) {
            sqls << QStringLiteral("UPDATE %1 SET DDID = TRIM(CAST(? AS VARCHAR(80))), SOSOCK = TRIM(CAST(? AS VARCHAR(80))), "
                                   "DDNAME = TRIM(CAST(? AS VARCHAR(80))) WHERE DDNAME = CAST(? AS VARCHAR(80))")
                        .arg(QLatin1String(table))
                        .toLatin1();
            params << QList<QByteArray> { cp949::encode(kStaff[owner]) };
        }
        bare.selectThenExecute(cp949::encode(QStringLiteral(
            "SELECT FIRST 1 USERID, SOSOCK, NAME FROM USERINFO WHERE NAME = CAST(? AS VARCHAR(80))")),
            { cp949::encode(kStaff[1 - owner]) }, sqls, params);
        owner = 1 - owner;
    };
    const PairFigures f = TimePairs(3, 2, product, bareRename);
    PrintPair(out, QStringLiteral("staff rename, %1 rows").arg(changed), f, 1.5);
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
