// The settings dialog: every page's values through the files and back, the
// user's own row written first, the field titles of the administrator.
#include "test_schema_support.h"

#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unConfig.h"
#include "unWebMailPages.h"
#include "unIniFile.h"
#include "unSwBaseInfo.h"
#include "unLogin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QUrl>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{

// Gives each test a scratch database with the admin logged in, a settings file in a scratch
// folder, and a TConfigEnv that ties them together. env holds pointers to the fixture's members,
// so a test sees what Save changed by reading info, user and web, and steers the next dialog by
// changing them.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<TScratchAddrDb>(FbTarget::Embedded, QStringLiteral("config"));
        SKIP_OR_FAIL_WITHOUT(*m_scratch);
        // The assertions leave SetUp at the first failure and the test body is then not run, so no
        // dialog is built on a half-filled env.
        ASSERT_TRUE(m_scratch->createBase().ok);
        ctx.programFolder = root.path() + QLatin1Char('/');
        // A file another program wrote: a key of its own and a Korean comment.
        root.write(QStringLiteral("system/address.ini"),
            cp949::encode(QStringLiteral("; 똠햏 사무실\r\n[USER_INFO]\r\nforeign_key=남겨둠\r\nuser_id=admin\r\n")));
        login.db = m_scratch->db();
        login.root = root.path();
        ASSERT_TRUE(CheckLogin(login, QStringLiteral("admin"), QStringLiteral("kestrulo"), user));
        ReadUserInfoFile(info, ctx, {}, TToolFinder());
        info.user_pwd = QStringLiteral("kestrulo");
        // Runs after the file has been read into info, so that what it sets from the session is
        // not overwritten by the file's values.
        ApplySessionToUserInfo(info, user);
        env.info = &info;
        env.user = &user;
        env.login = &login;
        env.layout = &layout;
        env.web = &web;
        env.settings = ctx;
        env.autostartEntry = false;
        // Messages are collected instead of shown, so a refused save does not wait for a click and
        // the test can check the wording.
        env.inform = [this](const QString &t) { told << t; };
    }
    // Finds a widget by its object name. A wrong name or type gives null, so a widget renamed in
    // the dialog must be renamed in these tests too.
    template <class T> T *child(TfrmConfig &d, const char *name) { return d.findChild<T *>(QLatin1String(name)); }
    void choose(TfrmConfig &d, const char *group, int id)
    {
        d.findChild<QButtonGroup *>(QLatin1String(group) + QStringLiteral("_group"))->button(id)->setChecked(true);
    }
    void setPassword(TfrmConfig &d, const QString &p)
    {
        child<QLineEdit>(d, "edUserpassword")->setText(p);
        child<QLineEdit>(d, "edUserpassword2")->setText(p);
    }
    QString storedPassword()
    {
        return m_scratch->db().selectValue(QStringLiteral("SELECT USERPWD FROM USERINFO WHERE USERID = 'admin'")).toString();
    }

    std::unique_ptr<TScratchAddrDb> m_scratch;
    ScratchRoot root;
    TSettingsContext ctx;
    TLoginDb login;
    TSessionUser user;
    TUserInfo info;
    TListLayout layout;
    TWebLinkInfo web;
    TConfigEnv env;
    QStringList told;
};

} // namespace

TEST_F(ConfigTest, EveryPageRoundTripsThroughTheFiles)
{
    {
        TfrmConfig d(env);
        EXPECT_TRUE(d.tabs->isTabVisible(1)); // the administrator's field titles
        EXPECT_TRUE(d.tabs->isTabVisible(3)); // backup, with a local database
        child<QLineEdit>(d, "edAddr1")->setText(QStringLiteral("서울시 똠햏로 1"));
        child<QLineEdit>(d, "edUphon")->setText(QStringLiteral("010-1234-5678"));
        // An emptied address is not stored as empty: the page maker::kWebMailPage must come back
        // below.
        child<QLineEdit>(d, "edUrl_email")->clear();
        child<QCheckBox>(d, "cbLoginPwdchk")->setChecked(true);
        child<QComboBox>(d, "cbMaxlist")->setCurrentText(QStringLiteral("500"));
        child<QCheckBox>(d, "cbNotice")->setChecked(false);
        child<QComboBox>(d, "cblAutobackup_copys")->setCurrentText(QStringLiteral("15"));
        child<QLineEdit>(d, "edNetBackup_host")->setText(QStringLiteral("ftp.example"));
        // Groups are stored in different ways: button 2 here comes back as the text 직장 and button
        // 0 of rgSex as -, while button 1 of rgNewpoint comes back as the number 1.
        choose(d, "rgPrnlabel_default", 2);
        choose(d, "rgSex", 0);
        choose(d, "rgNewpoint", 1);
        child<QCheckBox>(d, "cbSort_add_oid")->setChecked(true);
        child<QSpinBox>(d, "rsvBorder_light")->setValue(60);
        child<QComboBox>(d, "cbFsize")->setCurrentText(QStringLiteral("12"));
        // The colour is kept in the button's colorValue property, so setting that takes the place
        // of picking a colour. 0x123456 has three different bytes, so a swap of red and blue on
        // the way would show.
        child<QPushButton>(d, "cbName_bcolor")->setProperty("colorValue", 0x123456);
        choose(d, "rgAttach_mode", 2);
        child<QLineEdit>(d, "edAttach_old_string")->setText(QStringLiteral("D:\\"));
        setPassword(d, QStringLiteral("newpass12"));
        ASSERT_TRUE(d.Save()) << told.join(QLatin1Char('\n')).toStdString();
    }
    // A fresh record, because info has lived through the save and would hide a value that never
    // reached the file.
    TUserInfo again;
    ReadUserInfoFile(again, ctx, {}, TToolFinder());
    TListLayout layoutAgain;
    LoadListLayout(layoutAgain, ctx, 1280);
    EXPECT_EQ(again.addr1, QStringLiteral("서울시 똠햏로 1"));
    EXPECT_EQ(again.uphon, QStringLiteral("010-1234-5678"));
    EXPECT_EQ(again.email_url, QString::fromUtf16(maker::kWebMailPage));
    EXPECT_EQ(web.www_email, again.email_url);
    EXPECT_EQ(again.show_login_pwd, 1);
    EXPECT_EQ(layoutAgain.list_starting_maxlist, QStringLiteral("500"));
    EXPECT_EQ(again.is_shownotice, 0);
    EXPECT_EQ(again.autobackup_copys, 15);
    EXPECT_EQ(again.net_backup_host, QStringLiteral("ftp.example"));
    EXPECT_EQ(again.prn_label_default, QStringLiteral("직장"));
    EXPECT_EQ(again.sex_default, QStringLiteral("-"));
    EXPECT_EQ(again.newdata_point, 1);
    EXPECT_EQ(again.is_sort_add_oid, 1);
    EXPECT_EQ(again.GRID_BORDER_LIGHT_RATIO, 60);
    EXPECT_EQ(again.FONT_SIZE, 12);
    EXPECT_EQ(again.NAME_BCOLOR, 0x123456);
    EXPECT_EQ(again.attach_mode, 2);
    EXPECT_EQ(again.attach_mode_change_old_string, QStringLiteral("D:\\"));
    // The other program's key and comment stay.
    const TIniFile ini(UserInfoIniPath(ctx));
    EXPECT_EQ(ini.readString(QStringLiteral("USER_INFO"), QStringLiteral("foreign_key")), QStringLiteral("남겨둠"));
    EXPECT_TRUE(root.read(QStringLiteral("system/address.ini")).startsWith(cp949::encode(QStringLiteral("; 똠햏 사무실"))));
    // The new password is the login's from now on, as its hash.
    TSessionUser next;
    EXPECT_TRUE(CheckLogin(login, QStringLiteral("admin"), QStringLiteral("newpass12"), next));
    EXPECT_TRUE(IsLoginPasswordHash(storedPassword().trimmed()));

    // Opened again, the dialog shows what was stored.
    TfrmConfig d(env);
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        for (int i = 0; i < d.tabs->count(); ++i) {
            d.tabs->setCurrentIndex(i);
            d.show();
            d.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/config_%1.png").arg(i));
        }
    }
    EXPECT_EQ(child<QComboBox>(d, "cblAutobackup_copys")->currentText(), QStringLiteral("15"));
    EXPECT_EQ(child<QComboBox>(d, "cbMaxlist")->currentText(), QStringLiteral("500"));
    EXPECT_EQ(child<QLineEdit>(d, "edAddr1")->text(), QStringLiteral("서울시 똠햏로 1"));
}

TEST_F(ConfigTest, APasswordThatCannotBeStoredStoresNothing)
{
    // Both are taken before the first attempt and compared at the end, so one check covers all the
    // refused saves.
    const QByteArray before = root.read(QStringLiteral("system/address.ini"));
    const QString stored = storedPassword();
    // short1 has a digit but only six characters, lettersonly has eleven but no digit, and both
    // count as weak; the empty password has a message of its own. Written as std::pair, the
    // literals decay to pointers, which gives the three entries the one type the list needs.
    for (const auto &[password, message] : { std::pair { "", kMsgConfigPasswordShort }, std::pair { "short1", kMsgWeakPassword },
             std::pair { "lettersonly", kMsgWeakPassword } }) {
        told.clear();
        TfrmConfig d(env);
        child<QLineEdit>(d, "edAddr1")->setText(QStringLiteral("바뀐 주소"));
        setPassword(d, QLatin1String(password));
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(told, QStringList { QString::fromUtf16(message) }) << password;
    }
    {
        TfrmConfig d(env);
        child<QLineEdit>(d, "edUserpassword")->setText(QStringLiteral("newpass12"));
        child<QLineEdit>(d, "edUserpassword2")->setText(QStringLiteral("newpass13"));
        EXPECT_FALSE(d.Save());
    }
    // The row cannot be written (the connection is gone): nothing is stored.
    login.db.detach();
    told.clear();
    {
        TfrmConfig d(env);
        child<QLineEdit>(d, "edAddr1")->setText(QStringLiteral("바뀐 주소"));
        // This password passes the checks, so Save gets as far as the row. The row has to come
        // before the file: with the order reversed the new address would already be in address.ini
        // when the row fails.
        setPassword(d, QStringLiteral("newpass12"));
        EXPECT_FALSE(d.Save());
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.last(), QString::fromUtf16(kMsgConfigRowNotSaved));
    }
    EXPECT_EQ(root.read(QStringLiteral("system/address.ini")), before);
    EXPECT_EQ(user.password, QStringLiteral("kestrulo"));
    login.db.attach(m_scratch->params());
    EXPECT_EQ(storedPassword(), stored);
}

TEST_F(ConfigTest, TheAdministratorRenamesFieldsOthersDoNotSeeThem)
{
    env.askTitle = [](const QString &) { return std::optional<QString>(QStringLiteral("고객 번호")); };
    {
        TfrmConfig d(env);
        ASSERT_GT(d.dgField->rowCount(), 10);
        int namecode = -1;
        // Column 2 holds the field's FNAME; the row is looked up, so the test does not depend on
        // the order of the list.
        for (int r = 0; r < d.dgField->rowCount(); ++r) {
            if (d.dgField->item(r, 2)->text() == QLatin1String("NAMECODE")) {
                namecode = r;
            }
        }
        ASSERT_GE(namecode, 0);
        d.EditFieldTitle(namecode);
        // Save has not been called: EditFieldTitle writes the title to ADDRINFO by itself.
        EXPECT_EQ(m_scratch->db().selectValue(QStringLiteral("SELECT FTITLE FROM ADDRINFO WHERE FNAME = 'NAMECODE'")).toString(),
            QStringLiteral("고객 번호"));
    }
    // env.user points at user, so clearing the flag is enough to make the next dialog an ordinary
    // user's; no new login is needed.
    user.isAdmin = false;
    env.clientserverMode = 1;
    TfrmConfig d(env);
    EXPECT_FALSE(d.tabs->isTabVisible(1));
    EXPECT_FALSE(d.tabs->isTabVisible(3));
}

TEST_F(ConfigTest, AddressSearchAndWebMailPages)
{
    QStringList words;
    env.lookupAddress = [&words](const QString &word, TConfigAddress &chosen) {
        words << word;
        chosen = { QStringLiteral("06236"), QStringLiteral("서울특별시 강남구 똠햏로 152"), QStringLiteral("(역삼동)") };
        return true;
    };
    TfrmConfig d(env);
    d.show();
    auto *addr1 = child<QLineEdit>(d, "edAddr1");
    auto *addr2 = child<QLineEdit>(d, "edAddr2");
    auto *zip = child<QLineEdit>(d, "edZip");

    // The button searches without a word and leaves the detail line alone.
    addr2->setText(QStringLiteral("3층"));
    child<QPushButton>(d, "sbZip")->click();
    EXPECT_EQ(words, QStringList { QString() });
    EXPECT_EQ(addr1->text(), QStringLiteral("서울특별시 강남구 똠햏로 152"));
    EXPECT_EQ(zip->text(), QStringLiteral("06236"));
    EXPECT_EQ(addr2->text(), QStringLiteral("3층"));

    // Enter in the address box searches a short text and moves on; a long
    // one is taken as typed.
    addr1->setText(QStringLiteral("똠햏로"));
    addr1->setFocus();
    // sendEvent delivers at once and does not delete the event, so this one on the stack can be
    // sent twice.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(addr1, &enter);
    EXPECT_EQ(words.last(), QStringLiteral("똠햏로"));
    // Unlike the button, Enter takes the detail line from the chosen address as well, so 3층 is
    // replaced.
    EXPECT_EQ(addr2->text(), QStringLiteral("(역삼동)"));
    EXPECT_TRUE(d.isVisible()); // Enter never saves
    const QString longText = QStringLiteral("경기도 성남시 분당구 판교역로 235");
    addr1->setText(longText);
    QApplication::sendEvent(addr1, &enter);
    // Still two, the button's empty word and the three-character 똠햏로: a text of 20 characters is
    // not searched.
    EXPECT_EQ(words.size(), 2);
    EXPECT_EQ(addr1->text(), longText);

    // Each web-mail label puts a plain https page into the box.
    auto *mail = child<QLineEdit>(d, "edUrl_email");
    for (int i = 1; i <= 4; ++i) {
        auto *label = child<QPushButton>(d, QStringLiteral("labWebmail%1").arg(i).toLatin1().constData());
        ASSERT_NE(label, nullptr) << i;
        // Emptied each time, or a label that did nothing would pass with the page of the one
        // before.
        mail->clear();
        label->click();
        const QUrl url(mail->text(), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) << i;
    }
    child<QPushButton>(d, "labWebmail2")->click();
    // Save refuses an empty password, so the current one is typed. It has no digit, as lettersonly
    // has none, yet Save must accept it: the rule for new passwords does not bind one left
    // unchanged.
    setPassword(d, QStringLiteral("kestrulo"));
    ASSERT_TRUE(d.Save());
    // Index 1 is the second page, since the labels count from 1 and the list from 0.
    EXPECT_EQ(info.email_url, QString::fromUtf16(ConfigWebMailPages()[1].url));
    EXPECT_EQ(web.www_email, info.email_url);
}

TEST_F(ConfigTest, FontSampleFollowsTheChoice)
{
    TfrmConfig d(env);
    auto *sample = child<QLabel>(d, "labFontSample");
    child<QComboBox>(d, "cbFsize")->setCurrentText(QStringLiteral("18"));
    child<QCheckBox>(d, "ckFontbold")->setChecked(true);
    child<QFontComboBox>(d, "fcbFont")->setCurrentFont(QFont(QStringLiteral("NanumGothic")));
    EXPECT_EQ(sample->font().pointSize(), 18);
    EXPECT_TRUE(sample->font().bold());
    // Compared with the box and not with the name asked for, since NanumGothic may not be
    // installed.
    EXPECT_EQ(sample->font().family(), child<QFontComboBox>(d, "fcbFont")->currentFont().family());
    child<QCheckBox>(d, "ckFontbold")->setChecked(false);
    EXPECT_FALSE(sample->font().bold());
}
