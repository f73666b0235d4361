/*
 * Drives the commands that AttachMainCommands puts on a main window and checks what each one leads
 * to: a started tool, a told message, an opened address, a dialog or a remade list. The window
 * tests fill a TMainCommandEnv with lambdas that return canned settings and record calls, attach
 * it, then trigger actions by name. The plain decisions behind the commands are checked apart from
 * any window, as tables of inputs and expected results. The program folder override and the form
 * and dialog registrations live outside the window, so a test that changes them also undoes them.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unAddrmain.h"
#include "unAddrmainCommands.h"
#include "unPaths.h"
#include "unRestructure.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Answers the exit question with No and counts it, so no dialog blocks the run. As the answer is
// No, a window that does close must have skipped the question. QuitApplication does nothing, which
// keeps a closing window from ending the test process.
class Window : public TfrmAddrmain {
public:
    using TfrmAddrmain::TfrmAddrmain;
    int asked = 0;

protected:
    bool AskExitProgram() override
    {
        ++asked;
        return false;
    }
    void QuitApplication() override {}
};

// Sets the program folder for its own lifetime and resets it even when an ASSERT leaves the test
// early. Declare it after the QTemporaryDir it names: it is then destroyed first, and the override
// is gone before the folder is deleted.
struct ProgramFolderScope {
    explicit ProgramFolderScope(const QString &folder) { SetProgramFolderOverride(folder); }
    ~ProgramFolderScope() { SetProgramFolderOverride(QString()); }
};

// A companion tool that writes its arguments and working folder beside itself.
void writeFakeTool(const QString &folder, const QString &name)
{
    QFile f(folder + QLatin1Char('/') + name);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes one argument per line and the working folder last, so BACKUP gives the lines "BACKUP"
    // and the folder. The text goes to a temporary name first and is renamed when complete,
    // because waitForArgs takes the mere existence of the .args file as the sign that it can be
    // read.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" \"$(pwd)\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Polls every 20 ms for up to 10 seconds, since the tool runs as a separate process. On a timeout
// the list is empty and the caller's size check fails. Skipping empty parts drops the piece after
// the last newline, but would also drop an argument that is empty.
QStringList waitForArgs(const QString &file)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file) && t.elapsed() < 10000) {
        QThread::msleep(20);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Collects the messages a command tells the user. The function from fn() holds a pointer to this
// object, so a Told must stay in place for as long as the callback can be called.
struct Told {
    QStringList texts;
    std::function<void(QWidget *, const QString &)> fn()
    {
        return [this](QWidget *, const QString &t) { texts << t; };
    }
};

TEST(MainCommands, HandOversStartTheirToolWithItsArgumentAndCloseWithoutTheQuestion)
{
    QTemporaryDir folder;
    ProgramFolderScope scope(folder.path());
    writeFakeTool(folder.path(), "Safestow");
    writeFakeTool(folder.path(), "Hostwarden_client");
    writeFakeTool(folder.path(), "Sheetimport_add");
    const struct {
        const char *item;
        const char *tool;
        const char *argument;
    } cases[] = {{"nnBackup", "Safestow", "BACKUP"},
                 {"nnRestore", "Safestow", "RESTORE"},
                 {"nnDbchange", "Hostwarden_client", "DBCHANGE"},
                 {"nnExcel_upload", "Sheetimport_add", "RECALL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const QString argsFile = folder.filePath(QString::fromLatin1(c.tool) + ".args");
        // Safestow serves two rows. Without this removal the RESTORE row would find the file left
        // by BACKUP and read the old argument.
        QFile::remove(argsFile);
        Window w;
        Told told;
        TMainCommandEnv env;
        env.settings = [] {
            TMainCommandSettings s;
            // The setting carries an .exe ending while the file in the folder has none, so this
            // row passes only if the ending is dropped before the tool is started.
            s.excelUploadProgram = "Sheetimport_add.exe";
            return s;
        };
        env.inform = told.fn();
        AttachMainCommands(w, env);
        // The window has to be visible first, or the later check that it is hidden would prove
        // nothing.
        w.show();
        ASSERT_TRUE(w.action(c.item)->isEnabled());
        w.action(c.item)->trigger();
        const QStringList args = waitForArgs(argsFile);
        ASSERT_EQ(args.size(), 2) << args.join('|').toStdString();
        EXPECT_EQ(args[0], QString::fromLatin1(c.argument));
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link, and pwd can then print another spelling of the same place.
        EXPECT_EQ(QDir(args[1]).canonicalPath(), QDir(folder.path()).canonicalPath()) << "runs in the program folder";
        EXPECT_FALSE(w.isVisible()) << "the hand-over closes the program";
        EXPECT_EQ(w.asked, 0);
        EXPECT_TRUE(told.texts.isEmpty());
    }
}

TEST(MainCommands, AHandOverThatCannotStartIsToldAndTheProgramGoesOn)
{
    QTemporaryDir folder;
    ProgramFolderScope scope(folder.path());
    // Not executable, a path out of the folder, and nothing at all.
    QFile plain(folder.filePath("Hostwarden_client"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    // For nnBackup the folder holds no Safestow file at all, while nnDbchange finds the file made
    // above, which was never given its execute permission. The two nnExcel_upload rows vary the
    // configured program name instead.
    const struct {
        const char *item;
        const char *excelProgram;
    } cases[] = {{"nnBackup", ""}, {"nnDbchange", ""}, {"nnExcel_upload", "../../bin/sh"}, {"nnExcel_upload", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.excelProgram);
        Window w;
        Told told;
        TMainCommandEnv env;
        env.settings = [&c] {
            TMainCommandSettings s;
            s.excelUploadProgram = QString::fromLatin1(c.excelProgram);
            return s;
        };
        env.inform = told.fn();
        AttachMainCommands(w, env);
        w.show();
        w.action(c.item)->trigger();
        EXPECT_TRUE(w.isVisible());
        // A hand-over closes without the question, so a failed one must not leave that skip
        // switched on. Otherwise the user's next close would end the program unasked.
        EXPECT_FALSE(w.skipExitQuestion()) << "a later close still asks";
        ASSERT_EQ(told.texts.size(), 1);
        EXPECT_TRUE(told.texts[0].startsWith(QStringLiteral("프로그램을 실행할 수 없습니다.")));
    }
}

TEST(MainCommands, ToolLinkFallbacks)
{
    // Stands in for the disk: exactly one path exists, so the results do not depend on what is
    // installed.
    const auto exists = [](const QString &p) { return p == QLatin1String("/opt/office/hwp"); };
    // An empty link falls back to the file manager for tag 3 and to the text editor for tag 4, but
    // is missing for tag 2. A filled link that does not exist gets no fallback, as the second tag
    // 4 row shows. Tag 5 goes by length: 10 characters still mean the homepage, 11 are started as
    // they stand, even though the exists stub denies that path.
    const struct {
        int tag;
        const char *link;
        const char *editor;
        TToolLinkStep step;
        const char *target;
    } cases[] = {
        {0, "/opt/office/hwp", "", TToolLinkStep::Start, "/opt/office/hwp"},
        {1, "C:\\Program Files\\excel.exe", "", TToolLinkStep::Missing, "C:\\Program Files\\excel.exe"},
        {2, "", "", TToolLinkStep::Missing, ""},
        {3, "/opt/office/hwp", "", TToolLinkStep::Start, "/opt/office/hwp"},
        {3, "", "", TToolLinkStep::FileManager, ""},
        {4, "", "/usr/bin/gedit", TToolLinkStep::TextEditor, "/usr/bin/gedit"},
        {4, "/nowhere/editor", "", TToolLinkStep::Missing, "/nowhere/editor"},
        {5, "0123456789", "", TToolLinkStep::Homepage, ""},
        {5, "01234567890", "", TToolLinkStep::Start, "01234567890"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + c.link);
        const TToolLinkAction a = ToolLinkAction(c.tag, QString::fromUtf8(c.link), exists, QString::fromLatin1(c.editor));
        EXPECT_EQ(a.step, c.step);
        EXPECT_EQ(a.target, QString::fromUtf8(c.target));
    }
}

TEST(MainCommands, ToolLinksPagesAndMailFromTheWindow)
{
    Window w;
    Told told;
    QStringList started;
    QStringList opened;
    int fileManager = 0;
    TMainCommandEnv env;
    env.settings = [] {
        TMainCommandSettings s;
        s.homepage = "https://www.velmora.example/";
        s.browser = "firefox";
        s.emailUrl = "javascript:alert(1)";
        // The position in the list is the tag used by tbLink0 to tbLink5. "short" has five
        // characters, so tbLink5 leads to the homepage.
        s.links = {"/no/such/hwp", "", "", "", "", "short"};
        return s;
    };
    env.inform = told.fn();
    env.startProgram = [&](const QString &p) {
        started << p;
        return true;
    };
    // Records the request, then runs the real OpenInBrowser with /bin/true as the browser. The
    // address check stays in force while no browser window appears.
    env.openBrowser = [&](const QString &browser, const QString &url) {
        opened << browser + " " + url;
        return OpenInBrowser(QStringLiteral("/bin/true"), url);
    };
    env.openFileManager = [&] {
        ++fileManager;
        return true;
    };
    env.textEditor = [] { return QStringLiteral("/usr/bin/gedit"); };
    AttachMainCommands(w, env);

    // The recorders are not cleared between triggers, so the counts below add up: one message
    // after tbLink0, and still one until tbMail.
    w.action("tbLink0")->trigger();
    ASSERT_EQ(told.texts.size(), 1);
    EXPECT_EQ(told.texts[0], LinkMissingText("/no/such/hwp"));
    EXPECT_TRUE(told.texts[0].endsWith(QStringLiteral("현재설정:/no/such/hwp")));
    w.action("tbLink3")->trigger();
    EXPECT_EQ(fileManager, 1);
    w.action("tbLink4")->trigger();
    EXPECT_EQ(started, QStringList{"/usr/bin/gedit"});
    w.action("tbLink5")->trigger();
    w.action("nnHomepage")->trigger();
    w.action("tbInternet")->trigger();
    // One opening each from tbLink5, nnHomepage and tbInternet.
    EXPECT_EQ(opened.count("firefox https://www.velmora.example/"), 3);
    EXPECT_EQ(told.texts.size(), 1) << "the homepage opened each time";
    w.action("tbMail")->trigger();
    EXPECT_EQ(told.texts.size(), 2) << "a mail address that is not a web page is refused and told";
}

TEST(MainCommands, OnlyWebAddressesGoToTheBrowser)
{
    // The scheme must be http or https in either case, and a host must follow it. The text must
    // also start with the scheme: a leading "--" could be read by a browser as an option, and a
    // leading space or an inner line break is refused as well.
    const struct {
        const char *url;
        bool ok;
    } cases[] = {{"https://mail.example.com/inbox", true},
                 {"http://10.0.0.5:8080/", true},
                 {"HTTPS://WWW.EXAMPLE.COM", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"--new-window https://x.example", false},
                 {"https://x.example/\n--kiosk", false},
                 {" https://x.example", false},
                 {"https://", false},
                 {"www.example.com", false},
                 {"", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(IsWebAddress(QString::fromLatin1(c.url)), c.ok) << c.url;
    }
    // /bin/true succeeds whenever it is started, so a false result here comes from the address
    // check and not from the program.
    EXPECT_FALSE(OpenInBrowser(QStringLiteral("/bin/true"), QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(OpenInBrowser(QStringLiteral("/bin/true"), QStringLiteral("https://x.example/")));
}

TEST(MainCommands, UserAdministrationRefusals)
{
    // An empty refusal means the menu may be used. In mode 2 the subid decides between the first
    // two rows: "OFFICE" is refused and ":OFFICE" passes. The user name is compared without regard
    // to case, so Admin and ADMIN both count as admin.
    const struct {
        int mode;
        const char *subid;
        const char *user;
        const char16_t *refusal;
    } cases[] = {{2, "OFFICE", "admin", u"이 메뉴는 메인(SERVER)에서만 사용 할 수 있습니다."},
                 {2, ":OFFICE", "Admin", u""},
                 {0, "", "manager", u"이 메뉴는 관리자 [admin]로 접속했을 경우만 사용 할 수 있습니다."},
                 {1, "", "ADMIN", u""}};
    for (const auto &c : cases) {
        EXPECT_EQ(UserAdminRefusal(c.mode, QString::fromLatin1(c.subid), QString::fromLatin1(c.user)),
                  QString::fromUtf16(c.refusal))
            << c.mode << c.subid << c.user;
    }

    Window w;
    Told told;
    int shown = 0;
    TMainCommandEnv env;
    QString user = "kim";
    // Reads user by reference at each call. The change to "admin" further down therefore reaches
    // the command without attaching it again, provided the settings are fetched when the action is
    // triggered.
    env.settings = [&user] {
        TMainCommandSettings s;
        s.userId = user;
        return s;
    };
    env.inform = told.fn();
    env.showUserAdmin = [&](QWidget *owner) {
        EXPECT_EQ(owner, &w);
        ++shown;
    };
    AttachMainCommands(w, env);
    w.action("nnUser")->trigger();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(told.texts.size(), 1);
    user = "admin";
    w.action("nnUser")->trigger();
    EXPECT_EQ(shown, 1);
}

// A list form counted by the tests: each creation is a new object.
struct ListRegistered {
    ListRegistered()
    {
        RegisterWorkForm(workform::kList, {[](QWidget *parent) { return new QWidget(parent); }, {}, {}});
    }
    // No event loop runs in these tests, so deletions that Qt has postponed are carried out by
    // hand. Declare this object before the window, so that the window is gone by the time the form
    // is unregistered.
    ~ListRegistered()
    {
        UnregisterWorkForm(workform::kList);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(MainCommands, SettingsDialogRefreshesTheOpenListOnlyWhenItWasShown)
{
    ListRegistered list;
    ScratchRoot root;
    Window w;
    bool passwordOk = false;
    QList<bool> pages;
    TMainCommandEnv env;
    env.settings = [&root] {
        TMainCommandSettings s;
        s.root = root.path();
        return s;
    };
    env.inform = [](QWidget *, const QString &) {};
    // Returning false plays a refused password. The recorded flag tells which page was asked for:
    // false from N33, true from nnFieldname.
    env.showConfig = [&](QWidget *, bool fieldPage) {
        pages << fieldPage;
        return passwordOk;
    };
    AttachMainCommands(w, env);
    // The QPointer turns null once the widget is deleted, which is how the test tells a remade
    // list from the old one. Each check needs the deferred deletions sent first.
    QPointer<QWidget> first = w.OpenWorkForm(workform::kList);
    ASSERT_TRUE(first);
    w.action("N33")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first) << "a refused password leaves the list untouched";
    passwordOk = true;
    w.action("nnFieldname")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the list is made anew with the new settings";
    EXPECT_NE(w.FindFormByClass("TfrmListdata"), nullptr);
    EXPECT_EQ(pages, (QList<bool>{false, true}));

    // The schema-upgrade marker waits for the next start.
    Told told;
    env.inform = told.fn();
    Window w2;
    AttachMainCommands(w2, env);
    w2.action("resturctrbdMake1")->trigger();
    EXPECT_TRUE(QFile::exists(root.file(QLatin1String(kRestructMarker))));
    EXPECT_EQ(told.texts, QStringList{QString::fromUtf16(kMsgRestartProgram)});
}

TEST(MainCommands, RegisteredMenuDialogsOpenWithTheWindowAsOwner)
{
    ListRegistered list;
    QWidget *owner = nullptr;
    // Starts as true so that the test also fails if the dialog function is never run.
    bool listOpenInDialog = true;
    RegisterMenuDialog("nnTelFormat", [&](QWidget *o) {
        owner = o;
        listOpenInDialog = frmAddrmain->FindFormByClass("TfrmListdata") != nullptr;
    });
    RegisterMenuDialog("nnConcern", [&](QWidget *o) { owner = o; });
    {
        Window w;
        EXPECT_FALSE(w.action("nnJonching")->isEnabled()) << "nothing registered: greyed";
        ASSERT_TRUE(w.action("nnConcern")->isEnabled());
        w.OpenWorkForm(workform::kList);
        w.action("nnConcern")->trigger();
        EXPECT_EQ(owner, &w);
        EXPECT_NE(w.FindFormByClass("TfrmListdata"), nullptr);
        w.action("nnTelFormat")->trigger();
        EXPECT_FALSE(listOpenInDialog) << "the data tools run with no work form open";
    }
    // The registered functions refer to local variables of this test, so they must not stay
    // registered after it returns.
    UnregisterMenuDialog("nnTelFormat");
    UnregisterMenuDialog("nnConcern");
}

} // namespace
