#pragma once
// What a long write over many rows shares with the window that runs it: a
// progress report and a cancel request. The work checks the request between
// its statements; a statement already running is stopped in the engine by
// the runner (Database::cancelOperation), and its transaction rolls back.

#include "dbDatabase.h"
#include "unDbFunctions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

inline constexpr char16_t kMsgJobCancelled[] = u"작업을 취소했습니다. 바뀐 자료는 없습니다.";

class TJobControl
{
public:
    // Called on the worker's thread: the runner passes it on to the window.
    using Progress = std::function<void(qint64 done, qint64 total, const QString &text)>;

    explicit TJobControl(Progress progress = {})
        : m_progress(std::move(progress))
    {
    }
    void report(qint64 done, qint64 total, const QString &text = {}) const
    {
        if (m_progress) {
            m_progress(done, total, text);
        }
    }
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Between statements: throws so that the open transaction rolls back.
    void throwIfCancelled() const
    {
        if (m_cancelled) {
            throw db::Error(db::ErrorKind::General, QString::fromUtf16(kMsgJobCancelled));
        }
    }

private:
    Progress m_progress;
    std::atomic<bool> m_cancelled { false };
};

// The connection parameters for a long job's own attachment: the same
// database with a bound on each call well above the interactive one.
db::ConnectParams LongJobParams(const db::ConnectParams &params);

// Keys per IN list. The engine finds the rows by the key index, then tests
// each row found against the whole list again: a long list costs on every
// row (10,000 keys: 1.9 s in lists of 500, 0.47 s in lists of 20), so the
// lists stay short and their statement is prepared once (TJobStatements).
inline constexpr int kKeysPerInList = 20;

// Keys in pieces for one IN list each.
QList<QStringList> KeyChunks(const QStringList &keys, int size = kKeysPerInList);
// "OID IN (?, ?, ...)" for the chunk, on the column given.
SqlCondition KeyInCondition(const QString &column, const QStringList &keys);

// The statements of a long job, each text prepared once on the job's
// connection: every full chunk of a key list has the same text.
class TJobStatements
{
public:
    explicit TJobStatements(db::Database &db)
        : m_db(db)
    {
    }
    qint64 execute(db::Transaction &tx, const QString &sql, const QVariantList &params);

private:
    db::Database &m_db;
    QHash<QString, db::Statement> m_kept;
};

// Which customers a command on the listing covers: the listing's condition
// when every matching row is listed, or exactly the loaded keys when a row
// limit cut the listing.
struct TListTarget {
    bool byKeys = false;
    QStringList keys;
    SqlCondition condition;
};
