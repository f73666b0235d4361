/*
 * Checks the grid helpers that work on plain values: row colours, the column file, the stretch
 * width, the ORDER BY text and the stored sort order. No widget is created here. Tests that touch
 * files work in a ScratchRoot of their own and compare exact bytes, so line ends and the code page
 * count as part of the format. The sort tests pass one TSortState through several calls, so the
 * order of the lines in them matters.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unGridLayout.h"
#include "unIniFile.h"

#include <gtest/gtest.h>

namespace {

// The expected values fit percent as a target lightness, not a step up from the old one: grey 128
// at 98 gives 249, which is 255 * 0.98 = 249.9 cut down.
struct LightenCase {
    TColor color;
    int percent;
    TColor expected;
};

class LightenColorTest : public ::testing::TestWithParam<LightenCase> {};

TEST_P(LightenColorTest, MatchesTheStoredShades)
{
    const LightenCase c = GetParam();
    EXPECT_EQ(LightenColor(c.color, c.percent), c.expected)
        << "got r" << ColorRed(LightenColor(c.color, c.percent)) << " g"
        << ColorGreen(LightenColor(c.color, c.percent)) << " b" << ColorBlue(LightenColor(c.color, c.percent));
}

INSTANTIATE_TEST_SUITE_P(Examples, LightenColorTest,
                         ::testing::Values(LightenCase{15637043, 98, 16710389}, LightenCase{15637043, 90, 16443600},
                                           LightenCase{RgbColor(128, 128, 128), 98, RgbColor(249, 249, 249)},
                                           LightenCase{RgbColor(255, 0, 255), 90, RgbColor(254, 204, 254)}));

TEST(GridColours, StripesAlternateFromWhiteOnTheFirstRow)
{
    // Rows count from 1 here, so the first row is odd and white, and the second carries the
    // stripe.
    EXPECT_EQ(RowStripeColor(1, 16710389), kColorWhite);
    EXPECT_EQ(RowStripeColor(2, 16710389), 16710389u);
    // 250 + 7 passes 255: odd rows become white.
    EXPECT_EQ(StripedCellColor(1, RgbColor(250, 250, 250)), kColorWhite);
    EXPECT_EQ(StripedCellColor(2, RgbColor(250, 250, 250)), RgbColor(250, 250, 250));
    // Row 3 is odd, so 7 is added to each channel: 10, 247 and 248 become 17, 254 and 255. Exactly
    // 255 still fits, so the row does not fall back to white.
    EXPECT_EQ(StripedCellColor(3, RgbColor(10, 247, 248)), RgbColor(17, 254, 255));
}

TEST(GridColours, GridLookRecomputesAnOldStripeRatio)
{
    ScratchRoot root;
    // No ratio is stored beside the colour, so the stored 255 is dropped and the default shade
    // with ratio 98 is expected.
    root.write("address.ini", "[GRID_FONT]\r\nFONT_NAME=" + cp949::encode(u"굴림") + "\r\nGRID_BCOLOR_ROWLINE=255\r\n");
    TIniFile ini(root.file("address.ini"));
    TGridLook look = ReadGridLook(ini);
    EXPECT_EQ(look.fontName, QStringLiteral("굴림"));
    EXPECT_EQ(look.rowlineBColor, 16710389u);
    EXPECT_EQ(look.rowlineRatio, 98);

    // A stored ratio, even one other than 98, marks the colour as current, and 255 is kept.
    root.write("b.ini", "[GRID_FONT]\r\nGRID_BCOLOR_ROWLINE=255\r\nGRID_BCOLOR_ROWLINE_RATIO=80\r\n");
    TIniFile kept(root.file("b.ini"));
    EXPECT_EQ(ReadGridLook(kept).rowlineBColor, 255u);
}

TEST(ColumnFile, WritesTheExactFormatAndReadsItBack)
{
    ScratchRoot root;
    const QList<TGridColumnEntry> columns{{"0", "똠햏 이름", "NAME", "T"}, {"1", "", "HPHONE", "F"}};
    ASSERT_TRUE(WriteColumnFile(root.file("griddata.fini"), columns));
    const QByteArray bytes = root.read("griddata.fini");
    // An empty title is written as one blank, so the second entry reads back as " " and only the
    // first can be compared whole with its source.
    EXPECT_EQ(bytes, "field_count: 2\n0|" + cp949::encode(u"똠햏 이름") + "|NAME|T\n1| |HPHONE|F\n");

    const auto back = ReadColumnFile(root.file("griddata.fini"));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2);
    EXPECT_EQ(back->at(0), columns.at(0));
    EXPECT_EQ(back->at(1).title, QStringLiteral(" "));
    EXPECT_FALSE(back->at(1).visible());

    // Round trip: writing what was read gives the same bytes.
    ASSERT_TRUE(WriteColumnFile(root.file("again.fini"), *back));
    EXPECT_EQ(root.read("again.fini"), bytes);
}

TEST(ColumnFile, ReadsAtMostTheCountAndCutsLongFields)
{
    ScratchRoot root;
    // The count of 1 wins over the two lines that follow. The 60-character title is cut to 41, and
    // TRUE is read as visible just like T.
    root.write("c.fini", "field_count: 1\r\n7|" + QByteArray(60, 'x') + "|NAME|TRUE\r\n1|b|TEL1|T\r\n");
    const auto entries = ReadColumnFile(root.file("c.fini"));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->at(0).title.size(), 41);
    EXPECT_EQ(entries->at(0).fieldName, QStringLiteral("NAME"));
    EXPECT_TRUE(entries->at(0).visible());

    EXPECT_FALSE(ReadColumnFile(root.file("missing.fini")).has_value());
    // A file without a readable count gives an empty list, while a missing file gives no value at
    // all.
    root.write("junk.fini", "garbage\n1|a|NAME|T\n");
    EXPECT_TRUE(ReadColumnFile(root.file("junk.fini"))->isEmpty());
}

TEST(ColumnFile, LoadGridLayoutShowsOnlyListedVisibleColumns)
{
    ScratchRoot root;
    root.write("g.fini", "field_count: 2\n0|이름|NAME|T\n1|휴대폰|HPHONE|F\n");
    // NAME and HPHONE start with the opposite of what the file says, so both must really be
    // changed.
    QList<TGridColumnState> grid{{"NAME", false}, {"HPHONE", true}, {"TEL1", true}, {"", true}};
    ASSERT_TRUE(LoadGridLayout(grid, root.file("g.fini")));
    EXPECT_TRUE(grid.at(0).visible);
    EXPECT_FALSE(grid.at(1).visible);
    EXPECT_FALSE(grid.at(2).visible) << "a column the file does not list is hidden";
    EXPECT_TRUE(grid.at(3).visible) << "a column without field name is left alone";

    // A count of zero is still a successful load; only the missing file below returns false.
    root.write("zero.fini", "field_count: 0\n");
    QList<TGridColumnState> untouched{{"NAME", false}};
    EXPECT_TRUE(LoadGridLayout(untouched, root.file("zero.fini")));
    EXPECT_FALSE(untouched.at(0).visible);
    EXPECT_FALSE(LoadGridLayout(untouched, root.file("none.fini")));
}

TEST(StretchColumn, FillsTheRestOrDoesNothing)
{
    // The other columns take 100 + 80 = 180 and 20 is held back, so column 1 gets 300.
    EXPECT_EQ(StretchedWidth({100, 50, 80}, 1, 500), 500 - 180 - 20);
    // Here 500 - 480 - 20 leaves 0, and with nothing left to give there is no width.
    EXPECT_FALSE(StretchedWidth({100, 50, 380}, 1, 500).has_value());
    EXPECT_FALSE(StretchedWidth({100, 50}, 5, 500).has_value());
}

TEST(SortClause, TogglesOnTheSameColumnAndKeepsDirectionOnANewOne)
{
    TSortState state{"NAME", false};
    EXPECT_EQ(SortClause(state), QStringLiteral("ORDER BY NAME"));
    // The column is compared without regard to case, so this counts as a second click and flips
    // the direction. The clause takes the spelling that was passed in.
    EXPECT_EQ(SortClause(state, "name"), QStringLiteral("ORDER BY name DESC"));
    EXPECT_TRUE(state.descending);
    EXPECT_EQ(SortClause(state, "NAME"), QStringLiteral("ORDER BY NAME"));
    EXPECT_EQ(SortClause(state, "HPHONE"), QStringLiteral("ORDER BY HPHONE"));
    EXPECT_EQ(state.column, QStringLiteral("HPHONE"));
}

TEST(SortClause, TeamAndUserAlwaysSortTogether)
{
    TSortState user{"USERNAME", true};
    // The team column leads in both cases; DESC goes to the column the user picked.
    EXPECT_EQ(SortClause(user), QStringLiteral("ORDER BY  SOSOCKTEAM, USERNAME DESC "));
    TSortState team{"SOSOCKTEAM", true};
    EXPECT_EQ(SortClause(team), QStringLiteral("ORDER BY  SOSOCKTEAM DESC, USERNAME "));
}

TEST(SortClause, NothingValidToSortByGivesNoClause)
{
    TSortState empty;
    EXPECT_EQ(SortClause(empty), QString());
    TSortState hostile{"NAME", false};
    // A column name becomes part of the SQL text and cannot be bound as a parameter. A refused
    // name leaves both the stored column and its direction as they were.
    EXPECT_EQ(SortClause(hostile, "NAME; DROP TABLE ADDR"), QStringLiteral("ORDER BY NAME"));
    TSortState stored{"1=1 --", false};
    EXPECT_EQ(SortClause(stored), QString());
}

TEST(SortMark, MovesTheMarkAndToggles)
{
    // The mark is part of the title text, so it has to be cut from the old column or it would stay
    // there beside the new one.
    QStringList titles{"이름", "휴대폰 [▲]", "주소"};
    const QStringList fields{"NAME", "HPHONE", "ADDR1"};
    MarkSortColumn(titles, fields, "NAME", false);
    EXPECT_EQ(titles, (QStringList{"이름 [▲]", "휴대폰", "주소"}));
    MarkSortColumn(titles, fields, "NAME", true);
    EXPECT_EQ(titles, (QStringList{"이름 [▼]", "휴대폰", "주소"}));
}

TEST(SortOrder, StoredPerGridKey)
{
    ScratchRoot root;
    const QString key = GridKey("TfrmListdata", "rdgData");
    EXPECT_EQ(key, QStringLiteral("TfrmListdata__rdgData"));
    {
        // The inner scope ends this writer before the bytes are checked and a second TIniFile
        // opens the file.
        TIniFile ini(root.file("address.ini"));
        SaveSortOrder(ini, key, "HPHONE", true);
    }
    EXPECT_TRUE(root.read("address.ini").contains("TfrmListdata__rdgData_fieldname=HPHONE"));
    TIniFile ini(root.file("address.ini"));
    QString column = "NAME";
    EXPECT_TRUE(ReadSortOrder(ini, key, column));
    EXPECT_EQ(column, QStringLiteral("HPHONE"));
    QString fallback = "NAME";
    // Nothing is stored under this key, so the caller's default column must survive the call.
    EXPECT_FALSE(ReadSortOrder(ini, GridKey("TfrmCtiLog", "rdgData"), fallback));
    EXPECT_EQ(fallback, QStringLiteral("NAME"));
}

} // namespace
