// Print settings of prnsetup.ini: the defaults of a fresh installation, the
// per-record keys, the two sections, titles and the sender's label.
#include "settingsfixture.h"
#include "unIniFile.h"
#include "unPrintSetup.h"

#include <gtest/gtest.h>

TEST(PrintSetupTest, FreshInstallationDefaultsFitTheLabelSheets)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TPrintSetup s;
    LoadPrintSetup(s, true, ctx);
    EXPECT_DOUBLE_EQ(s[kPrnGeneral].pg_top, 15.0);
    EXPECT_EQ(s[kPrnGeneral].zipcode_position, 4);
    EXPECT_EQ(s[kPrnGeneral].jonching_office, QStringLiteral("귀하"));
    EXPECT_EQ(s[kPrnGeneral].lab_font_name, QStringLiteral("굴림체"));
    EXPECT_EQ(s[kPrnSmall].font_size_name, 10);
    EXPECT_EQ(s[kPrnLarge].font_size_name, 14);
    EXPECT_EQ(s[kPrnParcel].font_size_addr, 11);
    // Every row of each sheet fits between the margins: 3 x 9, 2 x 8, 2 x 4,
    // and the labels are as wide as their layouts (236 and 374 pixels).
    const int rows[] = { 0, 9, 8, 4 };
    const int across[] = { 0, 3, 2, 2 };
    // Pixels become millimetres at 96 to the inch: 236 px is about 62.4 mm and 374 px about 99.0
    // mm. Element 0 of the three arrays is a filler, since the loop starts at the small-label
    // record.
    const double layoutMm[] = { 0, 236 * 25.4 / 96, 374 * 25.4 / 96, 374 * 25.4 / 96 };
    for (int r = kPrnSmall; r <= kPrnParcel; ++r) {
        // The usable width of a 210 mm page is what the side margins and the gaps between labels
        // leave, shared by the labels in a row. Three labels have two gaps, hence across - 1.
        const double labelW = (210.0 - s[r].pg_left - s[r].pg_right - (across[r] - 1) * s[r].lab_space) / across[r];
        EXPECT_GE(labelW, layoutMm[r]) << "record " << r;
        // The height is held in pixels and loses its fraction before conversion, so 240.5 would
        // count as 240 px, which is 63.5 mm.
        const double labelMm = int(s[r].lab_height) * 25.4 / 96.0;
        EXPECT_LE(s[r].pg_top + rows[r] * labelMm, 297.0 - s[r].pg_bottom) << "record " << r;
        // With the check above this pins the row count from both sides: the stated rows fit on the
        // 297 mm page, and one row more would run into the bottom margin.
        EXPECT_GT(s[r].pg_top + (rows[r] + 1) * labelMm, 297.0 - s[r].pg_bottom) << "record " << r;
    }
}

TEST(PrintSetupTest, RecordsKeepTheirOwnKeysAndSections)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    {
        TIniFile ini(PrnSetupIniPath(ctx));
        // The same key gets a different value in each section, so a load from the wrong one would
        // show. Passing true reads PRINT_SETUP_NORMAL (7.5), false reads PRINT_SETUP_DEFAULT (3).
        ini.writeString(QStringLiteral("PRINT_SETUP_NORMAL"), QStringLiteral("mode2_pg_left"), QStringLiteral("7.5"));
        ini.writeString(QStringLiteral("PRINT_SETUP_DEFAULT"), QStringLiteral("mode2_pg_left"), QStringLiteral("3"));
        ini.writeString(QStringLiteral("OTHER"), QStringLiteral("keep"), QStringLiteral("똠방각하"));
        ASSERT_TRUE(ini.updateFile());
    }
    TPrintSetup s;
    LoadPrintSetup(s, true, ctx);
    EXPECT_DOUBLE_EQ(s[kPrnLarge].pg_left, 7.5);
    // The mode2_ key belongs to the large-label record alone; the general record keeps its
    // default.
    EXPECT_DOUBLE_EQ(s[kPrnGeneral].pg_left, 15.0);
    TPrintSetup d;
    LoadPrintSetup(d, false, ctx);
    EXPECT_DOUBLE_EQ(d[kPrnLarge].pg_left, 3.0);

    s[kPrnSmall].skip_labels = 12;
    s[kPrnParcel].lab_height = 240.5;
    s[kPrnGeneral].prn_bottom_txt = QStringLiteral("똠햏 상회");
    // Each syllable takes two bytes in code page 949, so 200 of them need 400. Of the 161 bytes
    // that fit, 80 syllables use 160, and the odd byte stays unused rather than holding half a
    // character.
    s[kPrnGeneral].user_prn_dirname = QString(200, QChar(u'가')); // wider than its field
    ASSERT_TRUE(SavePrintSetup(s, true, ctx));
    TPrintSetup again;
    LoadPrintSetup(again, true, ctx);
    EXPECT_EQ(again[kPrnSmall].skip_labels, 12);
    EXPECT_DOUBLE_EQ(again[kPrnParcel].lab_height, 240.5);
    EXPECT_EQ(again[kPrnGeneral].prn_bottom_txt, QStringLiteral("똠햏 상회"));
    EXPECT_EQ(again[kPrnGeneral].user_prn_dirname.size(), 80) << "161 bytes hold 80 syllables";
    const TIniFile ini(PrnSetupIniPath(ctx));
    EXPECT_EQ(ini.readString(QStringLiteral("PRINT_SETUP_NORMAL"), QStringLiteral("mode1_skip_labels")),
        QStringLiteral("12"));
    // Saving must leave sections it does not own as they were.
    EXPECT_EQ(ini.readString(QStringLiteral("OTHER"), QStringLiteral("keep")), QStringLiteral("똠방각하"));
}

TEST(PrintSetupTest, TitlesAndSenderLabel)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TPrintTitles t;
    LoadPrintTitles(t, ctx);
    EXPECT_EQ(t.title[0], QStringLiteral("등록자 상세 리스트    ( 3명씩 )"));
    EXPECT_EQ(t.title[10], QStringLiteral("등록자 상세 리스트    ( 1명씩 )"));
    EXPECT_TRUE(t.title[5].isEmpty());
    t.title[1] = QStringLiteral("전화 목록 똠");
    ASSERT_TRUE(SavePrintTitles(t, ctx));
    TPrintTitles again;
    LoadPrintTitles(again, ctx);
    EXPECT_EQ(again.title[1], QStringLiteral("전화 목록 똠"));

    TSenderLabel l;
    LoadSenderLabel(l, ctx, QStringLiteral("김똠순"), QStringLiteral("서울시 중구"), QStringLiteral("1-2"));
    EXPECT_EQ(l.dm_name, QStringLiteral("김똠순"));
    EXPECT_EQ(l.dm_addr1, QStringLiteral("서울시 중구"));
    EXPECT_EQ(l.dm_jonching, QStringLiteral("보냄"));
    EXPECT_EQ(l.dm_zipcode, QStringLiteral("000-000"));
    EXPECT_EQ(l.dm_copys, 1);
    l.dm_name.clear(); // stored empty: no longer the user's
    l.dm_mode = 1;
    l.dm_copys = 30;
    ASSERT_TRUE(SaveSenderLabel(l, ctx));
    TSenderLabel back;
    // The name is passed again, yet the stored empty value wins: the argument only stands in for a
    // key absent from the file.
    LoadSenderLabel(back, ctx, QStringLiteral("김똠순"), {}, {});
    EXPECT_TRUE(back.dm_name.isEmpty());
    EXPECT_EQ(back.dm_mode, 1);
    EXPECT_EQ(back.dm_copys, 30);
}
