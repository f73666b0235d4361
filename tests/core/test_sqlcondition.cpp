/*
 * Pins the text rules of the SQL helpers with plain string comparisons, no database involved. A
 * condition carries its text and its bound values together. Joining two must keep both in step, so
 * that each ? still meets its own value.
 */
#include "printers.h"
#include "unSqlCondition.h"

#include <gtest/gtest.h>

TEST(SqlCondition, AndWrapsEachSideAndKeepsParameterOrder)
{
    SqlCondition c { QStringLiteral("A = ? OR B = ?"), { 1, 2 } };
    // An empty operand is neutral: no AND and no parentheses are added.
    c &= SqlCondition {};
    EXPECT_EQ(c, (SqlCondition { QStringLiteral("A = ? OR B = ?"), { 1, 2 } }));
    // Without the parentheses AND would bind tighter than OR, giving A = ? OR (B = ? AND NAME LIKE
    // ?), which selects other rows.
    c &= SqlCondition { QStringLiteral("NAME LIKE ?"), { QStringLiteral("%똠%") } };
    EXPECT_EQ(c.text, QStringLiteral("( A = ? OR B = ? ) AND ( NAME LIKE ? )"));
    EXPECT_EQ(c.params, (QVariantList { 1, 2, QStringLiteral("%똠%") }));
    EXPECT_EQ((SqlCondition {} && c), c);
    EXPECT_EQ(c.whereClause(), QStringLiteral(" WHERE ( ( A = ? OR B = ? ) AND ( NAME LIKE ? ) ) "));
    EXPECT_EQ(SqlCondition {}.whereClause(), QStringLiteral(" "));
    EXPECT_EQ((SqlCondition { QStringLiteral("   "), {} }.andClause()), QStringLiteral(" "));
}

TEST(SqlCondition, StripWhereOnlyTakesLeadingKeyword)
{
    // WHEREAS stays whole because the keyword must be followed by whitespace or the end of the
    // text.
    const std::pair<const char *, const char *> cases[] = {
        { "", "" },
        { "   ", "" },
        { "*", "" },
        { "* anything", "" },
        { "WHERE", "" },
        { "WHERE A = 1", "A = 1" },
        { "  where\tA = 1 ", "A = 1" },
        { "Where\nA = 1", "A = 1" },
        { "A = 1", "A = 1" },
        { "ADDR1 LIKE '%somewhere %'", "ADDR1 LIKE '%somewhere %'" },
        { "WHEREAS = 1", "WHEREAS = 1" },
    };
    for (const auto &[in, out] : cases) {
        EXPECT_EQ(StripWhere(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST(SqlCondition, LiteralDoublesQuotes)
{
    EXPECT_EQ(SqlLiteral(u"똠방'각하"), QStringLiteral("'똠방''각하'"));
    // Two inner quotes double to four, and the enclosing pair makes six.
    EXPECT_EQ(SqlLiteral(u"''"), QStringLiteral("''''''"));
    EXPECT_EQ(SqlLiteral(u""), QStringLiteral("''"));
}

TEST(SqlCondition, IdentifierCheck)
{
    for (const char *good : { "ADDR", "cti", "EXTSTR5", "_X", "CONCERN_1" }) {
        EXPECT_TRUE(IsSqlIdentifier(QString::fromUtf8(good))) << good;
    }
    for (const char *bad :
        { "", "1ADDR", "ADDR;", "ADDR DROP", "A.B", "NAME--", "\"ADDR\"", "이름", "A'B" }) {
        EXPECT_FALSE(IsSqlIdentifier(QString::fromUtf8(bad))) << bad;
    }
    // Only the length can refuse this one: every character is a plain letter.
    EXPECT_FALSE(IsSqlIdentifier(QString(64, QLatin1Char('A'))));
}
