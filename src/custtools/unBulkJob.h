#pragma once
// What a long write over many rows shares with the window that runs it: a
// progress report and a cancel request. The work checks the request between
// its statements; a statement already running is stopped in the engine by
// the runner (Database::cancelOperation), and its transaction rolls back.

#include "dbDatabase.h"
#include "unDbFunctions.h"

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

// Keys in pieces small enough for one IN list each.
QList<QStringList> KeyChunks(const QStringList &keys, int size = 500);
// "OID IN (?, ?, ...)" for the chunk, on the column given.
SqlCondition KeyInCondition(const QString &column, const QStringList &keys);

// Which customers a command on the listing covers: the listing's condition
// when every matching row is listed, or exactly the loaded keys when a row
// limit cut the listing.
struct TListTarget {
    bool byKeys = false;
    QStringList keys;
    SqlCondition condition;
};
