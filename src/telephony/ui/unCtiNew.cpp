/*
 * Builds two small fixed-size prompts and wires their buttons. Each constructor enters the window
 * in its slot on Dm and the destructor takes it out, so the slot follows the life of the window.
 * In the first prompt the number label is also the store: setNumber writes it and the new-record
 * button reads it back. The second copies its settings and callbacks when built; showing it can
 * arm a delayed sound, and its cancel button sends a device command before closing.
 */
#include "unCtiNew.h"

#include "unCustomerListLink.h"
#include "unDm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The row is returned without a parent; the caller must add it to a layout, which then owns it.
// The stretches on both sides keep the two buttons centred.
QHBoxLayout *buttonRow(QPushButton *a, QPushButton *b)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch(1);
    return row;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TfrmCtiNew::TfrmCtiNew(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCtiNew"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("확인"));
    setFixedSize(351, 172);
    if (Dm) {
        Dm->CtiNewForm = this;
    }
    mmledTel = new QLabel(this);
    mmledTel->setObjectName(QStringLiteral("mmledTel"));
    mmledTel->setAlignment(Qt::AlignCenter);
    mmledTel->setMinimumHeight(56);
    mmledTel->setStyleSheet(QStringLiteral("background: #202820; color: white; font-family: monospace; "
                                           "font-size: 22pt; font-weight: bold; border: 2px inset #505850;"));
    auto *msg = new QLabel(QStringLiteral("등록되어 있지 않는 전화 번호 입니다."), this);
    msg->setAlignment(Qt::AlignCenter);
    bcmdNew = button(this, QStringLiteral("bcmdNew"), QStringLiteral("신규등록"));
    bcmdCancel = button(this, QStringLiteral("bcmdCancel"), QStringLiteral("취소"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(mmledTel);
    root->addWidget(msg);
    root->addLayout(buttonRow(bcmdNew, bcmdCancel));
    mmledTel->clear();
    connect(bcmdNew, &QPushButton::clicked, this, &TfrmCtiNew::bcmdNewClick);
    connect(bcmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

TfrmCtiNew::~TfrmCtiNew()
{
    // If another window of this class has taken the slot in the meantime, its entry must survive,
    // so the slot is cleared only while it still points here.
    if (Dm && Dm->CtiNewForm == this) {
        Dm->CtiNewForm = nullptr;
    }
}

void TfrmCtiNew::setNumber(const QString &number)
{
    mmledTel->setText(number);
}

void TfrmCtiNew::bcmdNewClick()
{
    ICustomerListLink *list = CustomerListLink();
    // Both the link and an open list form are needed to create the record; without them the click
    // just closes the prompt.
    if (list && Dm && Dm->ListForm) {
        list->NewCustomerFromCall(mmledTel->text());
    }
    close();
}

TfrmCtiHangup_ring::TfrmCtiHangup_ring(
    const TCtiPopupSettings &settings, TSendCommand send, TPlaySound play, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint)
    , m_settings(settings)
    , m_send(std::move(send))
    , m_play(std::move(play))
{
    setObjectName(QStringLiteral("frmCtiHangup_ring"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("확인"));
    setFixedSize(408, 191);
    if (Dm) {
        Dm->RingForm = this;
    }
    auto *picture = new QLabel(QStringLiteral("☎"), this);
    picture->setObjectName(QStringLiteral("imgAni"));
    picture->setStyleSheet(QStringLiteral("font-size: 40pt; color: #3678e4;"));
    auto *line1 = new QLabel(QStringLiteral("수화기를 들고"), this);
    auto *line2 = new QLabel(QStringLiteral("통화 준비를  해 주세요 !"), this);
    for (QLabel *l : { line1, line2 }) {
        l->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold;"));
    }
    auto *text = new QVBoxLayout;
    text->addStretch(1);
    text->addWidget(line1);
    text->addWidget(line2);
    text->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(picture);
    middle->addSpacing(16);
    middle->addLayout(text, 1);
    bcmdOk = button(this, QStringLiteral("bcmdOk"), QStringLiteral("확인"));
    bcmdCancel = button(this, QStringLiteral("bcmdCancel"), QStringLiteral("취소"));
    // Enter cancels unless another button has the focus.
    bcmdCancel->setDefault(true);
    auto *root = new QVBoxLayout(this);
    root->addLayout(middle, 1);
    root->addLayout(buttonRow(bcmdOk, bcmdCancel));

    m_timSound.setSingleShot(true);
    m_timSound.setInterval(800);
    connect(&m_timSound, &QTimer::timeout, this, &TfrmCtiHangup_ring::timSoundTimer);
    connect(bcmdOk, &QPushButton::clicked, this, &QWidget::close);
    connect(bcmdCancel, &QPushButton::clicked, this, &TfrmCtiHangup_ring::bcmdCancelClick);
}

TfrmCtiHangup_ring::~TfrmCtiHangup_ring()
{
    if (Dm && Dm->RingForm == this) {
        Dm->RingForm = nullptr;
    }
}

void TfrmCtiHangup_ring::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the value 1 turns the sound on. It plays 800 ms after the window is shown, and showing
    // it again within that time restarts the wait.
    if (m_settings.cti_connect_sound == 1) {
        m_timSound.start();
    }
}

void TfrmCtiHangup_ring::timSoundTimer()
{
    // The timer is single-shot, so this matters for a direct call: it drops a pending tick that
    // would play the sound a second time.
    m_timSound.stop();
    if (m_play) {
        m_play(m_settings.cti_connect_sound2_file);
    }
}

void TfrmCtiHangup_ring::bcmdCancelClick()
{
    // The two device offsets decide whether there is a command at all; an empty result sends
    // nothing. The OK button goes straight to close() and sends nothing either.
    const auto command = RingCancelCommand(m_settings.device_offset, m_settings.device_offset_out);
    if (command && m_send) {
        m_send(*command);
    }
    close();
}
