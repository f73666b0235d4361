/*
 * Asks how the ledger is to be printed and keeps the answer for the caller, who reads choice() and
 * then monthSums() after exec() while the dialog still exists.
 */
#include "unPrnCashMode.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrn_cash_mode::TfrmPrn_cash_mode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrn_cash_mode"));
    setWindowTitle(QStringLiteral("출력방식 선택"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("입.출금장 출력 방식을 선택해 주세요.")));
    cbSum = new QCheckBox(QStringLiteral("월별 집계액을 출력합니다."));
    cbSum->setObjectName(QStringLiteral("cbSum"));
    cbSum->setChecked(true);
    v->addWidget(cbSum);
    auto *h = new QHBoxLayout;
    h->addStretch();
    auto *ok = new QPushButton(QStringLiteral("확인"));
    ok->setObjectName(QStringLiteral("bcmdOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("취소"));
    cancel->setObjectName(QStringLiteral("bcmdCancel"));
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    // Only this button sets the result; cancel, Escape and closing the window leave it at 0. It is
    // not put back afterwards, so each question takes a new dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_result = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmPrn_cash_mode::monthSums() const
{
    return cbSum->isChecked();
}
