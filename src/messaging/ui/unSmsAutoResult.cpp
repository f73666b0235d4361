/*
 * Builds a small notice window in code and runs it over the stored outcome of the last automatic
 * send. ShowAutoSendResult takes the outcome from info, fills the labels, waits for the window to
 * close and then reads the check box. The same info object is changed in memory before it is
 * written, so a failed write is undone here.
 */
#include "unSmsAutoResult.h"

#include "unSmsInfo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSmsAutoResult::TfrmSmsAutoResult(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsAutoResult"));
    setWindowTitle(QStringLiteral("SMS/ MMS 최종 전송 결과"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("자동 문자 발송시 오류로 인하여 발송에 실패했습니다.\r\n실패 내용을 확인 후 다시 "
                                            "사용해 주세요.\r\n(내용: 잔액부족, 아이디.비번 오류 등 )"),
                             this);
    layout->addWidget(intro);
    labCode = new QLabel(QStringLiteral("0"), this);
    labCode->setObjectName(QStringLiteral("labCode"));
    labDoc = new QLabel(QString(), this);
    labDoc->setObjectName(QStringLiteral("labDoc"));
    labDoc->setWordWrap(true);
    layout->addWidget(labCode);
    layout->addWidget(labDoc);
    layout->addWidget(new QLabel(QStringLiteral("환경설정 : [환경]-[SMS 문자발송 환경설정] 에서 ... ..."), this));
    cbDelete = new QCheckBox(QStringLiteral("이 메시지는 더 이상 알리지 않습니다."), this);
    cbDelete->setObjectName(QStringLiteral("cbDelete"));
    layout->addWidget(cbDelete);
    auto *sbOk = new QPushButton(QStringLiteral("확인"), this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setDefault(true);
    layout->addWidget(sbOk, 0, Qt::AlignRight);
    connect(sbOk, &QPushButton::clicked, this, &QDialog::accept);
}

// A negative code counts as a failure; 0 and above returns true without a window. With -1 and the
// box ticked, the code becomes 0 and the text empty, so the next call returns at once.
bool ShowAutoSendResult(TSmsInfo &info, const TSettingsContext &ctx, QWidget *owner)
{
    if (info.autosend_last_result >= 0) {
        return true;
    }
    TfrmSmsAutoResult dlg(owner);
    dlg.labCode->setText(QString::number(info.autosend_last_result));
    dlg.labDoc->setText(info.autosend_last_result_doc);
    dlg.exec();
    // The result of exec is not looked at, so a ticked box counts even when the window is closed
    // with Escape.
    if (!dlg.cbDelete->isChecked()) {
        return true;
    }
    // Copied before clearing, so that a failed save can restore the failure and the next call
    // shows it again.
    const int oldCode = info.autosend_last_result;
    const QString oldDoc = info.autosend_last_result_doc;
    info.autosend_last_result = 0;
    info.autosend_last_result_doc.clear();
    if (!SaveAutoSendResult(info, ctx)) {
        info.autosend_last_result = oldCode;
        info.autosend_last_result_doc = oldDoc;
        QMessageBox::warning(owner, QStringLiteral("SMS/ MMS 최종 전송 결과"),
                             QStringLiteral("설정 파일에 저장하지 못했습니다. 다음 시작 때 다시 알립니다."));
        return false;
    }
    return true;
}
