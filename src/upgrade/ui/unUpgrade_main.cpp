/*
 * Builds the upgrade window and runs one TUpgradeEngine attempt at a time on a worker thread.
 * Start creates the thread, the engine's signals bring status, progress and the new version back
 * to the widgets, and OnFinished joins the thread before it shows the completion page or the
 * failure. That page counts down and closes the window. m_thread marks an attempt whose thread has
 * not been cleaned up, and m_installing blocks closing while files are placed. Cancel, closing and
 * destruction all stop the engine through cancel(), and the last two also wait for the thread.
 */
#include "unUpgrade_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *AddLabel(QLayout *layout, const QString &text, const QString &name = {})
{
    // Created without a parent; the widget that owns the layout takes the label over, so nobody
    // deletes it by hand.
    auto *label = new QLabel(text);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    layout->addWidget(label);
    return label;
}

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

TfrmUpgrade_main::TfrmUpgrade_main(TUpgradeConfig config, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_config(std::move(config))
{
    setObjectName(QStringLiteral("frmUpgrade_main"));
    setWindowTitle(Text(u"S/W 업그레이드"));
    setFixedSize(499, 340);
    setAutoFillBackground(true);
    m_tell = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *root = new QVBoxLayout(frame);
    m_pages = new QStackedWidget;
    root->addWidget(m_pages, 1);

    // The information panel.
    auto *pnUpgrade = new QWidget;
    pnUpgrade->setObjectName(QStringLiteral("pnUpgrade"));
    auto *info = new QVBoxLayout(pnUpgrade);
    QLabel *heading = AddLabel(info, QStringLiteral("Upgrade Info"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    AddLabel(info, Text(u"업데이트 유틸리티는 항상 최신 버젼의 프로그램을 사용"));
    AddLabel(info, Text(u"하기 위한  자동 업데이트 프로그램입니다."));
    AddLabel(info, Text(u"시작 버튼을 클릭하시면 Upgrade가 시작됩니다."));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(u"현재버젼 :")), 0, 0);
    m_labVersion = new QLabel;
    m_labVersion->setObjectName(QStringLiteral("labVersion"));
    grid->addWidget(m_labVersion, 0, 1);
    grid->addWidget(new QLabel(Text(u"상   태")), 1, 0);
    m_sbState = new QLabel;
    m_sbState->setObjectName(QStringLiteral("sbState"));
    m_sbState->setFrameShape(QFrame::StyledPanel);
    m_sbState->setWordWrap(true);
    grid->addWidget(m_sbState, 1, 1);
    grid->addWidget(new QLabel(Text(u"진   행")), 2, 0);
    m_pbIng = new QProgressBar;
    m_pbIng->setObjectName(QStringLiteral("pbIng"));
    grid->addWidget(m_pbIng, 2, 1);
    grid->setColumnStretch(1, 1);
    info->addLayout(grid);
    // A running update shows a moving bar in place of the copy animation.
    m_anCopy = new QProgressBar;
    m_anCopy->setObjectName(QStringLiteral("anCopy"));
    m_anCopy->setRange(0, 0);
    m_anCopy->setTextVisible(false);
    m_anCopy->hide();
    info->addWidget(m_anCopy);
    m_pnFile = new QFrame;
    m_pnFile->setObjectName(QStringLiteral("pnFile"));
    auto *file = new QGridLayout(m_pnFile);
    file->addWidget(new QLabel(QStringLiteral("New Version: ")), 0, 0);
    m_labNewversion = new QLabel;
    m_labNewversion->setObjectName(QStringLiteral("labNewversion"));
    file->addWidget(m_labNewversion, 0, 1);
    file->addWidget(new QLabel(QStringLiteral("Down  File:")), 1, 0);
    m_labPath = new QLabel;
    m_labPath->setObjectName(QStringLiteral("labPath"));
    file->addWidget(m_labPath, 1, 1);
    file->setColumnStretch(1, 1);
    m_pnFile->hide();
    info->addWidget(m_pnFile);
    info->addStretch(1);
    // The order of the two addWidget calls on m_pages matters: this page gets index 0 and the
    // completion page index 1, the numbers completed() and OnFinished use.
    m_pages->addWidget(pnUpgrade);

    // The completion panel behind it.
    auto *done = new QWidget;
    done->setObjectName(QStringLiteral("pnDone"));
    auto *doneLayout = new QVBoxLayout(done);
    doneLayout->addStretch(1);
    AddLabel(doneLayout, Text(u"프로그램의 업그래이드를 완료 했습니다."))->setFont(big);
    AddLabel(doneLayout, Text(u"종료후 프로그램 다시 실행해 주세요"));
    auto *countRow = new QHBoxLayout;
    m_labCount = new QLabel(QStringLiteral("9"));
    m_labCount->setObjectName(QStringLiteral("labCount"));
    m_labCount->setFont(big);
    countRow->addWidget(m_labCount);
    countRow->addWidget(new QLabel(Text(u"초 후에 자동 종료 됩니다.")));
    countRow->addStretch(1);
    doneLayout->addLayout(countRow);
    AddLabel(doneLayout, Text(u"잠시만 기다려 주세요!."));
    doneLayout->addStretch(1);
    m_pages->addWidget(done);

    m_pnCommand = new QWidget;
    m_pnCommand->setObjectName(QStringLiteral("pnCommand"));
    auto *commands = new QHBoxLayout(m_pnCommand);
    commands->addStretch(1);
    m_bcmdStart = new QPushButton(Text(u"시작"));
    m_bcmdStart->setObjectName(QStringLiteral("bcmdStart"));
    m_bcmdCancel = new QPushButton(Text(u"취소"));
    m_bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    commands->addWidget(m_bcmdStart);
    commands->addWidget(m_bcmdCancel);
    // The button row lies outside the stacked pages, so switching to the completion page does not
    // remove it; OnFinished hides it separately.
    root->addWidget(m_pnCommand);
    connect(m_bcmdStart, &QPushButton::clicked, this, &TfrmUpgrade_main::bcmdStartClick);
    connect(m_bcmdCancel, &QPushButton::clicked, this, &TfrmUpgrade_main::bcmdCancelClick);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmUpgrade_main::Timer1Timer);

    m_engine = std::make_unique<TUpgradeEngine>(m_config);
    connect(m_engine.get(), &TUpgradeEngine::status, m_sbState, &QLabel::setText);
    // Run() emits from the worker thread. Naming this window as the context makes the lambda run
    // in the window's thread, where widgets may be touched.
    connect(m_engine.get(), &TUpgradeEngine::progress, this, [this](qint64 done, qint64 total) {
        // The gauge counts kilobytes, so large archives fit its range; an
        // empty range would make it a busy bar.
        m_pbIng->setRange(0, int(qMax<qint64>(total / 1024, 1)));
        // An archive of 5,000,000 bytes gives a range of 0 to 4882, and 2,500,000 bytes received
        // put the bar at 2441. A total below 1024 divides to 0 and is raised to 1.
        m_pbIng->setValue(int(done / 1024));
    });
    connect(m_engine.get(), &TUpgradeEngine::newVersion, this, [this](const QString &version, const QString &path) {
        m_labNewversion->setText(version);
        m_labPath->setText(path);
    });
    connect(m_engine.get(), &TUpgradeEngine::downloaded, this, [this] {
        m_bcmdStart->setEnabled(false);
        m_bcmdCancel->setEnabled(false);
    });
    connect(m_engine.get(), &TUpgradeEngine::installing, this, [this] {
        // From here until OnFinished clears the flag, closeEvent refuses to close the window.
        m_installing = true;
        m_pnFile->hide();
        m_anCopy->show();
    });
    // Queued, so OnFinished runs from the window's event loop and never inside the engine's emit.
    // It waits for the worker thread, which the worker could not do for itself.
    connect(m_engine.get(), &TUpgradeEngine::finished, this, &TfrmUpgrade_main::OnFinished, Qt::QueuedConnection);

    // FormShow.
    m_pbIng->setRange(0, 1);
    m_pbIng->setValue(0);
    m_labVersion->setText(m_config.installedVersion);
    m_labPath->setText(QStringLiteral("Temp"));
    m_sbState->setText(QStringLiteral("[...]"));
    PlaceOnScreen();
}

TfrmUpgrade_main::~TfrmUpgrade_main()
{
    if (m_thread) {
        // The worker uses m_engine through a plain pointer, so it must have ended before the
        // members are destroyed. Cancelling first keeps the wait short.
        m_engine->cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void TfrmUpgrade_main::PlaceOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Centred across, but above the middle in height: in an area 1040 high, the 340 high window
    // starts at 520 - 226 = 294, where exact centring would give 350.
    move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 2 - height() * 2 / 3);
}

bool TfrmUpgrade_main::completed() const
{
    return m_pages->currentIndex() == 1;
}

QString TfrmUpgrade_main::labelText(const QString &name) const
{
    const auto *label = findChild<QLabel *>(name);
    // An unknown name gives an empty string, the same as a label without text.
    return label ? label->text() : QString();
}

void TfrmUpgrade_main::bcmdStartClick()
{
    m_pnFile->show();
    if (busy()) {
        m_tell(Text(u"이미 작업중입니다. 잠시만 기다려 주세요"));
        return;
    }
    // The lambda captures the engine, not the window, so the worker never touches a widget
    // directly. A thread from QThread::create does not delete itself; OnFinished or the destructor
    // does that.
    TUpgradeEngine *engine = m_engine.get();
    m_thread = QThread::create([engine] { engine->Run(); });
    m_thread->start();
}

void TfrmUpgrade_main::bcmdCancelClick()
{
    if (busy()) {
        // The transfer ends; the window stays for another attempt.
        m_engine->cancel();
        return;
    }
    close();
}

void TfrmUpgrade_main::OnFinished(const TUpgradeOutcome &outcome)
{
    if (m_thread) {
        // The finished signal can arrive while Run() is still returning, and deleting a running
        // QThread aborts the program, so the thread is joined first. The null pointer then tells
        // the destructor and closeEvent that nothing is left to stop.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_installing = false;
    m_anCopy->hide();
    m_pbIng->setValue(0);
    if (outcome.end == TUpgradeEnd::Done) {
        m_pnCommand->hide();
        m_pages->setCurrentIndex(1);
        m_timer->start();
    } else {
        // A failed attempt leaves a way out of this borderless window.
        m_bcmdCancel->setEnabled(true);
        if (!outcome.message.isEmpty()) {
            m_sbState->setText(outcome.message);
            // A cancelled attempt shows its message in the status label only, since the user asked
            // for it; other failures are also told through m_tell.
            if (outcome.end != TUpgradeEnd::Cancelled) {
                m_tell(outcome.message);
            }
        }
    }
    // Emitted last, so receivers find the thread gone and the page already switched.
    Q_EMIT attemptEnded(outcome);
}

void TfrmUpgrade_main::Timer1Timer()
{
    // The label itself holds the count. From "9" the ninth tick shows 0 and the tenth gives -1 and
    // closes, about ten seconds after the timer started.
    const int next = m_labCount->text().toInt() - 1;
    if (next < 0) {
        QApplication::beep();
        m_timer->stop();
        close();
        return;
    }
    m_labCount->setText(QString::number(next));
}

void TfrmUpgrade_main::closeEvent(QCloseEvent *event)
{
    // Files are being placed or the update's script runs: that must finish.
    if (m_installing) {
        event->ignore();
        return;
    }
    if (m_thread) {
        m_engine->cancel();
        // The wait blocks the window until the worker has stopped. m_thread stays set, so the
        // destructor still deletes the thread; its second wait returns at once.
        m_thread->wait();
    }
    event->accept();
}
