#include "printers.h"
#include "unCustomerListLink.h"
#include "unListMarks.h"

#include <gtest/gtest.h>

namespace
{

QString keyAt(int row)
{
    return row >= 0 && row < 10 ? QStringLiteral("k%1").arg(row) : QString();
}

TEST(BlockSelection, ShiftRangesInBothDirections)
{
    TBlockSelection s;
    s.click(2, false, false, keyAt); // anchor 2
    s.click(5, true, false, keyAt);
    EXPECT_EQ(s.keys(), (QStringList { "k2", "k3", "k4", "k5" }));
    EXPECT_EQ(s.anchor(), 5);
    // Backwards from the new anchor, both ends included.
    s.click(0, false, false, keyAt);
    EXPECT_TRUE(s.isEmpty());
    s.click(7, false, true, keyAt); // Ctrl: toggled on, anchor 7
    s.click(4, true, false, keyAt);
    EXPECT_EQ(s.keys(), (QStringList { "k7", "k6", "k5", "k4" }));
    // Shift on the anchor selects nothing new.
    s.click(4, true, false, keyAt);
    EXPECT_EQ(s.size(), 4);
    // A range that runs off the listing stops at its end.
    s.click(8, false, true, keyAt);
    s.click(12, true, false, keyAt);
    EXPECT_TRUE(s.contains(QStringLiteral("k9")));
    // Ctrl toggles a chosen row off again.
    s.click(5, false, true, keyAt);
    EXPECT_FALSE(s.contains(QStringLiteral("k5")));
}

TEST(Marks, ToggleValue)
{
    EXPECT_EQ(ToggledMark(QStringLiteral("☞")), QString());
    EXPECT_EQ(ToggledMark(QStringLiteral("☞ ")), QString());
    EXPECT_EQ(ToggledMark(QString()), QStringLiteral("☞"));
    EXPECT_EQ(ToggledMark(QStringLiteral("x")), QStringLiteral("☞"));
}

TEST(NewCustomerCarry, CutsAndClearsTogether)
{
    TNewCustomerCarry c;
    c.setCallLink(QStringLiteral("  01012345678  "), QStringLiteral("240101:101010:000001"));
    EXPECT_EQ(c.telno, QStringLiteral("01012345678"));
    EXPECT_TRUE(c.hasCallLink());
    c.clearCallLink();
    EXPECT_TRUE(c.addroid.isEmpty() && c.telno.isEmpty());
    // tel301 holds 11 bytes: 똠 takes two, never split.
    c.setCopyField(QStringLiteral("tel301"), QStringLiteral("1234567890똠"));
    EXPECT_EQ(c.tel301, QStringLiteral("1234567890"));
    c.setCopyField(QStringLiteral("OFFICE"), QStringLiteral("똠상사"));
    EXPECT_EQ(*c.copyField(QStringLiteral("office")), QStringLiteral("똠상사"));
    EXPECT_EQ(c.copyField(QStringLiteral("NAME")), nullptr);
    EXPECT_EQ(TNewCustomerCarry::copyColumns().size(), 17);
}

} // namespace
