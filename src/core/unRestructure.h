#pragma once
// The schema upgrade and the one-time SQL script of the start-up.
//
// The upgrade runs while the marker "restruct.rbd" lies in the writable root
// (written when a connect or the login query fails, and by the menu command
// "DATABASE TABLE 재구성"). It adds and widens columns, adds indexes and
// creates tables, each statement on its own, so it can run any number of
// times on a database of any older layout: a statement that fails because
// its column, index or table already exists (or its column is not there) is
// expected and skipped. Any other failure keeps the marker, so the next
// start tries again, and is logged. One run brings a database of any older
// layout to that of a new database; a second run changes nothing.

#include "dbDatabase.h"

#include <QString>

#include <functional>

inline constexpr char kRestructMarker[] = "restruct.rbd";
inline constexpr char kOneTimeSqlFile[] = "__sql_onetime.sql";
inline constexpr char kSmsDataSqlFile[] = "_sql_smsdata.sql";
inline constexpr char kSmsExamCheckFile[] = "_sql_add_smsexam_exam.chk";

struct TRestructureOptions {
    // The writable root: the marker and the check file lie in it, the
    // office's waiting scripts in its folder system/Sqls (found whatever the
    // case of its names). The program's own scripts are compiled in.
    QString root;
    QString markerName = QLatin1String(kRestructMarker);
    // ConnectDatabase: false when the database cannot be connected. Empty:
    // the handle must already be attached.
    std::function<bool()> connect;
    // DisconnectDatabase, run after the upgrade; empty leaves the handle attached.
    std::function<void()> disconnect;
    // WriteDebugLog for the statements of the message-table script.
    std::function<void(const QString &)> debugLog;
};

// The folder system/Sqls under the root, matched case-blind; the
// conventional spelling when it does not exist.
QString SqlsFolder(const QString &root);

// Runs system/Sqls/__sql_onetime.sql as one statement. False when there is
// no script or the database cannot be connected; true otherwise, also when
// the statement failed (the script is then kept as "__sql_onetime.sql.failed";
// after a clean or expected outcome it is deleted).
bool RunOneTimeSql(db::Database &db, const TRestructureOptions &options);

// The schema upgrade. True when there is no marker, or when every step ran or
// failed as expected (the marker is then deleted). False when the database
// cannot be connected or a step failed otherwise; the marker stays.
bool RestructureDatabase(db::Database &db, const TRestructureOptions &options);

// Numbers the ADDRINFO rows from 1 in FDOC order into SORTNO and shows them
// all. False when a statement failed (the walk ends there).
bool RenumberAddrInfo(db::Database &db);

// The field-title rows the upgrade gives their titles: field name and title.
struct TBuiltinFieldTitle {
    const char *fieldName;
    const char *title; // UTF-8
};
extern const TBuiltinFieldTitle kBuiltinFieldTitles[16];
