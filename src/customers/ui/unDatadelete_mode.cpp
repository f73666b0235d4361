/*
 * Asks how far a customer deletion should reach and turns the ticked radio button into an answer
 * code. The constructor builds the choices and installs the default bulk question in confirm;
 * deleteClicked reads the choice, runs confirm for the two bulk scopes and stores the result in
 * m_answer. Callers read the outcome from answer() once the dialog has closed.
 */
#include "unDatadelete_mode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmDatadelete_mode::TfrmDatadelete_mode(bool offerListed, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatadelete_mode"));
    setWindowTitle(QStringLiteral("자료 삭제 대상 선택"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("삭제할 자료를 선택해 주세요 !"), this));
    rbAlone = new QRadioButton(QStringLiteral("현재 자료(막대가 올려진 자료) 만 삭제"), this);
    rbAlone->setChecked(true);
    rbBlock = new QRadioButton(QStringLiteral("블럭 지정된 모든 자료 삭제"), this);
    auto *note
        = new QLabel(QStringLiteral("Ctrl 또는 Shift 키를 누른 채 마우스로 선택합니다.\n선택된 자료는 연한 "
                                    "노란색으로 표시됩니다."),
            this);
    rbSelect = new QRadioButton(QStringLiteral("현재 화면에 검색된 모든 자료"), this);
    labSelect = new QLabel(QStringLiteral("* 현재 검색된 모든 자료가 삭제 됩니다. 주의 하세요!"), this);
    labSelect->setStyleSheet(QStringLiteral("color: red"));
    for (QWidget *w : std::initializer_list<QWidget *> { rbAlone, rbBlock, note, rbSelect, labSelect }) {
        v->addWidget(w);
    }
    // Hidden rather than left out, so both pointers stay valid and deleteClicked can test the
    // button without a null check.
    rbSelect->setVisible(offerListed);
    labSelect->setVisible(offerListed);
    v->addWidget(new QLabel(QStringLiteral("삭제된 자료는 다시 복구되지 않습니다."), this));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *del = buttons->addButton(QStringLiteral("삭제"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    connect(del, &QPushButton::clicked, this, &TfrmDatadelete_mode::deleteClicked);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = dsCancel;
        reject();
    });
    confirm = [this] {
        return QMessageBox::question(this, QStringLiteral("확인"), QString::fromUtf16(kMsgBulkDeleteConfirm),
                   QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
}

void TfrmDatadelete_mode::deleteClicked()
{
    // isVisibleTo(this) ignores whether the dialog itself is on screen, so a hidden rbSelect
    // yields dsCancel even if it is checked.
    const int choice = rbAlone->isChecked()                    ? dsCurrent
        : rbBlock->isChecked()                                 ? dsBlock
        : rbSelect->isChecked() && rbSelect->isVisibleTo(this) ? dsListed
                                                               : dsCancel;
    const bool bulk = choice == dsBlock || choice == dsListed;
    // Only bulk scopes ask: dsCurrent goes in with true and no message box, dsBlock with whatever
    // confirm() returns. accept() follows in either case, so the dialog's result code does not
    // tell whether the user declined.
    m_answer = DeleteScopeAnswer(choice, bulk ? confirm() : true);
    accept();
}
