// The telephony link's own functions beside the bare statements on the same
// database, interleaved call by call (benchtiming.h): the caller lookup
// (FindCustomersByCondition, a hit) and LookupCaller from a frame against
// the bare indexed query prepared once; a serial frame in -> caller found ->
// call row written and committed, against a bare insert with commit of the
// same row into the same table; then the engine's memory across a flood
// of 100,000 frames.
//   vudovor_bench_call [--sizes 1000000] [--targets embedded,server] [--folder DIR]
//                      [--server-folder DIR] [--runs 300] [--repetitions 5]
#include "barefb.h"
#include "benchdata.h"
#include "benchtiming.h"

#include "dbEnvironment.h"
#include "unCallerLookup.h"
#include "unCodepage.h"
#include "unIncomingCall.h"
#include "unSerialBox.h"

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

// Takes the number from a line such as "VmRSS:   12345 kB": the label's six characters are cut,
// the blanks trimmed and the first word, 12345, converted. Returns -1 when the file cannot be
// opened or has no such line.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

// Gives the engine the same answers on every call, with just the list window reported open, so no
// real window state enters the timing.
struct NoWindows : ICallerWindowState {
    bool IsInTray() const override { return false; }
    bool IsListOpen() const override { return true; }
    bool IsEditorOpen() const override { return false; }
    bool IsNewCallerFormOpen() const override { return false; }
};

// Takes the engine's display calls without drawing anything, so no window work is timed. The mini,
// popup and open-by-OID calls add to `shown`; the panel call does not.
struct NoDisplay : ICallerDisplay {
    int shown = 0;
    void ClearCallerPanel() override { }
    void ClosePreviousPopups() override { }
    void ShowCallerPanel(const QString &, const TCallRecord &) override { }
    void ShowCallMini(const TCallRecord &) override { ++shown; }
    void ShowKnownCallerPopup(const TCallRecord &, const TCallerInfo &, const QStringList &) override
    {
        ++shown;
    }
    void ShowUnknownCallerPopup(const TCallRecord &, const TCallerInfo &) override { ++shown; }
    void ShowCustomerByOid(const QString &) override { ++shown; }
    void RaiseEditor() override { }
    void PlayRingSound(const QString &) override { }
};

// Builds a frame of fixed width: start byte, "1I", the number padded with blanks or cut to 18
// characters, end byte, 22 bytes in all. An 11-digit number is followed by 7 blanks.
QByteArray serialFrame(const QString &number)
{
    return QByteArray(1, kStx) + "1I" + number.toLatin1().leftJustified(18, ' ', true) + QByteArray(1, kEtx);
}

// Removes dashes and nothing else: 010-1234-5678 becomes 01012345678.
QString digits(const QString &phone)
{
    QString d = phone;
    d.remove(QLatin1Char('-'));
    return d;
}

// The marks are positional, so the value list built in measure() must keep exactly this order of
// 33 columns.
const QByteArray kBareInsert = QByteArrayLiteral(
    "INSERT INTO CTI (OID, CIDOID, USERID, OFFICEID, USERNAME, DDNAME, SOSOCK, SUBAL, NAME, GUBUN, OFFICE, "
    "BRANCH, CONCERN1, CONCERN2, DOC, JUMINNO, ADDROID, CSTIME, CETIME, CTIMES, RSTIME, RETIME, RTIMES, "
    "CALLER, TRUNKNUM, CALLERSID, CALLEESID, CALLERCHANNEL, CALLEECHANNEL, RECFILE, TELNO, RFSIZE, CALLEE) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?)");

// Runs its stages in a fixed order on one database: the plain lookup, the lookup from a frame, the
// ring that writes rows, and the flood. The ring's report reuses the bare lookup's figures from
// the first stage, and the flood comes last because it switches row saving off.
void measure(const BenchData &data, const QString &label, int runs, int repetitions)
{
    out << QStringLiteral("%1, %2 customers, %3 calls\n").arg(label).arg(data.customers).arg(data.calls);
    out.flush();
    EnsureBenchDatabase(data);
    BareFb bare(data.database, QStringLiteral("SYSDBA"), data.password);

    TTelephonyContext ctx;
    ctx.db.attach({ .database = data.database, .password = data.password });
    ctx.user = TOwnerScope { QStringLiteral("bench"), QStringLiteral("office"), QStringLiteral("벤치똠"),
        QStringLiteral("팀햏") };
    // The customers are stored with dashes; the frame brings digits.
    ctx.formatPhone = [](const QString &t) {
        const QString d = digits(t.trimmed());
        // Eleven digits are split 3-4-4, so 01012345678 becomes 010-1234-5678. A number of another
        // length is returned trimmed but otherwise unchanged.
        return d.size() == 11 ? d.left(3) + '-' + d.mid(3, 4) + '-' + d.right(4) : t.trimmed();
    };
    ctx.cti.is_info_save = 1;
    TCallState state;
    NoWindows windows;
    NoDisplay display;
    TCallerIdEngine engine(ctx, state, windows, display);
    TCidFrameCutter cutter;

    // The product's own statement, prepared once by the bare side too.
    const QByteArray lookupSql
        = cp949::encode(CallerLookupSql(QStringLiteral("ADDR"), PhoneColumnsCondition(QStringLiteral("?"))));
    out << "  plan lookup: " << bare.plan(lookupSql) << "\n";
    const int bareLookup = bare.prepare(lookupSql);
    const int bareInsert = bare.prepare(kBareInsert);
    // Strides through the customers so that neighbouring calls do not hit neighbouring rows: with
    // 1000000 customers, i = 1 gives 7919 and i = 127 gives 1005713 % 1000000 = 5713. The same i
    // gives the same customer, so both sides of a pair look up the same person. The 64-bit product
    // keeps a large i from overflowing.
    auto customer = [&](int i) { return qint64(i) * 7919 % data.customers; };
    auto bareFind = [&](int i) {
        const QByteArray p = BenchPhone(customer(i)).toLatin1();
        // The number is bound five times, once for each mark in the lookup condition.
        bare.run(bareLookup, { p, p, p, p, p }, 1000);
    };

    const PairFigures find = TimePairs(repetitions, runs,
        [&](int i) {
            // Created inside the timed body, so each lookup starts with an empty result.
            TCallerInfo info;
            FindCustomersByCondition(
                ctx.db, QStringLiteral("ADDR"), PhoneColumnsCondition(BenchPhone(customer(i))), info);
        },
        bareFind);
    PrintPair(out, QStringLiteral("caller lookup (FindCustomersByCondition)"), find, 2.0);

    // The frames as the serial box's reader hands them over.
    std::vector<TCidFrame> frames;
    // Frames are built and normalized before the timing, one for each run of each repetition, so
    // the next figure covers LookupCaller alone.
    for (int i = 0; i < runs * repetitions; ++i) {
        frames.push_back(WidenSerialFrame(serialFrame(digits(BenchPhone(customer(i)))), QDateTime::currentDateTime()));
        NormalizeCidFrame(frames.back());
    }
    const PairFigures lookup = TimePairs(repetitions, runs,
        [&](int i) {
            const TCidFrame &f = frames[size_t(i)];
            TCallerInfo info;
            TCallRecord record;
            LookupCaller(ctx, state.History, f, info, record);
        },
        bareFind);
    PrintPair(out, QStringLiteral("LookupCaller from a frame"), lookup, 2.0);

    // The bare insert writes the very row the ring writes (the caller's key,
    // name and office, the time of the call), so both touch the same index
    // pages; the caller is looked up for it before the timing.
    std::vector<TCallRecord> rows(size_t(runs * repetitions));
    for (int i = 0; i < runs * repetitions; ++i) {
        TCallerInfo info;
        // A separate history keeps these preparatory lookups out of state.History, which is handed
        // to the engine and counted at the end.
        TCallHistory unused;
        // The shift by `runs` is the same one the ring uses below, so row i of the bare insert and
        // ring i concern the same caller.
        TCidFrame f = WidenSerialFrame(serialFrame(digits(BenchPhone(customer(i + runs)))), QDateTime::currentDateTime());
        NormalizeCidFrame(f);
        LookupCaller(ctx, unused, f, info, rows[size_t(i)]);
    }
    auto text = [](const QString &s) { return cp949::encode(s); };
    const qint64 rowsBefore = ctx.db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong();
    const PairFigures ring = TimePairs(repetitions, runs,
        [&](int i) {
            // The bytes pass through the cutter first, so the timing covers the whole way from raw
            // serial bytes to the engine.
            for (const QByteArray &cut : cutter.feed(serialFrame(digits(BenchPhone(customer(i + runs)))))) {
                engine.OnIncomingCallerId(WidenSerialFrame(cut, QDateTime::currentDateTime()));
            }
        },
        [&](int i) {
            const TCallRecord &r = rows[size_t(i)];
            // The key is made of the process id and the index, for example bare:4321:7, so runs
            // with different process ids do not collide on rows left in the table.
            const QByteArray oid = QStringLiteral("bare:%1:%2").arg(QCoreApplication::applicationPid()).arg(i).toLatin1();
            const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
            const QByteArray telno = text(r.TELNO.trimmed());
            QList<QByteArray> p;
            // Follows the column order of kBareInsert: the 17th value is ADDROID, then CSTIME and
            // CETIME both get the current time, and the 31st is TELNO. Fields without a value here
            // are sent as empty strings or "0", not as NULL.
            p << oid << "" << "bench" << "office" << text(ctx.user.name) << text(ctx.user.name)
              << text(ctx.user.team) << text(r.SUBAL) << text(r.NAME) << text(r.GUBUN) << text(r.OFFICE) << ""
              << text(r.CONCERN1) << text(r.CONCERN2) << "" << "" << text(r.ADDROID) << now << now << "0" << "" << ""
              << "0" << text(r.CALLER) << text(r.TRUNKNUM) << "" << "" << "" << "" << "" << telno << "0"
              << text(r.CALLEE);
            bare.executeCommitted(bareInsert, p);
        });
    // Both sides insert into CTI, so the difference counts the bare rows together with the
    // engine's.
    const qint64 rowsAfter = ctx.db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong();
    PrintPair(out, QStringLiteral("ring -> call row committed"), ring, 1.2);
    // The ring also looks the caller up, which the bare insert does not, so the bare lookup is
    // added for a like-for-like ratio: a ring of 3.0 ms against 2.0 ms insert plus 0.5 ms lookup
    // gives 1.20.
    out << QStringLiteral("    (%1 rows; against bare lookup + insert + commit: median ratio %2, p99 ratio %3)\n")
               .arg(rowsAfter - rowsBefore)
               .arg(ring.product / (ring.bare + find.bare), 0, 'f', 2)
               .arg(ring.productP99 / (ring.bareP99 + find.bareP99), 0, 'f', 2);
    // A bare figure of 0 prints a ratio of 0 instead of dividing by zero.
    out << QStringLiteral("    p99 ratio to the bare insert + commit: %1 (at most 1.2)\n")
               .arg(ring.bareP99 > 0 ? ring.productP99 / ring.bareP99 : 0, 0, 'f', 2);
    out.flush();

    // The flood: frames with and without customers, wrong lengths and noise;
    // no rows (is_info_save 0), so only the engine's own memory can grow.
    ctx.cti.is_info_save = 0;
    // Read after the earlier stages, so the memory they took is already in the starting figure.
    const long rssBefore = residentKb();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100000; ++i) {
        QByteArray bytes = serialFrame(digits(BenchPhone(customer(i))));
        // One frame in ten gets a number of the wrong width: here i % 40 can be 3, 13, 23 or 33,
        // never the regular 18.
        if (i % 10 == 3) {
            bytes = QByteArray(1, kStx) + "1I" + QByteArray(i % 40, '7') + QByteArray(1, kEtx);
        } else if (i % 10 == 7) {
            // Another one in ten has noise before an intact frame, from 7 up to 697 bytes. The
            // other eight in ten are regular frames.
            bytes.prepend(QByteArray(i % 700, char(0x55)));
        }
        for (const QByteArray &cut : cutter.feed(bytes)) {
            engine.OnIncomingCallerId(WidenSerialFrame(cut, QDateTime::currentDateTime()));
        }
    }
    const long rssAfter = residentKb();
    out << QStringLiteral(
        "  flood of 100000 frames in %1 s: RSS %2 kB before, %3 kB after; history %4 lines\n")
               .arg(double(t.elapsed()) / 1000.0, 0, 'f', 1)
               .arg(rssBefore)
               .arg(rssAfter)
               .arg(state.History.lines().size());
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QCoreApplication app(argc, argv);
    QStringList sizes { QStringLiteral("1000000") };
    QStringList targets { QStringLiteral("embedded"), QStringLiteral("server") };
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    QString serverFolder = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_DATA", QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests"));
    int runs = 300;
    int repetitions = 5;
    const QStringList args = app.arguments();
    // The step is one, so an unknown argument is passed over without upsetting the pairs after it.
    // An option at the very end has no value and is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--server-folder")) {
            serverFolder = args[i + 1];
        } else if (args[i] == QLatin1String("--runs")) {
            // Text that is not a number converts to 0, so the lower bound applies: 10 runs here
            // and 1 repetition below.
            runs = std::max(10, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--repetitions")) {
            repetitions = std::max(1, args[i + 1].toInt());
        }
    }
    QDir().mkpath(folder);
    const QString pwFile = qEnvironmentVariable(
        "VUDOVOR_FB_SERVER_PASSWORD_FILE", QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw"));
    QFile pw(pwFile);
    // A file that cannot be opened leaves the password empty, which makes the loop skip the server
    // target. Trimming removes a newline at the end of the file.
    const QString serverPassword
        = pw.open(QIODevice::ReadOnly) ? QString::fromLatin1(pw.readAll()).trimmed() : QString();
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
                // The customer count is part of the file name, so each size has a database of its
                // own. The server form puts host and port before the path.
                data.database = QStringLiteral("127.0.0.1/3050:%1/bench_%2.fdb").arg(serverFolder).arg(data.customers);
                data.password = serverPassword;
            } else {
                data.database = QStringLiteral("%1/bench_%2.fdb").arg(folder).arg(data.customers);
            }
            // A database error is printed and the loop goes on to the next target or size.
            try {
                measure(data, target, runs, repetitions);
            } catch (const db::Error &e) {
                out << target << ": " << e.message() << "\n";
            }
        }
    }
    return 0;
}
