#pragma once
// The data repair tools without their windows: the rows of one day deleted
// from a chosen table, the stored telephone numbers rewritten into the
// program's stored form, and numbered demo customers.

#include "unBulkJob.h"

#include <QDate>

// ---- rows of one day --------------------------------------------------------

enum class TDayColumn { Wdate, Edate, Oid };

// The tables the cleaner offers, in the order of its list.
const QStringList &DayRowTables();

// The rows of `table` that belong to `day`: CTI by its call start (for the
// registration and the change date alike), any table by the date in its key,
// the others by WDATE or EDATE. Empty for a table outside the list.
SqlCondition DayRowsCondition(const QString &table, TDayColumn by, const QDate &day);

// The rows the user may delete there (the same condition and filter as the
// deletion). Throws db::Error.
qint64 CountDayRows(db::Database &db, const TOwnerScope &user, const QString &table, TDayColumn by, const QDate &day);

// Deletes them in one transaction; Denied without the delete right.
TDbWriteResult DeleteDayRows(
    db::Database &db, const TOwnerScope &user, const QString &table, TDayColumn by, const QDate &day);

// ---- telephone numbers --------------------------------------------------------

struct TReformatTable {
    const char *table;
    QStringList columns;
};
// ADDR, FAMILY and CTI with their number columns, in the order they are rewritten.
const QList<TReformatTable> &ReformatTables();

// A stored value longer than this is not rewritten.
inline constexpr int kReformatWorkingLength = 23;

struct TReformatTableResult {
    QString table;
    qint64 rows = 0; // rows read
    qint64 changed = 0; // rows whose numbers were rewritten
    qint64 kept = 0; // values left as they were: too long for the working form or the column
    bool ok = true;
    QString message; // why the table failed
};

struct TReformatResult {
    QList<TReformatTableResult> tables;
    bool denied = false;
    bool cancelled = false;
    QString message; // the refusal
    // Every table passed and the user sees every row: the unattended run's
    // marker may go.
    bool complete = false;
    bool ok() const;
    // One line per table, for the closing message.
    QString summary() const;
};

// One line of the run's log: a rewritten row ("[TABLE] n 번째: [ old -> new ]변환됨")
// or a value kept.
using TReformatLog = std::function<void(const QString &line)>;

// Rewrites the numbers of every row the user may see, in committed pieces
// (a rerun continues where a failed one stopped: the stored form is stable).
// Needs the write right. With telAutoform 0 the stored form is the text
// itself, so nothing changes.
TReformatResult ReformatPhoneNumbers(db::Database &db, const TOwnerScope &user, int telAutoform,
    TJobControl *control = nullptr, const TReformatLog &log = {});

// ---- demo customers ------------------------------------------------------------

struct TDemoResult {
    qint64 inserted = 0;
    bool ok = true;
    QString message;
};

// `count` customers "이름0001"... with the mobile numbers "010)mid-0001"...,
// committed in pieces; an error keeps the rows inserted before it. A count
// that is no number inserts nothing.
TDemoResult AppendDemoCustomers(db::Database &db, const TOwnerScope &user, const QString &middle,
    const QString &count, TJobControl *control = nullptr);
