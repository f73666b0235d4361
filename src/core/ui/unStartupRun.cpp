/*
 * Runs the program from the single-instance check to the final disconnect. RunVudovor() prepares
 * the run record, signal handling and data module; runSteps() then shows the splash, does the
 * schema work and passes the login and connection steps, and runMainWindow() holds the main event
 * loop. One TRun on the stack is shared by reference with the service object and with the many
 * callbacks handed to dialogs, so it has to outlive them. A step that declines ends the run early,
 * but the cleanup at the end of RunVudovor() is still reached.
 */
#include "unStartupRun.h"

#include "unAddrmain.h"
#include "unAddrmainCommands.h"
#include "unAutoBackupForm.h"
#include "unBackupReminder.h"
#include "unGridLook.h"
#include "unDatabase_connect_error.h"
#include "unDm.h"
#include "unFieldTitleStore.h"
#include "unGetKey.h"
#include "unGet_newpassword.h"
#include "unLogin.h"
#include "unLogo.h"
#include "unPaths.h"
#include "unRestructure.h"
#include "unSchema.h"
#include "unSingleInstance.h"
#include "unSubfunction.h"
#include "unSmallTools.h"
#include "unToolbutton.h"
#include "unUserAdmin.h"
#include "unWorkFormHost.h"
#include "unConfig.h"
#include <QScreen>
#include "unItems.h"
#include "unStartup.h"
#include "unUpdateNotice.h"
#include "unWebLinkInfo.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

Q_LOGGING_CATEGORY(lcRun, "vudovor.run")

namespace
{

// An end request of the session (SIGTERM, SIGHUP, SIGINT) ends every loop
// and the program. Without this the database engine's own handler would
// swallow the signal and the program would never end.
int g_signalPipe[2] = { -1, -1 };
// Set from the event loop after the notifier has fired, not in the signal handler, so a plain bool
// is enough. It selects the way out at the end of RunVudovor().
bool g_endedBySignal = false;

// Does nothing but write one byte, because a signal handler may call only a few functions and
// write() is one of them. Qt calls wait until the notifier sees the byte in the event loop.
void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// (Again) routes the end signals to us: the database engine puts its own
// handlers in place when the client library starts, so this runs again
// after the first connection.
void armEndSignals()
{
    // Without the socket pair there is nowhere to report a signal, so the existing handlers are
    // left in place.
    if (g_signalPipe[1] < 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &onEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets interrupted system calls that support it resume instead of failing with
    // EINTR in the middle of database or file work.
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGHUP, SIGINT }) {
        ::sigaction(sig, &action, nullptr);
    }
}

void installEndSignals(QObject *owner, std::function<void()> onEnd)
{
    // On failure both ends are set to -1, which turns later armEndSignals() calls into no-ops. The
    // program then runs without its own end-signal handling.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, onEnd = std::move(onEnd)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        // The notifier works once: it is switched off before onEnd(), so a second signal cannot
        // start the ending again.
        notifier->setEnabled(false);
        onEnd();
    });
    // Armed only after the pipe and its notifier exist, so a signal arriving now already has a
    // receiver.
    armEndSignals();
}

// The ActiveX and COM controls of the old platform have no counterpart to
// register here: the device layers bind their libraries when they open.
bool RegisterComServers()
{
    return true;
}

// Reports on standard output whether this process is the first instance, then ends without
// starting the program. The second one sends the raise command; the first waits for a command and
// prints it.
int runInstanceProbe(TSingleInstance &instance, bool first)
{
    QTextStream out(stdout);
    if (!first) {
        instance.sendToFirst(QLatin1String(kCmdRaise));
        out << "SECOND\n";
        return 0;
    }
    out << "FIRST\n";
    // Flushed before the wait, so a process reading the output sees FIRST at once and can start
    // the second copy.
    out.flush();
    QString received;
    QObject::connect(&instance, &TSingleInstance::commandReceived, qApp, [&](const QString &command) {
        received = command;
        QCoreApplication::quit();
    });
    // Limits the wait to 30 seconds. When no command arrives, `received` is still empty and an
    // empty line is printed.
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    out << received << "\n";
    return 0;
}

// Everything the run keeps between the steps.
struct TRun {
    // Members are destroyed in reverse order, so the telephony object and the splash go before the
    // data module they were set up from. Keep dm ahead of whatever refers to it.
    TSettingsContext ctx;
    std::unique_ptr<TDm> dm;
    // The user settings and the logged-in user live in the data module, where
    // every form reaches them.
    TUserInfo &info() { return dm->UserInfo; }
    TSessionUser &user() { return dm->SessionUser; }
    TLoginDb login;
    std::unique_ptr<TfrmLogo> splash;
    TProgramParts parts;
    std::unique_ptr<QObject> telephony;
    bool portable = false;
    QStringList arguments;

    // Collects pointers into this run, not copies, so a login writes straight into the session
    // user and settings. The context must not outlive the run, and dm has to exist before the
    // call.
    TLoginDialogContext dialogContext()
    {
        TLoginDialogContext c;
        c.info = &info();
        c.user = &user();
        c.login = &login;
        c.settings = ctx;
        c.portable = portable;
        c.clientserverMode = dm->DbPathInfo.clientserver_mode;
        c.isConnected = [this] { return dm->isConnected(); };
        c.backgroundPicture = SwPicturePath(dm->SwBaseInfo, dm->SwBaseInfo.pic_password_batang, ctx);
        c.dbPictureCs = ctx.systemFile(QStringLiteral("dbpath_cs.bmp"));
        c.dbPictureLocal = ctx.systemFile(QStringLiteral("dbpath_local.bmp"));
        c.adminToolProgram = CompanionProgramPath(QStringLiteral("Hostwarden_client.exe"));
        c.startProgram = [](const QString &program) { return RunProgram(program) != 0; };
        c.endProgram = [] { QCoreApplication::exit(0); };
        return c;
    }
};

TWebLinkInfo webLinks(TRun &run)
{
    TWebLinkInfo web;
    LoadWebLinkInfo(web, run.dm->SwBaseInfo.base_path, run.ctx);
    return web;
}

// What the main window asks of the program, over the data module and the
// user settings of the run.
class TVudovorServices : public TMainWindowServices
{
public:
    explicit TVudovorServices(TRun &run)
        : m_run(run)
    {
    }

    TMainWindowSettings settings() override
    {
        TMainWindowSettings s;
        s.swName = m_run.dm->SwBaseInfo.sw_name;
        s.versionText = m_run.info().VersionInfo.version; // stored with its "Ver:" prefix
        s.gridFontName = m_run.info().FONT_NAME;
        s.showSystemToolbar = m_run.info().show_tbsystem == 1;
        s.clientserverMode = m_run.dm->DbPathInfo.clientserver_mode;
        s.portable = m_run.portable;
        // value(1) gives an empty string when the program was started without an argument, where
        // at(1) would need a length check first.
        s.firstArgument = m_run.arguments.value(1);
        s.smsGatewayMode = m_run.dm->SmsInfo.SMS_CORPORATION_MODE;
        s.smsFaxMode = m_run.dm->SmsInfo.SMS_CORPORATION_MODE_FAX;
        s.smsToolbarMode = m_run.dm->SmsInfo.SMS_TOOLBAR_MODE;
        return s;
    }
    TMenuRightsInput menuRights() override
    {
        TMenuRightsInput in;
        in.isAdmin = m_run.user().isAdmin;
        in.userId = m_run.user().userId;
        in.canUploadExcel = CanUploadExcel(m_run.user());
        in.canChangeManager = CanChangeManager(m_run.user());
        in.share = m_run.user().share;
        in.portable = m_run.portable;
        in.clientserverMode = m_run.dm->DbPathInfo.clientserver_mode;
        in.databasecsSubid = m_run.dm->DbPathInfo.databasecs_subid;
        in.firstArgument = m_run.arguments.value(1);
        in.toolLink0 = m_run.info().tb_link[0];
        in.toolLink1 = m_run.info().tb_link[1];
        return in;
    }
    void loadSettings() override
    {
        // The order matters: the owner scope is taken from the session user after the user
        // settings are loaded, and it is set on the data module before that module loads its
        // settings records.
        LoadUserInfo(m_run.info(), m_run.user(), m_run.login, m_run.ctx, m_run.dm->SwBaseInfo.sw_homepage);
        m_run.dm->setOwnerScope(m_run.user().ownerScope());
        m_run.dm->LoadSettingsRecords();
    }
    void showAutoSendResult(QWidget *owner) override
    {
        // The program parts are optional functions. An empty one is skipped here, since calling an
        // empty std::function throws std::bad_function_call.
        if (m_run.parts.showAutoSendResult) {
            m_run.parts.showAutoSendResult(*m_run.dm, owner);
        }
    }
    bool checkForUpdate(QWidget *owner) override
    {
        return RunUpdateCheckAtStart(m_run.info(), webLinks(m_run).www_notice, m_run.ctx, owner);
    }
    void runTelReformatIfWaiting(QWidget *owner) override
    {
        if (m_run.parts.runTelReformatIfWaiting) {
            m_run.parts.runTelReformatIfWaiting(*m_run.dm, owner);
        }
    }
    void showClearErrorRecord(QWidget *owner) override
    {
        if (m_run.parts.showClearErrorRecord) {
            m_run.parts.showClearErrorRecord(*m_run.dm, owner);
        }
    }
    void storeUpgradeCheckDate(const QDate &today) override
    {
        // The date is kept as yyyy-MM-dd text and the whole user settings are saved at once, so
        // the check date outlasts a run that ends unexpectedly.
        m_run.info().upgrade_lastcheckdate = today.toString(QStringLiteral("yyyy-MM-dd"));
        SaveUserInfo(m_run.info(), m_run.user(), m_run.ctx);
    }
    void storeBackupReminderDate(const QDate &today) override
    {
        m_run.info().backup_lastdate = today.toString(QStringLiteral("yyyy-MM-dd"));
        SaveUserInfo(m_run.info(), m_run.user(), m_run.ctx);
    }
    TBackupReminderInput backupReminder(const QDate &today) override
    {
        TBackupReminderInput in;
        in.isAdmin = m_run.user().isAdmin;
        in.clientserverMode = m_run.dm->DbPathInfo.clientserver_mode;
        in.backupLastdate = m_run.info().backup_lastdate;
        in.backupDays = m_run.info().backup_days;
        in.today = today;
        // The automatic archives may lie in a chosen folder: the newest of
        // both places counts.
        const TAutoBackupSettings backup = autoBackupSettings();
        QString newest = NewestBackupDate(m_run.ctx.programFolder + QStringLiteral("Backup"));
        const QString chosen = NewestBackupDate(AutoBackupFolder(backup));
        // The dates are compared as text, which finds the newer one only while both calls use the
        // same year-first form: "2024-03-10" beats "2024-03-09". An empty string loses to any
        // date.
        in.newestArchive = chosen > newest ? chosen : newest;
        return in;
    }
    void runAutoBackupOnClose(QWidget *owner) override
    {
        const TAutoBackupSettings s = autoBackupSettings();
        // When no backup is due the close goes on without a dialog and without changing the
        // current directory.
        if (!AutoBackupDue(s)) {
            return;
        }
        SetExeDirCurrent();
        db::ConnectParams params;
        params.database = s.databaseFile;
        params.user = QString::fromLatin1(kDbUser);
        params.password = m_run.dm->DatabasePassword();
        // The connection parameters are captured by value, so the counting function does not
        // depend on the local `params`.
        ShowAutoBackup(AutoBackupPlanFor(s, QDate::currentDate()), ToQColor(TColor(m_run.info().SELECT_BCOLOR)),
                       [params] { return CountOtherAttachments(params); }, owner);
    }
    // Destroys the splash rather than hiding it. A second call finds an empty pointer and does
    // nothing.
    void closeSplash() override { m_run.splash.reset(); }
    bool startBackupTool(QWidget *owner) override
    {
        const THandOverCall call = HandOverCall(THandOver::Backup, {});
        // True means the backup tool was started, not that a backup was made. On failure the user
        // is told which program could not be started.
        if (StartHandOver(call)) {
            return true;
        }
        QMessageBox::information(owner, QApplication::applicationDisplayName(), HandOverFailedText(call.program));
        return false;
    }
    bool bankbookAllowed(QWidget *owner) override
    {
        // The password is asked for only when the setting is exactly 1. The dialog then allows
        // three attempts, and its answer decides.
        if (m_run.info().show_tongjang_pwd != 1) {
            return true;
        }
        TLoginDialogContext c = m_run.dialogContext();
        return ShowLoginDialog(3, c, owner);
    }
    void disconnectDatabase() override { m_run.dm->DisconnectDatabase(); }
    void startTelephony(QWidget *owner) override
    {
        // The services interface passes a plain QWidget, while the telephony part needs the main
        // window. Another kind of owner, or a missing part, starts nothing and leaves the pointer
        // as it was.
        auto *window = qobject_cast<TfrmAddrmain *>(owner);
        if (window && m_run.parts.startTelephony) {
            m_run.telephony = m_run.parts.startTelephony(*m_run.dm, *window);
        }
    }
    // Gives the telephony object up while the window and the data module still exist; resetting it
    // twice does no harm.
    void stopTelephony() override { m_run.telephony.reset(); }

private:
    TAutoBackupSettings autoBackupSettings() const
    {
        TAutoBackupSettings s;
        s.clientserverMode = m_run.dm->DbPathInfo.clientserver_mode;
        s.portable = m_run.portable;
        s.isEndAutobackup = m_run.info().is_end_autobackup;
        s.copys = m_run.info().autobackup_copys;
        s.autobackupPath = m_run.info().autobackup_path;
        s.root = m_run.ctx.programFolder;
        s.databaseFile = m_run.dm->ConnectionText();
        // ConnectionText() may be empty, and then the path is built from the stored database
        // settings so that the backup still gets a file name.
        if (s.databaseFile.isEmpty()) {
            s.databaseFile = BuildConnectionText(m_run.dm->DbPathInfo, {}, m_run.ctx);
        }
        return s;
    }

    TRun &m_run;
};

// Hands the startup logic its actions as functions. They capture the run by reference and so see
// the user and settings as they are when called, not as they were when this structure was filled.
TStartupParts startupParts(TRun &run)
{
    TStartupParts p;
    p.arguments = run.arguments;
    p.root = run.ctx.programFolder;
    p.programFolder = ProgramFolder();
    p.isPortable = [&run] { return run.portable; };
    p.loadUserInfo = [&run] {
        return LoadUserInfo(run.info(), run.user(), run.login, run.ctx, run.dm->SwBaseInfo.sw_homepage);
    };
    p.showLoginDialog = [&run](int attempts) {
        TLoginDialogContext c = run.dialogContext();
        // No owner is passed, because this login takes place before the main window exists.
        return ShowLoginDialog(attempts, c);
    };
    p.inform = [](const QString &text) {
        QMessageBox::information(nullptr, qApp->applicationDisplayName(), text);
    };
    p.askNewPassword = [](const QString &old) { return AskNewPassword(old); };
    p.setUserPassword
        = [&run](const QString &id, const QString &pwd) { return SetUserPassword(run.login, id, pwd); };
    p.saveUserInfo = [&run] { return SaveUserInfo(run.info(), run.user(), run.ctx); };
    p.disconnectDatabase = [&run] { run.dm->DisconnectDatabase(); };
    p.startProgram = [](const QString &program, const QStringList &args) {
        // Starts the program independently of this process, with the program folder as its working
        // directory. The result tells only whether it could be started.
        return QProcess::startDetached(program, args, ProgramFolder());
    };
    return p;
}

void showUserAdmin(TRun &run, QWidget *owner)
{
    TUserAdminEnv env;
    env.ctx = run.dm->dbContext();
    env.loggedInUserId = run.user().userId;
    // Upper-casing first makes the comparison ignore case, so "quills" counts as well. Without an
    // argument the text is empty and the mode stays off.
    env.maintenance = run.arguments.value(1).toUpper() == QLatin1String("QUILLS");
    LoadItems(run.dm->fdbAddr, env.teams, 12);
    const int autoform = run.info().is_tel_autoform;
    env.formatPhone = [autoform](const QString &text) { return FormatPhone(text, autoform); };
    // Called when the logged-in user's own row was saved. The user is logged in again so that
    // changed rights apply without a restart; an empty new password means the old one still holds.
    env.ownRowSaved = [&run](const QString &newPassword) {
        const QString password = newPassword.isEmpty() ? run.user().password : newPassword;
        // The check fills a separate object, so a failed login leaves the present session
        // untouched. On success user, settings and owner scope are renewed together.
        TSessionUser again;
        if (CheckLogin(run.login, run.user().userId, password, again)) {
            run.user() = again;
            ApplySessionToUserInfo(run.info(), run.user());
            run.dm->setOwnerScope(run.user().ownerScope());
        }
    };
    ShowUserAdmin(env, owner);
}

// Returns false only when the password question was asked and not passed. Otherwise it returns
// true after the dialog closes, whether or not anything was changed there.
bool showConfig(TRun &run, QWidget *owner, bool fieldPage)
{
    if (run.info().show_config_pwd == 1) {
        TLoginDialogContext c = run.dialogContext();
        if (!ShowLoginDialog(3, c, owner)) {
            return false;
        }
    }
    TListLayout layout;
    // The layout is loaded with the width of the owner's screen, or 1280 when there is no owner.
    LoadListLayout(layout, run.ctx, owner ? owner->screen()->geometry().width() : 1280);
    TConfigEnv env;
    env.info = &run.info();
    env.user = &run.user();
    env.login = &run.login;
    // Points to the local layout above, so the settings dialog has to be finished with it when
    // ShowConfig() returns.
    env.layout = &layout;
    env.web = &run.dm->WebLinkInfo;
    env.settings = run.ctx;
    env.webBasePath = run.dm->SwBaseInfo.base_path;
    env.clientserverMode = run.dm->DbPathInfo.clientserver_mode;
    env.startPage = fieldPage ? 1 : 0;
    // The lookup is wired only when the program supplies one; otherwise the function stays empty
    // in the environment.
    if (run.parts.lookupAddress) {
        env.lookupAddress = [&run, owner](const QString &word, TConfigAddress &chosen) {
            return run.parts.lookupAddress(*run.dm, owner, word, chosen);
        };
    }
    ShowConfig(env, owner);
    // The dialog worked on the run's own user and settings through pointers, so the owner scope
    // and the field titles are renewed afterwards from what they hold now.
    run.dm->setOwnerScope(run.user().ownerScope());
    TDbContext db = run.dm->dbContext();
    LoadOfficeFieldTitles(db, run.info().FieldTitles);
    return true;
}

// The splash as the about box: modal until a click or a key closes it.
void showAbout(TRun &run, QWidget *owner)
{
    auto *logo = new TfrmLogo(SwPicturePath(run.dm->SwBaseInfo, run.dm->SwBaseInfo.pic_logo, run.ctx), owner);
    logo->setWindowFlag(Qt::Window);
    // Reverses what the constructor set: here closing has to delete the widget, because its
    // destroyed signal ends the loop below. It also frees the object, which no smart pointer owns.
    logo->setAttribute(Qt::WA_DeleteOnClose);
    logo->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(logo, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (owner) {
        // The constructor centred the picture on the primary screen; this moves it over the owner,
        // which may be on another one.
        logo->move(owner->geometry().center() - logo->rect().center());
    }
    logo->show();
    logo->setFocus();
    loop.exec();
}

TMainCommandEnv mainCommandEnv(TRun &run)
{
    TMainCommandEnv env;
    // Builds the settings anew at each call, so links or addresses changed in a dialog take effect
    // with the next command.
    env.settings = [&run] {
        TMainCommandSettings s;
        s.homepage = run.dm->SwBaseInfo.sw_homepage;
        s.browser = run.info().VersionInfo.www_browse;
        s.emailUrl = run.info().email_url;
        s.excelUploadProgram = run.info().excel_upload_program;
        // The loop is bounded by the size of the target array, so tb_link needs at least that many
        // entries.
        for (std::size_t i = 0; i < s.links.size(); ++i) {
            s.links[i] = run.info().tb_link[i];
        }
        s.clientserverMode = run.dm->DbPathInfo.clientserver_mode;
        s.databasecsSubid = run.dm->DbPathInfo.databasecs_subid;
        s.userId = run.user().userId;
        s.root = run.ctx.programFolder;
        return s;
    };
    env.showConfig = [&run](QWidget *owner, bool fieldPage) { return showConfig(run, owner, fieldPage); };
    env.showUserAdmin = [&run](QWidget *owner) { showUserAdmin(run, owner); };
    env.showAbout = [&run](QWidget *owner) { showAbout(run, owner); };
    return env;
}

// "단축 프로그램 연결": the tool links (the window shows the ones set afterwards).
void showToolbutton(TRun &run, QWidget *window)
{
    TToolbuttonEnv env;
    env.info = &run.info();
    env.user = &run.user();
    env.web = &run.dm->WebLinkInfo;
    env.settings = run.ctx;
    env.webBasePath = run.dm->SwBaseInfo.base_path;
    TfrmToolbutton dialog(env, window);
    dialog.exec();
}

int runMainWindow(TRun &run, TSingleInstance &instance)
{
    // Declared before the window, which keeps a pointer to it; local objects are destroyed in
    // reverse order, so the services outlast the window.
    TVudovorServices services(run);
    run.dm->setOwnerScope(run.user().ownerScope());
    // The work forms are registered before the window is created, together with the two menu
    // dialogs below.
    if (run.parts.registerWorkForms) {
        run.parts.registerWorkForms(*run.dm);
    }
    RegisterMenuDialog(QStringLiteral("N30"), [&run](QWidget *owner) { showToolbutton(run, owner); });
    RegisterMenuDialog(QStringLiteral("nnAutoconcern"), [&run](QWidget *owner) {
        TfrmAutoReconcern dialog(run.dm->dbContext(), owner);
        dialog.exec();
    });
    auto window = std::make_unique<TfrmAddrmain>(&services);
    AttachMainCommands(*window, mainCommandEnv(run));
    if (run.parts.attachWindow) {
        run.parts.attachWindow(*run.dm, *window);
    }
    // The window is the context object, so Qt drops this connection when the window is destroyed
    // and the raw pointer in the lambda is not used afterwards.
    QObject::connect(
        &instance, &TSingleInstance::commandReceived, window.get(), [w = window.get()](const QString &c) {
            if (c == QLatin1String(kCmdQuit)) {
                w->ExecuteRemoteCommand(QStringLiteral("QUIT"));
                return;
            }
            // Commands other than quit are treated as a request to come forward: out of the tray
            // first, then shown at normal size, raised and given the focus.
            w->RestoreFromTray();
            w->showNormal();
            w->raise();
            w->activateWindow();
        });
    window->SetCommand(QStringLiteral("tbNotice"), [&run, w = window.get()] {
        OpenNoticePage(run.dm->SwBaseInfo.sw_homepage_notice, DesktopUpdateParts(w));
    });
    window->SetCommand(QStringLiteral("nnUpgradeinfo"), [&run, w = window.get()] {
        OpenNoticePage(webLinks(run).www_upgradeinfo, DesktopUpdateParts(w));
    });
    QObject::connect(
        run.dm.get(), &TDm::connectionMarkChanged, window.get(), &TfrmAddrmain::setConnectionMark);
    // The connection opened before the window: show its state from the start.
    if (run.dm->isConnected()) {
        window->setConnectionMark(QStringLiteral("◈"));
    }
    window->show();
    const int rc = QApplication::exec();
    // The link's windows and ports go before the main window and the module.
    run.telephony.reset();
    return rc;
}

// Carries out the steps in order and returns 0 as soon as one says the run should not go on. The
// caller does not use the return value and cleans up in either case.
int runSteps(TRun &run, TSingleInstance &instance)
{
    run.splash
        = std::make_unique<TfrmLogo>(SwPicturePath(run.dm->SwBaseInfo, run.dm->SwBaseInfo.pic_logo, run.ctx));
    run.splash->moveToWorkAreaCorner();
    run.splash->show();
    // No event loop is running yet, so the splash is painted now; the blocking schema work would
    // otherwise leave it blank.
    run.splash->repaint();
    QCoreApplication::processEvents();
    QApplication::setApplicationDisplayName(run.dm->SwBaseInfo.sw_name);

    RunStartupSchemaWork(*run.dm);
    // The schema work can start the database client, whose handlers would replace ours, so they
    // are armed here and once more after the connection below.
    armEndSignals();

    TStartup startup(startupParts(run), run.info(), run.user());
    if (!startup.DecideLogin()) {
        return 0;
    }
    if (!startup.ForcePasswordChange(run.dm->DbPathInfo.clientserver_mode)) {
        return 0;
    }
    // Here true is the answer that ends this run, the opposite of the two steps before it.
    if (startup.StartTodaySchedule()) {
        return 0;
    }
    if (!run.dm->ConnectDatabase(true)) {
        return 0;
    }
    armEndSignals();
    return runMainWindow(run, instance);
}

} // namespace

// Entry point of the program proper. It returns 0 on the normal ways out, including a second copy
// and a cancelled login; a standard exception from the steps is shown in a message box and also
// ends with 0.
int RunVudovor(QApplication &app, const TProgramParts &parts)
{
    // The cached answer is dropped first, so that IsPortableMode() below determines the mode
    // afresh for this run.
    ResetPortableModeCache();
    TRun run;
    run.parts = parts;
    run.portable = IsPortableMode();
    run.arguments = app.arguments();
    RegisterComServers();

    // The key is made from the portable flag, which therefore has to be set before this line.
    TSingleInstance instance(InstanceKey(InstanceMutexName(run.portable)));
    const bool first = instance.becomeFirst();
    // Tested before the exit for a second copy, because the probe has to answer in both roles.
    if (qEnvironmentVariable(kInstanceProbeEnv) == QLatin1String("1")) {
        return runInstanceProbe(instance, first);
    }
    if (!first) {
        // The running copy raises its main window, when it has one yet.
        instance.sendToFirst(QLatin1String(kCmdRaise));
        return 0;
    }

    // A provisional name for messages shown before runSteps() sets the one from the product
    // settings.
    QApplication::setApplicationDisplayName(QStringLiteral("Sorvanti XE"));
    run.ctx = TSettingsContext::current();
    // Installed before the data module is created, so the pipe is ready when the engine's handlers
    // have to be replaced. exit() ends the running event loop, and control comes back to the
    // cleanup below.
    installEndSignals(&app, [] {
        g_endedBySignal = true;
        QCoreApplication::exit(0);
    });
    try {
        run.dm = std::make_unique<TDm>(run.ctx);
        run.dm->setConnectErrorPresenter(&ShowConnectError);
        // The login uses the data module's own database object, so the module has to exist first
        // and has to stay alive as long as the login.
        run.login.db = run.dm->fdbAddr;
        run.login.connect = [&run] { return run.dm->ConnectDatabase(true); };
        run.login.root = run.ctx.programFolder;
        runSteps(run, instance);
    } catch (const std::exception &e) {
        QMessageBox::critical(
            nullptr, QApplication::applicationDisplayName(), QString::fromLocal8Bit(e.what()));
    }
    // Needed when the run ended before the main window closed the splash; it also takes the
    // always-on-top picture away after an exception.
    run.splash.reset();
    if (g_endedBySignal) {
        // Once the signal has reached the embedded engine its detach never
        // returns; committed work is already on disk, so leave at once.
        std::_Exit(0);
    }
    // The pointer is still empty when creating the data module threw, and then there is no
    // connection to close.
    if (run.dm) {
        run.dm->DisconnectDatabase();
    }
    return 0;
}
