/*
 * Checks how the customer list turns conditions, order, limit, owner scope and tab choice into one
 * statement with bound values. TListQuery remembers the last condition and order, so a table of
 * cases runs each on a fresh object, while a separate test calls build() repeatedly on one. The
 * quick search and the index tabs only produce conditions, which are compared as text and values.
 * User text must appear among the values, never in the SQL.
 */
#include "customersupport.h"
#include "unListQuery.h"

#include <gtest/gtest.h>

namespace
{

// Mode 0 adds no owner condition, 1 limits to the user's name in DDNAME and 2 to the team in
// SOSOCK. The quote in the team name shows that it is bound, not pasted in.
TOwnerScope userOf(int mode)
{
    TOwnerScope u;
    u.accessMode = mode;
    u.name = QStringLiteral("김똠");
    u.team = QStringLiteral("영업'1팀");
    return u;
}

// One row of the table. The cases fill it by position, so a new field must go at the end or every
// case has to be changed.
struct StatementCase {
    const char *label;
    int limit;
    const char *condition; // nullptr: none given
    int filterMode; // -1: no filter applied
    const char *order; // nullptr: none given
    TListQueryOptions options;
    const char *sql;
    QStringList params;
};

class ListStatement : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(ListStatement, BuildsTheExactStatement)
{
    const StatementCase &c = GetParam();
    TListQuery q;
    std::optional<SqlCondition> cond;
    if (c.condition) {
        cond = SqlCondition { QString::fromUtf8(c.condition), {} };
        // Exactly one value is added however many placeholders there are, so a case's condition
        // may hold at most one.
        if (QString::fromUtf8(c.condition).contains(QLatin1Char('?'))) {
            cond->params << QStringLiteral("%O'Neil%");
        }
    }
    std::optional<QString> order;
    if (c.order) {
        order = QString::fromUtf8(c.order);
    }
    // A filterMode of -1 switches the filter off by the flag. std::max only keeps the scope itself
    // at a valid mode, 0.
    const TListStatement s
        = q.build(cond, order, c.limit, c.filterMode >= 0, userOf(std::max(0, c.filterMode)), c.options);
    EXPECT_EQ(s.sql, QString::fromUtf8(c.sql)) << c.label;
    EXPECT_EQ(ParamTexts(s.params), c.params) << c.label;
}

TListQueryOptions opts(int sortMode, bool addOid, const char *tab = "")
{
    return { sortMode, addOid, QString::fromUtf8(tab) };
}

// The key column is added only behind an order that exists: the limited case ends in "OFFICE DESC,
// OID DESC", while the last case asks for it without an order and gets no ORDER BY. Test names use
// the index because the labels hold spaces and commas, which a test name may not.
INSTANTIATE_TEST_SUITE_P(Table, ListStatement,
    ::testing::Values(StatementCase { "all rows, name order by setting", 0, nullptr, 0, nullptr,
                          opts(1, false), "SELECT * FROM ADDR ORDER BY NAME", {} },
        StatementCase { "no order when the setting is off", 0, nullptr, 0, nullptr, opts(0, false),
            "SELECT * FROM ADDR", {} },
        StatementCase { "limit, condition with a quote, own rows, given order, oid", 500, "NAME LIKE ?", 1,
            "ORDER BY OFFICE DESC", opts(1, true),
            "SELECT FIRST 500 * FROM ADDR WHERE ( ( NAME LIKE ? ) AND ( DDNAME = ? ) ) ORDER BY OFFICE DESC, "
            "OID DESC",
            { "%O'Neil%", "김똠" } },
        StatementCase { "team filter without condition", 0, nullptr, 2, nullptr, opts(1, false),
            "SELECT * FROM ADDR WHERE ( SOSOCK = ? ) ORDER BY NAME", { "영업'1팀" } },
        StatementCase { "filter not applied", 0, "OID = ?", -1, nullptr, opts(1, false),
            "SELECT * FROM ADDR WHERE ( OID = ? ) ORDER BY NAME", { "%O'Neil%" } },
        StatementCase { "second tab's row count limits", 0, nullptr, 0, nullptr, opts(1, false, "500"),
            "SELECT FIRST 500 * FROM ADDR ORDER BY NAME", {} },
        StatementCase { "an explicit limit wins over the tab", 100, nullptr, 0, nullptr,
            opts(1, false, "500"), "SELECT FIRST 100 * FROM ADDR ORDER BY NAME", {} },
        StatementCase { "a tab caption that is no number never enters the statement", 0, nullptr, 0, nullptr,
            opts(1, false, "1 * FROM RDB$DATABASE --"), "SELECT * FROM ADDR ORDER BY NAME", {} },
        StatementCase { "all-rows caption", 0, nullptr, 0, nullptr, opts(1, false, "전체자료"),
            "SELECT * FROM ADDR ORDER BY NAME", {} },
        StatementCase { "an empty condition clears, own rows", 0, "", 1, "", opts(0, true),
            "SELECT * FROM ADDR WHERE ( DDNAME = ? )", { "김똠" } }),
    [](const auto &info) { return std::to_string(info.index); });

TEST(ListQuery, KeepsConditionAndOrderBetweenListings)
{
    TListQuery q;
    const TOwnerScope all = userOf(0);
    // The statement itself is not needed. The call leaves its condition and order in q for the
    // next two calls.
    q.build(SqlCondition { QStringLiteral("NAME LIKE ?"), { QStringLiteral("%똠%") } },
        QStringLiteral("ORDER BY OFFICE"), 0, true, all, opts(1, false));
    // A re-run with nothing given repeats both; an empty order keeps the order.
    TListStatement s = q.build(std::nullopt, QString(), 0, true, all, opts(1, false));
    EXPECT_EQ(s.sql, QStringLiteral("SELECT * FROM ADDR WHERE ( NAME LIKE ? ) ORDER BY OFFICE"));
    EXPECT_EQ(ParamTexts(s.params), QStringList { QStringLiteral("%똠%") });
    // A given empty condition lists everything again.
    s = q.build(SqlCondition {}, std::nullopt, 0, true, all, opts(1, false));
    EXPECT_EQ(s.sql, QStringLiteral("SELECT * FROM ADDR ORDER BY OFFICE"));
    EXPECT_EQ(q.effectiveLimit(), 0);
}

TEST(QuickSearch, JoinsTheFilledInputsInOrderWithBoundValues)
{
    TQuickSearchInput in;
    in.name = QStringLiteral("O'Neil");
    in.namecode = QStringLiteral("ab1");
    in.user = QStringLiteral("김똠");
    in.concern1 = QStringLiteral("  친구 ");
    in.tel = QStringLiteral(" 01012345678 ");
    in.seekstr = QStringLiteral("vip");
    const SqlCondition c = QuickSearchCondition(in, { false, 1 });
    EXPECT_EQ(c.text,
        QStringLiteral("(NAME LIKE ? OR OFFICE LIKE ?) AND (UPPER(IPIN) LIKE ? OR UPPER(NAMECODE) LIKE ?)"
                       " AND DDNAME = ? AND (CONCERN1 LIKE ? OR CONCERNS LIKE ?)"
                       " AND (HPHONE STARTING WITH ? OR TEL1 STARTING WITH ? OR TEL2 STARTING WITH ? OR "
                       "TEL3 STARTING WITH ? OR FAX2 STARTING WITH ?)"
                       " AND UPPER(SEEKSTR) LIKE ?"));
    // A whole number goes through the number columns' indexes.
    const QString tel = QStringLiteral("010-1234-5678");
    // Values follow the placeholders one for one. The code is raised to upper case to match
    // UPPER() on the columns, the concern loses its outer blanks, and the digits 01012345678
    // become 010-1234-5678, bound once for each of the five number columns.
    EXPECT_EQ(ParamTexts(c.params),
        (QStringList { "%O'Neil%", "%O'Neil%", "%AB1%", "%AB1%", "김똠", "%친구%", "%친구%", tel, tel, tel,
            tel, tel, "%VIP%" }));
}

TEST(QuickSearch, UpperCaseModeComparesBothSidesUpper)
{
    TQuickSearchInput in;
    in.name = QStringLiteral("kim");
    EXPECT_EQ(QuickSearchCondition(in, { true, 1 }),
        (SqlCondition { QStringLiteral("(UPPER(NAME) LIKE ? OR UPPER(OFFICE) LIKE ?)"),
            { QStringLiteral("%KIM%"), QStringLiteral("%KIM%") } }));
    EXPECT_TRUE(QuickSearchCondition({}, {}).isEmpty());
}

TEST(IndexTabs, CaptionsAndKeysLineUp)
{
    // Stops here if the sizes differ, since at() with an index past the end would abort the whole
    // run.
    ASSERT_EQ(IndexTabCaptions().size(), kIndexTabCount);
    ASSERT_EQ(IndexTabKeys().size(), kIndexTabCount);
    EXPECT_EQ(IndexTabCaptions().at(2), QStringLiteral("ㄱ"));
    EXPECT_EQ(IndexTabKeys().at(15), QStringLiteral("하"));
    EXPECT_EQ(IndexTabKeys().at(16), QStringLiteral("A"));
    EXPECT_EQ(IndexTabKeys().at(42), QStringLiteral("("));
}

TEST(IndexTabs, ConditionsByTabKind)
{
    EXPECT_TRUE(IndexTabCondition(kTabAll, QStringLiteral("NAME")).isEmpty());
    EXPECT_TRUE(IndexTabCondition(kTabSearch, QStringLiteral("NAME")).isEmpty());
    // The column name goes into the SQL text and cannot be bound, so a name that is not a plain
    // known column must give no condition at all.
    EXPECT_TRUE(IndexTabCondition(3, QStringLiteral("NAME; DROP")).isEmpty());
    const SqlCondition letter = IndexTabCondition(16, QStringLiteral("OFFICE"));
    EXPECT_EQ(letter.text, QStringLiteral("(OFFICE STARTING WITH ? OR OFFICE STARTING WITH ?)"));
    // Tab 16 has the key A and asks for both cases, because STARTING WITH distinguishes them.
    EXPECT_EQ(ParamTexts(letter.params), (QStringList { "a", "A" }));
    // ㄴ: 나 up to exactly 다, then the run of code-page-only syllables of ㄴ.
    const SqlCondition nieun = IndexTabCondition(3, QStringLiteral("NAME"));
    EXPECT_TRUE(
        nieun.text.startsWith(QStringLiteral("((NAME >= ? AND NAME <= ?) OR (NAME >= ? AND NAME < ?)")));
    EXPECT_EQ(nieun.params.at(0).toString(), QStringLiteral("나"));
    EXPECT_EQ(nieun.params.at(1).toString(), QStringLiteral("다"));
    // ㅎ: from 하 on.
    EXPECT_TRUE(
        IndexTabCondition(15, QStringLiteral("NAME")).text.startsWith(QStringLiteral("(NAME >= ? OR")));
}

} // namespace
