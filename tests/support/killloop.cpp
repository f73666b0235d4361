/*
 * Saves rows while a second connection deletes the saving attachment at a random moment, then
 * checks that the database agrees with what each save reported. In each round RunKillLoop()
 * restores the connection, arms the Killer with the current attachment id, performs one insert,
 * edit or bulk update under the HangAlarm, and waits for the kill to finish. Saves that succeeded
 * must be found at the end; those that failed may or may not have landed, and the final checks
 * allow for both. Findings are gathered in the result, and only a connection that cannot be
 * restored breaks off the rounds.
 */
#include "killloop.h"

#include "dbRowSet.h"

#include <QElapsedTimer>
#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace
{

// Deletes one attachment on request, from a connection of its own.
class Killer
{
public:
    // Starting the thread in the initialiser works only because m_thread is declared last, when
    // the mutex and flags are already constructed.
    explicit Killer(const db::ConnectParams &params)
        : m_thread([this, params] { run(params); })
    {
    }
    ~Killer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void arm(qint64 attachment, int delayUs)
    {
        std::lock_guard lock(m_mutex);
        m_target = attachment;
        m_delayUs = delayUs;
        m_armed = true;
        // Clears the last outcome, so that wait() cannot return before this kill is over. Each
        // arm() needs its wait() before the next one, as there is room for a single request.
        m_done = false;
        m_wake.notify_all();
    }
    // True when the kill removed the attachment; the error text when the kill itself failed.
    bool wait(QString &error)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_done; });
        error = m_error;
        return m_landed;
    }

private:
    void run(const db::ConnectParams &params)
    {
        db::Database admin;
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_armed || m_quit; });
            if (m_quit) {
                break;
            }
            m_armed = false;
            const qint64 target = m_target;
            const int delay = m_delayUs;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            bool landed = false;
            QString error;
            try {
                if (!admin.isAttached()) {
                    admin.attach(params); // at first and after a server restart
                }
                landed = admin.execute(
                             QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                             { target })
                    > 0;
            } catch (const db::Error &e) {
                error = e.message();
            }
            lock.lock();
            m_landed = landed;
            m_error = error;
            m_done = true;
            m_wake.notify_all();
        }
        admin.detach();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_armed = false;
    bool m_done = true;
    bool m_landed = false;
    qint64 m_target = 0;
    int m_delayUs = 0;
    QString m_error;
    std::thread m_thread;
};

// Ends the process when one save outlives the bound by far: a hang must fail
// the run with its round and seed, not stall it.
class HangAlarm
{
public:
    explicit HangAlarm(qint64 limitMs)
        : m_limitMs(limitMs)
        , m_thread([this] { run(); })
    {
    }
    ~HangAlarm()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void start(const char *what, int round, quint32 seed)
    {
        std::lock_guard lock(m_mutex);
        m_what = what;
        m_round = round;
        m_seed = seed;
        m_since = std::chrono::steady_clock::now();
        m_running = true;
        m_wake.notify_all();
    }
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            // The wait releases the mutex, so start() and stop() can get in. A hang is noticed
            // about 200 ms after the limit at the latest.
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (m_running
                && std::chrono::steady_clock::now() - m_since > std::chrono::milliseconds(m_limitMs)) {
                std::fprintf(stderr, "HANG: %s of round %d (seed %u) did not return in %lld ms\n", m_what,
                    m_round, m_seed, static_cast<long long>(m_limitMs));
                // abort() runs no destructors, so the message is flushed first; the scratch
                // database is left undropped.
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    qint64 m_limitMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_running = false;
    // Kept as a pointer, not copied: pass string literals or text that outlives the save.
    const char *m_what = "";
    int m_round = 0;
    quint32 m_seed = 0;
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;
};

// More than one row is needed, since a half-applied update shows as differing counters.
constexpr int kBulkRows = 20;

qint64 ownAttachment(db::Database &db)
{
    // RDB$DATABASE holds a single row, so the query gives one value: the id that MON$ATTACHMENTS
    // lists for this connection.
    return db.selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
}

// Reconnects until it works (the server needs a moment after a kill now and then).
bool restore(db::Database &db, QString &error)
{
    // Fifty attempts with 100 ms pauses give the server some five seconds, besides the time the
    // calls take.
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            if (!db.isAttached()) {
                db.reconnect();
            }
            // The attached flag alone does not prove a living connection, so a query has to
            // succeed as well.
            ownAttachment(db);
            return true;
        } catch (const db::Error &e) {
            error = e.message();
            // An error on a connection that is neither lost nor detached will not go away by
            // reconnecting.
            if (!e.isLostConnection() && db.isAttached()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return false;
}

struct EditTrack {
    int lastOk = -1; // N of the last edit that answered success
    QList<int> failedSince; // N of failed edits after it: each may or may not have landed
};

} // namespace

KillLoopResult RunKillLoop(FbScratch &scratch, const KillLoopOptions &options)
{
    KillLoopResult result;
    db::Database &db = scratch.db();
    db.execute(QStringLiteral("CREATE TABLE KL (OID CHAR(20) NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                              "N INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE KB (ID INTEGER NOT NULL PRIMARY KEY, B INTEGER NOT NULL)"));
    db.execute(QStringLiteral("CREATE SEQUENCE KL_GEN"));
    for (int i = 0; i < kBulkRows; ++i) {
        db.execute(QStringLiteral("INSERT INTO KB (ID, B) VALUES (?, 0)"), { i });
    }

    db::RowSet rows;
    rows.setTable(QStringLiteral("KL"));
    rows.setQuery(db, QStringLiteral("SELECT OID, NAME, N FROM KL WHERE OID = ''"));
    // The product's key rule: from the generator when the row begins, else
    // when it is posted.
    auto newKey = [&db] {
        // Generator values are not taken back by a rollback, so a failed insert leaves a gap and
        // its key does not come up again. The value 7 gives k000007.
        const qint64 n = db.selectValue(QStringLiteral("SELECT GEN_ID(KL_GEN, 1) FROM RDB$DATABASE")).toLongLong();
        return QStringLiteral("k%1").arg(n, 6, 10, QLatin1Char('0'));
    };
    rows.hooks().newRecord = [&newKey](db::RowSet &r) {
        // The kill may strike here. The row then starts without a key and beforePost asks for one
        // again.
        try {
            r.setField(QStringLiteral("OID"), newKey());
        } catch (const db::Error &) {
        }
    };
    rows.hooks().beforePost = [&newKey](db::RowSet &r) {
        if (r.state() == db::RowSet::State::Insert && r.fieldText(QStringLiteral("OID")).isEmpty()) {
            r.setField(QStringLiteral("OID"), newKey());
        }
        return true;
    };

    // The seed repeats the draws of a run, but not the timing between the threads.
    std::mt19937 random(options.seed);
    Killer killer(scratch.params());
    // Two limits apply to a save: with boundMs at 5000, more than 7000 ms is noted as a problem
    // and more than 25000 ms ends the process.
    HangAlarm alarm(options.boundMs + 20000);

    QStringList okInserts;
    QHash<int, QString> modelKeys; // model row -> key of a posted insert
    QHash<QString, EditTrack> edits;
    int bulkOk = 0;
    int bulkFailed = 0;

    auto problem = [&](int round, const QString &what) {
        result.problems << QStringLiteral("round %1 (seed %2): %3").arg(round).arg(options.seed).arg(what);
    };

    for (int round = 0; round < options.rounds; ++round) {
        QString error;
        // The server is restarted only after plain reconnecting has failed, and only if the caller
        // gave a way to do it.
        if (!restore(db, error) && !(options.restartServer && options.restartServer() && restore(db, error))) {
            problem(round, QStringLiteral("the connection was not restored: ") + error);
            break;
        }
        const qint64 id = ownAttachment(db);
        const int kind = int(random() % 3); // 0 insert, 1 edit, 2 bulk update
        // At least 1 keeps the modulo from dividing by zero. A maximum of 500 gives 0 to 499
        // microseconds.
        const int delay = int(random() % quint32(std::max(1, options.maxDelayUs)));
        // Drawn even when unused, so that each round takes three numbers and later rounds stay in
        // step with the seed.
        const int pick = int(random() % 1000);

        killer.arm(id, delay);
        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        bool reported = false;
        QString why;
        auto noteWriteError = [&] {
            const auto &e = rows.lastWriteError();
            reported = e && e->isLostConnection();
            why = e ? e->message() : rows.lastFailure();
        };
        // An edit needs a row that was posted before; until there is one, kind 1 falls to the
        // insert branch.
        if (kind == 1 && !modelKeys.isEmpty()) {
            alarm.start("edit post", round, options.seed);
            const QList<int> posted = modelKeys.keys();
            const int row = posted[pick % posted.size()];
            const QString key = modelKeys.value(row);
            if (rows.setCurrentRow(row) && rows.edit()) {
                rows.setField(QStringLiteral("N"), round);
                ok = rows.post();
            }
            EditTrack &t = edits[key];
            if (ok) {
                // A success settles the earlier failures: from now on the row has to hold this
                // round or a later one.
                t = EditTrack { round, {} };
            } else {
                t.failedSince << round;
                noteWriteError();
                rows.cancel();
            }
        } else if (kind == 2) {
            alarm.start("bulk update", round, options.seed);
            try {
                const qint64 n = db.execute(QStringLiteral("UPDATE KB SET B = B + 1"));
                ok = n == kBulkRows;
                if (!ok) {
                    problem(round, QStringLiteral("bulk update changed %1 rows").arg(n));
                }
            } catch (const db::Error &e) {
                reported = e.isLostConnection();
                why = e.message();
            }
            (ok ? bulkOk : bulkFailed) += 1;
        } else {
            alarm.start("insert post", round, options.seed);
            if (rows.append()) {
                rows.setField(QStringLiteral("NAME"), QStringLiteral("고객 똠 %1").arg(round));
                rows.setField(QStringLiteral("N"), round);
                ok = rows.post();
            }
            const QString key = rows.fieldText(QStringLiteral("OID"));
            if (ok) {
                // A failed insert is not recorded, so its key is not checked at the end, whether
                // or not it landed.
                okInserts << key;
                modelKeys.insert(rows.currentRow(), key);
                edits.insert(key, EditTrack { round, {} });
            } else if (rows.isEditing()) {
                noteWriteError();
                rows.cancel();
            }
        }
        // Taken before killer.wait(), whose delay is not part of the save.
        const qint64 ms = clock.elapsed();
        alarm.stop();
        ++result.saves;
        if (ms > result.slowestMs) {
            result.slowestMs = ms;
            result.slowestRound = round;
        }
        if (ms > options.boundMs + 2000) {
            problem(round, QStringLiteral("the save took %1 ms").arg(ms));
        }
        if (!ok) {
            ++result.failed;
            // Failing is allowed in this loop; failing without naming the lost connection is not.
            if (!reported) {
                problem(round, QStringLiteral("a failed save was not reported as a lost connection: ") + why);
            }
        }
        QString killError;
        // Waiting in each round keeps a late kill from running into the next round's arm().
        if (killer.wait(killError)) {
            ++result.killsLanded;
        } else if (!killError.isEmpty()) {
            // The server went down under the kill (restarted above next round);
            // the landed-kill count shows a loop whose kills do not work.
            qInfo("round %d: the kill failed: %s", round, qPrintable(killError));
        }
    }

    QString error;
    if (!restore(db, error) && !(options.restartServer && options.restartServer() && restore(db, error))) {
        result.problems << QStringLiteral("no connection for the final check: ") + error;
        return result;
    }
    for (const QString &key : std::as_const(okInserts)) {
        if (db.selectValue(QStringLiteral("SELECT COUNT(*) FROM KL WHERE OID = ?"), { key }).toInt() != 1) {
            result.problems << QStringLiteral("saved row %1 is missing").arg(key);
        }
    }
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const QVariant n = db.selectValue(QStringLiteral("SELECT N FROM KL WHERE OID = ?"), { it.key() });
        // With round 5 saved and rounds 8 and 9 failed, N may be 5, 8 or 9. A null N is passed
        // over here; the loop above looks for missing rows.
        if (!n.isNull() && n.toInt() != it->lastOk && !it->failedSince.contains(n.toInt())) {
            result.problems << QStringLiteral("row %1 holds %2, its last saved edit was %3")
                                   .arg(it.key())
                                   .arg(n.toInt())
                                   .arg(it->lastOk);
        }
    }
    db::Cursor c = db.select(QStringLiteral("SELECT MIN(B), MAX(B) FROM KB"));
    c.next();
    const int low = c.row().integer(0);
    const int high = c.row().integer(1);
    if (low != high) {
        result.problems << QStringLiteral("a bulk update was applied in part (%1..%2)").arg(low).arg(high);
    }
    // Each landed update adds 1 to the rows. With 6 successes and 2 failures, 6 to 8 fit; 5 means
    // a lost save and 9 one too many.
    if (low < bulkOk || low > bulkOk + bulkFailed) {
        result.problems << QStringLiteral("bulk counter %1 outside %2..%3").arg(low).arg(bulkOk).arg(bulkOk + bulkFailed);
    }
    return result;
}
