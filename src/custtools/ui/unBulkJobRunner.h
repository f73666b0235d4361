#pragma once
// Runs a long write on a thread of its own over an attachment of its own,
// with a modal progress window whose "취소" button stops it; the window's
// connection stays free and the call bound of the job's attachment is that
// of a long job. Returns once the work has ended, with what it answered.

#include "unBulkJob.h"

#include <QString>

#include <functional>

class QWidget;

template <typename Result>
using TBulkWork = std::function<Result(db::Database &own, TJobControl &control)>;

// The common runner: `work` on the worker; `fail` turns an error the work
// let through (attaching included) into its result. True when the user
// asked to cancel.
bool RunBulkJobImpl(QWidget *owner, const QString &caption, const db::ConnectParams &params,
    const std::function<void(db::Database &, TJobControl &)> &work, const std::function<void(const db::Error &)> &fail);

template <typename Result>
Result RunBulkJob(QWidget *owner, const QString &caption, const db::ConnectParams &params, TBulkWork<Result> work,
    std::function<Result(const db::Error &)> fail, bool *cancelled = nullptr)
{
    Result result {};
    const bool asked = RunBulkJobImpl(
        owner, caption, params, [&](db::Database &own, TJobControl &control) { result = work(own, control); },
        [&](const db::Error &e) { result = fail(e); });
    if (cancelled) {
        *cancelled = asked;
    }
    return result;
}

// A write that failed after the user cancelled it says so.
TDbWriteResult RunBulkWrite(
    QWidget *owner, const QString &caption, const db::ConnectParams &params, TBulkWork<TDbWriteResult> work);
