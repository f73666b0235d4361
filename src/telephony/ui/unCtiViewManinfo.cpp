/*
 * Shows who is calling, in one popup for a caller with a customer record and another for a number
 * without one. Both derive from a base that builds the black number band, applies the configured
 * fonts when shown and closes the window after a set time. Their constructors call makeBand()
 * before using the band's labels, and fill() is meant to run before the window is shown, because
 * the show event decides from the text whether the line title is visible. fill() also keeps copies
 * of the call and caller, which the action button later hands to the customer list.
 */
#include "unCtiViewManinfo.h"

#include "unCustomerListLink.h"
#include "unDm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QFont toFont(const TPopupFont &f)
{
    QFont font(f.family);
    font.setPointSize(f.pointSize);
    font.setBold(f.bold);
    return font;
}

QLabel *label(QWidget *parent, const QString &name, const QString &style = {})
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    if (!style.isEmpty()) {
        l->setStyleSheet(style);
    }
    return l;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #c8c8c8;"));
    return line;
}

Qt::WindowFlags popupFlags(bool onTop)
{
    // With the customize hint just the listed decorations appear: a title bar without a system
    // menu or close button. The popup is left through its own buttons, the keyboard or the timer.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (onTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

} // namespace

// The values are matched to the fields of TListCaller by position. A field added or moved there
// needs the same change here, or values can land in the wrong field without a compile error.
TListCaller ToListCaller(const TCallerInfo &c)
{
    return TListCaller { c.OID, c.DDNAME, c.SOSOCK, c.NAME, c.OFFICE, c.HPHONE, c.TEL1, c.TEL2, c.TEL3,
        c.EMAIL, c.CONCERN1, c.CONCERN2, c.PICTURE };
}

// ---- the band -------------------------------------------------------------------

TCtiPopupBase::TCtiPopupBase(const TCtiPopupSettings &settings, QWidget *parent)
    : QDialog(parent, popupFlags(settings.stayOnTop()))
    , m_settings(settings)
{
    // Closing frees the popup, whether by button or by timer, so it must be created with new and
    // not used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_timTime.setSingleShot(true);
    connect(&m_timTime, &QTimer::timeout, this, &TCtiPopupBase::timTimeTimer);
}

// Creates the three band labels that the base class uses. A derived constructor has to call it
// before the window is shown, because showEvent() uses the labels without a null test. The caller
// puts the returned band into its own layout.
QWidget *TCtiPopupBase::makeBand(int height)
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("pnBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the black background to the band itself; a bare rule would pass down
    // to the labels inside.
    band->setStyleSheet(QStringLiteral("#pnBand { background: black; }"));
    band->setFixedHeight(height);
    mmledTel = label(band, QStringLiteral("mmledTel"), QStringLiteral("color: white;"));
    mmledTel->setAlignment(Qt::AlignCenter);
    labTrunknumtitle = label(band, QStringLiteral("labTrunknumtitle"), QStringLiteral("color: yellow;"));
    labTrunknumtitle->setAlignment(Qt::AlignCenter);
    QSizePolicy keep = labTrunknumtitle->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    labTrunknumtitle->setSizePolicy(keep);
    labCallee = label(band, QStringLiteral("labCallee"), QStringLiteral("color: #b4b4b4; font-size: 8pt;"));
    labCallee->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *box = new QVBoxLayout(band);
    box->setContentsMargins(6, 2, 6, 4);
    box->setSpacing(0);
    box->addWidget(labCallee);
    box->addWidget(mmledTel, 1);
    box->addWidget(labTrunknumtitle);
    return band;
}

// Fonts, title visibility and the closing time are settled here and not in the constructor, so the
// texts must be in place by now. A title that is set while the window is already open stays hidden
// if it was empty at this point.
void TCtiPopupBase::showEvent(QShowEvent *event)
{
    mmledTel->setFont(toFont(m_settings.mainFont()));
    labTrunknumtitle->setFont(toFont(m_settings.subFont()));
    // Hidden, the line title leaves the number where it is (the band keeps its height).
    labTrunknumtitle->setVisible(!labTrunknumtitle->text().isEmpty());
    const int interval = PopupCloseInterval(m_settings.view_time);
    // An interval of 0 or less means no automatic closing. Showing the popup again restarts the
    // full time.
    if (interval > 0) {
        m_timTime.start(interval);
    }
    QDialog::showEvent(event);
    if (m_settings.stayOnTop()) {
        raise();
    }
}

void TCtiPopupBase::timTimeTimer()
{
    m_timTime.stop();
    close();
}

// ---- known caller ---------------------------------------------------------------

TfrmCtiViewManinfo::TfrmCtiViewManinfo(
    const TCtiPopupSettings &settings, const TFieldTitles *titles, QWidget *parent)
    : TCtiPopupBase(settings, parent)
{
    setObjectName(QStringLiteral("frmCtiViewManinfo"));
    setWindowTitle(QStringLiteral("발신자 정보 확인"));
    setFixedSize(428, 314);
    if (Dm) {
        Dm->ManinfoForm = this;
    }

    QWidget *band = makeBand(86);
    labName = label(this, QStringLiteral("labName"), QStringLiteral("font-weight: bold; font-size: 12pt;"));
    labOffice = label(this, QStringLiteral("labOffice"));
    labConcern1 = label(this, QStringLiteral("labConcern1"));
    labConcern2 = label(this, QStringLiteral("labConcern2"));
    labDdname = label(this, QStringLiteral("labDdname"));
    labDdnametitle = label(this, QStringLiteral("labDdnametitle"),
        QStringLiteral("background: #3678e4; color: white; padding: 2px;"));
    labNametitle = label(this, QStringLiteral("labNametitle"));
    labOfficetitle = label(this, QStringLiteral("labOfficetitle"));
    labConcern1title = label(this, QStringLiteral("labConcern1title"));
    labEtc_number = label(this, QStringLiteral("labEtc_number"), QStringLiteral("color: #b4551c;"));
    labEtc_number->setAlignment(Qt::AlignRight);
    labOid = label(this, QStringLiteral("labOid"));
    imgPhoto = label(this, QStringLiteral("imgPhoto"), QStringLiteral("border: 1px solid #a0a0a0;"));
    imgPhoto->setFixedSize(160, 168);
    imgPhoto->setAlignment(Qt::AlignCenter);
    // The photo is stretched to the fixed 160 by 168 frame, whatever its own proportions.
    imgPhoto->setScaledContents(true);
    // These four labels are filled but belong to no layout and stay hidden; labOid carries the
    // customer's id without showing it.
    for (QLabel *hidden : { labNametitle, labOfficetitle, labConcern1title, labOid }) {
        hidden->hide();
    }

    for (QLabel *l : { mmledTel, labTrunknumtitle, labCallee, labName, labOffice, labConcern1, labConcern2,
             labDdname, labEtc_number, labOid }) {
        l->clear();
    }
    labNametitle->setText(QStringLiteral("이  름"));
    // A null titles pointer is allowed and is replaced by an empty set. The reference is used
    // within this constructor alone, so the caller's titles need not outlive it.
    const TFieldTitles none {};
    const TFieldTitles &t = titles ? *titles : none;
    labConcern1title->setText(FieldTitle(t, u"CONCERN1"));
    labOfficetitle->setText(FieldTitle(t, u"OFFICE"));
    labDdnametitle->setText(FieldTitle(t, u"DDNAME", nullptr, {}, u"담당자"));

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    for (QLabel *l : { labName, labOffice, labConcern1, labConcern2 }) {
        column->addWidget(l);
        column->addWidget(separator(this));
    }
    auto *dd = new QHBoxLayout;
    dd->addWidget(labDdnametitle);
    dd->addWidget(labDdname, 1);
    column->addLayout(dd);
    column->addStretch(1);
    column->addWidget(labEtc_number);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 8, 10, 0);
    middle->addLayout(column, 1);
    middle->addWidget(imgPhoto, 0, Qt::AlignTop);

    bcmdView = new QPushButton(QStringLiteral("상세화면"), this);
    bcmdView->setObjectName(QStringLiteral("bcmdView"));
    bcmdCancel = new QPushButton(QStringLiteral("닫기"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 8);
    buttons->addStretch(1);
    buttons->addWidget(bcmdView);
    buttons->addWidget(bcmdCancel);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(band);
    root->addLayout(middle, 1);
    root->addLayout(buttons);

    connect(bcmdView, &QPushButton::clicked, this, &TfrmCtiViewManinfo::bcmdViewClick);
    connect(bcmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

TfrmCtiViewManinfo::~TfrmCtiViewManinfo()
{
    // A newer popup may have taken over the slot before this one is deleted; its entry must not be
    // wiped.
    if (Dm && Dm->ManinfoForm == this) {
        Dm->ManinfoForm = nullptr;
    }
}

// Sets every variable text as well as the photo, so a second call leaves nothing behind from the
// previous caller. It neither shows the window nor restarts the closing timer.
void TfrmCtiViewManinfo::fill(
    const TCallRecord &call, const TCallerInfo &caller, const QStringList &further, const QString &photoFile)
{
    const QString etc = FurtherCustomersText(further);
    labEtc_number->setText(etc);
    labEtc_number->setVisible(!etc.isEmpty());
    mmledTel->setText(call.TELNO);
    labCallee->setText(call.CALLEE);
    labName->setText(caller.NAME);
    labOffice->setText(caller.OFFICE);
    labDdname->setText(caller.DDNAME);
    labConcern1->setText(caller.CONCERN1);
    labConcern2->setText(caller.CONCERN2);
    labOid->setText(caller.OID);
    labTrunknumtitle->setText(call.TrunkTitle);
    // An empty file name and a file that cannot be read as an image both end in a null pixmap. The
    // label is then cleared, or the photo of an earlier caller would remain.
    const QPixmap photo = photoFile.isEmpty() ? QPixmap() : QPixmap(photoFile);
    if (photo.isNull()) {
        imgPhoto->clear();
    } else {
        imgPhoto->setPixmap(photo);
    }
    // The full record is kept because the labels show just part of it, while the detail button
    // passes on all the fields that ToListCaller() maps.
    m_caller = caller;
    m_call = call;
}

void TfrmCtiViewManinfo::bcmdViewClick()
{
    // Without a customer list link the button does nothing but close the popup.
    if (ICustomerListLink *list = CustomerListLink()) {
        list->ShowCaller(ToListCaller(m_caller));
    }
    close();
}

// ---- unknown caller -------------------------------------------------------------

TfrmCtiViewNoManinfo::TfrmCtiViewNoManinfo(const TCtiPopupSettings &settings, QWidget *parent)
    : TCtiPopupBase(settings, parent)
{
    setObjectName(QStringLiteral("frmCtiViewNoManinfo"));
    setWindowTitle(QStringLiteral("발신자 정보 확인"));
    setFixedSize(364, 187);
    if (Dm) {
        Dm->NoManinfoForm = this;
    }

    QWidget *band = makeBand(80);
    // The labels exist only from makeBand() onwards, so this cannot move above it.
    labTrunknumtitle->clear();
    labCallee->clear();
    labName
        = label(this, QStringLiteral("labName"), QStringLiteral("font-weight: bold; padding-left: 10px;"));
    // This text and the message below it are fixed: fill() sets the band labels and leaves both
    // alone.
    labName->setText(QStringLiteral("미등록 전화번호"));
    labMsg = label(
        this, QStringLiteral("labMsg"), QStringLiteral("background: #b5551c; color: white; padding: 4px;"));
    labMsg->setText(QStringLiteral("등록되어 있지 않는 전화 번호 입니다."));
    labMsg->setAlignment(Qt::AlignCenter);

    bcmdNew = new QPushButton(QStringLiteral("신규등록"), this);
    bcmdNew->setObjectName(QStringLiteral("bcmdNew"));
    bcmdCancel = new QPushButton(QStringLiteral("닫기"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 8);
    buttons->addStretch(1);
    buttons->addWidget(bcmdNew);
    buttons->addWidget(bcmdCancel);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(band);
    root->addWidget(labName);
    root->addWidget(labMsg);
    root->addStretch(1);
    root->addLayout(buttons);

    connect(bcmdNew, &QPushButton::clicked, this, &TfrmCtiViewNoManinfo::bcmdNewClick);
    connect(bcmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

TfrmCtiViewNoManinfo::~TfrmCtiViewNoManinfo()
{
    if (Dm && Dm->NoManinfoForm == this) {
        Dm->NoManinfoForm = nullptr;
    }
}

// Keeps the caller record although none of it is displayed; the new-record button passes it on.
// Without a call to fill() that button would hand over an empty number.
void TfrmCtiViewNoManinfo::fill(const TCallRecord &call, const TCallerInfo &caller)
{
    mmledTel->setText(call.TELNO);
    labTrunknumtitle->setText(call.TrunkTitle);
    labCallee->setText(call.CALLEE);
    m_call = call;
    m_caller = caller;
}

void TfrmCtiViewNoManinfo::bcmdNewClick()
{
    if (ICustomerListLink *list = CustomerListLink()) {
        // The number is taken from the call and the remaining details from the caller record, so
        // the list can open a new entry that is already partly filled. Both are passed before
        // close(), which starts the deletion of this popup.
        list->NewCustomerFromCallInfo(m_call.TELNO, ToListCaller(m_caller));
    }
    close();
}
