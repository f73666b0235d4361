/*
 * Runs a backup plan on a worker thread while a modal window shows how far it has got. Showing the
 * window starts a one-shot timer, the timer starts the worker, and the worker sends its progress
 * and its result back as calls queued to the interface thread. Only workDone marks the run as
 * finished and closes the window; until then a request to close is ignored. The widgets and the
 * two state flags are touched on the interface thread alone, so they need no lock.
 */
#include "unAutoBackupForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QThread>
#include <QTimer>

TfrmAutoBackup::TfrmAutoBackup(TAutoBackupPlan plan, QColor color, TOtherAttachments otherAttachments, QWidget *owner)
    : QDialog(owner)
    , m_plan(std::move(plan))
    , m_others(std::move(otherAttachments))
{
    setObjectName(QStringLiteral("frmAutoBackup"));
    setWindowTitle(QStringLiteral("백업중입니다 .. 잠시만 <<< << <"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);
    // An invalid colour leaves the standard look. The style rule selects by object name, so the
    // border stays off the child labels; the name in the rule has to match the one set above.
    if (color.isValid()) {
        setStyleSheet(QStringLiteral("#frmAutoBackup { background-color: %1; border: 2px solid %2; }")
                          .arg(color.name(), color.darker(130).name()));
        setAttribute(Qt::WA_StyledBackground);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
        setAutoFillBackground(true);
    }
    auto *grid = new QGridLayout(this);
    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("aniCopy"));
    m_animation->setPixmap(style()->standardIcon(QStyle::SP_FileDialogToParent).pixmap(40, 40));
    grid->addWidget(m_animation, 0, 0, 3, 1, Qt::AlignTop);
    auto *title = new QLabel(QStringLiteral("DATABASE를 자동 백업중입니다."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("백업경로 :"), this), 1, 1);
    auto *folder = new QLabel(m_plan.folder, this);
    folder->setObjectName(QStringLiteral("labBackuppath"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(folder, 1, 2);
    m_line = new QLabel(QStringLiteral("[...]"), this);
    m_line->setObjectName(QStringLiteral("labProgress"));
    grid->addWidget(m_line, 2, 1, 1, 2);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("cgProgress"));
    // Thousandths instead of bytes: the bar counts in int, which the size of a database above 2 GB
    // would overflow.
    m_gauge->setRange(0, 1000);
    m_gauge->setValue(0);
    grid->addWidget(m_gauge, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    setMinimumWidth(460);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmAutoBackup::startBackup);
    m_inform = [this](const QString &text) { QMessageBox::warning(this, QStringLiteral("자동 백업"), text); };
}

TfrmAutoBackup::~TfrmAutoBackup() = default;

void TfrmAutoBackup::setStartDelay(int ms)
{
    m_timer->setInterval(ms);
}

QString TfrmAutoBackup::progressLine() const
{
    return m_line->text();
}

void TfrmAutoBackup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window that is shown again must neither restart the delay nor start a second backup.
    if (!m_started && !m_timer->isActive()) {
        m_timer->start();
    }
}

// Escape and a close request from the window system end up here. accept() does not, so workDone
// can still close the window.
void TfrmAutoBackup::reject()
{
    // The window closes only when the work is over.
    if (m_finished) {
        QDialog::reject();
    }
}

void TfrmAutoBackup::startBackup()
{
    if (m_started) {
        return;
    }
    m_started = true;
    setWindowTitle(QStringLiteral("데이타 백업중 (압축)"));
    // Tested and used on the interface thread, where the window is also destroyed, so it cannot
    // vanish between the test and the use.
    QPointer<TfrmAutoBackup> self(this);
    TAutoBackupProgress progress;
    // The worker reports through queued calls; the window may not outlive it,
    // so every call checks that the window is still there.
    progress.newFile = [self](const QString &name) {
        QMetaObject::invokeMethod(qApp, [self, name] {
            if (self) {
                self->m_line->setText(name);
            }
        });
    };
    progress.step = [self](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(qApp, [self, done, total] {
            if (self && total > 0) {
                // Multiplied before dividing: 2,000,000 of 8,000,000 bytes gives 250, while done /
                // total in whole numbers would stay 0 until the end.
                self->m_gauge->setValue(int(done * 1000 / total));
            }
        });
    };
    progress.end = [self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) {
                self->m_line->setText(QStringLiteral("[...]"));
                self->m_gauge->setValue(0);
            }
        });
    };
    // The worker works on its own copies and never reads the window's members.
    const TAutoBackupPlan plan = m_plan;
    const TOtherAttachments others = m_others;
    QThread *worker = QThread::create([self, plan, progress, others] {
        const TAutoBackupResult result = RunAutoBackup(plan, progress, others);
        // Posted to the same receiver as the progress calls, so it is delivered after all of them.
        QMetaObject::invokeMethod(qApp, [self, result] {
            if (self) {
                self->workDone(result);
            }
        });
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The window waits for its worker: nothing it touches may go away first.
    connect(this, &QObject::destroyed, worker, [worker] { worker->wait(); });
    worker->start();
}

void TfrmAutoBackup::workDone(const TAutoBackupResult &result)
{
    m_result = result;
    m_finished = true;
    // Told before accept(), so the window stays open until the default message box is closed.
    if (!result.ok && m_inform) {
        m_inform(result.message);
    }
    accept();
}

TAutoBackupResult ShowAutoBackup(const TAutoBackupPlan &plan, QColor color, const TOtherAttachments &others,
                                 QWidget *owner)
{
    TfrmAutoBackup dialog(plan, color, others, owner);
    dialog.exec();
    // This result() hides the one of QDialog: it answers the backup's outcome, not the dialog
    // code.
    return dialog.result();
}
