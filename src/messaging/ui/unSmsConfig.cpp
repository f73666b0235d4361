/*
 * Builds a three-page settings dialog in code and moves values between its fields and a private
 * settings copy, m_info. The first show runs FormShow, which loads m_info, fills the fields and
 * hides the groups that do not belong to the configured service. Saving runs the other way:
 * bcmdSaveClick compares the passwords, copies the fields into m_info, writes it and calls the
 * reload callback. FormShow therefore has to run before bcmdSaveClick, and a settings field added
 * to one of them needs its counterpart in the other.
 */
#include "unSmsConfig.h"

#include "unCodepage.h"
#include "unSmsAccount.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// setObjectName stores its own QString, so name only has to live for the duration of the call.
// Callers rely on this when they pass the buffer of a temporary byte array. maxLength counts
// characters and limits setText as well as typing.
QLineEdit *Edit(QWidget *parent, const char *name, int maxLength, bool password = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (password) {
        e->setEchoMode(QLineEdit::Password);
    }
    return e;
}

// A show-password button: the first password edit shows its text while held.
QToolButton *ShowPasswordButton(QWidget *parent, const char *name, QLineEdit *edit)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("보기"));
    // The edit is the context object of both connections, so they end with it and the lambdas
    // cannot run on a deleted edit.
    QObject::connect(b, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    QObject::connect(b, &QToolButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
    return b;
}

// Placing the edits and the button in the form layout makes the group box their parent, whatever
// parent they were created with. Hiding the group therefore hides all of them together. The
// group's layout is a QFormLayout, and the constructor depends on that type when it adds a row.
QGroupBox *AccountGroup(QWidget *parent, const QString &title, QLineEdit *id, QLineEdit *pwd1, QLineEdit *pwd2,
                        QToolButton *show)
{
    auto *g = new QGroupBox(title, parent);
    auto *f = new QFormLayout(g);
    f->addRow(QStringLiteral("아이디"), id);
    auto *row = new QHBoxLayout;
    row->addWidget(pwd1);
    row->addWidget(show);
    f->addRow(QStringLiteral("비밀번호"), row);
    f->addRow(QStringLiteral("비밀번호 확인"), pwd2);
    return g;
}

} // namespace

// Only builds widgets and connections; the settings are not read until FormShow. The one value
// applied here is liveToolbarMode, which selects the radio button: 0 gives rbToobar, any other
// value rbPopup.
TfrmSmsConfig::TfrmSmsConfig(TSettingsContext ctx, int liveToolbarMode, std::function<void()> reload, QWidget *parent)
    : QDialog(parent)
    , m_ctx(std::move(ctx))
    , m_reload(std::move(reload))
{
    setObjectName(QStringLiteral("frmSmsConfig"));
    setWindowTitle(QStringLiteral("SMS 환경설정"));
    auto *layout = new QVBoxLayout(this);
    pcConfig = new QTabWidget(this);
    layout->addWidget(pcConfig);

    // The pages are created without a parent. addTab hands them to the tab widget, and from then
    // on they are part of the dialog's object tree.
    tsXroshot = new QWidget;
    tsXroshot->setObjectName(QStringLiteral("tsXroshot"));
    auto *user = new QVBoxLayout(tsXroshot);
    edId = Edit(tsXroshot, "edId", 40);
    edPwd1 = Edit(tsXroshot, "edPwd1", 40, true);
    edPwd2 = Edit(tsXroshot, "edPwd2", 40, true);
    rsbShowpassword_kt = ShowPasswordButton(tsXroshot, "rsbShowpassword_kt", edPwd1);
    gbKt = AccountGroup(tsXroshot, QStringLiteral("KT-스마트메시지"), edId, edPwd1, edPwd2, rsbShowpassword_kt);
    gbKt->setObjectName(QStringLiteral("gbKt"));
    edXroshot = Edit(tsXroshot, "edXroshot", 40);
    // The cast holds because AccountGroup gives the box a QFormLayout. If the layout type changes
    // there, this line has to change with it.
    static_cast<QFormLayout *>(gbKt->layout())->addRow(QStringLiteral("통신(FAX)번호"), edXroshot);
    user->addWidget(gbKt);

    edId_dabalsong = Edit(tsXroshot, "edId_dabalsong", 40);
    edPwd1_dabalsong = Edit(tsXroshot, "edPwd1_dabalsong", 40, true);
    edPwd2_dabalsong = Edit(tsXroshot, "edPwd2_dabalsong", 40, true);
    rsbShowpassword_dabalsong = ShowPasswordButton(tsXroshot, "rsbShowpassword_dabalsong", edPwd1_dabalsong);
    gbDabalsong = AccountGroup(tsXroshot, QStringLiteral("다발송 이용자"), edId_dabalsong, edPwd1_dabalsong,
                               edPwd2_dabalsong, rsbShowpassword_dabalsong);
    gbDabalsong->setObjectName(QStringLiteral("gbDabalsong"));
    edId_surem = Edit(tsXroshot, "edId_surem", 40);
    edPwd1_surem = Edit(tsXroshot, "edPwd1_surem", 40, true);
    edPwd2_surem = Edit(tsXroshot, "edPwd2_surem", 40, true);
    rsbShowpassword_surem = ShowPasswordButton(tsXroshot, "rsbShowpassword_surem", edPwd1_surem);
    gbSurem = AccountGroup(tsXroshot, QStringLiteral("슈어엠 이용자"), edId_surem, edPwd1_surem, edPwd2_surem,
                           rsbShowpassword_surem);
    gbSurem->setObjectName(QStringLiteral("gbSurem"));
    // Only one of the two is ever visible: they share one place.
    user->addWidget(gbDabalsong);
    user->addWidget(gbSurem);

    auto *numbers = new QGroupBox(QStringLiteral("회신 번호 (발신번호)"), tsXroshot);
    auto *nf = new QGridLayout(numbers);
    for (int i = 0; i < 4; ++i) {
        edRtel[i] = Edit(numbers, QStringLiteral("edRtel%1").arg(i + 1).toLatin1().constData(), 20);
        // Two label and edit pairs per row: i = 3 gives row 1, label column 2 and edit column 3.
        // The four numbers fill rows 0 and 1, so the help button takes row 2 across all four
        // columns.
        nf->addWidget(new QLabel(QStringLiteral("회신번호 %1").arg(i + 1), numbers), i / 2, (i % 2) * 2);
        nf->addWidget(edRtel[i], i / 2, (i % 2) * 2 + 1);
    }
    auto *help = new QPushButton(QStringLiteral("발신번호 사전등록 방법 알아보기 >>"), numbers);
    help->setObjectName(QStringLiteral("sbCallbacknum_info"));
    help->setFlat(true);
    nf->addWidget(help, 2, 0, 1, 4);
    user->addWidget(numbers);
    gbFaxNumbers = new QGroupBox(QStringLiteral("보내는 FAX 번호"), tsXroshot);
    gbFaxNumbers->setObjectName(QStringLiteral("gbFaxNumbers"));
    auto *ff = new QHBoxLayout(gbFaxNumbers);
    edRfax1 = Edit(gbFaxNumbers, "edRfax1", 20);
    edRfax2 = Edit(gbFaxNumbers, "edRfax2", 20);
    ff->addWidget(edRfax1);
    ff->addWidget(edRfax2);
    user->addWidget(gbFaxNumbers);
    user->addStretch();
    pcConfig->addTab(tsXroshot, QStringLiteral("이용자 정보"));

    tsFax = new QWidget;
    tsFax->setObjectName(QStringLiteral("tsFax"));
    auto *faxLayout = new QVBoxLayout(tsFax);
    auto *cover = new QGroupBox(QStringLiteral("FAX 커버의 기본값"), tsFax);
    auto *cf = new QFormLayout(cover);
    edSendName = Edit(cover, "edSendName", 80);
    edSendTel = Edit(cover, "edSendTel", 40);
    edSendTitle = Edit(cover, "edSendTitle", 80);
    edSendMemo = new QPlainTextEdit(cover);
    edSendMemo->setObjectName(QStringLiteral("edSendMemo"));
    cf->addRow(QStringLiteral("보내는 사람"), edSendName);
    cf->addRow(QStringLiteral("연락처"), edSendTel);
    cf->addRow(QStringLiteral("제목"), edSendTitle);
    cf->addRow(QStringLiteral("내용"), edSendMemo);
    faxLayout->addWidget(cover);
    pcConfig->addTab(tsFax, QStringLiteral("팩스 환경"));

    tsEtc = new QWidget;
    tsEtc->setObjectName(QStringLiteral("tsEtc"));
    auto *etc = new QVBoxLayout(tsEtc);
    auto *heads = new QGroupBox(QStringLiteral("문자 보관함  머릿말(구분) 변경"), tsEtc);
    auto *hg = new QGridLayout(heads);
    hg->addWidget(new QLabel(QStringLiteral("현 재"), heads), 0, 0);
    hg->addWidget(new QLabel(QStringLiteral("변경후"), heads), 0, 1);
    for (int i = 0; i < 9; ++i) {
        labConv[i] = new QLabel(heads);
        labConv[i]->setObjectName(QStringLiteral("labConv%1").arg(i + 1));
        edConv[i] = Edit(heads, QStringLiteral("edConv%1").arg(i + 1).toLatin1().constData(), 20);
        // Row 0 holds the column headings, so entry i goes to row i + 1. The object names count
        // from 1 in the same way.
        hg->addWidget(labConv[i], i + 1, 0);
        hg->addWidget(edConv[i], i + 1, 1);
    }
    etc->addWidget(heads);
    auto *click = new QGroupBox(QStringLiteral("발송 클릭"), tsEtc);
    auto *cl = new QVBoxLayout(click);
    rbToobar = new QRadioButton(QStringLiteral("왼쪽(고객리스트) | 오른쪽(발송문자)"), click);
    rbToobar->setObjectName(QStringLiteral("rbToobar"));
    rbPopup = new QRadioButton(QStringLiteral("개별 발송 화면 (팝업)"), click);
    rbPopup->setObjectName(QStringLiteral("rbPopup"));
    cl->addWidget(rbToobar);
    cl->addWidget(rbPopup);
    etc->addWidget(click);
    etc->addStretch();
    pcConfig->addTab(tsEtc, QStringLiteral("기타 환경"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("저장"), this);
    save->setObjectName(QStringLiteral("bcmdSave"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("bcmdCancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The dialog closes only after a successful save; after a password mismatch or a failed write
    // it stays open with the typed values.
    connect(save, &QPushButton::clicked, this, [this] {
        if (bcmdSaveClick()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_saved = false;
        reject();
    });

    (liveToolbarMode == 0 ? rbToobar : rbPopup)->setChecked(true);
    // This must come after the addTab calls, because findChildren reaches the edits only once the
    // pages belong to the dialog. The filter makes Enter move the focus; edXroshot is left out, so
    // Enter there gets the normal dialog handling. edSendMemo is not a QLineEdit and keeps Enter
    // for line breaks.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (e != edXroshot) {
            e->installEventFilter(this);
        }
    }
    resize(560, sizeHint().height());
}

void TfrmSmsConfig::showEvent(QShowEvent *event)
{
    // Loading happens on the first show only, so hiding and showing the dialog again keeps what
    // was typed. FormShow sets the flag too, so a caller that runs it beforehand does not get a
    // second load.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

bool TfrmSmsConfig::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on to the next field instead of closing the dialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both password boxes of an account receive the stored password, so an untouched account passes
// the comparison in bcmdSaveClick. The radio buttons are not set here; they keep the choice made
// in the constructor.
void TfrmSmsConfig::FormShow()
{
    m_shown = true;
    LoadSmsSettings(m_info, m_ctx);
    edId->setText(m_info.XID);
    edPwd1->setText(m_info.XPWD);
    edPwd2->setText(m_info.XPWD);
    edXroshot->setText(m_info.XCHROSHOT_NO);
    edId_dabalsong->setText(m_info.XID_DABALSONG);
    edPwd1_dabalsong->setText(m_info.XPWD_DABALSONG);
    edPwd2_dabalsong->setText(m_info.XPWD_DABALSONG);
    edId_surem->setText(m_info.XID_SUREM);
    edPwd1_surem->setText(m_info.XPWD_SUREM);
    edPwd2_surem->setText(m_info.XPWD_SUREM);
    const QString *rtel[4] = {&m_info.RTEL1, &m_info.RTEL2, &m_info.RTEL3, &m_info.RTEL4};
    for (int i = 0; i < 4; ++i) {
        edRtel[i]->setText(*rtel[i]);
    }
    edRfax1->setText(m_info.RFAX1);
    edRfax2->setText(m_info.RFAX2);
    edSendName->setText(m_info.FAX_NAME);
    edSendTel->setText(m_info.FAX_TEL);
    edSendTitle->setText(m_info.FAX_TITLE);
    edSendMemo->setPlainText(m_info.FAX_MEMO);
    for (int i = 0; i < 9; ++i) {
        labConv[i]->setText(m_info.EXAMTITLE[i]);
        edConv[i]->setText(m_info.EXAMTITLE[i]);
    }
    // The two mode values decide which groups appear. g.kt controls the KT account, the fax
    // numbers and the fax page together. Fields in hidden groups are still loaded above and
    // written back on save, so hiding them does not lose their values.
    const TSmsConfigGroups g = SmsConfigGroups(m_info.SMS_CORPORATION_MODE, m_info.SMS_CORPORATION_MODE_FAX);
    gbSurem->setVisible(g.surem);
    gbDabalsong->setVisible(g.web);
    gbKt->setVisible(g.kt);
    gbFaxNumbers->setVisible(g.kt);
    pcConfig->setTabVisible(pcConfig->indexOf(tsFax), g.kt);
}

// The password check comes before the first assignment, so a mismatch leaves m_info untouched. All
// three accounts are compared, including those in hidden groups. Without an earlier FormShow the
// empty boxes would match each other and be saved over the stored values.
bool TfrmSmsConfig::bcmdSaveClick()
{
    if (edPwd1->text() != edPwd2->text() || edPwd1_surem->text() != edPwd2_surem->text()
        || edPwd1_dabalsong->text() != edPwd2_dabalsong->text()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("비밀번호 입력이 잘못 되었습니다."));
        if (gbKt->isVisible()) {
            edPwd1->setFocus();
        }
        return false;
    }
    // Saves 0 or 1 and nothing else. The selection started from liveToolbarMode, not from the
    // loaded settings: a live mode of 2 selects rbPopup and is saved as 1.
    m_info.SMS_TOOLBAR_MODE = rbToobar->isChecked() ? 0 : 1;
    m_info.XID = edId->text();
    m_info.XPWD = edPwd1->text();
    m_info.XCHROSHOT_NO = edXroshot->text();
    m_info.XID_DABALSONG = edId_dabalsong->text();
    m_info.XPWD_DABALSONG = edPwd1_dabalsong->text();
    m_info.XID_SUREM = edId_surem->text();
    m_info.XPWD_SUREM = edPwd1_surem->text();
    // The order must match the array in FormShow, or the numbers would change places on each load
    // and save.
    QString *rtel[4] = {&m_info.RTEL1, &m_info.RTEL2, &m_info.RTEL3, &m_info.RTEL4};
    for (int i = 0; i < 4; ++i) {
        *rtel[i] = edRtel[i]->text();
    }
    m_info.RFAX1 = edRfax1->text();
    m_info.RFAX2 = edRfax2->text();
    m_info.FAX_NAME = edSendName->text();
    m_info.FAX_TEL = edSendTel->text();
    m_info.FAX_TITLE = edSendTitle->text();
    m_info.FAX_MEMO = edSendMemo->toPlainText();
    for (int i = 0; i < 9; ++i) {
        m_info.EXAMTITLE[i] = edConv[i]->text();
    }
    // m_info already holds the form's values here, so after a failed write settings() returns the
    // new values although the function returns false.
    if (!SaveSmsSettings(m_info, m_ctx)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("설정 파일에 저장하지 못했습니다. 저장된 내용은 바뀌지 않았습니다."));
        return false;
    }
    // Runs after the write because the callback reads the file again. An empty callback is allowed
    // and skipped.
    if (m_reload) {
        m_reload();
    }
    m_saved = true;
    return true;
}
