#pragma once
// The statement helpers of the schema upgrade: running one statement and
// telling the failures it expects ("already exists", "unknown column") from
// real ones, the walks over every user table, the column probe, and the
// line-based SQL script files of System/Sqls.

#include "dbDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>

// How one upgrade statement ended.
enum class TSqlOutcome {
    Done, // ran and was committed
    Expected, // failed the way a repeated upgrade fails: the object already exists, or is not there
    Failed, // any other error: the upgrade is not complete
    Lost, // the connection is gone: nothing more can run
};

// Counts of the statements of one step.
struct TSqlTally {
    int done = 0;
    int expected = 0;
    int failed = 0;
    bool lost = false;

    void add(TSqlOutcome outcome);
    void add(const TSqlTally &other);
    bool ok() const { return failed == 0 && !lost; }
    bool anyDone() const { return done > 0; }
};

// True for the errors an upgrade statement meets on a database that already
// has (or never had) what it adds: duplicate table, index, sequence or
// column; unknown column or table.
bool IsExpectedUpgradeError(const db::Error &error);

// Runs one statement in its own committed transaction and sorts the outcome;
// failures are logged (expected ones at debug level).
TSqlOutcome RunUpgradeSql(db::Database &db, const QString &sql, const db::Params &params = {});

// Runs the statement; false on any error (the error is logged).
bool ExecSql(db::Database &db, const QString &sql);

// The user tables of the database (system tables and views excluded), in name order.
QStringList UserTables(db::Database &db);

// The columns a clause of ALTER TABLE adds with a DEFAULT, and that default's
// SQL text: "ADD X CHAR(1) DEFAULT 'T', ADD Y INTEGER" gives {X, 'T'}.
struct TAddedDefault {
    QString column;
    QString value;
    friend bool operator==(const TAddedDefault &, const TAddedDefault &) = default;
};
QList<TAddedDefault> AddedColumnDefaults(const QString &clause);

// "ALTER TABLE <table> " + newline + clause, for the table or, with "*", every
// user table. Nothing runs while the database is not attached. The engine
// gives rows that existed before a column was added NULL, not the column's
// default: after each add the default is written into them, so old rows read
// what new rows get.
TSqlTally AlterAllTables(db::Database &db, const QString &table, const QString &clause);
// "CREATE INDEX IDX_<table>_<column> ON <table> (<column>)", likewise.
TSqlTally IndexAllTables(db::Database &db, const QString &table, const QString &column);

// True when "SELECT first 1 * FROM <table>" has a column named exactly `column`
// (case-sensitive); false also when the query fails.
bool HasColumn(db::Database &db, const QString &table, const QString &column);

// The statements of a script file's lines, as the script runner cuts them:
// lines are trimmed; a line whose first character is '\', '/' or '#' is a
// comment; otherwise the line is cut at its first '/' outside quotes, or when
// it has none at its first '#' outside quotes; a statement is complete at the
// line whose kept part holds a ';' outside quotes. Text after the last such
// line is dropped.
QStringList ParseSqlScriptLines(const QStringList &lines);

// Runs the script file statement by statement (each statement text handed to
// `debugLog` first, when given). When every statement ran or failed as
// expected the file is deleted and the result is true; otherwise it is kept
// renamed with ".failed" and the result is false. No file or no connection:
// false and nothing changes.
bool RunSqlScript(
    db::Database &db, const QString &path, const std::function<void(const QString &)> &debugLog = {});

// Runs a script text of the same rules (the program's own scripts, compiled
// in). True when every statement ran or failed as expected.
bool RunSqlScriptText(
    db::Database &db, const QString &text, const std::function<void(const QString &)> &debugLog = {});

// A name made only of letters, digits, '_' and '$' that starts with a letter:
// what may be pasted into a statement as a table or column name.
bool IsPlainIdentifier(const QString &name);
