// The customer statistics beside the bare GROUP BY on the same database in
// the same run: every grouping item over all customers, and over one
// registration month, through the product's query (access filter, empty
// groups joined, order) and straight through the engine. Then one pass of
// the telephone-number reformat over every stored number. Usage:
//   vudovor_bench_custtools [--sizes 100000,1000000] [--targets embedded,server] [--folder DIR]
//                           [--repetitions 3]

#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbEnvironment.h"
#include "unCodepage.h"
#include "unDataRepair.h"
#include "unListStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace
{

QTextStream out(stdout);

// The generator leaves the grouped columns empty: relation groups, regions,
// user fields and dates spread over the rows by their keys.
void fillGroupedColumns(db::Database &dbh)
{
    if (dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE CONCERN1 IS NOT NULL")).toLongLong() > 0) {
        return;
    }
    dbh.execute(QStringLiteral(
        "UPDATE ADDR SET CONCERN1 = '관계' || SUBSTRING(OID FROM 13 FOR 1), "
        "CONCERN2 = '세부' || SUBSTRING(OID FROM 12 FOR 2), "
        "ADD11 = DECODE(SUBSTRING(OID FROM 13 FOR 1), '0', '서울특별시 강남구', '1', '부산광역시 해운대구', "
        "'2', '경기도 수원시', '3', '대구광역시 중구', '4', '인천광역시 남동구', '5', '광주광역시 북구', "
        "'6', '대전광역시 서구', '7', '울산광역시 남구', '8', '강원도 춘천시', '제주특별자치도 제주시'), "
        "ADD21 = ADD11, EXTSTR1 = 'E' || SUBSTRING(OID FROM 11 FOR 2), EXT1 = WDATE, EXT2 = EDATE"));
    dbh.execute(QStringLiteral("SET STATISTICS INDEX IDX_ADDR_WDATE"));
}

int g_repetitions = 3;

void measure(const BenchData &data, const QString &label)
{
    out << QStringLiteral("%1, %2 customers\n").arg(label).arg(data.customers);
    EnsureBenchDatabase(data);
    db::Database dbh;
    db::ConnectParams params;
    params.database = data.database;
    params.password = data.password;
    params.callTimeoutMs = 0; // a grouping over a million rows outlasts the interactive bound
    dbh.attach(params);
    fillGroupedColumns(dbh);
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);
    TOwnerScope user;
    user.writeOk = user.deleteOk = true;
    const QStringList bareColumns { "CONCERN1", "CONCERN2", "SUBSTRING(ADD11 FROM 1 FOR 2)",
        "SUBSTRING(ADD21 FROM 1 FOR 2)", "SUBSTRING(WDATE FROM 1 FOR 7)", "WDATE", "SUBSTRING(EDATE FROM 1 FOR 7)",
        "EDATE", "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5", "SUBSTRING(EXT1 FROM 1 FOR 7)", "EXT1",
        "SUBSTRING(EXT2 FROM 1 FOR 7)", "EXT2" };
    const QStringList texts = ListStatItemTexts({}, {}, {});
    // The generator registers a customer a second from 2025-01-01 09:00.
    const SqlCondition month { QStringLiteral("WDATE >= ? AND WDATE <= ?"),
        { QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31") } };
    for (const auto &[what, where] : { std::pair { "all", SqlCondition {} }, std::pair { "January", month } }) {
        QList<QByteArray> values;
        for (const QVariant &v : where.params) {
            values << cp949::encode(v.toString());
        }
        for (int item = 0; item < kListStatItemCount; ++item) {
            const QByteArray sql = cp949::encode(QString(QStringLiteral("SELECT ") + bareColumns[item]
                + QStringLiteral(", COUNT(*) FROM ADDR") + where.whereClause() + QStringLiteral("GROUP BY 1")));
            const PairFigures f = TimePairs(
                g_repetitions, 3, [&](int) { RunListStatistics(dbh, item, { 1, 4 }, where, user); },
                [&](int) { bare.fetch(sql, values, 1 << 30); });
            PrintPair(out, QStringLiteral("%1: %2").arg(QLatin1String(what), texts[item]), f, 1.5);
        }
    }
    const double pass = BenchTime([&] { ReformatPhoneNumbers(dbh, user, 1); });
    out << QStringLiteral("  number reformat, one pass over every table: %1 s\n").arg(pass / 1000.0, 0, 'f', 1);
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
        } else if (args[i] == QLatin1String("--repetitions")) {
            g_repetitions = std::max(1, args[i + 1].toInt());
        }
    }
    return RunBenchTargets(sizes, targets, folder, [](const BenchData &given, const QString &label) {
        BenchData data = given;
        data.calls = 1000;
        data.database.replace(QStringLiteral("bench_"), QStringLiteral("bench_custtools_"));
        measure(data, label);
    });
}
