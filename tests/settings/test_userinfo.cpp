/*
 * Runs the reading and writing of the user's settings file on scratch folders. load() reads
 * system/address.ini through a TSettingsContext and fills a TUserInfo, while a fake finder answers
 * which programs exist; tests then change the struct, write it back and reopen the file with
 * TIniFile to see the raw keys. Some keys are only read, some are only written, and the password
 * is kept under conditions, so struct and file may rightly differ after a save.
 */
#include "printers.h"
#include "settingsfixture.h"
#include "unCodepage.h"
#include "unIniFile.h"
#include "unSecret.h"
#include "unUserInfo.h"

#include <QSet>
#include <gtest/gtest.h>

namespace
{

// Answers file lookups from a fixed set of paths, so the results do not depend on which programs
// are installed on the test machine.
class FakeFinder : public TToolFinder
{
public:
    explicit FakeFinder(QSet<QString> files = {})
        : m_files(std::move(files))
    {
    }
    bool fileExists(const QString &path) const override { return m_files.contains(path); }

private:
    QSet<QString> m_files;
};

// With no finder given, a temporary one with an empty set is used, so no program is found. It
// lives until the call has returned, long enough for the reference.
TUserInfo load(const TSettingsContext &ctx, const TToolFinder &finder = FakeFinder())
{
    TUserInfo info;
    ReadUserInfoFile(info, ctx, QStringLiteral("https://home.example/"), finder);
    return info;
}

// The expected keys in file order; the list comparison fails on a changed order as well as on a
// missing or extra key. A key added to the writer must be added here in the same place.
const QStringList kUserInfoWritten = { "is_autostart", "name", "office", "regno", "zip", "ddd", "addr1",
    "addr2", "utel", "ufax", "uphon", "user_id", "sex_default", "email", "email_url", "excel_program",
    "excel_export_temp_dir", "is_tel_autoform", "is_excel_export_mode", "is_autoupgrade", "is_shownotice",
    "is_pic_preview", "is_daily_grid_line_view", "is_daily_show_month", "is_daily_show_marryday",
    "is_daily_show_birthday", "is_daily_show_aspdatetime", "is_daily_show_userday0", "is_daily_show_userday1",
    "is_daily_show_familyday", "is_daily_show_specialday", "is_daily_show_specdate", "is_daily_agendix_show",
    "is_ddname_autoadd", "is_sort_add_oid", "is_daily_agendix_birthday", "is_daily_agendix_marryday",
    "is_daily_agendix_userday", "backup_days", "backup_lastdate", "upgrade_lastcheckdate", "agendix_lastdate",
    "listmemo_sort_index", "default_ddd", "prn_label_default", "prn_jonching_default", "is_end_autobackup",
    "autobackup_copys", "autobackup_path", "is_net_backup", "net_backup_host", "net_backup_port",
    "net_backup_id", "net_backup_pwd", "attach_mode", "attach_mode_change_old_string",
    "attach_mode_change_new_string", "batang", "version", "dbchange_show", "show_tbbase", "show_tbsystem",
    "show_commode", "show_save_id", "show_save_pwd", "show_login_pwd", "show_config_pwd", "show_tongjang_pwd",
    "show_daily_birthday", "seek_skip_resign", "ask_recordcount", "seek_uppercase_alphabet",
    "phonebook_name" };

} // namespace

TEST(UserInfo, FirstStartGivesEveryDefaultAndWritesTheKeySet)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    const TUserInfo info = load(ctx);

    EXPECT_EQ(info.user_id, "admin");
    EXPECT_EQ(info.user_pwd, "kestrulo");
    EXPECT_EQ(info.homepage, "https://home.example/");
    EXPECT_EQ(info.db_accessmod, 1);
    EXPECT_EQ(info.excel_upload_program, "Sheetimport_add.exe");
    EXPECT_EQ(info.backup_lastdate, "2024-02-29");
    EXPECT_EQ(info.upgrade_lastcheckdate, "2024-02-29");
    // Ten days before the 2024-02-29 expected above, at 23:59, with date and time run together.
    EXPECT_EQ(info.notice_lastcheckdate, "202402192359");
    EXPECT_EQ(info.agendix_lastdate, "2010-01-01");
    EXPECT_EQ(info.autobackup_path, root.path() + "/Backup");
    EXPECT_EQ(info.phonebook_name, root.path() + "/Database/phonebook.trv");
    EXPECT_EQ(info.default_ddd, "02");
    EXPECT_EQ(info.prn_label_default, "집");
    EXPECT_EQ(info.prn_jonching_default, "귀하");
    EXPECT_EQ(info.net_backup_port, "21");
    EXPECT_EQ(info.FONT_NAME, "맑은 고딕");
    // The number is too large for a signed 32-bit int; the cast keeps its bits and gives
    // -2147483633.
    EXPECT_EQ(info.toolbar_batang_color, int(2147483663u));
    EXPECT_EQ(info.GRID_BCOLOR_ROWLINE_RATIO, -1) << "the row-colour rule belongs to LoadUserInfo";
    EXPECT_EQ(info.dbchange_show, 0);
    EXPECT_FALSE(info.email_url.isEmpty());
    struct IntDefault {
        const char *key;
        int value;
        int expected;
    };
    // Each key stands beside its value so that a failed comparison in the loop can name the
    // setting.
    const IntDefault ints[] = {
        { "is_tel_autoform", info.is_tel_autoform, 1 },
        { "is_autoupgrade", info.is_autoupgrade, 1 },
        { "is_shownotice", info.is_shownotice, 1 },
        { "is_daily_agendix_show", info.is_daily_agendix_show, 0 },
        { "is_daily_show_familyday", info.is_daily_show_familyday, 0 },
        { "is_end_autobackup", info.is_end_autobackup, 1 },
        { "autobackup_copys", info.autobackup_copys, 7 },
        { "backup_days", info.backup_days, 7 },
        { "attach_mode", info.attach_mode, 1 },
        { "show_save_pwd", info.show_save_pwd, 0 },
        { "show_login_pwd", info.show_login_pwd, 0 },
        { "seek_skip_resign", info.seek_skip_resign, 1 },
        { "ask_recordcount", info.ask_recordcount, 1 },
        { "form_edit_position", info.form_edit_position, 1 },
        { "SELECT_BCOLOR", info.SELECT_BCOLOR, 15637043 },
        { "NAME_BCOLOR", info.NAME_BCOLOR, 16775142 },
        { "CONCERN_BCOLOR", info.CONCERN_BCOLOR, 15398131 },
        { "GRID_BORDER_LIGHT_RATIO", info.GRID_BORDER_LIGHT_RATIO, 45 },
        { "is_ddname_autoadd", info.is_ddname_autoadd, 1 },
        { "show_tbbase", info.show_tbbase, 1 },
    };
    for (const IntDefault &d : ints) {
        EXPECT_EQ(d.value, d.expected) << d.key;
    }

    ASSERT_TRUE(WriteUserInfoFile(info, ctx));
    const TIniFile ini(UserInfoIniPath(ctx));
    EXPECT_EQ(ini.keys("USER_INFO"), kUserInfoWritten) << "user_pwd is left out: show_save_pwd is 0";
    EXPECT_EQ(ini.keys("USER_FIELD_INFO"),
        QStringList({ "userdate_0", "userdate_1", "userfield_0", "userfield_1", "userfield_2", "userfield_3",
            "userfield_4" }));
    EXPECT_EQ(ini.keys("MENU_TOOLS"), QStringList({ "toolbar_batang_mode", "toolbar_batang_color" }));
    EXPECT_EQ(ini.keys("FORM_INFO"), QStringList({ "form_edit_position", "newdata_point" }));
    EXPECT_EQ(ini.keys("LINK_TOOLS").size(), 20);
    EXPECT_EQ(ini.keys("GRID_FONT").first(), "NAME_FCOLOR");
    EXPECT_EQ(ini.keys("GRID_FONT").size(), 22);
    // Saving leaves these two sections out entirely, even in a file it has just created.
    EXPECT_FALSE(ini.sectionExists("RUN_MODE"));
    EXPECT_FALSE(ini.sectionExists("PROGRAM_INFO"));
    EXPECT_EQ(ini.readString("USER_INFO", "version"), info.VersionInfo.version);
}

TEST(UserInfo, ReadOnlyAndWrittenOnlyKeysStayApart)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    // The file gives keys of both kinds a value other than their default: sosock and db_accessmod
    // are taken over, while show_tbbase, is_ddname_autoadd and name are ignored on reading.
    root.write("system/address.ini",
        cp949::encode(u"[USER_INFO]\r\nsosock=영업똠\r\ndb_accessmod=2\r\nshow_tbbase=0\r\n"
                      u"is_ddname_autoadd=0\r\nname=햏\r\nnotice_lastcheckdate=202001010000\r\n"));
    const TUserInfo info = load(ctx);
    EXPECT_EQ(info.sosock, "영업똠");
    EXPECT_EQ(info.db_accessmod, 2);
    EXPECT_EQ(info.show_tbbase, 1);
    EXPECT_EQ(info.is_ddname_autoadd, 1);
    EXPECT_TRUE(info.name.isEmpty()) << "name is never read";

    TUserInfo changed = info;
    changed.sosock = "other";
    changed.db_accessmod = 0;
    changed.name = "똠방";
    ASSERT_TRUE(WriteUserInfoFile(changed, ctx));
    const TIniFile ini(UserInfoIniPath(ctx));
    // Changes to keys that are only read stay in memory, so the file keeps its old sosock and
    // db_accessmod.
    EXPECT_EQ(ini.readString("USER_INFO", "sosock"), "영업똠");
    EXPECT_EQ(ini.readInteger("USER_INFO", "db_accessmod", -1), 2);
    EXPECT_EQ(ini.readString("USER_INFO", "notice_lastcheckdate"), "202001010000");
    EXPECT_EQ(ini.readString("USER_INFO", "name"), "똠방");
    // The 0 in the file is replaced by the 1 held in the struct, as this key is written but not
    // read.
    EXPECT_EQ(ini.readInteger("USER_INFO", "show_tbbase", -1), 1);
}

TEST(UserInfo, RememberedPasswordIsKeptProtectedOnlyWhenAskedAndNotPortable)
{
    struct Case {
        int showSavePwd;
        bool portable;
        bool kept;
    };
    // Only show_save_pwd 1 together with a non-portable context keeps the password; if either
    // condition fails, the key is removed.
    for (const Case c : { Case { 1, false, true }, Case { 0, false, false }, Case { 1, true, false } }) {
        // Each case needs its own folder, since the save changes the file that the next case would
        // read.
        ScratchRoot root;
        const TSettingsContext ctx = MakeContext(root, c.portable);
        root.write(
            "system/address.ini", cp949::encode(u"[USER_INFO]\r\nuser_id=kim\r\nuser_pwd=Plain똠1\r\n"));
        TUserInfo info = load(ctx);
        EXPECT_EQ(info.user_pwd, "Plain똠1") << "a plain value typed by hand is read";
        info.show_save_pwd = c.showSavePwd;
        ASSERT_TRUE(WriteUserInfoFile(info, ctx));
        const TIniFile ini(UserInfoIniPath(ctx));
        const QByteArray stored = ini.readBytes("USER_INFO", "user_pwd");
        EXPECT_EQ(ini.valueExists("USER_INFO", "user_pwd"), c.kept) << c.showSavePwd << c.portable;
        // The hand-typed line must lose its readable password in every case, also where the
        // password is kept. The letters looked for are ASCII, so the search needs no encoding.
        EXPECT_FALSE(root.read("system/address.ini").contains("Plain"));
        if (c.kept) {
            EXPECT_TRUE(IsScrambled(stored));
            EXPECT_EQ(load(ctx).user_pwd, "Plain똠1");
        } else {
            EXPECT_EQ(load(ctx).user_pwd, "kestrulo") << "back to the default";
        }
    }
}

// The file holds an unclosed header, a line without a key name and a number that starts with a
// letter; loading must still yield usable values.
TEST(UserInfo, DamagedFileGivesDefaults)
{
    ScratchRoot root;
    QByteArray junk("\x00\xff[USER_INFO\r\n=\r\nbackup_days=x7\r\n\x8c", 36);
    root.write("system/address.ini", junk);
    const TUserInfo info = load(MakeContext(root));
    EXPECT_EQ(info.backup_days, 7);
    EXPECT_EQ(info.user_id, "admin");
}

TEST(UserInfo, ToolLinksAreCompletedFromThePrograms)
{
    struct Case {
        const char *name;
        QByteArray file;
        QSet<QString> installed;
        QStringList expected; // links 0 to 5
    };
    // Link 5 has a built-in default, read once from an empty installation instead of being
    // repeated here. The scratch folder is a temporary that lasts until the end of this statement,
    // which covers the load.
    const QString mail = load(MakeContext(ScratchRoot())).tb_link[5];
    // In the first case the browser slot falls back to xdg-open although the finder does not know
    // it. In the second, version 10 of the word processor is preferred to 9 and mousepad to kate;
    // that order cannot come from the QSet, which has none. In the third, /gone/hwp stays though
    // it is not installed, but the stored browser gives way to the one found.
    const Case cases[] = {
        { "nothing installed", "", {}, { "", "", "/usr/bin/xdg-open", "", "", mail } },
        { "programs found", "",
            { "/opt/hnc/hoffice10/Bin/hwp", "/opt/hnc/hoffice9/Bin/hwp", "/usr/bin/localc",
                "/usr/bin/firefox", "/usr/bin/thunar", "/usr/bin/mousepad", "/usr/bin/kate" },
            { "/opt/hnc/hoffice10/Bin/hwp", "/usr/bin/localc", "/usr/bin/firefox", "/usr/bin/thunar",
                "/usr/bin/mousepad", mail } },
        { "stored links stay, the browser is looked up again",
            "[LINK_TOOLS]\r\ntb_link_0=/gone/hwp\r\ntb_link_2=/my/browser\r\ntb_link_5=https://mail.example/"
            "\r\n",
            { "/usr/bin/firefox-esr" },
            { "/gone/hwp", "", "/usr/bin/firefox-esr", "", "", "https://mail.example/" } },
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        // An empty text stands for no file at all, not for an empty file.
        if (!c.file.isEmpty()) {
            root.write("system/address.ini", c.file);
        }
        const TUserInfo info = load(MakeContext(root), FakeFinder(c.installed));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(info.tb_link[i], c.expected[i]) << c.name << " link " << i;
        }
    }
}

TEST(UserInfo, FindFileInFoldersStopsAtTheEmptyEntry)
{
    const FakeFinder finder({ "/b/x.exe", "/d/x.exe" });
    QString dest = "kept";
    // /b holds the file, but the empty entry before it ends the search, and a failed search leaves
    // dest alone.
    EXPECT_FALSE(FindFileInFolders({ "/a", "", "/b" }, "x.exe", dest, finder));
    EXPECT_EQ(dest, "kept");
    // Without the empty entry the first folder that has the file wins, so /b comes before /d.
    EXPECT_TRUE(FindFileInFolders({ "/a", "/b", "/d" }, "x.exe", dest, finder));
    EXPECT_EQ(dest, "/b/x.exe");
}
