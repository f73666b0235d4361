/*
 * Cuts a picked customer's texts to their column widths and builds the picker's SELECT, with the
 * search text bound as a parameter and the access filter merged into the condition.
 */
#include "unListDialogs.h"

#include "unCodepage.h"

namespace
{

// A KSC_5601 CHAR(n) column: n characters, 2n bytes.
QString fit(const QString &text, int chars)
{
    return cp949::cutForColumn(text, chars, 2 * chars);
}

} // namespace

TPickedCustomer TPickedCustomer::fromRow(const QString &oid, const QString &office, const QString &name,
    const QString &ddname, const QString &sosock)
{
    TPickedCustomer p;
    p.ok = true;
    p.OID = cp949::cutText(oid, 20);
    p.OFFICE = fit(office, 40);
    p.NAME = fit(name, 20);
    p.DDNAME = fit(ddname, 20);
    p.SOSOCK = fit(sosock, 20);
    return p;
}

TListStatement PickerStatement(TPickerSearch &search, const TOwnerScope &user)
{
    // With neither column chosen there would be nothing to search, so the fallback is written back
    // through the reference, where the caller can see it.
    if (!search.byOffice && !search.byName) {
        search.byOffice = true;
    }
    const QString pattern = ContainsPattern(search.text);
    SqlCondition c;
    if (search.byOffice && search.byName) {
        c = { QStringLiteral("(OFFICE LIKE ? OR NAME LIKE ?)"), { pattern, pattern } };
    } else if (search.byName) {
        c = { QStringLiteral("NAME LIKE ?"), { pattern } };
    } else {
        c = { QStringLiteral("OFFICE LIKE ?"), { pattern } };
    }
    const SqlCondition where = AccessFilter(user, QStringView(u"ADDR"), c);
    // ORDER BY is appended without a leading blank, so whereClause() has to end in one.
    return { QStringLiteral("SELECT * FROM ADDR") + where.whereClause()
            + (search.orderByOffice ? QStringLiteral("ORDER BY OFFICE") : QStringLiteral("ORDER BY NAME")),
        where.params };
}
