#pragma once
// Reading the field titles in use from ADDRINFO into the in-memory table.

#include "unDbFunctions.h"
#include "unFieldTitle.h"

// Empties the table, then fills it with FNAME and FTITLE of the rows whose
// ISTITLE is 'T', in FDOC order, at most 17. When the table was read to its
// end and holds no EXT2, the EXT2 title row is put back (with the delete
// right; it shows from the next load). No connection: the table stays empty.
void LoadFieldTitles(TDbContext &ctx, TFieldTitles &titles);

// What the forms of the running program show: the office's titles, or, when
// ADDRINFO gives none in use (or cannot be read), the titles a new database
// ships with, so no titled caption is left blank.
void LoadOfficeFieldTitles(TDbContext &ctx, TFieldTitles &titles);
