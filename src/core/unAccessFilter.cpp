/*
 * Turns the logged-in user's access mode into an SQL test and joins it to the caller's condition.
 * ownerTest chooses the column and value for both output forms: OwnerCondition binds the value as
 * a parameter, while the text form writes it as a literal. For nobody, both forms use 1 = 0
 * instead of an owner column.
 */
#include "unAccessFilter.h"

namespace
{

// The owner column and the value it must hold, or none for mode 0 and for a
// mode the program does not know.
struct OwnerTest {
    QString column;
    QString value;
    bool isEmpty() const { return column.isEmpty(); }
};

OwnerTest ownerTest(const TOwnerScope &user)
{
    // Tested before the mode, because accessMode defaults to amAll and would otherwise give nobody
    // every row.
    if (user.nobody) {
        // Not "DDNAME = ''": that lists every row without a member of staff.
        return { QStringLiteral("1"), QStringLiteral("0") };
    }
    switch (user.accessMode) {
    case amOwn:
        return { QStringLiteral("DDNAME"), user.name };
    case amTeam:
        return { QStringLiteral("SOSOCK"), user.team };
    default:
        return {};
    }
}

} // namespace

bool HasOwnerColumns(QStringView table)
{
    const QStringView name = table.trimmed();
    for (const char *ownerless : { "ITEMS", "ADDRINFO", "USERFLD" }) {
        if (name.compare(QLatin1String(ownerless), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

SqlCondition OwnerCondition(const TOwnerScope &user)
{
    const OwnerTest test = ownerTest(user);
    if (test.isEmpty()) {
        return {};
    }
    if (user.nobody) {
        return SqlCondition { QStringLiteral("1 = 0"), {} };
    }
    return SqlCondition { test.column + QStringLiteral(" = ?"), { test.value } };
}

SqlCondition AccessFilter(const TOwnerScope &user, const SqlCondition &condition)
{
    // This is SqlCondition's own && operator: it yields the combined condition, not a bool.
    return condition && OwnerCondition(user);
}

SqlCondition AccessFilter(const TOwnerScope &user, QStringView table, const SqlCondition &condition)
{
    if (!HasOwnerColumns(table)) {
        return condition;
    }
    return AccessFilter(user, condition);
}

QString AccessFilter(const TOwnerScope &user, QStringView condition, bool include)
{
    const SqlCondition own = SqlCondition::fromText(condition);
    const OwnerTest test = ownerTest(user);
    SqlCondition owner;
    if (user.nobody) {
        owner.text = QStringLiteral("1 = 0");
    } else if (!test.isEmpty()) {
        owner.text = test.column + QStringLiteral(" = ") + SqlLiteral(test.value);
    }
    if (include) {
        const SqlCondition whole = own && owner;
        return whole.isEmpty() ? QString() : whole.whereClause();
    }
    if (owner.isEmpty()) {
        return {};
    }
    // For the condition "A = 1" in mode 1 this gives only the AND part; with no condition it gives
    // a complete WHERE clause.
    return own.isEmpty() ? owner.whereClause() : owner.andClause();
}
