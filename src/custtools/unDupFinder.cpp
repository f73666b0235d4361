/*
 * Builds the statements for grouping customers by name or mobile number and for opening one group,
 * then deletes a chosen row by key. The grouped list joins the date and staff filter with the
 * user's access filter, and its shape depends on whether that leaves any condition. Opening a
 * group uses one shared condition for both the rows and their count. Only the deletion touches the
 * database here; the rest hand back SQL with its parameters.
 */
#include "unDupFinder.h"

QString DupColumn(TDupSearch::Column column)
{
    return column == TDupSearch::Column::Name ? QStringLiteral("NAME") : QStringLiteral("HPHONE");
}

QString DupTitle(TDupSearch::Column column)
{
    return column == TDupSearch::Column::Name ? QStringLiteral("이름") : QStringLiteral("휴대폰");
}

namespace
{

// An invalid date means "no bound" to DupFilter. The length test turns away short forms such as
// "2024-3-5", and the parse turns away impossible days such as "2024-02-30".
QDate dayOf(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

SqlCondition DupFilter(const TDupSearch &search)
{
    SqlCondition c;
    if (const QDate from = dayOf(search.dateFrom); from.isValid()) {
        c &= SqlCondition { QStringLiteral("WDATE >= ?"), { dayText(from) } };
    }
    // The end day is moved on by one: 2024-01-31 gives WDATE < '2024-02-01', which still takes in
    // '2024-01-31 14:20'.
    if (const QDate to = dayOf(search.dateTo); to.isValid()) {
        c &= SqlCondition { QStringLiteral("WDATE < ?"), { dayText(to.addDays(1)) } };
    }
    if (!search.manager.isEmpty()) {
        c &= SqlCondition { QStringLiteral("DDNAME = ?"), { search.manager } };
    }
    return c;
}

TListStatement DupValuesStatement(const TOwnerScope &user, const TDupSearch &search)
{
    // The rows are sorted once rather than the column's index walked row by
    // row: over the whole table by the plan; under a filter (whose own index
    // the engine should keep) by grouping over COALESCE(x, x), which keeps
    // the value, its type and NULL but is no column an index could serve.
    const SqlCondition where = AccessFilter(user, QStringLiteral("ADDR"), DupFilter(search));
    const QString column = DupColumn(search.column);
    const QString item = where.isEmpty() ? column : QStringLiteral("COALESCE(%1, %1)").arg(column);
    // The same expression must stand in SELECT and GROUP BY. whereClause() has to bring its own
    // blanks, even without a condition, as the text around it has none.
    QString sql = QStringLiteral("SELECT ") + item + QStringLiteral(" item, COUNT(*) cnt FROM ADDR")
        + where.whereClause() + QStringLiteral("GROUP BY ") + item;
    if (search.duplicatesOnly) {
        sql += QStringLiteral(" HAVING COUNT(*) > 1");
    }
    // PLAN has to follow HAVING and precede ORDER BY, so these pieces cannot change places.
    if (where.isEmpty()) {
        sql += QStringLiteral(" PLAN (ADDR NATURAL)");
    }
    // Position 2 is the count; equal counts are listed by value, ascending in both directions.
    sql += search.descending ? QStringLiteral(" ORDER BY 2 DESC, 1") : QStringLiteral(" ORDER BY 2, 1");
    return { sql, where.params };
}

namespace
{
SqlCondition rowsWhere(const TOwnerScope &user, TDupSearch::Column column, const QString &value)
{
    const QString c = DupColumn(column);
    const SqlCondition test = value.isEmpty()
        ? SqlCondition { c + QStringLiteral(" IS NULL OR ") + c + QStringLiteral(" = ''"), {} }
        : SqlCondition { c + QStringLiteral(" = ?"), { value } };
    return AccessFilter(user, QStringLiteral("ADDR"), test);
}
} // namespace

TListStatement DupRowsStatement(const TOwnerScope &user, TDupSearch::Column column, const QString &value)
{
    const SqlCondition where = rowsWhere(user, column, value);
    return { QStringLiteral("SELECT * FROM ADDR") + where.whereClause() + QStringLiteral("ORDER BY NAME, WDATE"),
        where.params };
}

// Sharing rowsWhere with DupRowsStatement keeps this number equal to the rows listed; a condition
// added to one alone would break the scrolling.
TListStatement DupRowsCountStatement(const TOwnerScope &user, TDupSearch::Column column, const QString &value)
{
    const SqlCondition where = rowsWhere(user, column, value);
    return { QStringLiteral("SELECT COUNT(*) FROM ADDR") + where.whereClause(), where.params };
}

TDbWriteResult DeleteDupRow(TDbContext &ctx, const QString &oid)
{
    return DeleteRows(ctx, QStringLiteral("ADDR"), { QStringLiteral("OID = ?"), { oid } });
}
