/*
 * Runs single steps of the program start against a scratch folder, with dialogs, login and clock
 * replaced by fakes. Apart from the token test, each one fills in the fakes and user settings,
 * builds a TStartup, calls one step and checks the result, the recorded calls and the files on
 * disk. The hand-over token links the login and day-view tests: a start that passes control to the
 * day view leaves a token, and the restarted program spends it to skip the login dialog.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unStartup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

// The fixed time behind every date and age here: token ages are offsets from it, and the day-view
// dates compare with 2024-05-10.
const QDateTime kNow(QDate(2024, 5, 10), QTime(9, 30));

// Holds the answers the fakes give and the record of what was called. The lambdas in partsFor keep
// a reference to it, so it must outlive the TStartup.
struct Fakes {
    bool silentOk = true;
    bool dialogResult = true;
    int dialogs = 0;
    int disconnects = 0;
    QStringList informed;
    std::optional<QString> newPassword;
    bool setPasswordOk = true;
    QStringList passwordsSet;
    int saves = 0;
};

TStartupParts partsFor(Fakes &f, const ScratchRoot &root, const QStringList &args, bool portable = false)
{
    TStartupParts p;
    p.arguments = QStringList { "Vudovor" } + args;
    p.root = root.path();
    p.programFolder = root.path() + "/bin/";
    p.clock = [] { return kNow; };
    p.isPortable = [portable] { return portable; };
    p.loadUserInfo = [&f] { return f.silentOk; };
    p.showLoginDialog = [&f](int attempts) {
        EXPECT_EQ(attempts, 3);
        ++f.dialogs;
        return f.dialogResult;
    };
    p.inform = [&f](const QString &text) { f.informed << text; };
    p.askNewPassword = [&f](const QString &) { return f.newPassword; };
    p.setUserPassword = [&f](const QString &id, const QString &pwd) {
        f.passwordsSet << id + "/" + pwd;
        return f.setPasswordOk;
    };
    p.saveUserInfo = [&f] { return ++f.saves > 0; };
    p.disconnectDatabase = [&f] { ++f.disconnects; };
    // This part runs a real program. A failed start, a 20 second timeout and a non-zero exit code
    // all count as false.
    p.startProgram = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0;
    };
    return p;
}

} // namespace

TEST(Startup, DecideLoginTable)
{
    struct Case {
        const char *name;
        QString arg;
        bool token;
        int showLoginPwd;
        bool silentOk;
        bool portable;
        bool dialog; // the login dialog is shown
    };
    // The token has force only together with a recall or day-view argument, and even then the
    // silent login must succeed: RECALL with a token and silentOk false still brings the dialog.
    // Without a token, RECALL follows the normal rule, so showLoginPwd 1 asks and 0 does not.
    const Case cases[] = {
        { "remembered login", "", false, 0, true, false, false },
        { "remembered login fails", "", false, 0, false, false, true },
        { "always ask", "", false, 1, true, false, true },
        { "recall with token", "recall", true, 1, true, false, false },
        { "recall inside the word", "xxRECALLxx", true, 1, true, false, false },
        { "param_today with token", "param_today", true, 1, true, false, false },
        { "recall without token", "RECALL", false, 1, true, false, true },
        { "recall without token, normal rule", "RECALL", false, 0, true, false, false },
        { "recall, token, login fails", "RECALL", true, 0, false, false, true },
        { "portable asks", "", false, 0, true, true, true },
        { "portable recall with token", "RECALL", true, 0, true, true, false },
        { "portable recall without token", "RECALL", false, 0, true, true, true },
        { "token without recall", "", true, 1, true, false, true },
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        if (c.token) {
            ASSERT_TRUE(WriteHandOverToken(root.path(), kNow.addSecs(-120)));
        }
        Fakes f;
        f.silentOk = c.silentOk;
        TUserInfo info;
        info.show_login_pwd = c.showLoginPwd;
        info.show_save_pwd = 1;
        TSessionUser user;
        // The fake silent login only returns a result, so the session state it would leave behind
        // is set up here.
        user.loggedIn = c.silentOk;
        TStartup startup(
            partsFor(f, root, c.arg.isEmpty() ? QStringList() : QStringList { c.arg }, c.portable), info,
            user);
        EXPECT_TRUE(startup.DecideLogin()) << c.name;
        EXPECT_EQ(f.dialogs, c.dialog ? 1 : 0) << c.name;
        // Holds for an unused token too: in the row with a token but no argument the file is gone
        // although the dialog was shown.
        EXPECT_FALSE(QFile::exists(HandOverTokenPath(root.path())))
            << c.name << ": the token serves one start";
        if (c.portable) {
            // A portable start must leave no remembered login, even when the token skipped the
            // dialog.
            EXPECT_EQ(info.show_login_pwd, 1) << c.name;
            EXPECT_EQ(info.show_save_pwd, 0) << c.name;
            EXPECT_TRUE(info.user_pwd.isEmpty()) << c.name;
        }
    }
}

TEST(Startup, RefusedDialogLeavesNobodyLoggedIn)
{
    ScratchRoot root;
    Fakes f;
    f.dialogResult = false;
    TUserInfo info;
    info.show_login_pwd = 1;
    TSessionUser user;
    // The session starts as a logged-in administrator, so the checks below prove that a refusal
    // clears both flags instead of finding them false from the beginning.
    user.loggedIn = true;
    user.isAdmin = true;
    TStartup startup(partsFor(f, root, {}), info, user);
    EXPECT_FALSE(startup.DecideLogin());
    EXPECT_FALSE(user.loggedIn);
    EXPECT_FALSE(user.isAdmin);
}

TEST(Startup, HandOverTokenIsOnlyGoodFreshPrivateAndOnce)
{
    ScratchRoot root;
    ASSERT_TRUE(WriteHandOverToken(root.path(), kNow));
    const QFileDevice::Permissions perms = QFile::permissions(HandOverTokenPath(root.path()));
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms
        & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther
            | QFileDevice::ExeOwner));
    EXPECT_TRUE(ConsumeHandOverToken(root.path(), kNow.addSecs(30)));
    // One second later the token is still young; it is refused because the first call used it up.
    EXPECT_FALSE(ConsumeHandOverToken(root.path(), kNow.addSecs(31))) << "consumed";

    ASSERT_TRUE(WriteHandOverToken(root.path(), kNow));
    EXPECT_FALSE(ConsumeHandOverToken(root.path(), kNow.addSecs(kHandOverTokenLifetimeSecs + 1)))
        << "expired";
    // A refused token is removed as well, so a later start cannot pick it up.
    EXPECT_FALSE(QFile::exists(HandOverTokenPath(root.path())));

    ASSERT_TRUE(WriteHandOverToken(root.path(), kNow));
    QFile::setPermissions(HandOverTokenPath(root.path()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
    EXPECT_FALSE(ConsumeHandOverToken(root.path(), kNow)) << "others could have written it";

    root.write("handover.token", "typed by hand\n");
    EXPECT_FALSE(ConsumeHandOverToken(root.path(), kNow));
}

TEST(Startup, ForcedPasswordChangeOfTheDefaultAdministrator)
{
    struct Case {
        const char *name;
        int csMode;
        QString id, pwd;
        std::optional<QString> answer;
        bool setOk;
        bool goesOn;
        bool asked;
    };
    // The comparison with the default password is case-sensitive, and mode 0 skips the check
    // altogether. Both mode 1 and mode 2 ask when the default is still in use.
    const Case cases[] = {
        { "local database never forces", 0, "admin", "kestrulo", std::nullopt, true, true, false },
        { "changed password", 1, "admin", "other123", std::nullopt, true, true, false },
        { "password in another case is not the default", 2, "admin", "KESTRULO", std::nullopt, true, true,
            false },
        { "cancelled", 1, "admin", "kestrulo", std::nullopt, true, false, true },
        { "accepted", 2, "admin", "kestrulo", QString("newpass12"), true, true, true },
        { "update failed", 1, "admin", "kestrulo", QString("newpass12"), false, false, true },
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        Fakes f;
        f.newPassword = c.answer;
        f.setPasswordOk = c.setOk;
        TUserInfo info;
        TSessionUser user;
        user.loggedIn = true;
        user.userId = c.id;
        user.password = c.pwd;
        TStartup startup(partsFor(f, root, {}), info, user);
        EXPECT_EQ(startup.ForcePasswordChange(c.csMode), c.goesOn) << c.name;
        EXPECT_EQ(!f.informed.isEmpty(), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(f.informed.first(), QString::fromUtf16(kMsgDefaultAdminPassword));
        }
        if (c.answer && c.setOk) {
            EXPECT_EQ(f.passwordsSet, QStringList { "admin/newpass12" });
            EXPECT_EQ(user.password, "newpass12");
            EXPECT_EQ(info.user_pwd, "newpass12");
            EXPECT_EQ(f.saves, 1) << "the remembered login is saved at once";
        } else if (c.answer) {
            // The default-password notice is still the first message. The failed update adds its
            // own after it, and the session keeps the old password.
            EXPECT_EQ(f.informed.last(), QString::fromUtf16(kMsgPasswordNotStored)) << c.name;
            EXPECT_EQ(user.password, "kestrulo");
            EXPECT_EQ(f.saves, 0);
        } else {
            EXPECT_TRUE(f.passwordsSet.isEmpty()) << c.name;
        }
    }
}

TEST(Startup, DayViewHandOverTable)
{
    struct Case {
        const char *name;
        QString arg;
        int flag;
        QString lastDate;
        bool handedOver;
    };
    // The hand-over needs the flag, a last date before the day of kNow and no PARAM_TODAY.
    // 2024-05-09 qualifies, while 2024-05-10 and 2024-06-01 do not, so a date ahead counts as
    // already dismissed. The argument is matched with its case here, unlike in DecideLogin.
    const Case cases[] = {
        { "switched off", "", 0, "2024-05-09", false },
        { "dismissed yesterday", "", 1, "2024-05-09", true },
        { "never dismissed", "", 1, "", true },
        { "dismissed today", "", 1, "2024-05-10", false },
        { "date ahead", "", 1, "2024-06-01", false },
        { "back from the day view", "PARAM_TODAY", 1, "2024-05-09", false },
        { "lower case is not the day view's argument", "param_today", 1, "2024-05-09", true },
        { "recall", "RECALL", 1, "2010-01-01", true },
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        QDir().mkpath(root.file("bin"));
        const QString record = root.file("agendix.args");
        // The script writes each argument followed by a bar, so PARAM_TODAY| proves that exactly
        // one argument was passed.
        root.write(
            "bin/Agendix", QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(record).toUtf8());
        // Without the execute bit the program could not start, and even the rows that are due
        // would report false.
        QFile::setPermissions(root.file("bin/Agendix"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Fakes f;
        TUserInfo info;
        info.is_daily_agendix_show = c.flag;
        info.agendix_lastdate = c.lastDate;
        TSessionUser user;
        TStartup startup(
            partsFor(f, root, c.arg.isEmpty() ? QStringList() : QStringList { c.arg }), info, user);
        EXPECT_EQ(startup.StartTodaySchedule(), c.handedOver) << c.name;
        EXPECT_EQ(f.disconnects, c.handedOver ? 1 : 0) << c.name;
        EXPECT_EQ(root.read("agendix.args"), c.handedOver ? QByteArray("PARAM_TODAY|") : QByteArray())
            << c.name;
        EXPECT_EQ(QFile::exists(HandOverTokenPath(root.path())), c.handedOver)
            << c.name << ": the restart with PARAM_TODAY may skip the dialog";
    }
}

TEST(Startup, MissingOrBrokenDayViewLetsTheStartGoOn)
{
    // In the first round the program is absent and cannot start. In the second it runs but exits
    // with 3, which startProgram also reports as false.
    for (const bool present : { false, true }) {
        ScratchRoot root;
        if (present) {
            root.write("bin/Agendix", "#!/bin/sh\nexit 3\n");
            QFile::setPermissions(root.file("bin/Agendix"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        Fakes f;
        TUserInfo info;
        info.is_daily_agendix_show = 1;
        // Flag and date both call for the day view, so only the failed program can make the result
        // false.
        info.agendix_lastdate = "2024-01-01";
        TSessionUser user;
        TStartup startup(partsFor(f, root, {}), info, user);
        EXPECT_FALSE(startup.StartTodaySchedule()) << present;
        // A token left behind would let a later start skip the login dialog.
        EXPECT_FALSE(QFile::exists(HandOverTokenPath(root.path()))) << present;
    }
}
