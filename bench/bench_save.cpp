// A customer save (an insert and an edit posted through the row set) with the
// calls bounded as the program runs them (database_timeout 15 s) beside the
// same saves unbounded, as before the bound existed; median of each. Usage:
//   vudovor_bench_save [--saves 500] [--targets embedded,server]

#include "fbfixture.h"

#include "dbEnvironment.h"
#include "dbRowSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median milliseconds of one insert post and one edit post on `db`.
double saveMedian(db::Database &db, int saves, int &serial)
{
    db::RowSet rows;
    rows.setTable(QStringLiteral("ADDR"));
    rows.setQuery(db, QStringLiteral("SELECT OID, NAME, OFFICE, MEMO FROM ADDR WHERE OID = ''"));
    std::vector<double> ms;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        t.start();
        rows.append();
        rows.setField(QStringLiteral("OID"), QStringLiteral("b%1").arg(++serial, 19, 10, QLatin1Char('0')));
        rows.setField(QStringLiteral("NAME"), QStringLiteral("고객 똠햏 %1").arg(i));
        rows.setField(QStringLiteral("OFFICE"), QStringLiteral("상사"));
        if (!rows.post()) {
            std::printf("  post failed: %s\n", qPrintable(rows.lastFailure()));
            return -1;
        }
        rows.edit();
        rows.setField(QStringLiteral("MEMO"), QStringLiteral("메모 %1").arg(i));
        if (!rows.post()) {
            std::printf("  post failed: %s\n", qPrintable(rows.lastFailure()));
            return -1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    db::PrepareClientEnvironment();
    int saves = 500;
    QStringList targets { QStringLiteral("embedded"), QStringLiteral("server") };
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--saves")) {
            saves = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(u',');
        }
    }
    for (const QString &target : targets) {
        FbScratch scratch(target == QLatin1String("server") ? FbTarget::Server : FbTarget::Embedded,
            QStringLiteral("savebench"));
        if (!scratch.ok()) {
            std::printf("%s: %s\n", qPrintable(target), qPrintable(scratch.reason()));
            continue;
        }
        scratch.db().execute(QStringLiteral("CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, "
                                            "NAME CHAR(40), OFFICE CHAR(80), MEMO BLOB SUB_TYPE 1)"));
        int serial = 0;
        // Alternating runs, so a drift of the machine's load touches both alike.
        std::vector<double> bounded, unbounded;
        for (int run = 0; run < 4; ++run) {
            for (const int bound : { 15000, 0 }) {
                db::ConnectParams p = scratch.params();
                p.callTimeoutMs = bound;
                db::Database db;
                db.attach(p);
                (bound ? bounded : unbounded).push_back(saveMedian(db, saves / 4, serial));
                db.detach();
            }
        }
        std::printf("%s: save (insert + edit post) median %.3f ms bounded, %.3f ms unbounded (before the "
                    "bound); %d saves each\n",
            qPrintable(target), median(bounded), median(unbounded), saves);
    }
    return 0;
}
