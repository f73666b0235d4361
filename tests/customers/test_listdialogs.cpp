/*
 * Checks, without a window or a database, how the customer picker builds its statement, how a
 * picked row becomes a record, and how the small dialogs decide their height, text and answer.
 * PickerStatement turns a search and an owner scope into SQL text plus bound values, so both are
 * compared: placeholders must match the values in number and order. The other functions are plain
 * input to output.
 */
#include "customersupport.h"
#include "unListDialogs.h"

#include <gtest/gtest.h>

namespace
{

TEST(Picker, StatementByTickedColumnsWithinTheFilter)
{
    TOwnerScope team;
    team.accessMode = amTeam;
    team.team = QStringLiteral("1팀");
    TPickerSearch s { QStringLiteral("O'Neil"), true, true, true };
    TListStatement st = PickerStatement(s, team);
    EXPECT_EQ(st.sql,
        QStringLiteral("SELECT * FROM ADDR WHERE ( ( (OFFICE LIKE ? OR NAME LIKE ?) ) AND ( SOSOCK = ? ) ) "
                       "ORDER BY OFFICE"));
    EXPECT_EQ(ParamTexts(st.params), (QStringList { "%O'Neil%", "%O'Neil%", "1팀" }));

    s = { QStringLiteral("똠"), false, true, false };
    st = PickerStatement(s, {});
    EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM ADDR WHERE ( NAME LIKE ? ) ORDER BY NAME"));

    // Neither ticked: by company, and the company box becomes ticked.
    s = { QString(), false, false, true };
    // PickerStatement takes the search by reference and corrects it, which is why s is read again
    // after the call. The default scope adds no owner condition.
    st = PickerStatement(s, {});
    EXPECT_TRUE(s.byOffice);
    EXPECT_EQ(st.sql, QStringLiteral("SELECT * FROM ADDR WHERE ( OFFICE LIKE ? ) ORDER BY OFFICE"));
    // Empty search text still binds a pattern, "%%", so the placeholder keeps its value.
    EXPECT_EQ(ParamTexts(st.params), QStringList { "%%" });
}

TEST(Picker, CarriesTheWholeCompanyName)
{
    // 38 characters, 76 bytes: more than the old 31-byte field, all of it kept.
    const QString office = QString(19, QChar(u'똠')) + QString(19, QChar(u'A'));
    const TPickedCustomer p = TPickedCustomer::fromRow(QStringLiteral("240101:101010:000001"), office,
        QStringLiteral("김햏"), QString(25, QChar(u'가')), QStringLiteral("영업"));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.OFFICE, office);
    EXPECT_EQ(p.NAME, QStringLiteral("김햏"));
    // Longer than the column: cut at a character boundary.
    EXPECT_EQ(p.DDNAME, QString(20, QChar(u'가')));
    EXPECT_FALSE(TPickedCustomer {}.ok);
}

TEST(SmallDialogs, DuplicateWarningAndDeleteScope)
{
    EXPECT_EQ(DuplicateWarningHeight(3), 360);
    EXPECT_EQ(DuplicateWarningHeight(0), 310);
    EXPECT_EQ(DuplicateMoreText(3), QStringLiteral("( 외 3 명 )"));
    EXPECT_FALSE(OffersListedScope(false, 2));
    EXPECT_TRUE(OffersListedScope(true, 2));
    EXPECT_TRUE(OffersListedScope(false, 1));
    EXPECT_EQ(DeleteScopeAnswer(dsCurrent, false), dsCurrent);
    // A block answer needs a block: with false as second argument it falls back to dsCancel, as
    // does the unknown answer -1.
    EXPECT_EQ(DeleteScopeAnswer(dsBlock, false), dsCancel);
    EXPECT_EQ(DeleteScopeAnswer(dsBlock, true), dsBlock);
    EXPECT_EQ(DeleteScopeAnswer(dsListed, true), dsListed);
    EXPECT_EQ(DeleteScopeAnswer(-1, true), dsCancel);
}

} // namespace
