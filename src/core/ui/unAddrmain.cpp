/*
 * Runs the main window: it puts the panels together, ties menu items and buttons to commands, and
 * decides how the window closes or goes to the tray. Actions and status labels are found by object
 * name in m_actions and m_labels, so a name links an item, its command and its rights. Changes of
 * commands or rights end in UpdateActionStates(), which works out afresh what is enabled. Closing
 * goes through closeEvent(), where the flags set by QuitRequest(), TerminateForHandOver() and
 * SessionEnding() choose which steps still run.
 */
#include "unAddrmain.h"

#include "unStartExitDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set as the constructor's last step, so code that finds it non-null sees a fully built window.
TfrmAddrmain *frmAddrmain = nullptr;

namespace {
// Name of the dynamic property that carries an action's work form code; UpdateActionStates() takes
// an action without it as a plain command.
constexpr char kCodeProperty[] = "vudovorWorkFormCode";
}

TfrmAddrmain::TfrmAddrmain(TMainWindowServices *services, QWidget *parent) : QMainWindow(parent)
{
    // Without services from the caller the window makes its own and owns them; m_services is the
    // pointer to use in both cases.
    if (!services) {
        m_ownServices = std::make_unique<TMainWindowServices>();
        services = m_ownServices.get();
    }
    m_services = services;
    setObjectName(QStringLiteral("frmAddrmain"));
    const TMainWindowSettings s = m_services->settings();
    setWindowTitle(s.swName);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_callerArea = new QWidget(central);
    m_callerArea->setObjectName(QStringLiteral("pnCaller"));
    auto *callerLayout = new QHBoxLayout(m_callerArea);
    callerLayout->setContentsMargins(0, 0, 0, 0);
    m_callerArea->setVisible(false); // the telephony link fills and shows it
    m_view = new QWidget(central);
    m_view->setObjectName(QStringLiteral("pnView"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_callerArea);
    // The stretch factor gives the view all the height that the caller area does not need.
    layout->addWidget(m_view, 1);
    setCentralWidget(central);

    // Must exist before the first SetCommand() below, because that calls UpdateActionStates(),
    // which asks the dispatcher about work form codes.
    m_dispatcher = new TWorkFormDispatcher(m_view, this);
    m_dispatcher->setPasswordGate([this] { return m_services->bankbookAllowed(this); });
    // Clears the result counter before another form opens, so that the count of the previous form
    // does not stay in the status line.
    connect(m_dispatcher, &TWorkFormDispatcher::aboutToOpen, this, [this] {
        m_counter.clear();
        RefreshCounterLabels();
    });

    BuildMenus();
    BuildToolbars();
    BuildStatusLine();
    BuildTray();

    SetCommand(QStringLiteral("N1"), [this] { close(); });
    SetCommand(QStringLiteral("sbClose"), [this] { close(); });
    SetCommand(QStringLiteral("sbMini"), [this] { MinimizeToTray(); });
    SetCommand(QStringLiteral("N14"), [this] { ShowAboutSystemInfo(); });
    // The empty command is there to keep the item enabled: UpdateActionStates() disables an item
    // that has neither a work form code nor a command.
    SetCommand(QStringLiteral("muSystem"), [] {});
    AttachMenuDialogs();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { SessionEnding(); });
    UpdateActionStates();
    frmAddrmain = this;
}

TfrmAddrmain::~TfrmAddrmain()
{
    // The services are still needed here. Own services are a member and so outlive this body;
    // those of a caller must outlive the window.
    m_services->closeCtiLogFiles();
    m_services->saveCallHistory();
    // Work forms are children of pnView and go with the window.
    if (frmAddrmain == this) {
        frmAddrmain = nullptr;
    }
}

// ---- work forms ----------------------------------------------------------------

QWidget *TfrmAddrmain::OpenWorkForm(int code)
{
    return m_dispatcher->OpenWorkForm(code);
}

void TfrmAddrmain::run_menu_sms(int code)
{
    // Mode 0 opens the form in the view panel like any other; every other mode opens it as a
    // separate window and does not return until that window is gone.
    if (m_services->settings().smsToolbarMode == 0) {
        OpenWorkForm(code);
        return;
    }
    // The message form as a window of its own, modal; it frees itself on close.
    const auto info = WorkFormInfo(code);
    const TWorkFormFactory factory = WorkFormFactory(code);
    if (!info || !factory.createWindow) {
        return;
    }
    QPointer<QWidget> form = factory.createWindow(this);
    if (!form) {
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The form is created with the main window as parent; the dialog flag makes it a top-level
    // window instead of a panel inside it.
    form->setWindowFlag(Qt::Dialog);
    form->setWindowModality(Qt::ApplicationModal);
    if (info->page && factory.selectPage) {
        factory.selectPage(form, *info->page);
    }
    // The wait ends when the form is destroyed, not when it is hidden. It therefore depends on
    // WA_DeleteOnClose above: without it, closing the form would leave this loop running.
    QEventLoop loop;
    connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
}

void TfrmAddrmain::ShowRecordCount(QAbstractItemModel *model, const QString &title, int count)
{
    m_counter.show(model, title, count);
    RefreshCounterLabels();
}

void TfrmAddrmain::RefreshCounterLabels()
{
    // Both labels must be in m_labels before the first call, as the pointers are used without a
    // test.
    QLabel *title = m_labels.value(QStringLiteral("labTotalcount_title"));
    QLabel *count = m_labels.value(QStringLiteral("labTotalcount"));
    title->setText(m_counter.title());
    title->setCursor(m_counter.handCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    count->setText(m_counter.countText());
}

bool TfrmAddrmain::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no click signal, so a mouse release on the title is caught here as the request
    // to count again. Returning true ends the event's handling.
    if (watched == m_labels.value(QStringLiteral("labTotalcount_title"))
        && event->type() == QEvent::MouseButtonRelease) {
        m_counter.recount();
        RefreshCounterLabels();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- commands and rights ---------------------------------------------------------

void TfrmAddrmain::SetCommand(const QString &name, std::function<void()> command)
{
    // A second command for the same name replaces the first. Names without an action are accepted
    // too and have no effect on the states.
    m_commands.insert(name, std::move(command));
    UpdateActionStates();
}

// An action is enabled when it can run and rights do not forbid it. One with a work form code, say
// 12, can run if the dispatcher reports 12 as available; one without a code needs an entry in
// m_commands.
void TfrmAddrmain::UpdateActionStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QAction *a = it.value();
        if (a->isSeparator() || it.key() == QLatin1String("pnBanner_batang")) {
            continue;
        }
        const QVariant code = a->property(kCodeProperty);
        const bool runnable = code.isValid() ? m_dispatcher->isAvailable(code.toInt()) : m_commands.contains(it.key());
        a->setEnabled(runnable && !m_rightsDisabled.contains(it.key()));
    }
}

// Rights add up over calls: a name that is not mentioned keeps its earlier state. The order
// settles conflicts within one call: a name both enabled and disabled ends disabled, since the
// disabled list is applied later.
void TfrmAddrmain::ApplyMenuRights(const TMenuRights &rights)
{
    for (const QString &name : rights.enabled) {
        m_rightsDisabled.remove(name);
    }
    for (const QString &name : rights.disabled) {
        m_rightsDisabled.insert(name);
    }
    for (const QString &name : rights.hidden) {
        if (QAction *a = m_actions.value(name)) {
            a->setVisible(false);
        }
        // Tool links are not remembered as hidden, so the loop below can show them again. Hiding
        // and later showing "tbLink0" makes it visible, while "tbFax" stays hidden because its
        // name is in m_toolbarHidden.
        if (name.startsWith(QLatin1String("tbLink"))) {
            continue;
        }
        m_toolbarHidden.insert(name);
    }
    for (const QString &name : rights.shown) {
        // Only the tool links come back; a button hidden by rights stays hidden.
        if (QAction *a = m_actions.value(name); a && !m_toolbarHidden.contains(name)) {
            a->setVisible(true);
        }
    }
    UpdateActionStates();
}

void TfrmAddrmain::ApplyToolbarRights()
{
    const TMenuRightsInput in = m_services->menuRights();
    // The leading :: selects the free function that works out the rights; without it the name
    // would mean this member, which takes no arguments.
    ApplyMenuRights(::ApplyToolbarRights(in.share, in.toolLink0, in.toolLink1));
}

void TfrmAddrmain::ShowSmsToolButtons()
{
    const TMainWindowSettings s = m_services->settings();
    // Either setting is enough: gateway mode 2 with fax mode 0 shows both buttons, gateway mode 1
    // with fax mode 0 hides both. A button hidden by rights stays hidden in any case.
    const bool show = s.smsGatewayMode >= 2 || s.smsFaxMode != 0;
    for (const char *name : {"tbSmssurvey", "tbFax"}) {
        if (QAction *a = m_actions.value(QString::fromLatin1(name))) {
            a->setVisible(show && !m_toolbarHidden.contains(QString::fromLatin1(name)));
        }
    }
}

// ---- status line -------------------------------------------------------------------

void TfrmAddrmain::setConnectionMark(const QString &mark)
{
    m_labels.value(QStringLiteral("labDbconnected"))->setText(mark);
}

void TfrmAddrmain::setTelephonyState(const QString &text)
{
    m_labels.value(QStringLiteral("labState"))->setText(text);
}

QString TfrmAddrmain::statusText(const QString &labelName) const
{
    const QLabel *l = m_labels.value(labelName);
    // An unknown label name gives an empty string, unlike the setters above, which need their
    // label to exist.
    return l ? l->text() : QString();
}

void TfrmAddrmain::AttachMenuDialogs()
{
    for (const QString &name : RegisteredMenuDialogs()) {
        // Registered dialogs without a menu item are passed over, so the actions must have been
        // built before this runs.
        if (!m_actions.contains(name)) {
            continue;
        }
        SetCommand(name, [this, name] {
            // The data tools work on the whole table: no work form may hold rows.
            static const QStringList closeFirst = {QStringLiteral("nnFdb2excel"), QStringLiteral("nnDemo2append"),
                                                   QStringLiteral("nnTelFormat")};
            if (closeFirst.contains(name)) {
                CloseOtherWorkForms();
            }
            // Looked up at each click and not captured, so the dialog registered at that moment is
            // the one that opens.
            if (const TMenuDialog dialog = MenuDialog(name)) {
                dialog(this);
            }
            // The quick-launch buttons may have changed the tool links.
            if (name == QLatin1String("N30")) {
                ApplyToolbarRights();
            }
        });
    }
}

void TfrmAddrmain::ShowAboutSystemInfo()
{
    TfrmGet_system_info dialog(this);
    dialog.exec();
}

// ---- closing, tray, remote commands -----------------------------------------------------

bool TfrmAddrmain::AskExitProgram()
{
    TfrmExit_program dialog(this);
    dialog.exec();
    // Choice 1 alone means yes; closeEvent() takes every other result as a wish to stay.
    return dialog.choice() == 1;
}

bool TfrmAddrmain::AskBackupNow(const QString &dateLabel)
{
    TfrmSelectBackup dialog(this);
    dialog.setBackupDate(dateLabel);
    dialog.exec();
    return dialog.choice() == 1;
}

void TfrmAddrmain::closeEvent(QCloseEvent *event)
{
    if (m_sessionEnding || m_terminating) {
        // Session end closed the database already; a hand-over leaves the rest
        // to the start-up routine.
        event->accept();
        return;
    }
    // With m_skipExitQuestion set the question is not even shown, but the steps below still run. A
    // refusal leaves everything running, as nothing has been stopped yet.
    if (!m_skipExitQuestion && !AskExitProgram()) {
        event->ignore();
        return;
    }
    m_services->stopLocalRecording();
    m_services->stopTelephony();
    // The database is released before the automatic backup starts, so the backup does not run
    // beside this window's own connection.
    m_services->disconnectDatabase();
    m_services->runAutoBackupOnClose(this);
    if (m_tray) {
        m_tray->hide();
    }
    event->accept();
}

void TfrmAddrmain::TerminateForHandOver()
{
    // Has to be set before quitting: in Qt 6 quit() first asks the windows to close, and
    // closeEvent() then accepts without the question or the close steps.
    m_terminating = true;
    QuitApplication();
}

void TfrmAddrmain::QuitApplication()
{
    // Posted to the event loop, so the caller's remaining code finishes first, and a request made
    // before the loop has started is not lost.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TfrmAddrmain::QuitRequest()
{
    // Skips the question only: close() still leads through the ordinary steps in closeEvent().
    m_skipExitQuestion = true;
    close();
}

void TfrmAddrmain::SessionEnding()
{
    // A repeated request does nothing, so the database is disconnected once on this path. The flag
    // also makes a following closeEvent() accept without disconnecting again.
    if (m_sessionEnding) {
        return;
    }
    m_sessionEnding = true;
    m_services->disconnectDatabase();
}

bool TfrmAddrmain::ExecuteRemoteCommand(const QString &command)
{
    // Spaces, line ends and letter case do not matter: " quit\n" is taken as QUIT. An unknown
    // command returns false and changes nothing.
    const QString c = command.trimmed().toUpper();
    if (c == QLatin1String("QUIT")) {
        QuitRequest();
        return true;
    }
    if (c == QLatin1String("RESTORE") || c == QLatin1String("SHOW")) {
        RestoreFromTray();
        return true;
    }
    return false;
}

void TfrmAddrmain::MinimizeToTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray the window must stay reachable from the task bar.
        showMinimized();
        return;
    }
    // Set before the window is hidden, so that changeEvent() does not queue this step again for a
    // window already on its way to the tray.
    m_inTray = true;
    m_tray->show();
    hide();
}

void TfrmAddrmain::RestoreFromTray()
{
    // Cleared first, so that the next time the window is minimized changeEvent() sends it to the
    // tray again.
    m_inTray = false;
    if (m_tray) {
        m_tray->hide();
    }
    showNormal();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfrmAddrmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_inTray
        && QSystemTrayIcon::isSystemTrayAvailable()) {
        // Delayed until the state change has been handled, so the window is not hidden in the
        // middle of it. The tray test above matters as well: without a tray MinimizeToTray() would
        // only minimize again.
        QTimer::singleShot(0, this, &TfrmAddrmain::MinimizeToTray);
    }
}

void TfrmAddrmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A show event also comes when the window returns from the tray; the flag limits the start-up
    // steps to the first one. The timer lets the show finish before they begin.
    if (!m_firstShowQueued) {
        m_firstShowQueued = true;
        QTimer::singleShot(0, this, &TfrmAddrmain::RunFirstShow);
    }
}
