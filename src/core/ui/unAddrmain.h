#pragma once
// The main window of Vudovor: menu, the work-form and tool-link toolbars, the
// caller panel area, the view panel pnView that holds one work form at a time,
// the status line (version, result counter, database mark, telephony state),
// the tray icon, the first show and every way the window closes.

#include "unAddrmainServices.h"
#include "unMenuRights.h"
#include "unWorkFormHost.h"
#include "unWorkForms.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSessionManager;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;

class TfrmAddrmain : public QMainWindow {
    Q_OBJECT
public:
    // `services` outlives the window; null runs on the stand-ins.
    explicit TfrmAddrmain(TMainWindowServices *services = nullptr, QWidget *parent = nullptr);
    ~TfrmAddrmain() override;

    // ---- work forms ------------------------------------------------------------
    QWidget *OpenWorkForm(int code);
    void CloseOtherWorkForms(QWidget *keep = nullptr) { m_dispatcher->CloseOtherWorkForms(keep); }
    QWidget *FindFormByClass(const QString &className) const { return m_dispatcher->FindFormByClass(className); }
    TWorkFormDispatcher &dispatcher() { return *m_dispatcher; }
    QWidget *pnView() const { return m_view; }
    // Where the telephony link puts its caller and soft-phone panels.
    QWidget *callerPanelArea() const { return m_callerArea; }

    // The result counter: called by the work forms. count < 0: the model's rows.
    void ShowRecordCount(QAbstractItemModel *model, const QString &title, int count);
    const TRecordCounter &recordCounter() const { return m_counter; }

    // ---- commands and rights ---------------------------------------------------
    // A menu item or button by its object name (nullptr when there is none).
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // Gives the item its command; items without one stay disabled.
    void SetCommand(const QString &name, std::function<void()> command);
    void ApplyMenuRights(const TMenuRights &rights);
    void ApplyToolbarRights();
    void ShowSmsToolButtons();
    // The banner at the right end of the toolbar (hidden without a page).
    void ShowBanner();

    // ---- status line -----------------------------------------------------------
    void setConnectionMark(const QString &mark);
    void setTelephonyState(const QString &text);
    QString statusText(const QString &labelName) const;

    // ---- first show and closing ------------------------------------------------
    // The first show's steps in their order; runs once (the window calls it
    // right after it first shows). Stops after a hand-over (update, backup).
    void RunFirstShow();
    bool firstShowDone() const { return m_firstShowDone; }
    // Set by the hand-overs to companion tools: closing then does not ask.
    void SetSkipExitQuestion(bool skip) { m_skipExitQuestion = skip; }
    bool skipExitQuestion() const { return m_skipExitQuestion; }
    // A hand-over that ends the program without the close steps.
    void TerminateForHandOver();
    bool terminating() const { return m_terminating; }

    // Commands of another start of the program or a companion tool, over the
    // single-instance socket: "QUIT" ends without the question, "RESTORE" brings
    // the window back from the tray.
    bool ExecuteRemoteCommand(const QString &command);
    void RestoreFromTray();
    void QuitRequest();
    // The session is ending (log-off or shut-down): only the database is closed.
    void SessionEnding();

    void MinimizeToTray();
    bool inTray() const { return m_inTray; }

Q_SIGNALS:
    void firstShowFinished();

protected:
    // The exit question (TfrmExit_program): true ends the program.
    virtual bool AskExitProgram();
    // The backup reminder (TfrmSelectBackup): true starts the backup.
    virtual bool AskBackupNow(const QString &dateLabel);
    // Ends the message loop (after a hand-over).
    virtual void QuitApplication();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // unAddrmainMenus.cpp
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusLine();
    void BuildTray();
    QAction *addAction(QMenu *menu, const QString &name, const QString &caption);
    QAction *addWorkFormAction(QMenu *menu, const QString &name, const QString &caption, int code);
    QToolButton *addToolButton(QToolBar *bar, const QString &name, const QString &caption, int icon, int code);

    // unAddrmainFirstShow.cpp
    bool RunBackupReminder();
    void ApplyFirstShowRights();

    void run_menu_sms(int code);
    void UpdateActionStates();
    void RefreshCounterLabels();
    void ShowAboutSystemInfo();
    void AttachMenuDialogs();

    TMainWindowServices *m_services;
    std::unique_ptr<TMainWindowServices> m_ownServices;
    TWorkFormDispatcher *m_dispatcher = nullptr;
    TRecordCounter m_counter;

    QWidget *m_view = nullptr;
    QWidget *m_callerArea = nullptr;
    QToolBar *m_tbBase = nullptr;
    QToolBar *m_tbSystem = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QLabel *> m_labels;
    QProgressBar *m_download = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;

    QHash<QString, std::function<void()>> m_commands;
    QSet<QString> m_rightsDisabled;
    QSet<QString> m_rightsHidden;
    QSet<QString> m_toolbarHidden;

    bool m_skipExitQuestion = false;
    bool m_sessionEnding = false;
    bool m_terminating = false;
    bool m_firstShowDone = false;
    bool m_firstShowQueued = false;
    bool m_inTray = false;
};

// The one main window of the run (null before it is made and after it ends).
extern TfrmAddrmain *frmAddrmain;
