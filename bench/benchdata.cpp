/*
 * Builds reproducible customer and call databases for the benchmarks and runs a measurement over
 * each size and target. Row values are computed from the row number, so names, phone numbers and
 * keys can be worked out again without reading the database. EnsureBenchDatabase keeps a database
 * whose counts fit and otherwise empties it, refills it with forced writes off, and sweeps it
 * before switching them on again. RunBenchTargets just hands a BenchData to its callback, which
 * has to call EnsureBenchDatabase itself if it needs the rows.
 */
#include "benchdata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "unDbFunctions.h"
#include "unSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

namespace {

// BenchName picks single QChars from these two strings, so each character must fit one UTF-16
// unit, as Hangul syllables do. 똠, 햏 and 뷁 exist in CP949 but not in the smaller KS X 1001 set, so
// the names exercise the wider encoding. Changing either string changes the computed names, while
// a kept database still holds the old ones.
const QString kSurnames = QStringLiteral("김이박최정강조윤장임한오서신권황안송류홍똠햏");
const QString kGiven = QStringLiteral("민서준도윤하지우현수영진호성경미은혜태연똠햏뷁");

// Progress goes to stderr, apart from the figures on stdout.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// A cheap, reproducible spread of numbers.
quint64 mix(quint64 x)
{
    // The multiplication wraps modulo 2^64, which is well defined for unsigned values. The shifts
    // bring high bits down, so the low bits used by the modulo depend on the whole input. Zero
    // stays zero, which is why BenchName adds 1 to its index.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

// Bulk loading with forced writes on flushes every evicted page; the
// generator switches them off for the load and on again after.
void gfix(const BenchData &data, const QStringList &args)
{
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The login travels in the environment variables that Firebird's tools read, so it does not
    // appear among the command's arguments.
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), data.password);
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), args + QStringList{data.database});
    // Waits without a limit, because sweeping a large database can outlast QProcess's default of
    // 30 seconds.
    gfix.waitForFinished(-1);
}

void setForcedWrites(const BenchData &data, bool on)
{
    gfix(data, {QStringLiteral("-write"), on ? QStringLiteral("sync") : QStringLiteral("async")});
}

} // namespace

QString BenchName(qint64 i)
{
    // One hash supplies the three syllables, from different bits. With 22 surnames and 23 given
    // syllables there are at most 22 x 23 x 23 = 11,638 names, so 100,000 customers share names,
    // and a search by name finds several.
    const quint64 h = mix(quint64(i) + 1);
    return QString(kSurnames[int(h % kSurnames.size())]) + kGiven[int((h >> 8) % kGiven.size())]
           + kGiven[int((h >> 16) % kGiven.size())];
}

// Customer 123456 gets 010-0012-3456. Numbers begin to repeat at index 100,000,000.
QString BenchPhone(qint64 i)
{
    // Unique per customer: 010-AAAA-BBBB from i.
    return QStringLiteral("010-%1-%2").arg((i / 10000) % 10000, 4, 10, QLatin1Char('0')).arg(i % 10000, 4, 10, QLatin1Char('0'));
}

void EnsureBenchDatabase(const BenchData &data)
{
    db::Database dbh;
    const db::ConnectParams params{.database = data.database, .password = data.password};
    bool fresh = false;
    try {
        dbh.attach(params);
    } catch (const db::Error &) {
        // A failed attach is taken to mean that the database does not exist yet. If creating it
        // fails too, the reason is thrown on as a db::Error, which RunBenchTargets prints.
        const TSchemaResult made = CreateDatabase(dbh, params);
        if (!made) {
            throw db::Error(db::ErrorKind::General, made.message + QLatin1Char(' ') + made.detail);
        }
        fresh = true;
    }
    const qint64 have = dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toLongLong();
    const qint64 haveCalls = dbh.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong();
    // The customer count must match exactly, because callers compute keys from 0 up to the count.
    // Extra calls are accepted.
    if (!fresh && have == data.customers && haveCalls >= data.calls) {
        // A kept database (benchmarks that write add call rows to it) gains the
        // indexes the schema has gained since.
        for (const QString &sql : SplitSqlStatements(ResourceScript(QStringLiteral("addrdb_schema.sql")))) {
            // Whitespace and case are evened out for the test alone; the statement is executed as
            // the script has it.
            if (sql.simplified().toUpper().contains(QLatin1String("INDEX "))) {
                try {
                    dbh.execute(sql);
                } catch (const db::Error &) {
                    // already there
                }
            }
        }
        // ... and loses the ones the schema has dropped, as the upgrade does.
        for (const char *name : {"IDX_CTI_CALLIDX", "IDX_CTI_PDATETIME"}) {
            // Each drop has its own try, so a missing first index does not keep the second from
            // being dropped.
            try {
                dbh.execute(QStringLiteral("DROP INDEX ") + QLatin1String(name));
            } catch (const db::Error &) {
                // gone already
            }
        }
        dbh.detach();
        return;
    }
    dbh.execute(QStringLiteral("DELETE FROM ADDR"));
    dbh.execute(QStringLiteral("DELETE FROM CTI"));
    // Disconnected first, so that gfix, a separate process, does not meet this connection; the
    // load then attaches with the new write mode in place.
    dbh.detach();
    setForcedWrites(data, false);
    dbh.attach(params);

    QElapsedTimer t;
    t.start();
    // The start of the customers' keys, used again for the calls' ADDROID. CustomerOid in
    // bench_tabs.cpp repeats it, so change them together.
    const QDateTime base(QDate(2025, 1, 1), QTime(9, 0));
    {
        db::Transaction tx(dbh, db::TxMode::Write);
        db::Statement ins(dbh, QStringLiteral(
            "INSERT INTO ADDR (OID, NAME, OFFICE, HPHONE, TEL1, TEL2, TEL3, FAX2, WDATE, EDATE, DDNAME, SOSOCK, SELEC) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 i = 0; i < data.customers; ++i) {
            const QString phone = BenchPhone(i);
            // The number sits in one of the five columns, as offices store them.
            QString cols[5];
            // Customer 7 has 7 % 5 = 2, so the number lands in the third phone column, TEL2, and
            // the other four stay unfilled. A search by phone therefore has to look in all five.
            cols[i % 5] = phone;
            const QDateTime when = base.addSecs(i);
            const QString day = when.date().toString(QStringLiteral("yyyy-MM-dd"));
            ins.execute(tx, {FormatOid(when, i % 1000000), BenchName(i),
                             QStringLiteral("(주)똠방상사 %1").arg(i % 997), cols[0], cols[1], cols[2], cols[3],
                             cols[4], day, day, QStringLiteral("담당%1").arg(i % 20), QStringLiteral("팀%1").arg(i % 5),
                             QString()});
            if (i % 50000 == 49999) {
                tx.commitRetaining();
                err() << "  customers " << (i + 1) << Qt::endl;
            }
        }
        tx.commit();
    }
    {
        db::Transaction tx(dbh, db::TxMode::Write);
        db::Statement ins(dbh, QStringLiteral(
            "INSERT INTO CTI (OID, NAME, TELNO, ADDROID, CSTIME, CETIME, CTIMES, STATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDateTime callBase(QDate(2025, 1, 1), QTime(0, 0));
        for (qint64 i = 0; i < data.calls; ++i) {
            // The hash scatters the calls over the customers in a repeatable way, and qMax avoids
            // a division by zero when there are no customers. Name, phone and ADDROID are then
            // computed from c, so they agree with the customer's row without a lookup.
            const qint64 c = qint64(mix(quint64(i)) % quint64(qMax<qint64>(1, data.customers)));
            // Calls spread over a year, one about every 30 seconds.
            const QDateTime start = callBase.addSecs(i * 31);
            const QString st = start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            // At 31 seconds apart, 1,000,000 calls reach about 359 days and 100,000 about 36. The
            // start times differ, so the keys do too. The 75.0 in CTIMES has to agree with the end
            // time, set 75 seconds after the start.
            ins.execute(tx, {FormatOid(start, (i + 500000) % 1000000), BenchName(c), BenchPhone(c),
                             FormatOid(base.addSecs(c), c % 1000000), st,
                             start.addSecs(75).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 75.0,
                             QStringLiteral("통화")});
            if (i % 50000 == 49999) {
                tx.commitRetaining();
                err() << "  calls " << (i + 1) << Qt::endl;
            }
        }
        tx.commit();
    }
    // Fresh index statistics, so the optimiser sees the real spread.
    QStringList names;
    for (db::Cursor c = dbh.select(QStringLiteral(
             "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('ADDR', 'CTI')"));
         c.next();) {
        // The names are collected first, so the cursor is finished before the statements below
        // run. RDB$INDEX_NAME is padded with blanks, hence the TRIM in the query.
        names << c.row().text(0);
    }
    for (const QString &n : names) {
        dbh.execute(QStringLiteral("SET STATISTICS INDEX ") + n);
    }
    err() << "  generated in " << t.elapsed() / 1000.0 << " s" << Qt::endl;
    dbh.detach();
    // The first reader of freshly loaded rows cleans their versions and writes
    // every page back; a sweep does it now, so the figures measure reads.
    gfix(data, {QStringLiteral("-sweep")});
    // Comes after the sweep, so the pages the sweep writes also go out without forced writes.
    setForcedWrites(data, true);
}

int RunBenchTargets(const QStringList &sizes, const QStringList &targets, const QString &folder,
                    const std::function<void(const BenchData &, const QString &label)> &measure)
{
    QTextStream out(stdout);
    QDir().mkpath(folder);
    const QString pwFile = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_PASSWORD_FILE", QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw"));
    QFile pw(pwFile);
    const QString serverPassword = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
    const QString serverData = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_DATA", QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
    for (const QString &size : sizes) {
        const qint64 n = size.toLongLong();
        for (const QString &target : targets) {
            // Each size has its own database file, so a later run finds it again and sizes do not
            // overwrite each other. A target other than "server" is treated as a local file in the
            // folder.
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
            out.flush();
        }
    }
    return 0;
}

// Like timeIt in bench_tabs.cpp, but returns 0 when there are no runs. Ten runs give index 5, the
// sixth fastest.
double BenchTimeIt(int runs, const std::function<void(int)> &body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// The field has to include its colon, as in "VmRSS:". Without it the colon would be the start of
// the value, and the conversion would give 0. Returns -1 if the status file cannot be opened or
// has no such line.
long BenchResidentKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            // For "VmRSS:    1234 kB" this cuts off the name, trims to "1234 kB" and converts the
            // part before the blank, giving 1234.
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}
