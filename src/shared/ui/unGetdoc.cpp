/*
 * Asks for one line of text in a modal dialog and records in m_ok whether it was confirmed. An
 * event filter on the edit turns Enter into a focus move, so typing Enter there does not confirm
 * at once. The tab order set in the constructor decides where that move lands: on the OK button.
 */
#include "unGetdoc.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxDocLength = 80;
} // namespace

TfrmGetdoc::TfrmGetdoc(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("내용을 입력해 주세요!"));
    auto *layout = new QVBoxLayout(this);

    labHelp = new QLabel(this);
    labHelp->setObjectName(QStringLiteral("labHelp"));
    labHelp->setTextFormat(Qt::PlainText);
    layout->addWidget(labHelp);

    edDoc = new QLineEdit(this);
    edDoc->setObjectName(QStringLiteral("edDoc"));
    edDoc->setMaxLength(kMaxDocLength);
    edDoc->setMinimumWidth(320);
    edDoc->installEventFilter(this);
    layout->addWidget(edDoc);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bcmdOk = new QPushButton(QStringLiteral("확인"), this);
    bcmdOk->setObjectName(QStringLiteral("bcmdOk"));
    bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    buttons->addWidget(bcmdOk);
    buttons->addWidget(bcmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(bcmdOk, &QPushButton::clicked, this, [this] {
        m_ok = 1;
        accept();
    });
    connect(bcmdCancel, &QPushButton::clicked, this, [this] {
        m_ok = 0;
        reject();
    });
    setTabOrder(edDoc, bcmdOk);
    setTabOrder(bcmdOk, bcmdCancel);
    edDoc->setFocus();
}

void TfrmGetdoc::setHelpText(const QString &text) { labHelp->setText(text); }

void TfrmGetdoc::setMaxLength(int length)
{
    // Zero or a negative length restores the full limit: 20 gives 20, while 200 and 0 both give
    // 80.
    edDoc->setMaxLength(length > 0 ? qMin(length, kMaxDocLength) : kMaxDocLength);
}

void TfrmGetdoc::setText(const QString &text) { edDoc->setText(text); }

QString TfrmGetdoc::text() const { return edDoc->text(); }

bool TfrmGetdoc::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the edit moves on to the next control instead of closing.
    if (watched == edDoc && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key; otherwise it could reach QDialog, which answers
            // Enter by clicking its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGetdoc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        // The parent may be a nested widget, so its top-level window is used, whose frame is in
        // screen coordinates. With that centre at (500, 400), a 360 by 120 dialog moves to (321,
        // 341).
        const QRect o = owner->window()->frameGeometry();
        move(o.center() - rect().center());
    }
    edDoc->setFocus();
}
