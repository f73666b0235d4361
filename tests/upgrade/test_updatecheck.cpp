/*
 * Tests the look for a newer version or notice on an update server, from reading file names to
 * acting on the result. The listing rules are tried on plain name lists, then through a loopback
 * FTP server, so that login, listing and time-outs take part. The later tests start from a
 * ready-made result instead: FakeDesktop stands in for the server look, the question to the user,
 * the program starts and the browser, and records what was asked of it. Installed version, last
 * notice and current time are constants, so the day of the run does not matter.
 */
#include "ftpfixture.h"
#include "printers.h"
#include "unUpdateCheck.h"
#include "unUpdateHandOver.h"
#include "unVersionInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kInstalled = QStringLiteral("Ver:07.01_2006/01/01:0"); // digits 0701200601010
// Year, month, day, hour and minute in 12 digits. It lies between the two stamps used most below:
// 202511011200 counts as seen, 202612011200 as new.
const QString kLastNotice = QStringLiteral("202512011000");
const QDateTime kNow(QDate(2026, 12, 19), QTime(10, 30));

void Touch(const QTemporaryDir &dir, const QString &name)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
}

} // namespace

TEST(UpdateCheck, ListingRules)
{
    struct Case {
        const char *what;
        QStringList names;
        int result;
        // The text after "last_", wherever that stands in the name, and filled in even when the
        // version is not newer. "last-0799" lacks the underscore and gives nothing.
        const char *lastText;
        const char *noticeText;
    };
    // Digits are weighed from the left, not as whole numbers: 0702 beats 0701200601010 at the
    // fourth digit although it is shorter, while 07012006 merely matches the start. With two
    // notices, verdict and text can come from different names: 202612011200 makes the result
    // kNewsNotice, yet the older 202511011200, listed last, is the text returned.
    const Case cases[] = {
        {"greater 13 digits, whatever follows", {"pro_last_0701200601020_build.zip"}, kNewsVersion, "0701200601020_build.zip", ""},
        {"the same 13 digits", {"last_0701200601010"}, kNewsNothing, "0701200601010", ""},
        {"a shorter number is not newer", {"last_07012006"}, kNewsNothing, "07012006", ""},
        {"new notice", {"notice_202612011200"}, kNewsNotice, "", "202612011200"},
        {"notice already seen", {"notice_202511011200"}, kNewsNothing, "", "202511011200"},
        {"notice stamped after now", {"notice_202612191031"}, kNewsNothing, "", "202612191031"},
        {"a stamp of 15 digits is no notice", {"notice_201001011201010"}, kNewsNothing, "", ""},
        {"a stamp with a letter is no notice", {"notice_2026120112ab"}, kNewsNothing, "", ""},
        {"two notices: the last listed is the one shown",
         {"notice_202612011200", "notice_202511011200"}, kNewsNotice, "", "202511011200"},
        {"both", {"readme.txt", "last_0702", "notice_202612011200.htm"}, kNewsBoth, "0702", "202612011200"},
        {"nothing", {"readme.txt", "", "last-0799"}, kNewsNothing, "", ""},
    };
    for (const Case &c : cases) {
        const TServerCheck r = EvaluateServerListing(c.names, kInstalled, kLastNotice, kNow);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.lastText, QString::fromLatin1(c.lastText)) << c.what;
        EXPECT_EQ(r.noticeText, QString::fromLatin1(c.noticeText)) << c.what;
    }
    EXPECT_EQ(VersionDigits(kInstalled), "0701200601010");
}

TEST(UpdateCheck, AgainstALoopbackServer)
{
    struct Case {
        const char *what;
        QStringList files;
        int result;
    };
    const Case cases[] = {
        {"newer version", {"last_0701200601020", "readme.txt"}, kNewsVersion},
        {"same version", {"last_0701200601010"}, kNewsNothing},
        {"newer notice", {"notice_202612011200"}, kNewsNotice},
        {"older notice", {"notice_202511011200"}, kNewsNothing},
        {"both", {"last_0799", "notice_202612011200"}, kNewsBoth},
        {"a listing of odd names", {"last_", "notice_", "notice_12", "%00last", "\xED\x8C\x8C\xEC\x9D\xBC"}, kNewsNothing},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &f : c.files) {
            Touch(dir, f);
        }
        LoopbackFtp server(dir.path());
        // Has to stop the test: without a server the look finds nothing, and the rows that expect
        // kNewsNothing would pass for the wrong reason.
        ASSERT_GT(server.port(), 0);
        const TServerCheck r = CheckServerUpdates(server.account(), kInstalled, kLastNotice, kNow, ShortTimeouts());
        EXPECT_EQ(r.result, c.result) << c.what;
    }
}

TEST(UpdateCheck, ADeadOrSilentServerOrAWrongPasswordFindsNothingAndDoesNotHang)
{
    QTemporaryDir dir;
    // This name is news after a good login, so kNewsNothing below comes from the failure and not
    // from an empty folder.
    Touch(dir, QStringLiteral("last_0799"));
    LoopbackFtp server(dir.path());
    TFtpAccount wrong = server.account();
    wrong.password = QStringLiteral("wrong");
    EXPECT_EQ(CheckServerUpdates(wrong, kInstalled, kLastNotice, kNow, ShortTimeouts()).result, kNewsNothing);

    // Accepts connections (the kernel completes them) but never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TFtpAccount mute = server.account();
    mute.port = silent.serverPort();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(CheckServerUpdates(mute, kInstalled, kLastNotice, kNow, ShortTimeouts()).result, kNewsNothing);
    EXPECT_LT(t.elapsed(), 15000) << "bounded by the connect and reply time-outs";

    TFtpAccount closed = server.account();
    closed.port = 1; // nothing listens
    EXPECT_EQ(CheckServerUpdates(closed, kInstalled, kLastNotice, kNow, ShortTimeouts()).result, kNewsNothing);
}

TEST(UpdateCheck, AccountFromTheVersionFile)
{
    TVersionInfo v;
    v.host = QStringLiteral(" update.example.org/ignored");
    v.port = QStringLiteral("2002");
    v.userid = QStringLiteral("acct");
    v.userpwd = QStringLiteral("pw");
    const TFtpAccount a = UpdateAccount(v);
    EXPECT_EQ(a.host, "update.example.org");
    EXPECT_EQ(a.port, 2002);
    EXPECT_EQ(a.user, "acct");
    EXPECT_EQ(a.password, "pw");
    // A port that is no number falls back to 21, the standard FTP control port.
    v.port = QStringLiteral("not a port");
    EXPECT_EQ(UpdateAccount(v).port, 21);
}

namespace {

// The outside steps of the first show's check, recorded.
struct FakeDesktop {
    bool online = true;
    TServerCheck news;
    bool consent = true;
    QStringList installed{"Upgrade", "Webpane"};
    bool startWorks = true;
    QStringList started;
    QStringList told;
    QStringList browsed;
    QStringList seen;
    int checks = 0;

    // The lambdas hold `this`, so the object must stay in place and outlive the parts. They read
    // the fields when called, so a change made after parts() still counts.
    TUpdateCheckParts parts()
    {
        TUpdateCheckParts p;
        p.isOnline = [this] { return online; };
        p.check = [this] {
            ++checks;
            return news;
        };
        p.askUpgrade = [this] { return consent; };
        p.findProgram = [this](const QString &name) {
            // Cuts the last four characters, so a name like Upgrade.exe is looked up as Upgrade.
            // An unknown name gives a null QString, meaning not installed.
            const QString base = name.chopped(4);
            return installed.contains(base) ? QStringLiteral("/opt/vudovor/") + base : QString();
        };
        p.start = [this](const QString &program, const QStringList &args) {
            // Without arguments a bare "|" is left at the end, hence "/opt/vudovor/Upgrade|" in
            // the cases. The entry is made before startWorks is returned, so failed starts are
            // recorded too.
            started << (program + QLatin1Char('|') + args.join(QLatin1Char('|')));
            return startWorks;
        };
        p.openInBrowser = [this](const QString &address) {
            browsed << address;
            return true;
        };
        p.tell = [this](const QString &text) { told << text; };
        p.noticeSeen = [this](const QString &stamp) { seen << stamp; };
        return p;
    }
};

} // namespace

TEST(UpdateCheck, FirstShowHandOver)
{
    struct Case {
        const char *what;
        int result;
        bool consent;
        QStringList installed;
        // The expected return value: true when the updater was started, false when the program
        // goes on, even if the notice viewer was opened.
        bool handedOver;
        QStringList started;
        int told;
    };
    const QString notice = NoticeViewerArgument("https://notice.example/", "202612011200");
    // The started lists are compared in order, so the row with both news also demands the updater
    // before the viewer.
    const Case cases[] = {
        {"newer version, accepted", kNewsVersion, true, {"Upgrade", "Webpane"}, true, {"/opt/vudovor/Upgrade|"}, 0},
        {"newer version, declined", kNewsVersion, false, {"Upgrade", "Webpane"}, false, {}, 0},
        {"the older updater's name", kNewsVersion, true, {"Update"}, true, {"/opt/vudovor/Update|"}, 0},
        {"no updater: told, the program goes on", kNewsVersion, true, {"Webpane"}, false, {}, 1},
        {"notice only", kNewsNotice, true, {"Upgrade", "Webpane"}, false, {"/opt/vudovor/Webpane|" + notice}, 0},
        {"both, accepted: the notice still opens", kNewsBoth, true, {"Upgrade", "Webpane"}, true,
         {"/opt/vudovor/Upgrade|", "/opt/vudovor/Webpane|" + notice}, 0},
        {"nothing", kNewsNothing, true, {"Upgrade", "Webpane"}, false, {}, 0},
    };
    for (const Case &c : cases) {
        FakeDesktop d;
        d.news.result = c.result;
        // Set in every case, so the rows without a notice also show that the result code, not this
        // text, decides whether the viewer opens.
        d.news.noticeText = QStringLiteral("202612011200");
        d.consent = c.consent;
        d.installed = c.installed;
        TUpdateCheckSettings s;
        s.noticePage = QStringLiteral("https://notice.example/");
        EXPECT_EQ(RunStartupUpdateCheck(s, d.parts()), c.handedOver) << c.what;
        EXPECT_EQ(d.started, c.started) << c.what;
        EXPECT_EQ(d.told.size(), c.told) << c.what;
    }

    // Offline, or both switches off: no look at all. One switch is enough.
    for (auto [online, autoUpgrade, showNotice, looks] : {std::tuple{false, true, true, 0}, std::tuple{true, false, false, 0},
                                                          std::tuple{true, false, true, 1}}) {
        FakeDesktop d;
        d.online = online;
        TUpdateCheckSettings s;
        s.autoUpgrade = autoUpgrade;
        s.showNotice = showNotice;
        RunStartupUpdateCheck(s, d.parts());
        // Counts calls of check, so 0 means the server was not asked, not merely that nothing was
        // found.
        EXPECT_EQ(d.checks, looks);
    }

    // The viewer gets the stamp; without it the browser shows the page and
    // the notice counts as seen, so it does not come back at every start.
    for (auto [viewer, browsed, seen] : {std::tuple{true, 0, 0}, std::tuple{false, 1, 1}}) {
        FakeDesktop d;
        d.news.result = kNewsNotice;
        d.news.noticeText = QStringLiteral("202612011200");
        d.installed = viewer ? QStringList{"Webpane"} : QStringList{};
        TUpdateCheckSettings s;
        s.noticePage = QStringLiteral("https://notice.example/");
        RunStartupUpdateCheck(s, d.parts());
        EXPECT_EQ(d.browsed.size(), browsed);
        EXPECT_EQ(d.seen, seen ? QStringList{"202612011200"} : QStringList{});
    }

    // A failed start of the updater is told; the program does not end.
    FakeDesktop broken;
    // The updater is found here and its start fails, unlike the row with no updater, where there
    // is nothing to start.
    broken.news.result = kNewsVersion;
    broken.startWorks = false;
    EXPECT_FALSE(RunStartupUpdateCheck({}, broken.parts()));
    EXPECT_EQ(broken.told.size(), 1);
}

TEST(UpdateCheck, NoticePageOnDemand)
{
    FakeDesktop d;
    EXPECT_TRUE(OpenNoticePage("https://notice.example/a b", d.parts()));
    EXPECT_EQ(d.started, QStringList{"/opt/vudovor/Webpane|url:https://notice.example/a b"});

    // No viewer: web pages go to the browser, nothing else does.
    FakeDesktop bare;
    bare.installed.clear();
    EXPECT_TRUE(OpenNoticePage("https://notice.example/", bare.parts()));
    EXPECT_FALSE(OpenNoticePage("file:///etc/passwd", bare.parts()));
    EXPECT_FALSE(OpenNoticePage("", bare.parts()));
    // Uses d, which has a viewer, to show that an address with a line break is refused even then.
    EXPECT_FALSE(OpenNoticePage("https://x.example/\nline", d.parts()));
    EXPECT_EQ(bare.browsed, QStringList{"https://notice.example/"});
}
