/*
 * Checks login, stored passwords, user settings and the dialogs around them. Most tests use a
 * USERINFO table with one administrator whose password is still plain text, a scratch folder for
 * the settings files, and a TLoginDb whose connection and date are callbacks set here. CheckLogin
 * fills a TSessionUser from the database row; LoadUserInfo reads the settings file, tries a silent
 * login and copies the session into the shared TUserInfo. The later tests need no USERINFO table:
 * they check the password rules, the share string and the attempt counter on their own.
 */
#include "fbfixture.h"
#include "printers.h"
#include "scratchroot.h"
#include "unGetKey.h"
#include "unGet_newpassword.h"
#include "unLogin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

// USERINFO as far as the login reads it; the upgrade columns are left out
// on purpose, as an older database lacks them.
const char kUserInfoTable[]
    = "CREATE TABLE USERINFO (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20),"
      " USERPWD CHAR(128), OFFICEID CHAR(20), NAME CHAR(20), HPHONE CHAR(13),"
      " ADD11 CHAR(60), ADD12 CHAR(60), ZIP1 CHAR(7), TEL1 CHAR(14), DUTY CHAR(20),"
      " EMAIL CHAR(40), READOK CHAR(1), WRITEOK CHAR(1), DELETEOK CHAR(1), EDATE CHAR(10),"
      " SHARE CHAR(25), ACCESSMOD CHAR(3), HIDDENSHOW CHAR(1), SOSOCK CHAR(20))";

// Filled by position, so a new field belongs at the end. The defaults describe an ordinary user:
// not an administrator, all share positions '1', may write but not delete.
struct UserRow {
    QString oid, id, pwd, name, duty = "F", share = QString(25, '1'), accessMod = "0", team;
    QString writeOk = "T", deleteOk = "F";
};

class LoginTest : public FbEmbeddedTest
{
protected:
    void SetUp() override
    {
        FbEmbeddedTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        db().execute(kUserInfoTable);
        m_login.db = db();
        m_login.root = m_root.path();
        // Counts the calls, so that a test can prove that an input was refused before any
        // connection was asked for.
        m_login.connect = [this] {
            ++connects;
            return db().isAttached();
        };
        // A fixed day makes the stored EDATE predictable.
        m_login.today = [] { return QDate(2024, 3, 1); };
        // The password goes in unhashed, as an older database holds it; the first successful login
        // replaces it with a hash.
        addUser({ "1", "admin", "kestrulo", "뭉게솔", "T", QString(25, '1'), "0", "본사" });
    }

    void addUser(const UserRow &r)
    {
        db().execute(
            "INSERT INTO USERINFO (OID, USERID, USERPWD, NAME, DUTY, SHARE, ACCESSMOD, SOSOCK, READOK,"
            " WRITEOK, DELETEOK, HIDDENSHOW) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'T', ?, ?, 'T')",
            { r.oid, r.id, r.pwd, r.name, r.duty, r.share, r.accessMod, r.team, r.writeOk, r.deleteOk });
    }
    QString storedPassword(const QString &id)
    {
        // USERPWD is a CHAR(128) padded with blanks, so the value is trimmed before it is
        // compared.
        return db().selectValue("SELECT USERPWD FROM USERINFO WHERE USERID = ?", { id }).toString().trimmed();
    }

    ScratchRoot m_root;
    TLoginDb m_login;
    int connects = 0;
};

TEST_F(LoginTest, PasswordIsCaseBlindTheIdIsNot)
{
    addUser({ "2", "kim", "Secret똠9", "김햏", "F", "1111", "1", "영업" });
    struct Case {
        const char *id;
        const char *pwd;
        bool ok;
    };
    // The first case turns the plain password into a hash, so the second already runs against the
    // hash. Letter case must therefore be ignored on both paths.
    for (const Case c : { Case { "kim", "SECRET똠9", true }, Case { "kim", "secret똠9", true },
             Case { "KIM", "Secret똠9", false }, Case { "kim", "Secret9", false },
             Case { "lee", "Secret똠9", false } }) {
        TSessionUser user;
        // A marker in a fresh record: a failed login must not write to it at all.
        user.userId = "untouched";
        EXPECT_EQ(CheckLogin(m_login, c.id, c.pwd, user), c.ok) << c.id << " " << c.pwd;
        EXPECT_EQ(user.loggedIn, c.ok);
        if (c.ok) {
            EXPECT_EQ(user.userId, "kim");
            EXPECT_EQ(user.password, QString(c.pwd)) << "the typed password, never the stored hash";
            EXPECT_EQ(user.team, "영업");
            EXPECT_EQ(user.accessMode, 1);
            EXPECT_FALSE(user.isAdmin);
            EXPECT_TRUE(user.writeOk);
            EXPECT_FALSE(user.deleteOk);
            EXPECT_TRUE(user.hiddenShow);
            EXPECT_TRUE(user.kphone.isEmpty()) << "a column the old table lacks reads empty";
        } else {
            EXPECT_EQ(user.userId, "untouched");
        }
    }
}

TEST_F(LoginTest, LegacyPlainPasswordLogsInOnceAndIsHashedAfterwards)
{
    TSessionUser user;
    ASSERT_EQ(storedPassword("admin"), "kestrulo");
    // Typed in another case than stored, and still accepted by the plain comparison.
    ASSERT_TRUE(CheckLogin(m_login, "admin", "KESTRULO", user));
    const QString hash = storedPassword("admin");
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_FALSE(hash.contains("kestrulo", Qt::CaseInsensitive));

    TSessionUser again;
    EXPECT_TRUE(CheckLogin(m_login, "admin", "kestrulo", again));
    // Argon2 hashes made with different salts differ, so an equal text shows that the row was not
    // written again.
    EXPECT_EQ(storedPassword("admin"), hash) << "a hashed row is not rewritten";
    EXPECT_FALSE(CheckLogin(m_login, "admin", "kestrulo1", again));
}

TEST_F(LoginTest, BuiltinAdministratorIsShownAsAdministratorButStampsHisRowName)
{
    TSessionUser user;
    ASSERT_TRUE(CheckLogin(m_login, "admin", "kestrulo", user));
    // The session keeps two names: the fixed title for display and the name from the row for
    // stamping records.
    EXPECT_EQ(user.name, "관리자");
    EXPECT_EQ(user.managerName, "뭉게솔");
    EXPECT_EQ(user.ownerScope().name, "뭉게솔");
    EXPECT_TRUE(IsBuiltinAdmin(user));

    TUserInfo info;
    ApplySessionToUserInfo(info, user);
    info.uphon = "010-1234-5678";
    ASSERT_TRUE(SaveOwnUserRow(m_login, user, info));
    // Saving must write the name from the row back. Using the displayed title would rename the
    // administrator in the database.
    EXPECT_EQ(
        db().selectValue("SELECT NAME FROM USERINFO WHERE USERID = 'admin'").toString().trimmed(), "뭉게솔");
    EXPECT_EQ(db().selectValue("SELECT HPHONE FROM USERINFO WHERE USERID = 'admin'").toString().trimmed(),
        "010-1234-5678");
    EXPECT_EQ(db().selectValue("SELECT EDATE FROM USERINFO WHERE USERID = 'admin'").toString().trimmed(),
        "2024-03-01");
    // The session holds the typed password, so this login fails if saving stored it in a form that
    // CheckLogin cannot match.
    TSessionUser again;
    EXPECT_TRUE(CheckLogin(m_login, "admin", "kestrulo", again)) << "the password is stored as its hash";
}

TEST_F(LoginTest, QueryErrorLeavesTheUpgradeMarkerAndFails)
{
    // Without the table the query itself fails, which is treated as a database in need of an
    // upgrade: a marker file is left in the root folder.
    db().execute("DROP TABLE USERINFO");
    TSessionUser user;
    EXPECT_FALSE(CheckLogin(m_login, "admin", "kestrulo", user));
    EXPECT_FALSE(user.loggedIn);
    EXPECT_TRUE(QFileInfo::exists(m_root.file("restruct.rbd")));
}

TEST_F(LoginTest, NoConnectionFailsQuietly)
{
    m_login.connect = [] { return false; };
    TSessionUser user;
    EXPECT_FALSE(CheckLogin(m_login, "admin", "kestrulo", user));
    EXPECT_FALSE(LoadUserByName(m_login, "뭉게솔", user));
    EXPECT_FALSE(SetUserPassword(m_login, "admin", "abcdefg1"));
    // A missing connection says nothing about the table layout, so no upgrade marker may appear,
    // unlike after a failed query.
    EXPECT_FALSE(QFileInfo::exists(m_root.file("restruct.rbd")));
}

TEST_F(LoginTest, SetUserPasswordNeedsLongTextsAndStoresAHash)
{
    struct Case {
        const char *id;
        const char *pwd;
    };
    // Each case has one text of four characters, which is too short, beside one that is long
    // enough.
    for (const Case c : { Case { "admi", "abcdefg1" }, Case { "admin", "abcd" } }) {
        connects = 0;
        EXPECT_FALSE(SetUserPassword(m_login, c.id, c.pwd)) << c.id << " " << c.pwd;
        EXPECT_EQ(connects, 0) << "refused before the database is touched";
    }
    ASSERT_TRUE(SetUserPassword(m_login, "admin", "newpass12"));
    EXPECT_TRUE(IsLoginPasswordHash(storedPassword("admin")));
    TSessionUser user;
    // The old password must stop working at once, and the new one ignores case like any other.
    EXPECT_FALSE(CheckLogin(m_login, "admin", "kestrulo", user));
    EXPECT_TRUE(CheckLogin(m_login, "admin", "NEWPASS12", user));
}

TEST_F(LoginTest, LoadUserByNameFillsAClearedRecord)
{
    addUser({ "2", "kim", "x", "김햏", "F", "", "2", "영업" });
    TSessionUser user;
    // Leftovers from an earlier use of the record; the look-up has to clear them, or the user
    // found would appear logged in with a foreign address.
    user.loggedIn = true;
    user.email = "old";
    ASSERT_TRUE(LoadUserByName(m_login, "김햏", user));
    EXPECT_EQ(user.userId, "kim");
    EXPECT_EQ(user.team, "영업");
    EXPECT_FALSE(user.loggedIn) << "a look-up is not a login";
    EXPECT_TRUE(user.email.isEmpty());
    EXPECT_FALSE(LoadUserByName(m_login, "nobody", user));
}

// Settings context on the scratch folder with a fixed clock and the portable mode off. The folder
// needs its closing slash here because it is added by hand.
TSettingsContext contextAt(const ScratchRoot &root)
{
    TSettingsContext ctx;
    ctx.programFolder = root.path() + '/';
    ctx.clock = [] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); };
    ctx.portable = [] { return false; };
    return ctx;
}

TEST_F(LoginTest, FirstStartLogsTheDefaultAdministratorInSilently)
{
    const TSettingsContext ctx = contextAt(m_root);
    TUserInfo info;
    TSessionUser user;
    // There is no settings file yet, so the built-in defaults are used for the silent login, and
    // they match the administrator row from SetUp.
    ASSERT_TRUE(LoadUserInfo(info, user, m_login, ctx, "https://home.example/"));
    EXPECT_TRUE(user.loggedIn);
    EXPECT_TRUE(user.isAdmin);
    EXPECT_EQ(info.name, "관리자");
    EXPECT_EQ(info.sosock, "본사");
    EXPECT_EQ(info.db_accessmod, 0);
    EXPECT_EQ(info.GRID_BCOLOR_ROWLINE_RATIO, 98);
    EXPECT_EQ(info.GRID_BCOLOR_ROWLINE, 16710389);

    // Saving and loading again shows that the written file leads to the same login as the defaults
    // did.
    ASSERT_TRUE(SaveUserInfo(info, user, ctx));
    TUserInfo again;
    TSessionUser next;
    EXPECT_TRUE(LoadUserInfo(again, next, m_login, ctx, ""))
        << "the default password still opens the next start";
    EXPECT_EQ(again.user_id, "admin");
}

TEST_F(LoginTest, StoredRowColourRatioIsKept)
{
    m_root.write(
        "system/address.ini", "[GRID_FONT]\r\nGRID_BCOLOR_ROWLINE_RATIO=78\r\nGRID_BCOLOR_ROWLINE=123\r\n");
    TUserInfo info;
    TSessionUser user;
    // Only the colours matter here, so the login result is not checked. Because a ratio is stored,
    // colour 123 is kept and not replaced by the default shade.
    LoadUserInfo(info, user, m_login, contextAt(m_root), "");
    EXPECT_EQ(info.GRID_BCOLOR_ROWLINE_RATIO, 78);
    EXPECT_EQ(info.GRID_BCOLOR_ROWLINE, 123);
}

TEST_F(LoginTest, FailedSilentLoginGivesNoRightsFromTheFile)
{
    // The file asks for access mode 0, the mode of the administrator, but with a wrong password.
    // Rights come from the database row, so none of this may reach the session.
    m_root.write(
        "system/address.ini", "[USER_INFO]\r\nuser_id=admin\r\nuser_pwd=wrong\r\ndb_accessmod=0\r\n");
    TUserInfo info;
    TSessionUser user;
    EXPECT_FALSE(LoadUserInfo(info, user, m_login, contextAt(m_root), ""));
    EXPECT_FALSE(user.loggedIn);
    EXPECT_FALSE(user.isAdmin);
    EXPECT_FALSE(user.writeOk);
    EXPECT_FALSE(user.deleteOk);
    EXPECT_FALSE(user.ownerScope().writeOk);
    EXPECT_NE(user.ownerScope().accessMode, amAll);

    // An earlier login stays what it was when a later silent re-login fails.
    TSessionUser kim;
    // The settings file still holds the wrong password, so the silent login below fails again,
    // this time with a user already logged in.
    addUser({ "2", "kimh", "pass1234", "김햏", "F", "", "2", "영업" });
    ASSERT_TRUE(CheckLogin(m_login, "kimh", "pass1234", kim));
    EXPECT_FALSE(LoadUserInfo(info, kim, m_login, contextAt(m_root), ""));
    EXPECT_EQ(kim.userId, "kimh");
    EXPECT_EQ(kim.accessMode, 2);
    EXPECT_EQ(info.name, "김햏") << "the shared slots follow the earlier login";
    EXPECT_EQ(info.db_accessmod, 2);
}

TEST_F(LoginTest, SaveWritesTheLoggedInUsersSharedSlots)
{
    addUser({ "2", "kimh", "pass1234", "김햏", "F", "", "2", "영업" });
    const TSettingsContext ctx = contextAt(m_root);
    TUserInfo info;
    TSessionUser user;
    // This first logs the administrator in from the defaults; the login below replaces him, and
    // the save must follow the later user.
    LoadUserInfo(info, user, m_login, ctx, "");
    ASSERT_TRUE(CheckLogin(m_login, "kimh", "pass1234", user));
    info.show_save_pwd = 1;
    ASSERT_TRUE(SaveUserInfo(info, user, ctx));
    TUserInfo read;
    // Reads the file alone, without a login, to see what was really written.
    ReadUserInfoFile(read, ctx, "", TToolFinder());
    EXPECT_EQ(read.user_id, "kimh");
    EXPECT_EQ(read.user_pwd, "pass1234");
    EXPECT_EQ(read.sosock, "") << "the team is read, never written";
    TSessionUser next;
    // The silent login works from the saved file only because it holds the typed password; a
    // stored hash would not match as input.
    EXPECT_TRUE(LoadUserInfo(read, next, m_login, ctx, ""));
    EXPECT_EQ(next.userId, "kimh");
}

TEST_F(LoginTest, DialogGivesThreeAttemptsThenFails)
{
    TUserInfo info;
    TSessionUser user;
    TLoginDialogContext c;
    // The context holds plain pointers, so info, user and the login data must outlive both
    // dialogs.
    c.info = &info;
    c.user = &user;
    c.login = &m_login;
    c.settings = contextAt(m_root);
    c.isConnected = [] { return true; };
    TfrmGetKey dialog(3, c);
    QStringList messages;
    // Collects the messages in a list, so the test can count them and compare their text.
    dialog.messageSink = [&](const QString &m) { messages << m; };
    dialog.show();
    EXPECT_FALSE(dialog.dbChangeButton()->isVisible()) << "hidden while connected";
    for (int i = 0; i < 3; ++i) {
        // Both boxes are filled in each round because a failed attempt clears them.
        dialog.idBox()->setText("admin");
        dialog.passwordBox()->setText("wrongpw");
        dialog.Attempt();
        EXPECT_TRUE(dialog.idBox()->text().isEmpty());
    }
    // The third failure closes the dialog by itself; no cancel is needed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages, QStringList(3, QString::fromUtf16(kMsgLoginWrong)));
    // The dialog is closed by now, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the button would show along with the dialog.
    EXPECT_TRUE(dialog.dbChangeButton()->isVisibleTo(&dialog));
    EXPECT_FALSE(user.loggedIn);

    // The attempts of the first dialog are used up, so a new one with its own counter is needed.
    TfrmGetKey second(3, c);
    second.show();
    second.idBox()->setText("admin");
    second.passwordBox()->setText("KESTRULO");
    second.Attempt();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_TRUE(user.loggedIn);
}

TEST(NewPasswordDialog, RefusedChecksClearTheBoxes)
{
    TfrmGet_newpassword dialog("kestrulo");
    QStringList messages;
    dialog.messageSink = [&](const QString &m) { messages << m; };
    dialog.show();
    // Both texts satisfy the password rule and differ only in the last character, so the mismatch
    // is the only reason to refuse.
    dialog.newBox()->setText("abcdefg1");
    dialog.confirmBox()->setText("abcdefg2");
    dialog.Apply();
    EXPECT_EQ(messages, QStringList { QString::fromUtf16(kMsgConfirmDiffers) });
    EXPECT_TRUE(dialog.newBox()->text().isEmpty());
    EXPECT_TRUE(dialog.confirmBox()->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // Both boxes were cleared by the refusal and need to be filled again; the dialog stayed open
    // for that.
    dialog.newBox()->setText("abcdefg1");
    dialog.confirmBox()->setText("abcdefg1");
    dialog.Apply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.newPassword(), "abcdefg1");
}

TEST(SessionUser, ShareStringsOfEveryLength)
{
    struct Case {
        int length;
        bool changeManager, upload, download, selfEdit;
        // The test strings hold only '1', so this is false for each length; a position that cannot
        // be read must not hide anything either.
        bool scheduleHidden; // position 4 hides only on '0'
        QChar at23;
    };
    // The length decides what position 23 reads as: a null QChar at length 10, '0' at length 21,
    // and the stored '1' from 24 on. The self-edit right needs the full 25.
    const Case cases[] = {
        { 10, false, false, false, false, false, QChar() },
        { 21, false, false, false, false, false, '0' },
        { 24, true, true, true, false, false, '1' },
        { 25, true, true, true, true, false, '1' },
    };
    for (const Case &c : cases) {
        // Each case creates table T, so each gets a scratch database of its own.
        FbScratch scratch(FbTarget::Embedded, "share");
        ASSERT_TRUE(scratch.ok()) << scratch.reason().toStdString();
        // VARCHAR keeps the length as inserted. A CHAR column would pad the short strings with
        // blanks and hide the difference being tested.
        scratch.db().execute("CREATE TABLE T (SHARE VARCHAR(30), DUTY CHAR(1))");
        scratch.db().execute("INSERT INTO T VALUES (?, 'F')", { QString(c.length, '1') });
        db::Cursor cur = scratch.db().select("SELECT SHARE, DUTY FROM T");
        ASSERT_TRUE(cur.next());
        TSessionUser user;
        // The row has just SHARE and DUTY, so loading must cope with the other columns being
        // absent.
        LoadSessionUser(user, cur.row());
        EXPECT_EQ(CanChangeManager(user), c.changeManager) << c.length;
        EXPECT_EQ(CanUploadExcel(user), c.upload) << c.length;
        EXPECT_EQ(CanDownloadExcel(user), c.download) << c.length;
        EXPECT_EQ(user.shareIsOne(spNameSelfEdit), c.selfEdit) << c.length;
        EXPECT_EQ(user.shareIsZero(spSchedule), c.scheduleHidden) << c.length;
        EXPECT_EQ(user.shareAt(23), c.at23) << c.length;
    }
}

TEST(Passwords, StrongPasswordRule)
{
    struct Case {
        const char *text;
        bool strong;
    };
    // Eight characters with a Latin letter and a digit pass, and other signs are allowed among
    // them. "abcdef1" has both kinds but only seven characters, and Hangul does not count as the
    // letter.
    for (const Case c : { Case { "abcdefg1", true }, Case { "1234567A", true }, Case { "ab#$%^&1", true },
             Case { "abcdefgh", false }, Case { "12345678", false }, Case { "abcdef1", false },
             Case { "똠똠똠똠똠똠똠1", false }, Case { "", false } }) {
        EXPECT_EQ(IsStrongPassword(c.text), c.strong) << c.text;
    }
}

TEST(Passwords, NewPasswordChecksInOrder)
{
    // This input breaks several rules at once, as the new text equals the old one, is weak and
    // differs from the confirmation. The message shows which check comes first.
    EXPECT_EQ(CheckNewPassword("abcd", "abcd", "x"), QString::fromUtf16(kMsgSameAsOld))
        << "before the policy";
    EXPECT_EQ(CheckNewPassword("old", "abcdefg1", "abcdefg2"), QString::fromUtf16(kMsgConfirmDiffers));
    // Old and new differ and the confirmation matches, so only the missing digit is left to
    // complain about.
    EXPECT_EQ(CheckNewPassword("old", "abcdefgh", "abcdefgh"), QString::fromUtf16(kMsgWeakPassword));
    EXPECT_TRUE(CheckNewPassword("old", "abcdefg1", "abcdefg1").isEmpty());
}

TEST(LoginAttempts, ShortIdsUseUpTheAttemptsWithoutAQuery)
{
    TLoginAttempts attempts(3);
    int checks = 0;
    int connects = 0;
    // Both callbacks would succeed if called, so the failures can come only from the length check,
    // and the counters prove that neither ran.
    const auto connect = [&] { return ++connects > 0; };
    const auto check = [&](const QString &, const QString &) { return ++checks > 0; };
    for (int i = 1; i <= 3; ++i) {
        const TLoginAttempts::Result r = attempts.attempt("abc", "password", connect, check);
        EXPECT_EQ(r.message, QString::fromUtf16(kMsgLoginTooShort));
        // A refused short id costs an attempt like a wrong password: two retries, then the third
        // call fails for good.
        EXPECT_EQ(r.outcome, i < 3 ? TLoginAttempts::Outcome::Retry : TLoginAttempts::Outcome::Failed);
    }
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(connects, 0);
}

TEST(LoginAttempts, WrongPasswordThreeTimesFailsARightOneSucceeds)
{
    const auto connect = [] { return true; };
    QStringList seen;
    // Records what reaches the check, which shows the texts after trimming.
    const auto check = [&](const QString &id, const QString &pwd) {
        seen << id + "/" + pwd;
        return pwd == "right";
    };
    TLoginAttempts attempts(3);
    for (int i = 1; i <= 3; ++i) {
        // The id is five characters long as typed, blanks included, and it reaches the check as
        // "kim".
        const TLoginAttempts::Result r = attempts.attempt(" kim ", "wrong", connect, check);
        EXPECT_EQ(r.message, QString::fromUtf16(kMsgLoginWrong));
        EXPECT_TRUE(r.clearBoxes);
        EXPECT_TRUE(r.showDbButton);
        EXPECT_EQ(r.outcome, i < 3 ? TLoginAttempts::Outcome::Retry : TLoginAttempts::Outcome::Failed);
    }
    EXPECT_EQ(seen.first(), "kim/wrong") << "both texts are trimmed";

    // The counter belongs to the object, so a new one starts with three attempts. One failure does
    // not stand in the way of a later success.
    TLoginAttempts again(3);
    EXPECT_EQ(again.attempt("kimh", "wrong", connect, check).outcome, TLoginAttempts::Outcome::Retry);
    EXPECT_EQ(again.attempt("kimh", "right", connect, check).outcome, TLoginAttempts::Outcome::Success);
    // A connection that cannot be opened still counts, without a message of its own.
    TLoginAttempts offline(1);
    // With a limit of 1 the single failed connection ends the login, although the check would have
    // accepted the password.
    const TLoginAttempts::Result r = offline.attempt(
        "kimh", "right", [] { return false; }, check);
    EXPECT_EQ(r.outcome, TLoginAttempts::Outcome::Failed);
    EXPECT_TRUE(r.message.isEmpty());
}

} // namespace
