/*
 * Builds the duplicate warning and reports which of its three buttons closed it. The constructor
 * creates the labels, the list and the buttons without customer data; the opener fills them before
 * showing the dialog, because showEvent() takes the height from the list. The button handlers
 * store what answer() returns afterwards.
 */
#include "unViewManinfo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmViewManinfo::TfrmViewManinfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewManinfo"));
    setWindowTitle(QStringLiteral("중복 자료 확인"));
    setFixedWidth(420);
    auto *v = new QVBoxLayout(this);
    labMsg = new QLabel(this);
    labMsg->setWordWrap(true);
    v->addWidget(labMsg);
    auto *form = new QFormLayout;
    auto value = [&](const QString &caption) {
        auto *l = new QLabel(this);
        form->addRow(caption, l);
        return l;
    };
    labName = value(QStringLiteral("이름"));
    labPhone = value(QStringLiteral("휴대폰"));
    labOffice = value(QStringLiteral("회사"));
    labOTel1 = value(QStringLiteral("직통전화"));
    labOTel2 = value(QStringLiteral("대표전화"));
    labHTel = value(QStringLiteral("집  전화"));
    labEmail = value(QStringLiteral("E-Mail"));
    v->addLayout(form);
    labEtc = new QLabel(this);
    lbList = new QListWidget(this);
    v->addWidget(labEtc);
    v->addWidget(lbList);
    auto *buttons = new QHBoxLayout;
    bcmdOk = new QPushButton(QStringLiteral("동명2인 입력"), this);
    bcmdCancel = new QPushButton(QStringLiteral("자료입력 취소"), this);
    bcmdMoveto = new QPushButton(QStringLiteral("찾아 가기"), this);
    for (QPushButton *b : { bcmdOk, bcmdCancel, bcmdMoveto }) {
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // The answer is stored before accept() ends the dialog. Entering anyway and going to the
    // customer both accept, so the dialog's result code can't tell them apart; answer() can.
    connect(bcmdOk, &QPushButton::clicked, this, [this] {
        m_answer = daEnterAnyway;
        accept();
    });
    connect(bcmdCancel, &QPushButton::clicked, this, [this] {
        m_answer = daCancel;
        reject();
    });
    connect(bcmdMoveto, &QPushButton::clicked, this, [this] {
        m_answer = daGoTo;
        accept();
    });
}

void TfrmViewManinfo::showEvent(QShowEvent *event)
{
    // The list must be filled by now: rows added while the dialog is open change neither its
    // height nor the text.
    const int more = lbList->count();
    setFixedHeight(DuplicateWarningHeight(more));
    labEtc->setText(DuplicateMoreText(more));
    labEtc->setVisible(more > 0);
    lbList->setVisible(more > 0);
    QDialog::showEvent(event);
    bcmdOk->setFocus();
}
