/*
 * Checks the list window's layout, the start dates for searches, the photo folders and the graph
 * report range, all kept in address.ini. Each test loads without a file to see the defaults, or
 * with a seeded one to see the limits, then saves and loads into a new record. Two defaults come
 * from outside the file: the photo panel width from the screen width passed in, and the start
 * dates from the context's clock. Once saved, both are plain stored values and no longer follow
 * their source.
 */
#include "printers.h"
#include "settingsfixture.h"
#include "unListSettings.h"

#include <gtest/gtest.h>

TEST(ListLayout, DefaultsWithoutAFile)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TListLayout l;
    LoadListLayout(l, ctx, 1920);
    EXPECT_EQ(l.list_starting_maxlist, QStringLiteral("전체자료"));
    EXPECT_EQ(l.list_pnbottom_height, 200);
    EXPECT_EQ(l.list_photo_width, 170);
    EXPECT_EQ(l.cti_pnbottom_height, 200);
    EXPECT_EQ(l.list_pc_mode, 0);
    EXPECT_EQ(l.list_fixed_col, 0);
    EXPECT_EQ(l.list_sort_mode, 1);
    EXPECT_EQ(l.working_photo_path, DefaultPickFolder());
    // The sum is 4 when each of these four switches has the default 1.
    EXPECT_EQ(l.cti_sort_desc + l.memo_sort_desc + l.cash_sort_desc + l.zipcode_seekmode, 4);
    // A screen at most 1024 pixels wide gets the narrow photo panel.
    LoadListLayout(l, ctx, 1024);
    EXPECT_EQ(l.list_photo_width, 113);
    // One pixel above the limit. The record still holds 113 from the load before, so this also
    // shows that a load sets the width again.
    LoadListLayout(l, ctx, 1025);
    EXPECT_EQ(l.list_photo_width, 170);
}

TEST(ListLayout, PanelHeightsBelowTwoHundredReadAsTwoHundred)
{
    ScratchRoot root;
    // 200 is the lower limit and also the default, so 150, -5 and the unreadable "abc" all give
    // 200, while 250 is kept. Each row pairs different values to show that the two heights are
    // checked separately.
    const struct {
        const char *stored;
        int list;
        int cti;
    } cases[] = {
        { "list_pnbottom_height=150\r\ncti_pnbottom_height=250\r\n", 200, 250 },
        { "list_pnbottom_height=250\r\ncti_pnbottom_height=-5\r\n", 250, 200 },
        { "list_pnbottom_height=abc\r\ncti_pnbottom_height=200\r\n", 200, 200 },
    };
    for (const auto &c : cases) {
        root.write("system/address.ini", QByteArray("[USER_INFO]\r\nlist_photo_width=90\r\n") + c.stored);
        TListLayout l;
        // Without the stored 90, a screen of 800 pixels would give 113.
        LoadListLayout(l, MakeContext(root), 800);
        EXPECT_EQ(l.list_pnbottom_height, c.list) << c.stored;
        EXPECT_EQ(l.cti_pnbottom_height, c.cti) << c.stored;
        EXPECT_EQ(l.list_photo_width, 90) << "a stored width wins over the screen rule";
    }
}

TEST(ListLayout, RoundTripWritesTwelveKeysInOrderAndKeepsOthers)
{
    ScratchRoot root;
    // The name is given as CP949 bytes and belongs to another record. It must come back byte for
    // byte, so a save may not decode and rewrite lines it does not own.
    root.write(
        "system/address.ini", "[USER_INFO]\r\nname=\x8C\x63\r\nlist_fixed_col=1\r\n[OTHER]\r\nx=1\r\n"); // 똠
    const TSettingsContext ctx = MakeContext(root);
    TListLayout l;
    LoadListLayout(l, ctx, 1920);
    l.list_starting_maxlist = QStringLiteral("100000");
    l.list_pnbottom_height = 321;
    l.working_photo_path = QStringLiteral("/srv/사진/햏");
    l.memo_sort_desc = 0;
    ASSERT_TRUE(SaveListLayout(l, ctx));
    const QByteArray file = root.read("system/address.ini");
    EXPECT_TRUE(file.startsWith("[USER_INFO]\r\nname=\x8C\x63\r\nlist_fixed_col=1\r\n"));
    EXPECT_TRUE(file.contains("[OTHER]\r\nx=1\r\n"));
    // Eleven names only: list_fixed_col is already in the file and keeps its place near the top,
    // while these are added behind it.
    const char *order[] = { "list_starting_maxlist", "list_pnbottom_height", "list_photo_width",
        "cti_pnbottom_height", "list_pc_mode", "list_sort_mode", "working_photo_path", "cti_sort_desc",
        "memo_sort_desc", "cash_sort_desc", "zipcode_seekmode" };
    qsizetype at = 0;
    for (const char *key : order) {
        // Searching with the line break in front and the equals sign behind matches whole keys
        // only. A missing key gives -1, which fails the comparison as well.
        const qsizetype next = file.indexOf(QByteArray(QByteArray("\r\n") + key + '='));
        EXPECT_GT(next, at) << key;
        at = next;
    }
    TListLayout again;
    LoadListLayout(again, ctx, 640);
    EXPECT_EQ(again.list_starting_maxlist, QStringLiteral("100000"));
    EXPECT_EQ(again.list_pnbottom_height, 321);
    EXPECT_EQ(again.list_photo_width, 170) << "the width saved from a wide screen stays";
    EXPECT_EQ(again.working_photo_path, QStringLiteral("/srv/사진/햏"));
    EXPECT_EQ(again.memo_sort_desc, 0);
    EXPECT_EQ(again.list_fixed_col, 1);
}

TEST(SeekStartDates, DefaultIsAWeekAgoAndRoundTrips)
{
    ScratchRoot root;
    // Seven days back from 3 March 2024 crosses the leap day: three days lead to 29 February, four
    // more to the 25th. Plain arithmetic on the day number would fail here.
    const TSettingsContext ctx = MakeContext(root, false, QDateTime(QDate(2024, 3, 3), QTime(0, 0, 1)));
    TSeekStartDates d;
    LoadSeekStartDates(d, ctx);
    EXPECT_EQ(d.seek_cash_startdate, QStringLiteral("2024-02-25"));
    EXPECT_EQ(d.seek_cti_startdate, QStringLiteral("2024-02-25"));
    EXPECT_EQ(d.seek_memo_startdate, QStringLiteral("2024-02-25"));
    d.seek_cti_startdate = QStringLiteral("2023-12-31");
    ASSERT_TRUE(SaveSeekStartDates(d, ctx));
    TSeekStartDates later;
    // By this clock the default would be 2024-12-25. The cash date was never edited, but the save
    // stored it with the others, so it stays at 2024-02-25.
    LoadSeekStartDates(later, MakeContext(root, false, QDateTime(QDate(2025, 1, 1), QTime(12, 0))));
    EXPECT_EQ(later.seek_cti_startdate, QStringLiteral("2023-12-31"));
    EXPECT_EQ(later.seek_cash_startdate, QStringLiteral("2024-02-25"));
}

TEST(PhotoPathAndGraphReport, DefaultsRoundTripAndWidths)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TPhotoPathInfo p;
    TGraphReportInfo g;
    LoadPhotoPathInfo(p, ctx);
    LoadGraphReportInfo(g, ctx);
    EXPECT_EQ(p.photo_path_man, DefaultPickFolder());
    EXPECT_EQ(p.photo_path_man_etc, DefaultPickFolder());
    EXPECT_EQ(g.graph_addr_start, QStringLiteral("1"));
    EXPECT_EQ(g.graph_addr_gugan, QStringLiteral("2"));

    p.photo_path_man = QStringLiteral("/home/똠/사진");
    // The cut already happens on saving: the file holds 123, as the raw bytes below show, and not
    // only the value read back.
    g.graph_addr_start = QStringLiteral("12345"); // the field holds 3 bytes
    ASSERT_TRUE(SavePhotoPathInfo(p, ctx));
    ASSERT_TRUE(SaveGraphReportInfo(g, ctx));
    EXPECT_TRUE(root.read("system/address.ini")
                    .contains("[GRAPH_REPORT_INFO]\r\ngraph_addr_start=123\r\ngraph_addr_gugan=2\r\n"));
    TPhotoPathInfo p2;
    TGraphReportInfo g2;
    LoadPhotoPathInfo(p2, ctx);
    LoadGraphReportInfo(g2, ctx);
    EXPECT_EQ(p2.photo_path_man, QStringLiteral("/home/똠/사진"));
    EXPECT_EQ(g2.graph_addr_start, QStringLiteral("123"));
}
