/*
 * Checks the decisions behind the main window without opening one: which menu items and toolbar
 * buttons a user gets, which form class a code opens, what the result counter shows, when a backup
 * reminder is due and how a drive's bus type is named. Most tests fill a plain input, call one
 * decision function and compare what it returns. The counter differs, as it keeps the model and
 * texts of the last show() for a later recount(). The archive test reads real files in a scratch
 * folder.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unBackupReminder.h"
#include "unMenuRights.h"
#include "unSessionUser.h"
#include "unSystemInfo.h"
#include "unWorkForms.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// ---- menu rights -------------------------------------------------------------

struct RightsCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char *name;
    bool admin;
    // Matched without regard to case: "Admin" in AdminMainClient opens nnUser just as "admin" does
    // in AdminOnPc.
    const char *userId;
    bool portable;
    int csMode;
    // Matters in mode 2: with ":1" the admin id gets nnUser, with an empty value it does not.
    const char *subid;
    // Must be the whole word in either case: "debug" and "DEBUG" show the debug items, "DEBUGX"
    // does not.
    const char *arg;
    // expectations
    bool adminItemsEnabled; // nnConvert .. nnFieldname
    // False in mode 2 even for an admin, whose other admin items stay enabled.
    bool backupEnabled;     // nnBackup, nnRestore, nnLine1, nnAutoconcern
    // Follows the user id rather than the admin flag: BuiltinIdNotAdmin has it without the flag,
    // OtherAdminOnPc has the flag but not the item.
    bool userEnabled;       // nnUser
    bool debugShown;        // nnFdb2excel, nnDemo2append
    bool telFormatShown;    // nnLineReformTel, nnTelFormat
};

class MenuRightsTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(MenuRightsTest, EnablesByRightsAndRunMode)
{
    const RightsCase c = GetParam();
    TMenuRightsInput in;
    in.isAdmin = c.admin;
    in.userId = c.userId;
    in.portable = c.portable;
    in.clientserverMode = c.csMode;
    in.databasecsSubid = c.subid;
    in.firstArgument = c.arg;
    const TMenuRights r = MenuRightsFor(in);
    // Tells whether an item ends up usable, and also fails the test if the decision puts the same
    // item in both the enabled and the disabled list.
    auto on = [&](const char *item) {
        EXPECT_FALSE(r.isEnabled(item) && r.isDisabled(item)) << item;
        // An item the decision does not touch keeps its designed (enabled) state.
        return !r.isDisabled(item);
    };
    for (const char *item : {"nnConvert", "nnConcern", "nnJonching", "nnSpecdays", "nnFieldname"}) {
        EXPECT_EQ(on(item), c.adminItemsEnabled) << item;
    }
    for (const char *item : {"nnBackup", "nnRestore", "nnLine1", "nnAutoconcern"}) {
        EXPECT_EQ(on(item), c.backupEnabled) << item;
    }
    EXPECT_EQ(on("nnUser"), c.userEnabled);
    // Hiding works like disabling: an item missing from the hidden list counts as shown.
    EXPECT_EQ(!r.isHidden("nnFdb2excel"), c.debugShown);
    EXPECT_EQ(!r.isHidden("nnDemo2append"), c.debugShown);
    EXPECT_EQ(!r.isHidden("nnLineReformTel"), c.telFormatShown);
    EXPECT_EQ(!r.isHidden("nnTelFormat"), c.telFormatShown);
}

// A portable copy in mode 0 gives a plain user the admin, backup and user items; the same user in
// mode 1 loses them all. Compare UserPortableLocal with UserPortableServer when changing that
// rule.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuRightsTest,
    ::testing::Values(
        //         name                admin  id       port   cs subid arg       admI   bak    user   dbg    tel
        RightsCase{"UserOnPc", false, "kim", false, 0, "", "", false, false, false, false, true},
        RightsCase{"UserPortableLocal", false, "kim", true, 0, "", "", true, true, true, false, true},
        RightsCase{"UserPortableServer", false, "kim", true, 1, "", "", false, false, false, false, true},
        RightsCase{"AdminOnPc", true, "admin", false, 0, "", "debug", true, true, true, true, true},
        RightsCase{"OtherAdminOnPc", true, "boss", false, 0, "", "", true, true, false, false, true},
        RightsCase{"AdminClient", true, "ADMIN", false, 2, "", "", true, false, false, false, false},
        RightsCase{"AdminMainClient", true, "Admin", false, 2, ":1", "DEBUG", true, false, true, true, false},
        RightsCase{"AdminServerPc", true, "admin", false, 1, "", "DEBUGX", true, true, true, false, true},
        RightsCase{"BuiltinIdNotAdmin", false, "admin", false, 0, "", "", false, false, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MenuRights, TakesTheLoggedInUsersRights)
{
    TSessionUser user;
    user.isAdmin = true;
    user.userId = "admin";
    user.share = QString(kShareLength, QLatin1Char('1'));
    // One right is taken away so that the share is not uniform and a swapped position has a chance
    // to show.
    user.share[spExcelUpload] = QLatin1Char('0');
    TMenuRightsInput in;
    FillMenuRights(in, user);
    EXPECT_TRUE(in.isAdmin);
    EXPECT_EQ(in.share, user.share);
    // Compared with the helper's own answer, so this pins that both places agree and not which
    // value is right.
    EXPECT_EQ(in.canUploadExcel, CanUploadExcel(user));
    EXPECT_EQ(in.canChangeManager, CanChangeManager(user));
}

TEST(MenuRights, ExcelUploadAndManagerChangeFollowTheirRights)
{
    TMenuRightsInput in;
    // Only the upload right is set; the manager right keeps its default, and its item must then be
    // disabled explicitly.
    in.canUploadExcel = true;
    TMenuRights r = MenuRightsFor(in);
    EXPECT_TRUE(r.isEnabled("nnExcel_upload"));
    EXPECT_TRUE(r.isDisabled("nnDamdang_change"));
}

TEST(ToolbarRights, PositionsOfShare)
{
    //                 0123456789012345678901
    const QString all = "1111111111111111111111";
    // Both link paths are empty here and in the loop below, which hides tbLink0 and tbLink1
    // whatever the share says.
    TMenuRights r = ApplyToolbarRights(all, "", "");
    for (const char *b : {"tbCash", "tbDaily", "tbCardbank", "tbSpecialday", "tbMemolist", "miListGraph",
                          "nnCtiReport", "tbDailyDoc"}) {
        EXPECT_FALSE(r.isHidden(b)) << b;
    }
    struct Pos {
        const char *button;
        int position;
    };
    // Positions count from 0, as in the ruler above the string: tbDaily hangs on the fifth
    // character.
    for (const Pos p : {Pos{"tbCash", 13}, Pos{"tbDaily", 4}, Pos{"tbCardbank", 20}, Pos{"tbSpecialday", 2},
                        Pos{"tbMemolist", 14}, Pos{"miListGraph", 9}, Pos{"nnCtiReport", 15},
                        Pos{"tbDailyDoc", 16}}) {
        // A fresh copy each time, so exactly one position is '0' and the size check can prove that
        // no other button depends on it.
        QString share = all;
        share[p.position] = QLatin1Char('0');
        const TMenuRights one = ApplyToolbarRights(share, "", "");
        EXPECT_TRUE(one.isHidden(p.button)) << p.button;
        EXPECT_EQ(one.hidden.size(), 3) << p.button << ": only it and the two empty links";
    }
    // A short SHARE: "is '0'" rules keep their buttons, "unless '1'" rules hide theirs.
    const TMenuRights shortShare = ApplyToolbarRights("11", "", "");
    // "11" fills positions 0 and 1 only, so positions 13, 4, 20 and 2 asked for here all lie past
    // its end.
    EXPECT_FALSE(shortShare.isHidden("tbCash"));
    EXPECT_FALSE(shortShare.isHidden("tbDaily"));
    EXPECT_TRUE(shortShare.isHidden("tbCardbank"));
    EXPECT_TRUE(shortShare.isHidden("tbSpecialday"));
}

TEST(ToolbarRights, ToolLinksNeedMoreThanNineCharacters)
{
    // The first path has ten characters and the second nine, the two sides of the limit. An empty
    // share does not hide a link.
    const TMenuRights r = ApplyToolbarRights("", "/usr/bin/a", "123456789");
    EXPECT_TRUE(r.shown.contains("tbLink0"));
    EXPECT_TRUE(r.isHidden("tbLink1"));
}

// ---- work-form table and result counter ----------------------------------------

TEST(WorkFormTable, CodesToFormClasses)
{
    struct Row {
        int code;
        const char *cls;
    };
    // Codes 6, 7 and 8 open the same class and differ only in the page, checked at the end of this
    // test.
    for (const Row r : {Row{0, "TfrmListdata"}, Row{2, "TfrmSpecialday"}, Row{3, "TfrmListDoubledata"},
                        Row{4, "TfrmDaily"}, Row{6, "TfrmSmsMain"}, Row{7, "TfrmSmsMain"}, Row{8, "TfrmSmsMain"},
                        Row{9, "TfrmListReport"}, Row{12, "TfrmCtiLog"}, Row{13, "TfrmCash"},
                        Row{14, "TfrmListmemo"}, Row{15, "TfrmListCtiReport"}, Row{16, "TfrmDailyDoc"},
                        Row{17, "TfrmListCtiReport_agent_hms"}, Row{18, "TfrmListCtiReport_state_hms"},
                        Row{19, "TfrmListCtiReport_time_hms"}, Row{20, "TfrmBankcard"}}) {
        const auto info = WorkFormInfo(r.code);
        ASSERT_TRUE(info.has_value()) << r.code;
        EXPECT_EQ(info->className, QString::fromLatin1(r.cls)) << r.code;
        // A class named in the table must also be in the list of known form classes.
        EXPECT_TRUE(WorkFormClasses().contains(info->className)) << r.code;
        // Code 4 is the one form here that is not hidden before it is shown, and code 20 the one
        // that asks for a password.
        EXPECT_EQ(info->hideBeforeShow, r.code != 4);
        EXPECT_EQ(info->needsPassword, r.code == 20);
    }
    // The gaps inside the numbering and values beyond both ends give an empty optional, not a
    // default form.
    for (int code : {-1, 1, 5, 10, 11, 21, 99}) {
        EXPECT_FALSE(WorkFormInfo(code).has_value()) << code;
    }
    EXPECT_EQ(WorkFormInfo(7)->page, TSmsPage::Voice);
    EXPECT_EQ(WorkFormInfo(8)->page, TSmsPage::Fax);
}

// Stands for a model that has fetched only part of its rows and can ask for the full count.
// Q_OBJECT in a .cpp file needs the .moc include at the end of the file.
class CountingModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
    // Q_INVOKABLE makes it callable by name through the meta-object. The number is far from the 3
    // rows held, so the text shows which count was used.
    Q_INVOKABLE qint64 serverRowCount() const { return 123456; }
};

TEST(RecordCounter, ShowsCountsAndRecountsOnTheServer)
{
    TRecordCounter counter;
    QStandardItemModel plain(7, 1);
    // A count of -1 means take the model's own row count, here 7; a count of 0 or more, such as 42
    // below, wins over it.
    counter.show(&plain, "고객", -1);
    EXPECT_EQ(counter.countText(), QStringLiteral("7 건"));
    EXPECT_TRUE(counter.handCursor());
    counter.show(&plain, "고객", 42);
    EXPECT_EQ(counter.countText(), QStringLiteral("42 건"));
    // Without a model the count of 5 is ignored: the text stays empty and nothing can be clicked.
    counter.show(nullptr, "빈 목록", 5);
    EXPECT_EQ(counter.countText(), QString());
    EXPECT_FALSE(counter.handCursor());
    counter.recount();
    EXPECT_EQ(counter.title(), QStringLiteral("빈 목록")) << "nothing registered: the click does nothing";

    CountingModel lazy(3, 1);
    counter.show(&lazy, "고객", -1);
    // The recount replaces the title and the count, and drops the hand cursor because the number
    // is now final.
    counter.recount();
    EXPECT_EQ(counter.title(), QStringLiteral("검색결과"));
    EXPECT_EQ(counter.countText(), QStringLiteral("123456 건"));
    EXPECT_FALSE(counter.handCursor());

    auto gone = std::make_unique<QStandardItemModel>(2, 1);
    counter.show(gone.get(), "고객", -1);
    // Destroys the model while the counter still refers to it; the counter must notice and report
    // null afterwards.
    gone.reset();
    counter.recount(); // the form freed its result: no crash
    EXPECT_EQ(counter.model(), nullptr);
}

// ---- backup reminder ------------------------------------------------------------

TEST(BackupReminder, NewestArchiveByTheDateInItsName)
{
    // The prefix and extension match in either case, so the March file wins over January. A name
    // without a date is skipped, and Other_20250101 is newer but has the wrong prefix.
    ScratchRoot root;
    root.write("Backup/Bak_auto_20240105.ZIP", "x");
    root.write("Backup/bak_auto_20240312.zip", "x");
    root.write("Backup/Bak_auto_notadate.ZIP", "x");
    root.write("Backup/Other_20250101.ZIP", "x");
    EXPECT_EQ(NewestBackupDate(root.file("Backup")), QStringLiteral("2024-03-12"));
    EXPECT_EQ(NewestBackupDate(root.file("missing")), QString());
    EXPECT_EQ(BackupDateLabel(""), QStringLiteral("최근 백업한 자료가 없습니다."));
    EXPECT_EQ(BackupDateLabel("2024-03-12"), QStringLiteral("2024-03-12"));
}

TEST(BackupReminder, AtMostOnceADayAndByAge)
{
    const QDate today(2024, 3, 20);
    // The input is changed step by step and each check builds on the values left before it, so the
    // order of the lines matters.
    TBackupReminderInput in{true, 0, "2024-03-19", 7, "2024-03-12", today};
    EXPECT_TRUE(BackupReminderDue(in)) << "8 days old, 7 allowed";
    in.newestArchive = "2024-03-14";
    EXPECT_FALSE(BackupReminderDue(in)) << "6 days old";
    in.newestArchive = "";
    EXPECT_TRUE(BackupReminderDue(in)) << "no archive counts as 365 days";
    in.backupLastdate = "2024-03-20";
    EXPECT_FALSE(BackupReminderDue(in)) << "not twice a day";
    in.backupLastdate = "";
    EXPECT_TRUE(BackupReminderDue(in)) << "never reminded yet";
    in.backupDays = 0;
    EXPECT_FALSE(BackupReminderDue(in)) << "backup_days 0 switches it off";
    in.backupDays = 7;
    in.isAdmin = false;
    EXPECT_FALSE(BackupReminderDue(in));
    // Restored first, so that the client mode alone explains the next refusal.
    in.isAdmin = true;
    in.clientserverMode = 2;
    EXPECT_FALSE(BackupReminderDue(in)) << "a client PC never backs up";
}

TEST(SystemInfo, BusTypeNames)
{
    // The spelling is pinned as shown on screen. Numbers outside the table, above or below, share
    // one fallback text.
    EXPECT_EQ(DriveBusTypeName(0), QStringLiteral("Unknow"));
    EXPECT_EQ(DriveBusTypeName(4), QStringLiteral("1394"));
    EXPECT_EQ(DriveBusTypeName(7), QStringLiteral("Usb"));
    EXPECT_EQ(DriveBusTypeName(8), QStringLiteral("알수 없음"));
    EXPECT_EQ(DriveBusTypeName(-1), QStringLiteral("알수 없음"));
    const TSystemInfoLines lines = SystemInfoLines(7);
    EXPECT_TRUE(lines.system.startsWith("System:  "));
    EXPECT_EQ(lines.driveType, QStringLiteral("Usb"));
}

} // namespace

#include "test_mainwindow_logic.moc"
