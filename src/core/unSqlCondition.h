#pragma once
// A piece of SQL that a condition is made of, carried together with the values
// its '?' placeholders stand for, so that conditions built by one form (quick
// search, detailed search, the access filter) can be handed on and ANDed
// together without pasting user values into SQL text.
//
//   SqlCondition c{"NAME LIKE ?", {"%똠%"}};
//   c &= SqlCondition{"SOSOCK = ?", {team}};
//   db.select("SELECT * FROM ADDR" + c.whereClause() + "ORDER BY NAME", c.params);
//
// Every part is wrapped in parentheses when it is joined, so a part holding OR
// can never weaken the part beside it.

#include <QString>
#include <QStringView>
#include <QVariantList>

struct SqlCondition {
    QString text; // a boolean expression without WHERE; '?' for each value
    QVariantList params; // the values, in the order of the placeholders

    bool isEmpty() const { return text.trimmed().isEmpty(); }

    // A condition written as text the old way ("WHERE A = 'x'", "A = 'x'", or
    // "*..." / empty for none): a leading WHERE keyword is dropped.
    static SqlCondition fromText(QStringView condition);

    // This AND other; an empty side drops out.
    SqlCondition &operator&=(const SqlCondition &other);
    friend SqlCondition operator&&(SqlCondition a, const SqlCondition &b)
    {
        a &= b;
        return a;
    }

    // " WHERE ( text ) " with a blank on both sides, or " " when empty, so it
    // can sit between a FROM and an ORDER BY.
    QString whereClause() const;
    // " AND ( text ) " or " ": to follow a WHERE clause the caller wrote.
    QString andClause() const;

    friend bool operator==(const SqlCondition &, const SqlCondition &) = default;
};

// The value as an SQL string literal: enclosed in single quotes, each quote
// doubled. For the few places where a condition must travel as plain text.
QString SqlLiteral(QStringView value);

// True for a plain column or table name: [A-Za-z_][A-Za-z0-9_]*, at most 63
// characters. Names that go into SQL text unbound (tables, sort and search
// columns) pass this test first.
bool IsSqlIdentifier(QStringView name);

// The condition without a leading WHERE keyword (any case, followed by any
// white space), trimmed; empty for an absent condition or one beginning '*'.
QString StripWhere(QStringView condition);
