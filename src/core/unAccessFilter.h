#pragma once
// The access filter: what limits a statement to the rows the logged-in user
// may see or change. Access mode 0 sees every row, 1 only rows whose DDNAME is
// the user's name, 2 only rows whose SOSOCK is the user's team.
//
// The caller's condition always goes in parentheses before the owner test is
// ANDed to it, so a condition holding OR cannot widen the result; the owner
// test is added even when the condition already mentions the owner column.
// Tables whose rows have no owner (code lists, field titles, user fields) are
// never filtered.

#include "unSqlCondition.h"

#include <QString>
#include <QStringView>

enum TAccessMode : int {
    amAll = 0, // every row
    amOwn = 1, // rows whose DDNAME is the user's name
    amTeam = 2, // rows whose SOSOCK is the user's team
};

// The part of the logged-in user that the shared helpers need: who writes
// (stamped on new rows), which rows he may see, and his write/delete rights.
struct TOwnerScope {
    QString userId; // USERID
    QString officeId; // OFFICEID
    QString name; // NAME, compared with DDNAME in mode 1
    QString team; // SOSOCK, compared with SOSOCK in mode 2
    int accessMode = amAll;
    bool writeOk = false;
    bool deleteOk = false;
    // Nobody is logged in: no row is anyone's to see, whatever the mode says.
    bool nobody = false;
};

// False for the tables whose rows carry no owner: ITEMS, ADDRINFO, USERFLD
// (compared case-blind).
bool HasOwnerColumns(QStringView table);

// The owner test alone ("DDNAME = ?" / "SOSOCK = ?" with the value bound);
// empty for a user who sees every row; a test no row passes for nobody.
SqlCondition OwnerCondition(const TOwnerScope &user);

// The caller's condition ANDed with the owner test.
SqlCondition AccessFilter(const TOwnerScope &user, const SqlCondition &condition);
// The same for a statement on `table`: the condition unchanged for a table
// without owners.
SqlCondition AccessFilter(const TOwnerScope &user, QStringView table, const SqlCondition &condition);

// The text form, for conditions that travel as SQL text (the user's name or
// team enters as a literal with quotes doubled). `condition` may begin with
// WHERE; empty or beginning with '*' means none.
// - include = true: the whole clause that replaces the caller's condition,
//   " WHERE ( condition ) AND DDNAME = '...' ", or empty when nothing limits.
// - include = false: only what follows the caller's condition: " AND ... "
//   after a condition, " WHERE ... " when there is none, empty in mode 0. The
//   caller must have put its own condition in parentheses ("WHERE ( %s )");
//   prefer the include form or SqlCondition.
QString AccessFilter(const TOwnerScope &user, QStringView condition, bool include);
