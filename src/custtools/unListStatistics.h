#pragma once
// The customer statistics as plain functions: the customers of ADDR counted
// by one item (a relation group, a region cut out of an address, the
// registration or change date by month or day, a user text or date field),
// grouped by the database, within the user's access filter.

#include "dbDatabase.h"
#include "unAccessFilter.h"
#include "unCtiStatistics.h"
#include "unFieldTitle.h"
#include "unSqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The region items' window on the address, in bytes of the stored text (a
// Korean syllable is two): start 1 and length 4 give the first two syllables.
struct TAddrWindow {
    int start = 1;
    int length = 2;
};
// The window from the two texts of the form (their leading digits): a start
// outside 1..20 becomes 1, a length outside 1..20 becomes 4.
TAddrWindow NormalizeAddrWindow(const QString &start, const QString &length);

inline constexpr int kListStatItemCount = 17;

// The texts of the item list: the relation field titles, the eight fixed
// items, the five user text fields and the two user dates by month and day.
// userFields / userDates are the titles of the user settings; one shorter
// than 4 bytes gives way to the field title of EXTSTRn / EXTn.
QStringList ListStatItemTexts(const TFieldTitles &titles, const QStringList &userFields, const QStringList &userDates);

// True for the items ordered by their value (the dates), false for those
// ordered by count, largest first.
bool ListStatItemByTitle(int item);
// The region items (2 and 3), which use the address window.
inline bool ListStatItemUsesAddress(int item) { return item == 2 || item == 3; }

// Empty sql for an item outside the list.
TSqlText ListStatisticsSql(int item, const TAddrWindow &window, const SqlCondition &where, const TOwnerScope &user);

// Throws db::Error.
QList<TStatCount> RunListStatistics(db::Database &db, int item, const TAddrWindow &window,
    const SqlCondition &where, const TOwnerScope &user);

// The opening count: the customers registered on that day.
SqlCondition RegisteredOn(const QDate &day);
// "검색조건: 등록일( d ~ d )".
QString RegisteredOnLabel(const QDate &day);
