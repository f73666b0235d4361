// The incoming call end to end beside its bare parts: a serial frame in ->
// caller found -> call row written and committed, against the bare caller
// lookup and a bare one-row insert with commit on the same database in the
// same run; then the engine's memory across a flood of 100,000 frames.
//   vudovor_bench_call [--sizes 1000000] [--folder DIR] [--runs 500]
#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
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

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures timeIt(int runs, const std::function<void(int)> &body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))] };
}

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

struct NoWindows : ICallerWindowState {
    bool IsInTray() const override { return false; }
    bool IsListOpen() const override { return true; }
    bool IsEditorOpen() const override { return false; }
    bool IsNewCallerFormOpen() const override { return false; }
};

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

QByteArray serialFrame(const QString &number)
{
    return QByteArray(1, kStx) + "1I" + number.toLatin1().leftJustified(18, ' ', true) + QByteArray(1, kEtx);
}

QString digits(const QString &phone)
{
    QString d = phone;
    d.remove(QLatin1Char('-'));
    return d;
}

void measure(const BenchData &data, int runs)
{
    out << QStringLiteral("embedded, %1 customers, %2 calls\n").arg(data.customers).arg(data.calls);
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
        return d.size() == 11 ? d.left(3) + '-' + d.mid(3, 4) + '-' + d.right(4) : t.trimmed();
    };
    ctx.cti.is_info_save = 1;
    TCallState state;
    NoWindows windows;
    NoDisplay display;
    TCallerIdEngine engine(ctx, state, windows, display);
    TCidFrameCutter cutter;

    const QByteArray lookupSql = QByteArrayLiteral(
        "SELECT * FROM ADDR WHERE HPHONE = CAST(? AS VARCHAR(40)) OR TEL1 = CAST(? AS VARCHAR(40)) OR "
        "TEL2 = CAST(? AS VARCHAR(40)) OR TEL3 = CAST(? AS VARCHAR(40)) OR FAX2 = CAST(? AS VARCHAR(40))");
    auto customer = [&](int i) { return qint64(i) * 7919 % data.customers; };

    const Figures lookup = timeIt(runs, [&](int i) {
        const QByteArray p = BenchPhone(customer(i)).toLatin1();
        bare.fetch(lookupSql, { p, p, p, p, p }, 10);
    });
    const Figures insert = timeIt(runs, [&](int i) {
        bare.insertCommitted("INSERT INTO CTI (OID, TELNO, CSTIME) VALUES (?, ?, ?)",
            { QStringLiteral("bare:%1:%2").arg(QCoreApplication::applicationPid()).arg(i).toLatin1(),
                BenchPhone(customer(i)).toLatin1(), QByteArray("2024-01-01 00:00:00") });
    });
    const qint64 rowsBefore = ctx.db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong();
    const Figures path = timeIt(runs, [&](int i) {
        for (const QByteArray &cut : cutter.feed(serialFrame(digits(BenchPhone(customer(i + runs)))))) {
            engine.OnIncomingCallerId(WidenSerialFrame(cut, QDateTime::currentDateTime()));
        }
    });
    const qint64 rowsAfter = ctx.db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong();

    out << QStringLiteral("  bare lookup            median %1 ms  p99 %2 ms\n")
               .arg(lookup.median, 0, 'f', 3)
               .arg(lookup.p99, 0, 'f', 3);
    out << QStringLiteral("  bare insert + commit   median %1 ms  p99 %2 ms\n")
               .arg(insert.median, 0, 'f', 3)
               .arg(insert.p99, 0, 'f', 3);
    out << QStringLiteral("  frame -> row committed median %1 ms  p99 %2 ms  (%3 rows, %4 callers shown)\n")
               .arg(path.median, 0, 'f', 3)
               .arg(path.p99, 0, 'f', 3)
               .arg(rowsAfter - rowsBefore)
               .arg(display.shown);
    out << QStringLiteral("  ratio to lookup + insert: median %1  p99 %2  (target <= 2)\n")
               .arg(path.median / (lookup.median + insert.median), 0, 'f', 2)
               .arg(path.p99 / (lookup.p99 + insert.p99), 0, 'f', 2);
    out.flush();

    // The flood: frames with and without customers, wrong lengths and noise;
    // no rows (is_info_save 0), so only the engine's own memory can grow.
    ctx.cti.is_info_save = 0;
    const long rssBefore = residentKb();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100000; ++i) {
        QByteArray bytes = serialFrame(digits(BenchPhone(customer(i))));
        if (i % 10 == 3) {
            bytes = QByteArray(1, kStx) + "1I" + QByteArray(i % 40, '7') + QByteArray(1, kEtx);
        } else if (i % 10 == 7) {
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
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    int runs = 500;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(10, args[i + 1].toInt());
        }
    }
    QDir().mkpath(folder);
    for (const QString &size : sizes) {
        BenchData data;
        data.customers = size.toLongLong();
        data.calls = data.customers;
        data.database = QStringLiteral("%1/bench_%2.fdb").arg(folder).arg(data.customers);
        measure(data, runs);
    }
    return 0;
}
