// The tool-link dialog: the eight links and the web-mail page through
// address.ini and browse.ini, and the toolbar buttons that follow them.
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unIniFile.h"
#include "unMenuRights.h"
#include "unToolbutton.h"
#include "unWebMailPages.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{

// Writes both ini files, loads them into the settings structs and hands the dialog pointers to
// those structs, so a test can check the files on disk as well as the values in memory after a
// save.
class ToolbuttonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx.programFolder = root.path() + QLatin1Char('/');
        // The file is stored in code page 949, so the Korean path also checks the decoding.
        // tb_link_12 lies outside the eight links and own_key below is no field of the dialog;
        // both must survive a save.
        root.write(QStringLiteral("system/address.ini"),
            cp949::encode(QStringLiteral("[LINK_TOOLS]\r\ntb_link_0=/opt/hwp/똠햏워드\r\ntb_link_1=/usr/bin/localc\r\n"
                                         "tb_link_12=남겨둠\r\n")));
        root.write(QStringLiteral("system/browse.ini"),
            cp949::encode(QStringLiteral("[WEB_LINK]\r\nwww_home=https://office.example/\r\nown_key=그대로\r\n")));
        ReadUserInfoFile(info, ctx, {}, TToolFinder());
        LoadWebLinkInfo(web, QString(), ctx);
        env.info = &info;
        env.user = &user;
        env.web = &web;
        env.settings = ctx;
        env.inform = [this](const QString &t) { told << t; };
    }

    ScratchRoot root;
    TSettingsContext ctx;
    TUserInfo info;
    TSessionUser user;
    TWebLinkInfo web;
    TToolbuttonEnv env;
    QStringList told;
};

} // namespace

TEST_F(ToolbuttonTest, LinksAndTheMailPageAreSavedAndTheToolbarFollows)
{
    QString asked;
    // Takes the place of the file picker and returns a fixed path at once.
    env.chooseFile = [&asked](QWidget *, const QString &current) {
        asked = current;
        return QStringLiteral("/usr/bin/file-roller");
    };
    {
        TfrmToolbutton d(env);
        EXPECT_EQ(d.linkBox(0)->text(), QStringLiteral("/opt/hwp/똠햏워드"));
        EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("sbBrowse5")), nullptr); // the mail row has none
        d.linkBox(0)->clear();
        d.Browse(7);
        EXPECT_EQ(d.linkBox(7)->text(), QStringLiteral("/usr/bin/file-roller"));
        // The mail button puts the first web-mail address into link 5 and, on saving, into
        // www_email.
        d.findChild<QPushButton *>(QStringLiteral("labMail1"))->click();
        if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
            for (int page = 0; page < d.tabs->count(); ++page) {
                d.tabs->setCurrentIndex(page);
                d.show();
                d.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/toolbutton_%1.png").arg(page));
            }
        }
        ASSERT_TRUE(d.Save());
    }
    const QString mail = QString::fromUtf16(ToolLinkWebMailPages()[0].url);
    // Read back from disk through a new object, so values held in memory cannot hide a failed
    // write.
    const TIniFile address(UserInfoIniPath(ctx));
    const QString links = QStringLiteral("LINK_TOOLS");
    // The fallback "none" tells an emptied link from a missing key: the cleared entry must still
    // be in the file, with nothing in it.
    EXPECT_EQ(address.readString(links, QStringLiteral("tb_link_0"), QStringLiteral("none")), QString());
    EXPECT_EQ(address.readString(links, QStringLiteral("tb_link_5")), mail);
    EXPECT_EQ(address.readString(links, QStringLiteral("tb_link_7")), QStringLiteral("/usr/bin/file-roller"));
    EXPECT_EQ(address.readString(links, QStringLiteral("tb_link_12")), QStringLiteral("남겨둠"));
    const TIniFile browse(BrowseIniPath(QString(), ctx));
    EXPECT_EQ(browse.readString(QStringLiteral("WEB_LINK"), QStringLiteral("www_email")), mail);
    EXPECT_EQ(browse.readString(QStringLiteral("WEB_LINK"), QStringLiteral("own_key")), QStringLiteral("그대로"));
    EXPECT_EQ(web.www_email, mail);

    // A link of 9 characters or fewer counts as none: its button hides.
    const TMenuRights rights = ApplyToolbarRights(QString(), info.tb_link[0], info.tb_link[1]);
    // The link cleared above has 0 characters and hides its button, while /usr/bin/localc has 15
    // and keeps it.
    EXPECT_TRUE(rights.hidden.contains(QStringLiteral("tbLink0")));
    EXPECT_TRUE(rights.shown.contains(QStringLiteral("tbLink1")));
}

TEST_F(ToolbuttonTest, CancelAndAFailedSaveChangeNothing)
{
    {
        TfrmToolbutton d(env);
        d.linkBox(1)->setText(QStringLiteral("/tmp/other"));
        d.reject();
    }
    EXPECT_EQ(info.tb_link[1], QStringLiteral("/usr/bin/localc"));

    // address.ini cannot be written (a folder stands in its place): told,
    // the dialog stays, the links stay.
    const QString file = UserInfoIniPath(ctx);
    // The file has to go first, as a folder cannot be made under a name that is taken.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    TfrmToolbutton d(env);
    d.linkBox(1)->setText(QStringLiteral("/tmp/other"));
    const bool saved = d.Save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(told.size(), 1);
    // The shared settings may change only after the file was written; otherwise the toolbar would
    // follow a link that is gone at the next start.
    EXPECT_EQ(info.tb_link[1], QStringLiteral("/usr/bin/localc"));
}
