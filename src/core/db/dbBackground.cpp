/*
 * Runs each piece of work on a new thread with its own attachment, then posts the outcome to the
 * owner's thread through a queued call. The starter, the worker and the posted call share one Job,
 * and its mutex guards the cancel flag and the attachment handle. Cancelling sets the flag and
 * interrupts the running statement, and the flag is checked again at each later stage.
 */
#include "dbBackground.h"

#include <QThread>

#include <mutex>

namespace db
{

struct BackgroundJobs::Job {
    std::mutex lock;
    bool cancelled = false;
    bool ended = false; // finished or failed on the owner's thread
    Database db; // the worker's attachment while the work runs

    void cancel()
    {
        const std::lock_guard<std::mutex> hold(lock);
        cancelled = true;
        db.cancelOperation();
    }
    bool isCancelled()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return cancelled;
    }
};

BackgroundJobs::BackgroundJobs(QObject *owner)
    : m_owner(owner)
{
}

BackgroundJobs::~BackgroundJobs()
{
    // Cancelling first interrupts the running statement, which keeps the waits below short.
    cancel();
    for (const QPointer<QThread> &t : m_threads) {
        if (t) {
            t->wait();
            delete t;
        }
    }
}

void BackgroundJobs::start(const ConnectParams &params, Work work, Failed failed)
{
    cancel();
    // Threads that ended are gone (deleteLater); forget their pointers.
    std::erase_if(m_threads, [](const QPointer<QThread> &t) { return t.isNull(); });
    auto job = std::make_shared<Job>();
    m_current = job;
    QPointer<QObject> owner = m_owner;
    QThread *thread = QThread::create([job, params, work = std::move(work), failed = std::move(failed), owner] {
        std::function<void()> finish;
        std::optional<Error> error;
        try {
            if (job->isCancelled()) {
                return;
            }
            Database own;
            own.attach(params);
            {
                // The handle is published under the lock that cancel() takes, so a cancel either
                // is seen here or finds the attachment it must interrupt.
                const std::lock_guard<std::mutex> hold(job->lock);
                if (job->cancelled) {
                    return;
                }
                job->db = own;
            }
            finish = work(own);
        } catch (const Error &e) {
            error = e;
        } catch (const std::exception &e) {
            error = Error(ErrorKind::General, QString::fromLocal8Bit(e.what()));
        }
        {
            const std::lock_guard<std::mutex> hold(job->lock);
            // The worker's own handle went with the try block, so this drops the last one here on
            // the worker, unless the work kept another.
            job->db = Database();
            if (job->cancelled || !owner) {
                return;
            }
        }
        QMetaObject::invokeMethod(
            owner.data(),
            [job, finish = std::move(finish), error = std::move(error), failed] {
                // A cancel can still arrive while the call waits in the owner's event queue.
                if (job->isCancelled() || job->ended) {
                    return;
                }
                job->ended = true;
                if (error) {
                    if (failed) {
                        failed(*error);
                    }
                } else if (finish) {
                    finish();
                }
            },
            Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.push_back(thread);
    thread->start();
}

void BackgroundJobs::cancel()
{
    if (m_current) {
        m_current->cancel();
        m_current.reset();
    }
}

bool BackgroundJobs::isRunning() const
{
    return m_current && !m_current->ended && !m_current->cancelled;
}

} // namespace db
