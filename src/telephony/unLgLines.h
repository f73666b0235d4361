#pragma once
// The user's other LG U+ lines: code list 14 of ITEMS (title EXT1TITLE, the
// two login numbers DOC and EXT1GUBUN, the password EXT1DOC, EXT1NUM 1 for a
// login through the LG U+ server address). The passwords are sealed under the
// office key (unOfficeSecret.h); clear values of an older database are read.

#include "dbDatabase.h"
#include "unAccessFilter.h"
#include "unItems.h"

// Loads the user's lines into cleared entries (one user's lines never stay
// for the next) with the passwords opened; a password that does not open is
// left empty. Throws db::Error.
void LoadLgLines(db::Database &db, const QString &userId, TUserItems &items);
// Replaces the user's rows of the list in one transaction, by user id and
// list number only, with the passwords sealed. Throws db::Error.
void SaveLgLines(db::Database &db, const TOwnerScope &user, const QString &userId, const TUserItems &items);
