/*
 * A frameless modal dial pad that collects a number and a line and passes them to the dispatcher.
 * Typing, the offered numbers and the keypad all end up in the text of cbTel, which DialFromPad
 * reads, and the outcome decides whether the pad closes. From construction to destruction the pad
 * is registered in Dm->HangupForm, if Dm exists. With no title bar, its picture serves as the drag
 * handle through the event filter.
 */
#include "unCtiHangup.h"

#include "unDm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// The pad's picture: a handset on a dark plate, drawn, so no file is needed.
QPixmap phonePicture()
{
    // A pixmap needs a running GUI application. The handset spans x from 8 to 28, so the caption
    // starting at 36 stays clear of it; at 7 from the top and 20 high, it is centred in the 34
    // pixels.
    QPixmap pm(220, 34);
    pm.fill(QColor(38, 48, 64));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 200, 120));
    p.drawRoundedRect(QRectF(8, 7, 20, 20), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(36, 0, 180, 34), Qt::AlignVCenter, QStringLiteral("전화걸기"));
    return pm;
}

} // namespace

TfrmCtiHangup::TfrmCtiHangup(TDialPadEnv env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmCtiHangup"));
    setWindowTitle(QStringLiteral("전화걸기"));
    setModal(true);
    if (Dm) {
        Dm->HangupForm = this;
    }
    imgPhone = new QLabel(this);
    imgPhone->setObjectName(QStringLiteral("imgPhone"));
    imgPhone->setPixmap(phonePicture());
    imgPhone->setCursor(Qt::OpenHandCursor);
    // Sends the picture's mouse events through eventFilter, without which the pad could not be
    // dragged.
    imgPhone->installEventFilter(this);
    cbTel = new QComboBox(this);
    cbTel->setObjectName(QStringLiteral("cbTel"));
    cbTel->setEditable(true);
    // The line edit exists only once the box is editable, so setEditable has to come first.
    cbTel->lineEdit()->setMaxLength(kDialPadMaxLength);
    QFont big = cbTel->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    cbTel->setFont(big);
    auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    labName = label(QStringLiteral("labName"));
    labOffice = label(QStringLiteral("labOffice"));
    labState = label(QStringLiteral("labState"));
    labState->setStyleSheet(QStringLiteral("color: #1e5aa8;"));
    labAddroid = label(QStringLiteral("labAddroid"));
    // Never shown to the user; the label merely holds the customer key that setCustomer stores.
    labAddroid->hide();
    auto button = [this](const QString &name, const QString &caption, const QString &hint = {}) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        // Push buttons in a dialog are auto-default otherwise, and Enter in the number field would
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    auto *keys = new QGridLayout;
    keys->setSpacing(3);
    // The order gives the layout, three keys to a row: "*" has index 9 and lands in row 3, column
    // 0, with "0" and "#" beside it.
    const QString captions = QStringLiteral("123456789*0#");
    for (int i = 0; i < captions.size(); ++i) {
        const QChar c = captions.at(i);
        const QString name = c == QLatin1Char('*') ? QStringLiteral("sbStar")
            : c == QLatin1Char('#')               ? QStringLiteral("sbSharp")
                                                  : QStringLiteral("sbNum%1").arg(c);
        QPushButton *b = button(name, QString(c));
        b->setMinimumHeight(30);
        // The character is captured by value, so each key keeps its own.
        connect(b, &QPushButton::clicked, this, [this, c] { keypad(c); });
        keys->addWidget(b, i / 3, i % 3);
    }
    sbTel = button(QStringLiteral("sbTel"), QStringLiteral("걸기"), QStringLiteral("전화 걸기"));
    sbTel->setStyleSheet(QStringLiteral("font-weight: bold; color: #0a6e0a;"));
    sbChange = button(QStringLiteral("sbChange"), QStringLiteral("전환"), QStringLiteral("내선전환"));
    sbCancel = button(QStringLiteral("sbCancel"), QStringLiteral("끊기"));
    sbClose = button(QStringLiteral("sbClose"), QStringLiteral("닫기"));
    sbClear = button(QStringLiteral("sbClear"), QStringLiteral("←"), QStringLiteral("전화번호\r\n지우기\r\n(수신자정보 삭제)"));
    connect(sbTel, &QPushButton::clicked, this, &TfrmCtiHangup::DialFromPad);
    // Transfer runs the same slot as dialling; the pad passes on nothing that tells the two apart.
    connect(sbChange, &QPushButton::clicked, this, &TfrmCtiHangup::DialFromPad);
    connect(sbCancel, &QPushButton::clicked, this, &TfrmCtiHangup::sbCancelClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbClear, &QPushButton::clicked, this, [this] { cbTel->setEditText({}); });

    auto *lines = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        rbTel[i] = new QRadioButton(this);
        rbTel[i]->setObjectName(QStringLiteral("rbTel%1").arg(i));
        rbTel[i]->setText(i == 0 ? QStringLiteral("(본인)") : m_env.lines[i].ext1Title.trimmed());
        connect(rbTel[i], &QRadioButton::clicked, this, [this, i] { m_line = i; });
        lines->addWidget(rbTel[i], i / 3, i % 3);
    }
    // Checking by code does not emit clicked, so m_line is not set here; its initial 0 already
    // matches this button.
    rbTel[0]->setChecked(true);
    const bool lg = m_env.kind == 1 || m_env.kind == 2;
    for (QRadioButton *r : rbTel) {
        // For other kinds the buttons exist but stay hidden, and m_line remains 0.
        r->setVisible(lg);
    }

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(cbTel, 1);
    numberRow->addWidget(sbClear);
    auto *actions = new QHBoxLayout;
    actions->addWidget(sbTel);
    actions->addWidget(sbChange);
    actions->addWidget(sbCancel);
    actions->addWidget(sbClose);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addWidget(imgPhone);
    root->addLayout(numberRow);
    root->addWidget(labName);
    root->addWidget(labOffice);
    root->addWidget(labState);
    root->addLayout(keys);
    root->addLayout(lines);
    root->addLayout(actions);
    setStyleSheet(QStringLiteral("#frmCtiHangup { background: #eef2f7; border: 1px solid #38485a; }"));
    // The height is 365 with the line buttons and 330 without them, since hidden widgets take no
    // room in the layout.
    setFixedSize(240, lg ? 305 + 60 : 270 + 60);
    if (parent) {
        // Needs the final size, so it follows setFixedSize. With the owner's centre at 500, 400
        // and a pad of 240 by 365, whose own centre is 119, 182, the pad goes to 381, 218.
        move(parent->window()->geometry().center() - rect().center());
    }
}

TfrmCtiHangup::~TfrmCtiHangup()
{
    // The comparison keeps a pad from wiping out the registration of another one that has taken
    // its place.
    if (Dm && Dm->HangupForm == this) {
        Dm->HangupForm = nullptr;
    }
}

void TfrmCtiHangup::setNumbers(const QStringList &numbers, int selected)
{
    cbTel->clear();
    cbTel->addItems(numbers);
    // An empty list is skipped because clamp needs an upper bound not below the lower one.
    // Otherwise an index out of range is pulled in: with three numbers, 7 selects the last and -1
    // the first.
    if (!numbers.isEmpty()) {
        cbTel->setCurrentIndex(std::clamp(selected, 0, int(numbers.size()) - 1));
    }
}

void TfrmCtiHangup::setCustomer(const QString &oid, const QString &name, const QString &office)
{
    labAddroid->setText(oid);
    labName->setText(name);
    labOffice->setText(office);
}

void TfrmCtiHangup::ShowDialPadState(const QString &text)
{
    labState->setText(text);
}

void TfrmCtiHangup::keypad(QChar c)
{
    const QString text = cbTel->currentText();
    if (text.size() >= kDialPadMaxLength) {
        return;
    }
    // The key is added at the end of the text, wherever the cursor stands.
    cbTel->setEditText(text + c);
}

void TfrmCtiHangup::DialFromPad()
{
    // Without a dispatcher nothing can be dialled, so the pad closes as if cancelled.
    if (!m_env.dispatcher) {
        reject();
        return;
    }
    const TDialResult r = m_env.dispatcher->DialFromPad(cbTel->currentText(), m_record, m_line, &m_env.lines);
    // The message goes through the callback of the environment; when none is set, the text is
    // dropped and only the status remains visible.
    if (!r.message.isEmpty() && m_env.message) {
        m_env.message(r.message);
    }
    if (!r.status.isEmpty()) {
        labState->setText(r.status);
    }
    // A refusal leaves the pad open so that the number can be changed and tried again; any other
    // outcome closes it as accepted.
    if (r.outcome != TDialOutcome::Refused) {
        accept();
    }
}

void TfrmCtiHangup::sbCancelClick()
{
    // Hanging up is passed on only for these kinds and with an adapter present. The pad itself
    // stays open.
    if ((m_env.kind == 1 || m_env.kind == 2 || m_env.kind == 13) && m_env.adapter) {
        m_env.adapter->HangUp();
    }
}

bool TfrmCtiHangup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != imgPhone) {
        return QDialog::eventFilter(watched, event);
    }
    // The cast is done before the type is known, so the pointer may be used only in the mouse
    // cases below.
    auto *me = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = me->button() == Qt::LeftButton;
        // Global coordinates are needed because the pad moves under the pointer, which would shift
        // local ones with every step.
        m_dragFrom = me->globalPosition().toPoint();
        imgPhone->setCursor(Qt::ClosedHandCursor);
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!m_dragging) {
            return false;
        }
        const QPoint now = me->globalPosition().toPoint();
        // The pad moves by the distance since the last event: from 100, 100 with the pointer going
        // from 500, 300 to 510, 295 it goes to 110, 95.
        QPoint to = pos() + (now - m_dragFrom);
        const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
        // The pad never leaves the work area entirely.
        if (to.x() <= 5 - imgPhone->width() || to.x() >= work.width() - 5) {
            // Each axis is held back on its own, so a pad stopped sideways can still move up and
            // down.
            to.setX(x());
        }
        if (to.y() <= 5 || to.y() >= work.height() - 5) {
            to.setY(y());
        }
        move(to);
        // Taking the new origin on every event keeps the next distance from counting this one
        // again.
        m_dragFrom = now;
        // The release has already made its last step above; only then does the drag end.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            imgPhone->setCursor(Qt::OpenHandCursor);
        }
        return true;
    }
    default:
        return false;
    }
}
