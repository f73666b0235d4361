/*
 * Asks for a new password twice and lets the dialog close as accepted only when CheckNewPassword
 * returns no message. AskNewPassword runs the dialog modally and reads the text afterwards; Apply
 * does the check and, on a refusal, reports it and starts the entry over.
 */
#include "unGet_newpassword.h"

#include "unLogin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kNewPasswordMaxLength = 15;

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(kNewPasswordMaxLength);
    box->setEchoMode(QLineEdit::Password);
    // These are only hints to an input method and enforce nothing; the handler below does the
    // change to small letters.
    box->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLowercase | Qt::ImhSensitiveData);
    // setText does not emit textEdited, so the handler does not call itself; the cursor is put
    // back because setText moves it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (text != text.toLower()) {
            const int pos = box->cursorPosition();
            box->setText(text.toLower());
            box->setCursorPosition(pos);
        }
    });
    return box;
}

} // namespace

TfrmGet_newpassword::TfrmGet_newpassword(const QString &oldPassword, QWidget *parent)
    : QDialog(parent)
    , m_old(oldPassword)
{
    setObjectName(QStringLiteral("frmGet_newpassword"));
    setWindowTitle(QStringLiteral("비밀번호 변경"));
    edNew = passwordBox(this, "edNew");
    edConfirm = passwordBox(this, "edConfirm");
    btnApply = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    // Keeps Enter from pressing a button while the focus is in a box, so it walks from the new box
    // to the confirmation and then to btnApply.
    for (QPushButton *b : { btnApply, btnCancel }) {
        b->setAutoDefault(false);
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("새 비밀번호"), edNew);
    form->addRow(QStringLiteral("확인"), edConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(
        QStringLiteral("비밀번호는 최소 8자리 이상 15자리 미만 입니다.\r\n( 필수 포함 문자 : 영문,숫자 )"),
        this));
    layout->addLayout(buttons);

    connect(edNew, &QLineEdit::returnPressed, edConfirm, [this] { edConfirm->setFocus(); });
    connect(edConfirm, &QLineEdit::returnPressed, btnApply, [this] { btnApply->setFocus(); });
    connect(btnApply, &QPushButton::clicked, this, &TfrmGet_newpassword::Apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edNew->setFocus();
}

QString TfrmGet_newpassword::newPassword() const
{
    return edNew->text();
}

void TfrmGet_newpassword::Apply()
{
    const QString message = CheckNewPassword(m_old, edNew->text(), edConfirm->text());
    if (message.isEmpty()) {
        accept();
        return;
    }
    if (messageSink) {
        messageSink(message);
    } else {
        QMessageBox::information(this, windowTitle(), message);
    }
    // Reached only after a refusal: the dialog stays open and both entries must be typed again.
    edNew->clear();
    edConfirm->clear();
    edNew->setFocus();
}

std::optional<QString> AskNewPassword(const QString &oldPassword, QWidget *parent)
{
    TfrmGet_newpassword dialog(oldPassword, parent);
    // nullopt marks a cancel, so a caller can tell it from a returned password.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.newPassword();
}
