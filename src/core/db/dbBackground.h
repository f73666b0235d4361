#pragma once
// Long work off the interface thread: a job runs on a thread of its own over
// an attachment of its own (so the window's connection is never held by it)
// and hands its outcome back on the owner's thread. Starting a job cancels
// the one still running, as do cancel() and the destructor, which also
// waits for the threads. A cancelled job's outcome is dropped, never shown.
//
//   m_jobs.start(db.params(), [sql](db::Database &own) {
//       const qint64 n = own.selectValue(sql).toLongLong();   // on the worker
//       return [this, n] { showCount(n); };                   // on the owner
//   });

#include "dbDatabase.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace db
{

class BackgroundJobs
{
public:
    // What the worker does; what it returns runs on the owner's thread.
    using Work = std::function<std::function<void()>(Database &own)>;
    using Failed = std::function<void(const Error &error)>;

    explicit BackgroundJobs(QObject *owner);
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs &) = delete;
    BackgroundJobs &operator=(const BackgroundJobs &) = delete;

    // `params` name the database (Database::params() of the window's connection).
    void start(const ConnectParams &params, Work work, Failed failed = {});
    // The running job stops (its statement is cancelled in the engine); its
    // outcome and its failure are dropped.
    void cancel();
    // A job was started and neither finished, failed nor was cancelled.
    bool isRunning() const;

    struct Job;

private:
    QPointer<QObject> m_owner;
    std::shared_ptr<Job> m_current;
    std::vector<QPointer<QThread>> m_threads;
};

} // namespace db
