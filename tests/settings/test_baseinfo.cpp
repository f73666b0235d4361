/*
 * Checks how several small ini-backed records are loaded and saved: base info, version info, web
 * links and a network flag. The tests of the records take a context from MakeContext over their
 * own ScratchRoot, so paths resolve below a scratch folder and the date is fixed. The usual path
 * is to seed a file, load the record, change it in memory, save it, then reopen the file with
 * TIniFile to see which keys were written and which were left. The program folder override and
 * XDG_CONFIG_HOME live outside the context, so the tests that use them set them around the calls.
 */
#include "printers.h"
#include "settingsfixture.h"
#include "unIniFile.h"
#include "unNetworkFlag.h"
#include "unPaths.h"
#include "unSecret.h"
#include "unSwBaseInfo.h"
#include "unVersionInfo.h"
#include "unWebLinkInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SwBaseInfo, FirstStartStoresTheInstallDateAndLaterStartsKeepIt)
{
    ScratchRoot root;
    TSwBaseInfo info;
    // With no file yet, the load takes the install date from the pinned clock and also writes it,
    // which makes this load a save as well.
    LoadSwBaseInfo(info, MakeContext(root));
    EXPECT_EQ(info.sw_installed_date, "2024-02-29");
    EXPECT_EQ(info.pic_no_photo, "noPicture.jpg");
    EXPECT_EQ(info.www_browse_info, "browse.ini");
    EXPECT_FALSE(info.sw_name.isEmpty());
    // The exact bytes show that only the install date is stored. Other defaults, such as
    // pic_no_photo, stay in memory, so a later program can still change them.
    EXPECT_EQ(root.read("system/swinfo.ini"), QByteArray("[SW_BASE_INFO]\r\nsw_installed_date=2024-02-29\r\n"));

    // New files get CRLF ends, as seen above, so the LF ends here would betray a rewrite even if
    // the values stayed the same.
    root.write("system/swinfo.ini", "[SW_BASE_INFO]\nsw_installed_date=2020-01-02\nsw_name=똠\n"); // LF only
    const QByteArray before = root.read("system/swinfo.ini");
    TSwBaseInfo later;
    // The clock has moved on to 2025-01-01, so a load that stamped the date again would give a
    // different value from the stored 2020-01-02.
    LoadSwBaseInfo(later, MakeContext(root, false, QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
    EXPECT_EQ(later.sw_installed_date, "2020-01-02");
    EXPECT_EQ(root.read("system/swinfo.ini"), before) << "an unchanged file is not rewritten";
}

TEST(SwBaseInfo, SystemFolderFromBasePath)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    // Only sub/System is made at this point. The test makes no such folder directly under the root
    // until its last step, so an empty base gives the default spelling "System".
    QDir().mkpath(root.file("sub/System"));
    const QString folder = root.path() + '/';
    struct Case {
        QString base;
        QString expected;
    };
    // A relative base is joined to the program folder, and a trailing backslash counts as a
    // separator: "sub" and "sub\" both give sub/System/browse.ini. An absolute base is used
    // without the program folder in front.
    const Case cases[] = {
        {"", folder + "System/browse.ini"},
        {"sub", folder + "sub/System/browse.ini"},
        {"sub\\", folder + "sub/System/browse.ini"},
        {"/opt/shared/", "/opt/shared/System/browse.ini"},
        {"C:\\Vudovor", folder + "System/browse.ini"}, // an old drive path names nothing here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BrowseIniPath(c.base, ctx), c.expected) << c.base.toStdString();
    }
    // An existing folder spelled in another case is used as it is.
    QDir().mkpath(root.file("system"));
    EXPECT_EQ(BrowseIniPath("", ctx), folder + "system/browse.ini");
}

TEST(VersionInfo, DefaultsAndAPasswordThatIsNeverLeftInTheClear)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TVersionInfo info;
    LoadVersionInfo(info, ctx);
    EXPECT_EQ(info.version, "Ver:07.01_2006/01/01:0");
    EXPECT_EQ(info.www_browse, "msedge.exe");
    EXPECT_EQ(info.port, "2002");
    EXPECT_TRUE(info.userpwd.isEmpty()) << "no password is built into the program";
    EXPECT_TRUE(info.public_key.isEmpty());

    // The installation's own file beside the program gives the account's
    // password and the update key when the writable root has none.
    QTemporaryDir program;
    // The override is separate from ctx.programFolder, which still names the scratch root. That
    // gives the load two places to look: a writable root without version.ini and an installation
    // folder with one.
    SetProgramFolderOverride(program.path() + "/");
    QDir().mkpath(program.filePath("system"));
    {
        QFile shipped(program.filePath("system/version.ini"));
        ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
        shipped.write("[UPGRADE]\r\nuserpwd=Kelvromund\r\npublic_key=a2V5\r\n");
    }
    LoadVersionInfo(info, ctx);
    // The override outlasts the call, so it is cleared here; the loads and saves further down must
    // see the scratch root alone.
    SetProgramFolderOverride({});
    EXPECT_EQ(info.userpwd, "Kelvromund");
    EXPECT_EQ(info.public_key, "a2V5");

    // The installation writes the account in the clear.
    root.write("system/version.ini", "[VERSION]\r\nversion=Ver:08.00_2024/01/01:1\r\nwww_browse=firefox\r\n"
                                     "[UPGRADE]\r\nhost=old.host\r\nuserid=acct\r\nuserpwd=pw-from-setup\r\n"
                                     "port=21\r\n");
    LoadVersionInfo(info, ctx);
    EXPECT_EQ(info.userpwd, "pw-from-setup");
    // Five fields change in memory, but only version and host are meant to reach the file. The
    // other three get values that would be noticed if the save wrote them.
    info.version = "Ver:09.00_2025/01/01:0";
    info.host = "new.host";
    info.www_browse = "changed in memory";
    info.userid = "changed in memory";
    info.port = "99";
    ASSERT_TRUE(SaveVersionInfo(info, ctx));

    const TIniFile ini(VersionIniPath(ctx));
    EXPECT_EQ(ini.readString("VERSION", "version"), "Ver:09.00_2025/01/01:0");
    EXPECT_EQ(ini.readString("UPGRADE", "host"), "new.host");
    // Keys the save does not own keep the text of the file: the port stays 21 although the record
    // says 99.
    EXPECT_EQ(ini.readString("VERSION", "www_browse"), "firefox");
    EXPECT_EQ(ini.readString("UPGRADE", "userid"), "acct");
    EXPECT_EQ(ini.readString("UPGRADE", "port"), "21");
    // Read as raw bytes because the stored form is compared, not the password. The save turned the
    // clear text into the scrambled form although the record's password was never edited.
    const QByteArray storedPwd = ini.readBytes("UPGRADE", "userpwd");
    EXPECT_TRUE(IsScrambled(storedPwd));
    EXPECT_FALSE(root.read("system/version.ini").contains("pw-from-setup"));

    // Once protected it stays as stored; the value reads back the same.
    ASSERT_TRUE(SaveVersionInfo(info, ctx));
    // Equal bytes after a second save show that a scrambled value is neither scrambled twice nor
    // encoded afresh.
    EXPECT_EQ(TIniFile(VersionIniPath(ctx)).readBytes("UPGRADE", "userpwd"), storedPwd);
    TVersionInfo again;
    LoadVersionInfo(again, ctx);
    EXPECT_EQ(again.userpwd, "pw-from-setup");
}

TEST(VersionInfo, SaveWithoutAPasswordInTheFileWritesNone)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TVersionInfo info;
    LoadVersionInfo(info, ctx);
    ASSERT_TRUE(SaveVersionInfo(info, ctx));
    const TIniFile ini(VersionIniPath(ctx));
    // The key lists are compared whole, so even an empty userpwd key would fail the test.
    EXPECT_EQ(ini.keys("UPGRADE"), QStringList({"host"}));
    EXPECT_EQ(ini.keys("VERSION"), QStringList({"version"}));
}

TEST(WebLinkInfo, DefaultsAndTheKeysASaveWrites)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TWebLinkInfo info;
    LoadWebLinkInfo(info, {}, ctx);
    EXPECT_EQ(info.show_url, 0);
    for (const QString *page : {&info.www_address, &info.www_logo, &info.www_home, &info.www_news, &info.www_tv,
                                &info.www_util}) {
        EXPECT_EQ(*page, "about:blank");
    }
    // These four have texts of their own. Only their presence is checked, so the wording can
    // change without breaking the test.
    for (const QString *page : {&info.www_email, &info.www_notice, &info.www_upgradeinfo, &info.www_db_not_connect}) {
        EXPECT_NE(*page, "about:blank");
        EXPECT_FALSE(page->isEmpty());
    }

    root.write("sub/System/browse.ini", "[WEB_LINK]\r\nwww_upgradeinfo=by hand\r\n");
    LoadWebLinkInfo(info, "sub", ctx);
    EXPECT_EQ(info.www_upgradeinfo, "by hand");
    info.www_email = QStringLiteral("https://mail.example/똠");
    // The file already holds this key, so the save must leave "by hand" in place despite the new
    // value in memory.
    info.www_upgradeinfo = "changed";
    ASSERT_TRUE(SaveWebLinkInfo(info, "sub", ctx));
    const TIniFile ini(root.file("sub/System/browse.ini"));
    // www_upgradeinfo comes first because it was in the file already; the other eight are added
    // behind it in the order of the save. www_db_not_connect has a default but gets no key.
    EXPECT_EQ(ini.keys("WEB_LINK"), QStringList({"www_upgradeinfo", "www_address", "www_home", "www_logo",
                                                 "www_news", "www_tv", "www_util", "www_email", "www_notice"}));
    EXPECT_EQ(ini.readString("WEB_LINK", "www_upgradeinfo"), "by hand");
    EXPECT_EQ(ini.readString("WEB_LINK", "www_email"), QStringLiteral("https://mail.example/똠"));
    EXPECT_EQ(ini.keys("SHOW_MODE"), QStringList({"show_url"}));
}

TEST(NetworkFlag, LoadAlwaysSetsOneAndSaveWritesTheUsersFile)
{
    ScratchRoot root;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The flag is kept in the user's configuration folder, not below a settings context, so the
    // variable has to point into the scratch root before the first call.
    qputenv("XDG_CONFIG_HOME", root.file("config").toLocal8Bit());
    // Starts at 0 so that the 1 can only come from the load, which finds no file here.
    int flag = 0;
    LoadNetworkFlag(flag);
    EXPECT_EQ(flag, 1);
    SaveNetworkFlag(flag);
    EXPECT_EQ(root.read("config/Velmora/Velmora.ini"), QByteArray("[Software]\r\nis_network=1\r\n"));
    qputenv("XDG_CONFIG_HOME", old);
}
