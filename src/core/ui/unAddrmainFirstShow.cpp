// The main window's first show, step by step.
#include "unAddrmain.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QToolBar>

// Runs the start sequence once per window. It ends early when the updater or the backup tool takes
// over; firstShowFinished is then not emitted, so listeners cannot count on it.
void TfrmAddrmain::RunFirstShow()
{
    if (m_firstShowDone) {
        return;
    }
    // Set before the steps, so a second call that arrives while one of them is still running
    // returns at once.
    m_firstShowDone = true;

    // Settings first: every later step reads them.
    m_services->loadSettings();
    const TMainWindowSettings s = m_services->settings();
    if (!s.gridFontName.isEmpty()) {
        QFont f = font();
        f.setFamily(s.gridFontName);
        setFont(f);
    }
    m_services->applyRecorderVolume();
    m_tbSystem->setVisible(s.showSystemToolbar);
    if (QAction *mu = action(QStringLiteral("muSystem"))) {
        mu->setChecked(s.showSystemToolbar);
    }
    ShowSmsToolButtons();
    // The version text carries a "Ver:" prefix.
    m_labels.value(QStringLiteral("labVersion"))->setText(QLatin1Char(' ') + s.versionText.mid(4));

    if (s.clientserverMode != 2) {
        m_services->runTelReformatIfWaiting(this);
    }
    if (m_services->checkForUpdate(this)) {
        // The updater took over: nothing more of the start may run.
        TerminateForHandOver();
        return;
    }
    m_services->storeUpgradeCheckDate(QDate::currentDate());

    // Rights go first, so the menu is already restricted when the first work form opens.
    ApplyFirstShowRights();
    OpenWorkForm(workform::kList);

    if (QAction *mini = action(QStringLiteral("sbMini"))) {
        mini->setVisible(!s.portable);
    }
    setWindowTitle(s.swName);
    m_services->showReadmePage();
    m_services->closeSplash();

    if (RunBackupReminder()) {
        return;
    }
    m_services->startTelephony(this);
    if (s.firstArgument.toUpper().contains(QLatin1String("CLEAR_ERROR_RECORD"))) {
        m_services->showClearErrorRecord(this);
    }
    m_services->queuePendingPayloads();
    m_services->showAutoSendResult(this);

    ShowBanner();
    Q_EMIT firstShowFinished();
}

void TfrmAddrmain::ShowBanner()
{
    // An address of 6 characters or fewer means none.
    QAction *banner = action(QStringLiteral("pnBanner_batang"));
    if (!banner) {
        return;
    }
    const QString page = m_services->settings().bannerPage;
    const bool show = page.size() > 6;
    // The toolbar action and the label inside it share one name; the action controls visibility,
    // the label holds the text.
    if (auto *label = findChild<QLabel *>(QStringLiteral("pnBanner_batang")); label && show) {
        // Escaping keeps a quote or ampersand in the address from ending the attribute early.
        label->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
        label->setOpenExternalLinks(true);
    }
    banner->setVisible(show);
}

void TfrmAddrmain::ApplyFirstShowRights()
{
    ApplyMenuRights(MenuRightsFor(m_services->menuRights()));
}

// Returns true only when the backup tool has started and the program is closing; not due, declined
// and failed to start all give false, and the start goes on. The date is stored before the tool is
// launched, so a failed launch also counts as today's reminder.
bool TfrmAddrmain::RunBackupReminder()
{
    const QDate today = QDate::currentDate();
    const TBackupReminderInput in = m_services->backupReminder(today);
    if (!BackupReminderDue(in)) {
        return false;
    }
    const bool start = AskBackupNow(BackupDateLabel(in.newestArchive));
    // Either answer counts as today's reminder.
    m_services->storeBackupReminderDate(today);
    if (!start) {
        return false;
    }
    if (!m_services->startBackupTool(this)) {
        return false;
    }
    TerminateForHandOver();
    return true;
}
