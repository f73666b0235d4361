// A dial from the dial pad to its outgoing call-log row committed, beside a
// bare one-row insert with commit on the same database in the same run: a
// customer dialled from the list (his key known, no look-up) and a typed
// number (looked up among the customers first).
//   vudovor_bench_dial [--sizes 1000000] [--folder DIR] [--runs 500]
#include "barefb.h"
#include "benchdata.h"

#include "dbEnvironment.h"
#include "unDialDispatch.h"
#include "unIncomingCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// Times three ways to a committed call row, one block of runs after another: a bare insert, a dial
// with the customer's record filled in, and a dial with an empty one. measure builds the dialling
// objects around one telephony context and puts do-nothing classes in place of windows, display
// and device, so none of these adds to the time. timeIt reduces each block to a median and a 99th
// percentile, and the closing line divides the customer's dial by the bare insert.
QTextStream out(stdout);

struct Figures {
    double median = 0;
    double p99 = 0;
};

// Times each call of body on its own and sorts the results, so one slow run cannot distort the
// median. With 500 runs the median is index 250 and p99 index 495; with 10 runs p99 is index 9,
// the slowest. runs must be at least 1, or there is no element to read.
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

struct NoWindows : ICallerWindowState {
    bool IsInTray() const override { return false; }
    bool IsListOpen() const override { return true; }
    bool IsEditorOpen() const override { return false; }
    bool IsNewCallerFormOpen() const override { return false; }
};

struct NoDisplay : ICallerDisplay {
    void ClearCallerPanel() override { }
    void ClosePreviousPopups() override { }
    void ShowCallerPanel(const QString &, const TCallRecord &) override { }
    void ShowCallMini(const TCallRecord &) override { }
    void ShowKnownCallerPopup(const TCallRecord &, const TCallerInfo &, const QStringList &) override { }
    void ShowUnknownCallerPopup(const TCallRecord &, const TCallerInfo &) override { }
    void ShowCustomerByOid(const QString &) override { }
    void RaiseEditor() override { }
    void PlayRingSound(const QString &) override { }
};

// A box that takes every dial at once: only the program's own cost is timed.
struct InstantBox : IDeviceAdapter {
    bool Connect() override { return true; }
    void Disconnect() override { }
    bool IsUp() const override { return true; }
    bool Dial(const QString &) override { return true; }
};

void line(const QString &what, const Figures &f)
{
    out << QStringLiteral("  %1 median %2 ms  p99 %3 ms\n").arg(what, -28).arg(f.median, 0, 'f', 3).arg(f.p99, 0, 'f', 3);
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
    // Eleven characters without hyphens become 3-4-4: 01012345678 gives 010-1234-5678, and so does
    // the same number already hyphenated. Any other length comes back trimmed, with its hyphens
    // kept.
    ctx.formatPhone = [](const QString &t) {
        QString d = t.trimmed();
        d.remove(QLatin1Char('-'));
        return d.size() == 11 ? d.left(3) + '-' + d.mid(3, 4) + '-' + d.right(4) : t.trimmed();
    };
    ctx.cti.device_offset = 7;
    TCallState state;
    NoWindows windows;
    NoDisplay display;
    TCallerIdEngine engine(ctx, state, windows, display);
    TOutgoingCallPath path(engine, display);
    InstantBox box;
    TDialDispatcher dispatch(ctx, state, path, [&](int) { return &box; });
    // 7919 is prime, so within the first data.customers values of i no customer comes twice,
    // unless the count is a multiple of 7919. For 1,000,000 customers, i = 127 gives 1,005,713 %
    // 1,000,000 = 5,713.
    auto customer = [&](int i) { return qint64(i) * 7919 % data.customers; };

    const Figures insert = timeIt(runs, [&](int i) {
        // Process id and run number form the key, so the rows of this block differ from each other
        // and from those of a process with another id.
        bare.insertCommitted("INSERT INTO CTI (OID, TELNO, CSTIME) VALUES (?, ?, ?)",
            { QStringLiteral("bare:%1:%2").arg(QCoreApplication::applicationPid()).arg(i).toLatin1(),
                BenchPhone(customer(i)).toLatin1(), QByteArray("2024-01-01 00:00:00") });
    });
    TCallRecord known;
    known.ADDROID = QStringLiteral("bench:customer");
    known.NAME = QStringLiteral("벤치 고객");
    const Figures fromList = timeIt(runs, [&](int i) {
        // The record is shared by all runs; clearing CSTIME lets each dial start without a call
        // time.
        known.CSTIME.clear();
        dispatch.DialFromPad(BenchPhone(customer(i)), known);
    });
    // Adding runs moves on to customers the two blocks before did not use, in a table large
    // enough: with 500 runs, i = 0 starts at index 500.
    const Figures typed = timeIt(runs, [&](int i) { dispatch.DialFromPad(BenchPhone(customer(i + runs)), TCallRecord {}); });
    line(QStringLiteral("bare insert + commit"), insert);
    line(QStringLiteral("dial customer -> row"), fromList);
    line(QStringLiteral("dial typed number -> row"), typed);
    out << QStringLiteral("  ratio of the customer's dial to the bare insert: median %1  p99 %2  (target <= 2)\n")
               .arg(fromList.median / insert.median, 0, 'f', 2)
               .arg(fromList.p99 / insert.p99, 0, 'f', 2);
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
            // At least ten runs, so timeIt has results to index; text that is no number reads as 0
            // and becomes 10 too.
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
