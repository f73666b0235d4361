#pragma once
// The relation categories: first-level names in CONCERN1, second-level names
// in CONCERN2 under the first-level name they copy. Customers hold copies of
// the names, so nothing here touches ADDR.

#include "unDbFunctions.h"

namespace db
{
class RowSet;
}

// The second-level rows shown under the current first-level row: none while
// the first list is empty, those without a first-level name under a blank
// name, else those whose CONCERN1 equals the name.
SqlCondition Concern2Condition(bool firstListEmpty, const QString &firstName);

// Another first-level row (or this one) already holds the name. Throws db::Error.
bool Concern1NameTaken(db::Database &db, const QString &name);

// The key and the writer's columns of a new category or honorific row: a
// generator key (keys made by two users in the same second never meet), the
// user's ids, name and team. The key stays empty when the generator cannot be
// read; the post then takes one.
void StampNewNameRow(db::RowSet &rows, db::Database &db, const TOwnerScope &user);

inline constexpr char16_t kMsgNameTaken[] = u"이미 동일한 이름이 있습니다.";
inline constexpr char16_t kMsgOthersCategory[]
    = u"다른 사용자가 등록한 [관계1]은 삭제할 수 없습니다.";

// Deletes the first-level row and the second-level rows under its name in one
// transaction, both within the user's access filter: a user limited to his
// own rows deletes no one else's. A first-level row he may not see is refused
// and nothing is deleted. Denied without the delete right.
TDbWriteResult DeleteConcern1(TDbContext &ctx, const QString &oid, const QString &name);

// The second-level rows without a first-level name (DeleteRows: right and filter).
TDbWriteResult DeleteOrphanConcern2(TDbContext &ctx);
