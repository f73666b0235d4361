/*
 * Joins pieces of SQL together with their bound values, and prepares or checks the parts that go
 * into a statement as plain text. Text and params move together: each '?' needs its value at the
 * same position in the list, and operator&= keeps that order.
 */
#include "unSqlCondition.h"

SqlCondition SqlCondition::fromText(QStringView condition)
{
    return SqlCondition { StripWhere(condition), {} };
}

SqlCondition &SqlCondition::operator&=(const SqlCondition &other)
{
    if (other.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    text = QStringLiteral("( ") + text.trimmed() + QStringLiteral(" ) AND ( ") + other.text.trimmed()
        + QStringLiteral(" )");
    // Appended in the order of the texts: "A = ?" with {1} and "B = ? OR C = ?" with {2, 3} give
    // "( A = ? ) AND ( B = ? OR C = ? )" with {1, 2, 3}.
    params += other.params;
    return *this;
}

QString SqlCondition::whereClause() const
{
    if (isEmpty()) {
        return QStringLiteral(" ");
    }
    return QStringLiteral(" WHERE ( ") + text.trimmed() + QStringLiteral(" ) ");
}

QString SqlCondition::andClause() const
{
    if (isEmpty()) {
        return QStringLiteral(" ");
    }
    return QStringLiteral(" AND ( ") + text.trimmed() + QStringLiteral(" ) ");
}

QString SqlLiteral(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : value) {
        out += c;
        if (c == QLatin1Char('\'')) {
            out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

bool IsSqlIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > 63) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit may not come first: "A1" passes, "1A" does not.
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

QString StripWhere(QStringView condition)
{
    QStringView rest = condition.trimmed();
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('*'))) {
        return {};
    }
    // Only a leading keyword counts: "where " inside a quoted value
    // ("주소 LIKE '%somewhere %'") is part of the test.
    if (rest.size() > 5 && rest.first(5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0
        && rest[5].isSpace()) {
        // Drops the five letters and the one blank tested above; trimmed() takes any further
        // blanks.
        rest = rest.sliced(6).trimmed();
    } else if (rest.compare(QLatin1String("where"), Qt::CaseInsensitive) == 0) {
        return {};
    }
    return rest.toString();
}
