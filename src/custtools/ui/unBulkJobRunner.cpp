/*
 * Puts the work on a worker thread with its own attachment while the calling thread waits in a
 * local event loop, so the window keeps painting and a cancel click is still handled. Progress
 * goes from worker to dialog as queued calls; a cancel goes back through the job control and the
 * mutex-guarded `running` handle. The function leaves only after the thread has ended, which is
 * why the lambdas may capture its locals by reference.
 */
#include "unBulkJobRunner.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <mutex>

bool RunBulkJobImpl(QWidget *owner, const QString &caption, const db::ConnectParams &params,
    const std::function<void(db::Database &, TJobControl &)> &work, const std::function<void(const db::Error &)> &fail)
{
    QProgressDialog progress(caption, QStringLiteral("취소"), 0, 0, owner);
    progress.setWindowTitle(QStringLiteral("확인"));
    progress.setWindowModality(Qt::WindowModal);
    // With auto close or reset on, reaching the maximum would hide the window while the worker is
    // still busy.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QPointer<QProgressDialog> bar(&progress);

    std::mutex lock;
    db::Database running; // the worker's attachment while it works
    TJobControl control([bar, caption](qint64 done, qint64 total, const QString &text) {
        // The callback runs on the worker, and widgets belong to the GUI thread, hence the queued
        // call.
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, done, total, caption, text] {
                if (!bar) {
                    return;
                }
                // A total of 0 gives the range 0..0, a busy bar. With total 100 and done 120 the
                // bar shows 100.
                bar->setMaximum(int(std::min<qint64>(total, INT_MAX)));
                if (total > 0) {
                    bar->setValue(int(std::min(done, total)));
                }
                bar->setLabelText(text.isEmpty() ? caption
                                                 : QStringLiteral("%1\n%2 (%3)").arg(caption, text).arg(done));
            },
            Qt::QueuedConnection);
    });
    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        try {
            db::Database own;
            own.attach(LongJobParams(params));
            {
                const std::lock_guard<std::mutex> hold(lock);
                running = own;
            }
            work(own, control);
            const std::lock_guard<std::mutex> hold(lock);
            running = db::Database();
        } catch (const db::Error &e) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                running = db::Database();
            }
            fail(e);
        }
    });
    // Connected before start(), so even a job that ends at once has its quit delivered inside
    // exec().
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        control.cancel();
        progress.setLabelText(QStringLiteral("취소하는 중입니다..."));
        progress.setCancelButton(nullptr);
        const std::lock_guard<std::mutex> hold(lock);
        running.cancelOperation();
    });
    thread->start();
    // A job that ends within 300 ms shows no window from here.
    QTimer::singleShot(300, &progress, [&] {
        if (thread->isRunning()) {
            progress.show();
        }
    });
    loop.exec();
    // finished() is emitted slightly before the thread is really over, and deleting a running
    // QThread aborts the program.
    thread->wait();
    delete thread;
    return control.isCancelled();
}

TDbWriteResult RunBulkWrite(
    QWidget *owner, const QString &caption, const db::ConnectParams &params, TBulkWork<TDbWriteResult> work)
{
    bool cancelled = false;
    TDbWriteResult r = RunBulkJob<TDbWriteResult>(
        owner, caption, params, std::move(work), [](const db::Error &e) { return TDbWriteResult::failure(e); },
        &cancelled);
    // A write that succeeded despite the cancel keeps its result, and a denied one keeps its own
    // message.
    if (cancelled && !r.ok() && r.status != TDbWriteResult::Status::Denied) {
        r.message = QString::fromUtf16(kMsgJobCancelled);
    }
    return r;
}
