/*
 * Pins down what AccessFilter adds to a query so that a user sees only his own rows, only his
 * team's, or all of them. The text form returns SQL with the name or team written in as a literal;
 * the bound form returns a SqlCondition whose text holds question marks and whose params carry the
 * values. The tests build a scope with userInMode and compare the whole result, so blanks and
 * parentheses count too.
 */
#include "printers.h"
#include "unAccessFilter.h"

#include <gtest/gtest.h>

namespace
{

TOwnerScope userInMode(int mode)
{
    // The expected strings below spell out this name and team, so change them together. userId
    // appears in no expected result: rows are matched by name or team.
    TOwnerScope u;
    u.userId = QStringLiteral("U01");
    u.name = QStringLiteral("김똠햏");
    u.team = QStringLiteral("영업1팀");
    u.accessMode = mode;
    return u;
}

const QString kNone;
const QString kStar = QStringLiteral("*");
const QString kWhere = QStringLiteral("WHERE FNAME = 'EXT2'");
// The lower-case keyword must be cut off as in kWhere. The OR shows why an included condition gets
// parentheses: AND binds tighter, so without them NAME = 'a' would let a row through whoever owns
// it.
const QString kOr = QStringLiteral("where NAME = 'a' OR NAME = 'b'");

struct FilterCase {
    int mode;
    QString condition;
    // True asks for a full WHERE clause with the condition inside, false for only the part to
    // append, which is why kWhere then gives an AND and kNone or kStar a WHERE.
    bool include;
    QString expected;
};

} // namespace

// Every mode against every shape of condition, both forms.
TEST(AccessFilter, TextFormTable)
{
    const QString own = QStringLiteral("DDNAME = '김똠햏'");
    const QString team = QStringLiteral("SOSOCK = '영업1팀'");
    const FilterCase cases[] = {
        { amAll, kNone, false, {} },
        { amAll, kStar, false, {} },
        { amAll, kWhere, false, {} },
        { amAll, kOr, false, {} },
        { amAll, kNone, true, {} },
        { amAll, kStar, true, {} },
        { amAll, kWhere, true, QStringLiteral(" WHERE ( FNAME = 'EXT2' ) ") },
        { amAll, kOr, true, QStringLiteral(" WHERE ( NAME = 'a' OR NAME = 'b' ) ") },

        { amOwn, kNone, false, " WHERE ( " + own + " ) " },
        { amOwn, kStar, false, " WHERE ( " + own + " ) " },
        { amOwn, kWhere, false, " AND ( " + own + " ) " },
        { amOwn, kOr, false, " AND ( " + own + " ) " },
        { amOwn, kNone, true, " WHERE ( " + own + " ) " },
        { amOwn, kStar, true, " WHERE ( " + own + " ) " },
        { amOwn, kWhere, true, " WHERE ( ( FNAME = 'EXT2' ) AND ( " + own + " ) ) " },
        { amOwn, kOr, true, " WHERE ( ( NAME = 'a' OR NAME = 'b' ) AND ( " + own + " ) ) " },

        { amTeam, kNone, false, " WHERE ( " + team + " ) " },
        { amTeam, kStar, false, " WHERE ( " + team + " ) " },
        { amTeam, kWhere, false, " AND ( " + team + " ) " },
        { amTeam, kOr, false, " AND ( " + team + " ) " },
        { amTeam, kNone, true, " WHERE ( " + team + " ) " },
        { amTeam, kStar, true, " WHERE ( " + team + " ) " },
        { amTeam, kWhere, true, " WHERE ( ( FNAME = 'EXT2' ) AND ( " + team + " ) ) " },
        { amTeam, kOr, true, " WHERE ( ( NAME = 'a' OR NAME = 'b' ) AND ( " + team + " ) ) " },

        // A mode the program does not know limits nothing, as mode 0 does.
        { 7, kWhere, false, {} },
    };
    for (const FilterCase &c : cases) {
        EXPECT_EQ(AccessFilter(userInMode(c.mode), c.condition, c.include), c.expected)
            << "mode " << c.mode << ", condition \"" << c.condition.toStdString() << "\", include "
            << c.include;
    }
}

// The test is added even when the condition already limits the owner column:
// "DDNAME = '김똠햏' OR 1=1" mentions the user's name and must not pass unfiltered.
TEST(AccessFilter, NeverSkippedBecauseConditionNamesOwnerColumn)
{
    // With 1=1 the condition holds for each row, so only the added AND limits the result.
    const TOwnerScope u = userInMode(amOwn);
    EXPECT_EQ(AccessFilter(u, QStringLiteral("WHERE ddname = '김똠햏' OR 1=1"), true),
        QStringLiteral(" WHERE ( ( ddname = '김똠햏' OR 1=1 ) AND ( DDNAME = '김똠햏' ) ) "));
    const TOwnerScope t = userInMode(amTeam);
    EXPECT_EQ(AccessFilter(t, QStringLiteral("WHERE SOSOCK = '영업1팀'"), false),
        QStringLiteral(" AND ( SOSOCK = '영업1팀' ) "));
}

TEST(AccessFilter, QuoteInNameIsDoubled)
{
    TOwnerScope u = userInMode(amOwn);
    // The name holds five quotes; the literal holds ten, plus the two that enclose it.
    u.name = QStringLiteral("O'Brien' OR ''='");
    EXPECT_EQ(AccessFilter(u, kNone, false), QStringLiteral(" WHERE ( DDNAME = 'O''Brien'' OR ''''=''' ) "));
    // Bound form: the name is a parameter, never part of the text.
    const SqlCondition bound = AccessFilter(u, SqlCondition { QStringLiteral("A = ?"), { 1 } });
    EXPECT_EQ(bound.text, QStringLiteral("( A = ? ) AND ( DDNAME = ? )"));
    // Values follow the order of the question marks: 1 for A, then the name as it is, without
    // doubled quotes.
    EXPECT_EQ(bound.params, (QVariantList { 1, u.name }));
}

TEST(AccessFilter, BoundFormByModeAndTable)
{
    const SqlCondition cond { QStringLiteral("NAME = ? OR NAME = ?"),
        { QStringLiteral("a"), QStringLiteral("b") } };
    EXPECT_EQ(AccessFilter(userInMode(amAll), cond), cond);
    EXPECT_EQ(AccessFilter(userInMode(amTeam), cond).text,
        QStringLiteral("( NAME = ? OR NAME = ? ) AND ( SOSOCK = ? )"));
    EXPECT_EQ(AccessFilter(userInMode(amTeam), SqlCondition {}),
        (SqlCondition { QStringLiteral("SOSOCK = ?"), { QStringLiteral("영업1팀") } }));
    // Tables without owners are never filtered, whatever the case of their name.
    for (const char *table : { "ITEMS", "addrinfo", "UserFld" }) {
        EXPECT_EQ(AccessFilter(userInMode(amOwn), QString::fromLatin1(table), cond), cond) << table;
    }
    // ADDR has owners, so the same call must change the condition; a filter that did nothing would
    // pass the loop above.
    EXPECT_NE(AccessFilter(userInMode(amOwn), QStringLiteral("ADDR"), cond), cond);
}
