/*
 * Shows a ringing call in a small window that places itself, waits and then slides away. The
 * constructor gets the starting place from CallMiniStart by the number of windows already visible.
 * Showing the window starts the timer, and on each tick CallMiniTick works on m_place, which the
 * window follows. When the tick reports the end, the window closes, and closing deletes it, so
 * holders of a pointer need a guarded one.
 */
#include "unCtiCallmini.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QLabel *label(QWidget *parent, const QString &name, const QString &style = {})
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // An empty style leaves the label with the look it inherits.
    l->setStyleSheet(style);
    return l;
}

QRect primaryWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen a fixed area of 1024 by 768 stands in, so the placing still has a size to
    // work with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

int TfrmCtiCallmini::openCount()
{
    // Counts over the whole application, and only visible windows. A window under construction is
    // not yet visible, so the constructor adds one for itself: with two on the screen it asks for
    // place 3.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmCtiCallmini *>(w) && w->isVisible()) {
            ++n;
        }
    }
    return n;
}

// The window has no parent and stands on its own. Qt::Widget is zero, so without stay-on-top that
// branch adds no flag.
TfrmCtiCallmini::TfrmCtiCallmini(const TCtiPopupSettings &settings, const QRect &workArea)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | (settings.stayOnTop() ? Qt::WindowStaysOnTopHint : Qt::Widget))
    , m_workArea(workArea.isEmpty() ? primaryWorkArea() : workArea)
{
    setObjectName(QStringLiteral("frmCtiCallmini"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the keyboard focus where the user is typing when a call comes in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The same size goes to CallMiniStart, so the place computed there fits the real window.
    setFixedSize(kCallMiniSize);
    // A subclass of QWidget does not paint its style sheet background and border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#frmCtiCallmini { background: white; border: 1px solid #3678e4; }"));

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnTitle"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#pnTitle { background: #3678e4; }"));
    auto *phone = label(strip, QStringLiteral("imgPhone"), QStringLiteral("color: white; font-size: 12pt;"));
    phone->setText(QStringLiteral("☎"));
    labTel = label(strip, QStringLiteral("labTel"), QStringLiteral("color: white; font-weight: bold;"));
    sbClose = new QToolButton(strip);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    sbClose->setText(QStringLiteral("×"));
    sbClose->setAutoRaise(true);
    sbClose->setStyleSheet(QStringLiteral("color: white;"));
    auto *top = new QHBoxLayout(strip);
    top->setContentsMargins(6, 2, 2, 2);
    top->addWidget(phone);
    // The number takes the spare width, which keeps the close button at the right edge.
    top->addWidget(labTel, 1);
    top->addWidget(sbClose);

    labName = label(this, QStringLiteral("labName"), QStringLiteral("font-weight: bold;"));
    labOffice = label(this, QStringLiteral("labOffice"));
    labConcern1 = label(this, QStringLiteral("labConcern1"));
    labConcern2 = label(this, QStringLiteral("labConcern2"));
    labChannel = label(this, QStringLiteral("labChannel"),
        QStringLiteral("background: #b5551c; color: white; border-radius: 9px; font-weight: bold;"));
    // A square of 18 pixels with a corner radius of 9 comes out as a circle.
    labChannel->setFixedSize(18, 18);
    labChannel->setAlignment(Qt::AlignCenter);
    auto *note = label(this, QStringLiteral("labNote"), QStringLiteral("color: gray;"));
    note->setText(QStringLiteral("전화가 왔습니다"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 4, 8, 0);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("발신자"), this), 0, 0);
    grid->addWidget(labName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("회  사"), this), 1, 0);
    grid->addWidget(labOffice, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("관  계"), this), 2, 0);
    auto *concerns = new QHBoxLayout;
    concerns->setSpacing(8);
    concerns->addWidget(labConcern1);
    concerns->addWidget(labConcern2, 1);
    grid->addLayout(concerns, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 6, 4);
    bottom->addWidget(labChannel);
    bottom->addStretch(1);
    bottom->addWidget(note);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    root->addWidget(strip);
    root->addLayout(grid, 1);
    root->addLayout(bottom);

    // The shown ones and this one (a closed window may wait for its deletion).
    m_place = CallMiniStart(m_workArea, kCallMiniSize, openCount() + 1);
    move(m_place.left, m_place.top);

    // Only the interval is set here; the timer starts in showEvent, so a window not yet shown does
    // not use up its standing time.
    m_timTime.setInterval(kCallMiniTickMs);
    connect(&m_timTime, &QTimer::timeout, this, &TfrmCtiCallmini::timTimeTimer);
    connect(sbClose, &QToolButton::clicked, this, &QWidget::close);
}

void TfrmCtiCallmini::fill(const TCallRecord &call)
{
    // The channel is a fixed "1"; nothing in the record affects it.
    labChannel->setText(QStringLiteral("1"));
    labTel->setText(call.TELNO);
    labName->setText(call.NAME);
    labOffice->setText(call.OFFICE);
    labConcern1->setText(call.CONCERN1);
    labConcern2->setText(call.CONCERN2);
}

void TfrmCtiCallmini::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timTime.start();
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // A window that is to stay on top is also brought in front of the others when it appears.
        raise();
    }
}

void TfrmCtiCallmini::timTimeTimer()
{
    if (!CallMiniTick(m_place, m_workArea)) {
        // Closing deletes the window only later, from the event loop, so the timer is stopped
        // first to keep another tick from arriving in between.
        m_timTime.stop();
        close();
        return;
    }
    // Only the top edge is compared, so while the window stands still a tick causes no move.
    if (y() != m_place.top) {
        move(m_place.left, m_place.top);
    }
}
