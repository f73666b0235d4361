/*
 * Holds the windows around sending messages: choosing the rows to send to, showing progress and
 * results, reporting a points shortage, asking for confirmation, picking recipients and writing to
 * an after-sales contact. The dialogs build their widgets in the constructor and leave the outcome
 * in members such as answer and model, or pass work to callbacks from the caller. The notices are
 * free functions that share RunNotice and return the clicked button's value. Their links go
 * through OpenHelpPage to OpenWebPage, which checks the address before the desktop opens it.
 * TfrmSeeklist queries the database itself and reports errors in a message box.
 */
#include "unSmsDialogs.h"

#include "unCodepage.h"
#include "unSmsAccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The parent owns the label. With no text given it starts empty, for a caller to fill later.
QLabel *Label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Shared by ShowSendingRulesCheck and ShowCommercialGuide, so a change of wording appears in both
// notices. QString::fromUtf16 is called without a length and reads up to the terminating zero.
const char16_t kAdvertisingRules[]
    = u"① 말머리에 (광고) 표시\n② 전송자의 명칭과 연락처 표시\n③ 무료 수신거부 방법 표시\n④ 오후 9시부터 다음날 오전 8시까지는 "
      u"별도 동의 없이 광고 문자를 보낼 수 없습니다.";
const char16_t kCallbackDuty[] = u"발신번호(보내는쪽 전화번호)는 사전 등록된 번호만 사용할 수 있습니다.";

} // namespace

// Accepts only http and https after trimming blanks. An empty address, one without a scheme or a
// file address returns false and never reaches the desktop. True means that the desktop accepted
// the request, not that the page has loaded.
bool OpenWebPage(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

// The result of OpenWebPage is dropped, so a rejected address opens nothing and gives no message.
void OpenHelpPage(const QString &site, const char *path) { OpenWebPage(HelpPageUrl(site, path)); }

void OpenServicePage(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path, const QString &pageKey,
                     const QString &callback)
{
    OpenWebPage(ServicePageUrl(info, ctx, path, pageKey, callback));
}

// Opens the page only when both the XID_DABALSONG and XPWD_DABALSONG settings are filled in; if
// either is empty, the user is told to complete the setup first. OpenServicePage itself makes no
// such check.
void OpenServicePageChecked(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path,
                            const QString &pageKey, const QString &callback, QWidget *owner)
{
    if (info.XID_DABALSONG.isEmpty() || info.XPWD_DABALSONG.isEmpty()) {
        QMessageBox::information(owner, QStringLiteral("문자발송"),
                                 QStringLiteral("환경설정이 완료 되지 않았습니다.\n전송결과 조회를 위해서는 [ (1) 회원가입 ▶ (2) "
                                                "가입정보저장]을 먼져해 주세요"));
        return;
    }
    OpenServicePage(info, ctx, path, pageKey, callback);
}

// ---- target choice ------------------------------------------------------------

TfrmSmsmode::TfrmSmsmode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsmode"));
    setWindowTitle(QStringLiteral("대상 선택"));
    auto *layout = new QVBoxLayout(this);
    auto *targets = new QGroupBox(QStringLiteral("보낼 대상"), this);
    targets->setObjectName(QStringLiteral("rgSendmode"));
    auto *tl = new QVBoxLayout(targets);
    const char16_t *captions[3] = {u"검색된 모든 자료", u"(☞) 표시된 자료만    ( 스패이스 버턴을 클릭 )",
                                   u"부분 표시된 자료만   ( Ctrl 키 또는 Shift 키를 누른 상태에서 마우스 클릭 )"};
    for (int i = 0; i < 3; ++i) {
        rbTarget[i] = new QRadioButton(QString::fromUtf16(captions[i]), targets);
        tl->addWidget(rbTarget[i]);
        // toggled fires for the button that goes off as well as for the one that goes on. Testing
        // on lets only the newly chosen button write its index.
        connect(rbTarget[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                model.target = i;
            }
        });
    }
    // Set after the connections are made, so the handler runs and model.target becomes 0 along
    // with the visible choice.
    rbTarget[0]->setChecked(true);
    layout->addWidget(targets);

    auto *range = new QGroupBox(this);
    auto *rl = new QGridLayout(range);
    // These three buttons have the range box as parent and the target buttons have their own box.
    // Qt makes radio buttons exclusive per parent, so each box keeps a separate choice.
    rbSms_eaall = new QRadioButton(QStringLiteral("전체자료"), range);
    rbSms_eaall->setObjectName(QStringLiteral("rbSms_eaall"));
    rbSms_eacurrent = new QRadioButton(QStringLiteral("현재 위치 부터 나머지 자료에 대해서만 적용"), range);
    rbSms_eacurrent->setObjectName(QStringLiteral("rbSms_eacurrent"));
    rbSms_eagugan = new QRadioButton(QStringLiteral("일부 구간"), range);
    rbSms_eagugan->setObjectName(QStringLiteral("rbSms_eagugan"));
    edSms_eastart = new QLineEdit(range);
    edSms_eastart->setObjectName(QStringLiteral("edSms_eastart"));
    edSms_eaend = new QLineEdit(range);
    edSms_eaend->setObjectName(QStringLiteral("edSms_eaend"));
    for (QLineEdit *e : {edSms_eastart, edSms_eaend}) {
        // The validator restricts typing to whole numbers from -1 to 99999999. Unfinished text
        // such as an empty box or a lone minus sign can still stand there, and toInt turns it into
        // 0.
        e->setValidator(new QIntValidator(-1, 99999999, e));
    }
    rl->addWidget(rbSms_eaall, 0, 0, 1, 4);
    rl->addWidget(rbSms_eacurrent, 1, 0, 1, 4);
    rl->addWidget(rbSms_eagugan, 2, 0);
    rl->addWidget(edSms_eastart, 2, 1);
    rl->addWidget(new QLabel(QStringLiteral("~"), range), 2, 2);
    rl->addWidget(edSms_eaend, 2, 3);
    layout->addWidget(range);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bcmdStart = Button(this, "bcmdStart", QStringLiteral("보내기"));
    auto *cancel = Button(this, "bcmdCancel", QStringLiteral("취소"));
    buttons->addWidget(bcmdStart);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // A new range kind goes to the model first, and showRange then copies the model's numbers back
    // into the boxes. None of the three is checked in the constructor; the first selection is made
    // in showEvent.
    auto rangeButton = [this](QRadioButton *b, int kind) {
        connect(b, &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on) {
                model.setRangeKind(kind);
                showRange();
            }
        });
    };
    rangeButton(rbSms_eaall, TSmsModeModel::AllRows);
    rangeButton(rbSms_eacurrent, TSmsModeModel::FromCurrent);
    rangeButton(rbSms_eagugan, TSmsModeModel::PartRange);
    connect(edSms_eastart, &QLineEdit::editingFinished, this, [this] {
        model.leaveStart(edSms_eastart->text().toInt());
        showRange();
    });
    // The start box is read again before leaveEnd, so the model works with the number that is on
    // screen. showRange then displays whatever the model made of both values.
    connect(edSms_eaend, &QLineEdit::editingFinished, this, [this] {
        model.start = edSms_eastart->text().toInt();
        model.leaveEnd(edSms_eaend->text().toInt());
        showRange();
    });
    // Both boxes are read once more, so the model holds exactly the shown text when the caller
    // looks at it. Unlike the editingFinished handlers, this does not go through leaveStart or
    // leaveEnd.
    connect(bcmdStart, &QPushButton::clicked, this, [this] {
        model.start = edSms_eastart->text().toInt();
        model.end = edSms_eaend->text().toInt();
        answer = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer = 0;
        reject();
    });
}

// Each opening goes back to all rows. If another range was selected, setChecked fires toggled and
// the handler updates the model. If rbSms_eaall was already checked, no signal comes, so
// setRangeKind and showRange are called directly to apply the kind again and refresh the boxes.
// The icon is chosen here because the constructor receives no mode.
void TfrmSmsmode::showEvent(QShowEvent *event)
{
    bcmdStart->setIcon(style()->standardIcon(model.mode == 2 ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxInformation));
    rbSms_eaall->setChecked(true);
    model.setRangeKind(model.rangeKind);
    showRange();
    QDialog::showEvent(event);
}

// One-way copy from the model to the boxes. setText does not emit editingFinished, so calling this
// from the editingFinished handlers does not set them off again.
void TfrmSmsmode::showRange()
{
    edSms_eastart->setText(QString::number(model.start));
    edSms_eaend->setText(QString::number(model.end));
    edSms_eastart->setEnabled(model.editsEnabled());
    edSms_eaend->setEnabled(model.editsEnabled());
}

// The answer values differ from TfrmSmsmode: here 0 means register and -1 means cancel, whereas
// there 1 means send and 0 means cancel. The dialog does not act on the two check boxes itself;
// they only hold the user's choice.
TfrmSmsSend_mode::TfrmSmsSend_mode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsSend_mode"));
    setWindowTitle(QStringLiteral("문자발송 전화번호 등록"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("화면에 검색된 모든 자료의 휴대폰 번호를 자동으로 발송 대상에 등록합니다.\r\n( "
                                                "동일한 번호는 중복 등록되지 않습니다 )"),
                                 this));
    cbAfter = new QCheckBox(QStringLiteral("현재 위치 부터 나머지 자료에 대해서만 적용"), this);
    cbAfter->setObjectName(QStringLiteral("cbAfter"));
    cbHome = new QCheckBox(QStringLiteral("집 전화 번호에 휴대폰 번호가 입력된 경우 함께 전송"), this);
    cbHome->setObjectName(QStringLiteral("cbHome"));
    layout->addWidget(cbAfter);
    layout->addWidget(cbHome);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *send = Button(this, "bcmdSend", QStringLiteral("등록"));
    auto *cancel = Button(this, "bcmdCancel", QStringLiteral("취소"));
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, [this] {
        answer = 0;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer = -1;
        reject();
    });
}

// ---- progress and results -------------------------------------------------------

TfrmSmsSending::TfrmSmsSending(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsSending"));
    setWindowTitle(QStringLiteral("자료전송중 ..."));
    // The window is not modal, so the rest of the program stays usable while it is open.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    lab = Label(this, "lab");
    labState = Label(this, "labState");
    labSendname = Label(this, "labSendname", QStringLiteral("전송 준비중"));
    labCallback = Label(this, "labCallback");
    pbIng = new QProgressBar(this);
    pbIng->setObjectName(QStringLiteral("pbIng"));
    pbIng->setValue(0);
    for (QWidget *w : std::initializer_list<QWidget *>{lab, labState, labSendname, labCallback, pbIng}) {
        layout->addWidget(w);
    }
    // The size has to be fixed before the move, because the position is worked out from width()
    // and height(). On a 1920 by 1040 work area right() is 1919 and bottom() is 1039, so a window
    // of 420 by 160 lands at x = 1919 - 420 - 8 = 1491 and y = 1039 - 160 - 40 = 839. Without a
    // primary screen the window keeps its default place.
    resize(420, sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 8, area.bottom() - height() - 40);
    }
}

void TfrmSmsSending::setHeadline(const QString &text) { lab->setText(text); }
void TfrmSmsSending::setState(const QString &text) { labState->setText(text); }
void TfrmSmsSending::setRecipient(const QString &text) { labSendname->setText(text); }
void TfrmSmsSending::setGauge(int value, int maximum)
{
    // A maximum of 0 would turn the bar into a busy indicator, so at least 1 is used. The maximum
    // is set before the value because QProgressBar ignores a value outside its range: going from 1
    // of 1 to 3 of 10 in the other order would lose the 3.
    pbIng->setMaximum(std::max(1, maximum));
    pbIng->setValue(value);
}
// Only passes the shortage on to the onShortage callback; when none is set, nothing is shown.
void TfrmSmsSending::showPointShortage(int needed, const TPointInfo &reply)
{
    if (onShortage) {
        onShortage(needed, reply);
    }
}

TfrmSmsSendResult::TfrmSmsSendResult(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsSendResult"));
    setWindowTitle(QStringLiteral("확인"));
    // Stays above other windows but appears without taking the keyboard focus, so typing elsewhere
    // is not interrupted.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *grid = new QGridLayout(this);
    labTotal = Label(this, "labTotal", QStringLiteral("0"));
    labSend_true = Label(this, "labSend_true", QStringLiteral("0"));
    labSend_false = Label(this, "labSend_false", QStringLiteral("0"));
    labSend_group_count_title = Label(this, "labSend_group_count_title", QStringLiteral("묶음전송 :"));
    labSend_group_count = Label(this, "labSend_group_count");
    // The group count row starts hidden, title and number alike. Code that fills in a group count
    // has to show both labels.
    labSend_group_count_title->hide();
    labSend_group_count->hide();
    grid->addWidget(new QLabel(QStringLiteral("전체 :"), this), 0, 0);
    grid->addWidget(labTotal, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("성공 :"), this), 1, 0);
    grid->addWidget(labSend_true, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("실패 :"), this), 2, 0);
    grid->addWidget(labSend_false, 2, 1);
    grid->addWidget(labSend_group_count_title, 3, 0);
    grid->addWidget(labSend_group_count, 3, 1);
    auto *seek = Button(this, "bcmdSeek", QStringLiteral("전송 결과 조회"));
    auto *close = Button(this, "bcmdClose", QStringLiteral("닫기"));
    grid->addWidget(seek, 4, 0);
    grid->addWidget(close, 4, 1);
    // Only this button sets answer to 1. Closing the window leaves the member as it was.
    connect(seek, &QPushButton::clicked, this, [this] {
        answer = 1;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The four labels start empty; their texts have to be set from outside before the dialog is shown.
TfrmSmsCharge::TfrmSmsCharge(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSmsCharge"));
    setWindowTitle(QStringLiteral("잔액충전이 필요합니다."));
    auto *layout = new QVBoxLayout(this);
    labJangum = Label(this, "labJangum");
    labCal = Label(this, "labCal");
    labChange = Label(this, "labChange");
    labNeed = Label(this, "labNeed");
    for (QLabel *l : {labJangum, labCal, labChange, labNeed}) {
        layout->addWidget(l);
    }
    auto *close = Button(this, "bcmdClose", QStringLiteral("확인"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// PointInfoTexts turns the reply and the needed points into finished texts once, at construction,
// so the labels do not follow later changes of the balance. Pressing the charge button runs the
// callback and leaves the dialog open.
TfrmShowPointInfo::TfrmShowPointInfo(int neededPoints, const TPointInfo &reply, std::function<void()> charge,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowPointInfo"));
    setWindowTitle(QStringLiteral("확인"));
    const TPointInfoTexts t = PointInfoTexts(reply, neededPoints);
    auto *layout = new QVBoxLayout(this);
    labTitle = Label(this, "labTitle", t.title);
    labMoney = Label(this, "labMoney", t.money);
    labSms = Label(this, "labSms", t.sms);
    labLms = Label(this, "labLms", t.lms);
    labMms = Label(this, "labMms", t.mms);
    labNeed_money = Label(this, "labNeed_money", t.need);
    for (QLabel *l : {labTitle, labMoney, labSms, labLms, labMms, labNeed_money}) {
        layout->addWidget(l);
    }
    auto *buttons = new QHBoxLayout;
    auto *chargeButton = Button(this, "bcmdCharge", QStringLiteral("충전하기"));
    auto *close = Button(this, "bcmdClose", QStringLiteral("닫기"));
    // Without a charge callback the button is shown but disabled.
    chargeButton->setEnabled(bool(charge));
    buttons->addStretch();
    buttons->addWidget(chargeButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The callback is captured by copy because the parameter ends with the constructor, while the
    // button can be pressed later.
    connect(chargeButton, &QPushButton::clicked, this, [charge] {
        if (charge) {
            charge();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Blocks until the window is closed. The dialog lives on the stack, so it exists only for this
// call.
void ShowPointShortage(int neededPoints, const TPointInfo &reply, std::function<void()> charge, QWidget *owner)
{
    TfrmShowPointInfo dlg(neededPoints, reply, std::move(charge), owner);
    dlg.exec();
}

// ---- notices ----------------------------------------------------------------------

namespace {

// A notice with help links and its buttons; the answer is the clicked button's
// value, 0 when closed.
int RunNotice(QWidget *owner, const char *name, const QString &caption, const QString &text,
              const std::vector<std::pair<QString, std::function<bool()>>> &links,
              const std::vector<std::pair<QString, int>> &buttons)
{
    QDialog dlg(owner);
    dlg.setObjectName(QLatin1String(name));
    dlg.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dlg);
    auto *body = new QLabel(text, &dlg);
    body->setWordWrap(true);
    layout->addWidget(body);
    for (const auto &[label, open] : links) {
        auto *b = new QPushButton(label, &dlg);
        b->setFlat(true);
        // A link that returns true closes the notice through reject, which leaves answer at 0. One
        // that returns false keeps the notice open, so the user can read the page and then still
        // choose a button.
        QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, open] {
            if (open()) {
                dlg.reject();
            }
        });
        layout->addWidget(b, 0, Qt::AlignLeft);
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    int answer = 0;
    for (const auto &[label, value] : buttons) {
        auto *b = new QPushButton(label, &dlg);
        // answer is captured by reference, which works because exec returns before this function
        // does and the buttons go away with dlg. The value is set before accept closes the window.
        QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, &answer, v = value] {
            answer = v;
            dlg.accept();
        });
        row->addWidget(b);
    }
    layout->addLayout(row);
    dlg.exec();
    return answer;
}

} // namespace

// Returns 0 however it ends: the link closes the notice without an answer, and the only button
// also carries 0.
int ShowCallbackNumberCheck(const QString &site, QWidget *owner)
{
    return RunNotice(owner, "frmSms_callbacknum_check", QStringLiteral("문자발송"),
                     QStringLiteral("2015-10-16 일부터 문자 발송시\r\n발신 번호등록이 의무화 되었습니다.\r\n\r\n발신번호( 보내는쪽 "
                                    "전화번호)를 등록 후 발송해 주세요 !"),
                     {{QStringLiteral("발신번호 사전등록 방법 알아보기 >>"),
                       [site] {
                           OpenHelpPage(site, kCallbackRegistrationPage);
                           return true;
                       }}},
                     {{QStringLiteral("닫기"), 0}});
}

// The result is dropped because the only button has the value 0, the same as closing the window.
void ShowSmsNotRegistered(QWidget *owner)
{
    RunNotice(owner, "frmSmsNotRegist", QStringLiteral("MMS 발송 정보"),
              QStringLiteral("MMS (문자/이미지/팩스/설문] 발송을 위한 \r\n환경설정이 되어 있지 않습니다.\r\n환경설정을 완료 후 "
                             "사용해 주세요 !.\r\n\r\n이용순서:  회원가입 -> 가입정보 저장 -> 발신번호 사전등록"),
              {}, {{QStringLiteral("닫기"), 0}});
}

// Returns 1 only when the user confirms and starts sending; cancelling or closing gives 0. With
// android set, the note on registered callback numbers is replaced by one on the carriers' free
// message limits, and the registration link is left out.
int ShowSendingRulesCheck(const QString &site, bool android, QWidget *owner)
{
    QString text = QString::fromUtf16(kAdvertisingRules) + QStringLiteral("\n\n");
    text += android ? QStringLiteral("*  통신사별 무료문자 제한을 확인해 보세요") : QString::fromUtf16(kCallbackDuty);
    std::vector<std::pair<QString, std::function<bool()>>> links = {{QStringLiteral("자세히 보기 >>"), [site] {
                                                                         // Returning false keeps the notice open, since the
                                                                         // user still has to confirm or cancel after reading.
                                                                         OpenHelpPage(site, kSendingRulesPage);
                                                                         return false;
                                                                     }}};
    if (!android) {
        links.push_back({QStringLiteral("발신번호 사전등록 방법 알아보기 >>"), [site] {
                             OpenHelpPage(site, kCallbackRegistrationPage);
                             return false;
                         }});
    }
    return RunNotice(owner, android ? "frmSms_mms_android_check" : "frmSms_mms_check",
                     QStringLiteral("문자발송 주의 사항"), text, links,
                     {{QStringLiteral("주의 사항 확인 했으며 문자 발송을 시작합니다."), 1}, {QStringLiteral("취소"), 0}});
}

// Returns 1 when the user chooses the 080 registration and 0 on cancel or close. Reading the help
// page does not end the dialog.
int ShowCommercialGuide(const QString &site, QWidget *owner)
{
    return RunNotice(owner, "frmSms_commercial_guide", QStringLiteral("광고문자 등록"),
                     QString::fromUtf16(kAdvertisingRules)
                         + QStringLiteral("\n\n본사의 수신거부번호 080-****-****를 사용하시겠습니까.?"),
                     {{QStringLiteral("자세히 보기 >>"),
                       [site] {
                           OpenHelpPage(site, kSendingRulesPage);
                           return false;
                       }}},
                     {{QStringLiteral("080 등록"), 1}, {QStringLiteral("취소"), 0}});
}

// ---- recipient picker ---------------------------------------------------------------

TfrmSeeklist::TfrmSeeklist(TDbContext ctx, QString groupTitle, QListWidget *target, QLabel *count, bool faxList,
                           QWidget *parent)
    : QDialog(parent)
    , m_ctx(std::move(ctx))
    , m_target(target)
    , m_count(count)
    , m_fax(faxList)
{
    setObjectName(QStringLiteral("frmSeeklist"));
    setWindowTitle(QStringLiteral("자료검색"));
    // none
    auto *layout = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    labConcern = Label(this, "labConcern", groupTitle);
    cblConcern1 = new QComboBox(this);
    cblConcern1->setObjectName(QStringLiteral("cblConcern1"));
    cblConcern1->setEditable(true);
    edOffice = new QLineEdit(this);
    edOffice->setObjectName(QStringLiteral("edOffice"));
    auto *seek = Button(this, "bcmdSeek", QStringLiteral("검색"));
    search->addWidget(labConcern);
    search->addWidget(cblConcern1, 1);
    search->addWidget(new QLabel(QStringLiteral("회사명"), this));
    search->addWidget(edOffice, 1);
    search->addWidget(seek);
    layout->addLayout(search);
    // The column order is fixed by Search, which fills it, and by sbSmsaddClick, which reads the
    // name from column 0, the mobile number from 3 and the fax number from 4. Moving a column
    // means changing all three places.
    dbgData = new QTableWidget(0, 5, this);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setHorizontalHeaderLabels({QStringLiteral("이름"), QStringLiteral("회사명"), groupTitle,
                                        QStringLiteral("휴대폰"), QStringLiteral("FAX")});
    dbgData->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgData->verticalHeader()->setDefaultSectionSize(20);
    dbgData->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbgData, 1);
    auto *row = new QHBoxLayout;
    labRecordCount = Label(this, "labRecordCount", QStringLiteral("0"));
    row->addWidget(labRecordCount);
    row->addStretch();
    auto *add = Button(this, "sbSmsadd", QStringLiteral("전화/Fax 번호 등록"));
    auto *close = Button(this, "sbCancel", QStringLiteral("닫기"));
    row->addWidget(add);
    row->addWidget(close);
    layout->addLayout(row);

    QStringList groups;
    // A database error is reported but does not stop the dialog from opening. The group box is
    // editable, so a group can still be typed in.
    try {
        FillDistinctValues(m_ctx, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), groups, false, QString());
    } catch (const db::Error &e) {
        QMessageBox::warning(this, windowTitle(), e.userMessage());
    }
    cblConcern1->addItems(groups);
    // Adding items to the combo box selects the first one, so the text is emptied to start without
    // a filter. This happens before the signals are connected, which keeps the setup from running
    // a search.
    cblConcern1->setCurrentText(QString());
    connect(seek, &QPushButton::clicked, this, &TfrmSeeklist::Search);
    // Fires on each change of the text, so typing a group searches after every keystroke. The
    // company name is searched only on Enter or with the button.
    connect(cblConcern1, &QComboBox::currentTextChanged, this, &TfrmSeeklist::Search);
    connect(edOffice, &QLineEdit::returnPressed, this, &TfrmSeeklist::Search);
    // Any result from 0 up brings the completion message, even if no new number was added. A
    // result of -1 means that there was nothing to work on and stays silent.
    connect(add, &QPushButton::clicked, this, [this] {
        if (sbSmsaddClick() >= 0) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("등록을 완료 했습니다."));
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    edOffice->installEventFilter(this);
    cblConcern1->installEventFilter(this);
    resize(720, 480);
}

bool TfrmSeeklist::eventFilter(QObject *watched, QEvent *event)
{
    // Entering one search field empties the other, then searches.
    if (event->type() == QEvent::FocusIn) {
        if (watched == edOffice && !cblConcern1->currentText().isEmpty()) {
            // Emptying the combo box would emit currentTextChanged and start a search of its own.
            // With its signals blocked, only the explicit Search below runs. The other branch
            // needs no blocker because edOffice has no search tied to text changes.
            const QSignalBlocker block(cblConcern1);
            cblConcern1->setCurrentText(QString());
            Search();
        } else if (watched == cblConcern1 && !edOffice->text().isEmpty()) {
            edOffice->clear();
            Search();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The table is emptied first, so old rows do not remain when SeekListQuery decides against
// running. If an error interrupts the reading, the rows loaded so far stay and are counted.
void TfrmSeeklist::Search()
{
    dbgData->setRowCount(0);
    const TSeekListQuery q = SeekListQuery(m_ctx.user, cblConcern1->currentText(), edOffice->text());
    if (!q.run) {
        labRecordCount->setText(QStringLiteral("0"));
        return;
    }
    try {
        db::Cursor c = m_ctx.db.select(q.sql, q.params);
        while (c.next()) {
            const db::Row r = c.row();
            const int row = dbgData->rowCount();
            dbgData->insertRow(row);
            const QString cells[5] = {r.text(QStringLiteral("NAME")).trimmed(), r.text(QStringLiteral("OFFICE")).trimmed(),
                                      r.text(QStringLiteral("CONCERN1")).trimmed(),
                                      r.text(QStringLiteral("HPHONE")).trimmed(), r.text(QStringLiteral("FAX2")).trimmed()};
            for (int i = 0; i < 5; ++i) {
                // Blank values get an item too, because sbSmsaddClick dereferences the items of
                // columns 0, 3 and 4 without a null test.
                dbgData->setItem(row, i, new QTableWidgetItem(cells[i]));
            }
        }
    } catch (const db::Error &e) {
        QMessageBox::warning(this, windowTitle(), e.userMessage());
    }
    labRecordCount->setText(QString::number(dbgData->rowCount()));
}

// Returns -1 when there is no destination or no row, otherwise the number of entries added, which
// may be 0. It goes through all listed rows, not just selected ones. With five rows, one lacking a
// number and one already in the target list, it returns 3; a target that held 10 entries then
// shows 13 in the count label.
int TfrmSeeklist::sbSmsaddClick()
{
    if ((!m_target && !m_adder) || dbgData->rowCount() == 0) {
        return -1;
    }
    int added = 0;
    for (int row = 0; row < dbgData->rowCount(); ++row) {
        // m_fax and both numbers go in, and an empty result means that the row has nothing usable,
        // so it is skipped.
        const QString number = SeekListNumber(m_fax, dbgData->item(row, 3)->text(), dbgData->item(row, 4)->text());
        if (number.isEmpty()) {
            continue;
        }
        // A set m_adder takes the place of the target list. It reports how many entries it added,
        // and the duplicate test below is not applied to its rows.
        if (m_adder) {
            added += m_adder(dbgData->item(row, 0)->text(), number);
            continue;
        }
        const QString entry = SmsRecipientEntry(dbgData->item(row, 0)->text(), number);
        // Duplicates are found by the complete entry text built from name and number. Because the
        // list grows during the loop, this also catches repeats within the search result.
        if (!m_target->findItems(entry, Qt::MatchExactly).isEmpty()) {
            continue;
        }
        m_target->addItem(entry);
        ++added;
    }
    // Shows the size of the whole target list, including entries from earlier rounds, not just
    // those added now.
    if (m_count && m_target) {
        m_count->setText(QString::number(m_target->count()));
    }
    return added;
}

// ---- after-sales message ---------------------------------------------------------------

TfrmSms_asinfo::TfrmSms_asinfo(Sender send, QWidget *parent)
    : QDialog(parent)
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("frmSms_asinfo"));
    setWindowTitle(QStringLiteral("A/S 담당자 문자 발송"));
    auto *layout = new QHBoxLayout(this);
    auto *items = new QGridLayout;
    // One table row describes a caption button and the label beside it. label points to the
    // dialog's member pointer, so the loop can create the widget and store it in the right member.
    // A further field needs only another table row and its member.
    struct Item {
        QLabel **label;
        const char *name;
        const char16_t *button;
        bool dashes;
        bool trim;
    };
    const Item list[] = {
        {&labName, "labName", u"이  름", false, false},         {&labOffice, "labOffice", u"회사명", false, false},
        {&labHphone, "labHphone", u"휴대폰", true, false},      {&labTel1, "labTel1", u"전화번호", true, false},
        {&labTel2, "labTel2", u"전화번호", true, false},        {&labTel3, "labTel3", u"전화번호", true, false},
        {&labAddr_home, "labAddr_home", u"집주소", false, false}, {&labAddr_office, "labAddr_office", u"회사 주소", false, false},
        {&labAsdoc, "labAsdoc", u"주요내용", false, false},      {&labMemo1, "labMemo1", u"접수내용", false, true},
    };
    mmSms = new QPlainTextEdit(this);
    mmSms->setObjectName(QStringLiteral("mmSms"));
    int row = 0;
    for (const Item &it : list) {
        *it.label = Label(this, it.name);
        auto *b = new QPushButton(QString::fromUtf16(it.button), this);
        // The label pointer and both flags are copied into locals for the lambda, because the
        // table ends with the constructor while the clicks come later.
        QLabel *label = *it.label;
        const bool dashes = it.dashes, trim = it.trim;
        // Appends the label's text to the message as a new paragraph. With dashes set, each
        // closing bracket becomes a dash, so 02)123-4567 is added as 02-123-4567. trim is set only
        // for labMemo1. The label itself is not changed, and an empty text adds no blank line.
        connect(b, &QPushButton::clicked, this, [this, label, dashes, trim] {
            QString text = label->text();
            if (trim) {
                text = text.trimmed();
            }
            if (dashes) {
                text.replace(u')', u'-');
            }
            if (!text.isEmpty()) {
                mmSms->appendPlainText(text);
            }
        });
        items->addWidget(b, row, 0);
        items->addWidget(label, row, 1);
        ++row;
    }
    layout->addLayout(items);
    auto *right = new QVBoxLayout;
    labAsddname = Label(this, "labAsddname");
    edTelno = new QLineEdit(this);
    edTelno->setObjectName(QStringLiteral("edTelno"));
    auto *head = new QHBoxLayout;
    head->addWidget(labAsddname);
    head->addWidget(edTelno, 1);
    right->addLayout(head);
    right->addWidget(mmSms, 1);
    auto *buttons = new QHBoxLayout;
    auto *clear = Button(this, "SpeedButton1", QStringLiteral("내용 삭제"));
    auto *sendButton = Button(this, "sbSend", QStringLiteral("발송"));
    auto *close = Button(this, "sbClose", QStringLiteral("닫기"));
    // Without a send callback the button stays disabled, and the dialog serves only for putting
    // the text together.
    sendButton->setEnabled(bool(m_send));
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(close);
    right->addLayout(buttons);
    layout->addLayout(right, 1);
    connect(clear, &QPushButton::clicked, mmSms, &QPlainTextEdit::clear);
    // Name, number and text are passed on as they stand, with no check for empty fields. The
    // dialog stays open afterwards, so the text can be changed and sent again.
    connect(sendButton, &QPushButton::clicked, this, [this] {
        if (m_send) {
            m_send(labAsddname->text(), edTelno->text(), mmSms->toPlainText());
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
