/*
 * Builds the telephone part of the window and shows what it is given; apart from opening the
 * history menu it reacts to no click itself. The constructor creates every widget once, then
 * applyShape() shows or hides the parts that depend on the device and resets the status line.
 * ShowPhoneStatus() and ShowCtiMessage() both write to that same line, so the later call wins.
 * History lines carry a three-character tag, which the list's delegate turns into a coloured
 * picture.
 */
#include "unPhonePanel.h"

#include "unSoftPhone.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace
{

// Draws a history item: its picture by tag, the text after the tag.
class THistoryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style's own drawing is replaced completely, so background, selection and text all have
    // to be painted here. save() and restore() keep the brush and pen from leaking into the next
    // item, since the view hands the same painter on.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString item = index.data().toString();
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, selected ? QColor(0, 0, 255) : QColor(255, 255, 202));
        static const QColor colors[] = { QColor(40, 150, 60), QColor(200, 120, 20), QColor(40, 90, 200),
            QColor(150, 40, 160), QColor(110, 110, 110) };
        const QRect pic(option.rect.left() + 1, option.rect.top() + 1, 14, option.rect.height() - 2);
        // HistoryItemPicture() reads the tag from the whole item and has to return 0 to 4, the
        // valid indexes of colors. A new picture kind needs a new colour here as well.
        p->setBrush(colors[HistoryItemPicture(item)]);
        p->setPen(Qt::NoPen);
        p->drawEllipse(pic.adjusted(1, 1, -1, -1));
        p->setPen(selected ? Qt::white : Qt::black);
        // The text starts 14 + 12 = 26 pixels from the left edge, clear of the picture, which ends
        // at 15. mid(3) drops the tag and gives an empty string for an item of three characters or
        // fewer.
        p->drawText(option.rect.adjusted(pic.width() + 12, 0, 0, 0), Qt::AlignVCenter, item.mid(3));
        p->restore();
    }
};

// The object name is what style sheets and findChild() look widgets up by, so it is kept equal to
// the member name. The parent owns and deletes the button.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Gives the #rrggbb form that style sheets accept, so QColor(0, 255, 0) becomes #00ff00. Any alpha
// is dropped.
QString cssColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

// Button 10 gives 0, 11 gives 10 and 12 gives 11, because the zero key sits between 9 and the two
// sign keys in the numbering. The argument is not checked; callers keep it within 1 to 12.
int KeypadTag(int button)
{
    return button <= 9 ? button : button - 10 == 0 ? 0 : button - 1;
}

// The widget pointers have no initial value in the class, so each one must be assigned here before
// anything can call the other methods. All widgets hang below this panel in the parent tree and
// are deleted with it.
TfrmPhonePanel::TfrmPhonePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnTelephone"));

    // ---- pnState ---------------------------------------------------------------
    pnState = new QFrame(this);
    pnState->setObjectName(QStringLiteral("pnState"));
    pnState->setFrameShape(QFrame::StyledPanel);
    spState = makeLabel(pnState, QStringLiteral("spState"));
    // Half of the 12 pixel side as radius makes the square a circle; change the size and both
    // style sheets that set the radius together.
    spState->setFixedSize(12, 12);
    spState->setStyleSheet(QStringLiteral("background: silver; border-radius: 6px;"));
    labSubcmd = makeLabel(pnState, QStringLiteral("labSubcmd"));
    labSubcmd->setStyleSheet(QStringLiteral("font-weight: bold;"));
    labState = makeLabel(pnState, QStringLiteral("labState"));
    labState->setMinimumWidth(180);
    labSockets = makeLabel(pnState, QStringLiteral("labSockets"));
    labPhoene_number = makeLabel(pnState, QStringLiteral("labPhoene_number"), QStringLiteral("..."));
    labRec = makeLabel(pnState, QStringLiteral("labRec"), QStringLiteral("REC"));
    sbCticonfig = makeButton(pnState, QStringLiteral("sbCticonfig"), QStringLiteral("☎ 환경"),
        QStringLiteral("발신자 표시 (녹취) 환경설정"));
    sbPhonecall = makeButton(pnState, QStringLiteral("sbPhonecall"), QStringLiteral("전화 걸기"));
    sbRecord = makeButton(pnState, QStringLiteral("sbRecord"), QStringLiteral("녹취"));
    sbStop = makeButton(pnState, QStringLiteral("sbStop"), QStringLiteral("중지"));
    cgDownload = new QProgressBar(pnState);
    cgDownload->setObjectName(QStringLiteral("cgDownload"));
    cgDownload->setMaximumWidth(80);
    mmlLeft = new QProgressBar(pnState);
    mmlLeft->setObjectName(QStringLiteral("mmlLeft"));
    mmlRight = new QProgressBar(pnState);
    mmlRight->setObjectName(QStringLiteral("mmlRight"));
    for (QProgressBar *m : { mmlLeft, mmlRight }) {
        m->setTextVisible(false);
        m->setMaximumSize(60, 8);
    }
    auto *stateTop = new QHBoxLayout;
    stateTop->addWidget(spState);
    stateTop->addWidget(labSubcmd);
    // The stretch gives the spare width to the status text, so the widgets after it stay at the
    // right edge.
    stateTop->addWidget(labState, 1);
    stateTop->addWidget(labSockets);
    stateTop->addWidget(sbCticonfig);
    auto *stateBottom = new QHBoxLayout;
    stateBottom->addWidget(labPhoene_number);
    stateBottom->addWidget(sbPhonecall);
    stateBottom->addWidget(sbRecord);
    stateBottom->addWidget(sbStop);
    stateBottom->addWidget(labRec);
    stateBottom->addWidget(mmlLeft);
    stateBottom->addWidget(mmlRight);
    stateBottom->addWidget(cgDownload);
    stateBottom->addStretch(1);
    auto *stateLayout = new QVBoxLayout(pnState);
    stateLayout->setContentsMargins(4, 2, 4, 2);
    stateLayout->setSpacing(2);
    stateLayout->addLayout(stateTop);
    stateLayout->addLayout(stateBottom);

    // ---- the call history ------------------------------------------------------
    cbTel = new QComboBox(this);
    cbTel->setObjectName(QStringLiteral("cbTel"));
    cbTel->setMaxVisibleItems(15);
    // Parented to the box, so the delegate lives as long as the list that draws with it.
    cbTel->setItemDelegate(new THistoryDelegate(cbTel));
    cbTel->setMinimumWidth(280);
    // Without this policy a right click would not send customContextMenuRequested, and the menu
    // below would never open.
    cbTel->setContextMenuPolicy(Qt::CustomContextMenu);
    sbGo = makeButton(this, QStringLiteral("sbGo"), QStringLiteral("▶"));
    pmCti = new QMenu(this);
    pmCti->setObjectName(QStringLiteral("pmCti"));
    nnCti_seek = pmCti->addAction(QStringLiteral("자료 검색"));
    nnCti_seek->setObjectName(QStringLiteral("nnCti_seek"));
    nnCti_hangup = pmCti->addAction(QStringLiteral("전화 걸기"));
    nnCti_hangup->setObjectName(QStringLiteral("nnCti_hangup"));
    pmCti->addSeparator();
    nnCti_delete = pmCti->addAction(QStringLiteral("현재 라인 지우기"));
    nnCti_delete->setObjectName(QStringLiteral("nnCti_delete"));
    nnCti_delete_all = pmCti->addAction(QStringLiteral("기록 모두 지우기"));
    nnCti_delete_all->setObjectName(QStringLiteral("nnCti_delete_all"));
    // The signal gives a position inside cbTel, while popup() expects screen coordinates.
    connect(cbTel, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { pmCti->popup(cbTel->mapToGlobal(at)); });
    auto *historyRow = new QHBoxLayout;
    historyRow->addWidget(cbTel, 1);
    historyRow->addWidget(sbGo);

    // ---- pnPhone ---------------------------------------------------------------
    pnPhone = new QFrame(this);
    pnPhone->setObjectName(QStringLiteral("pnPhone"));
    pnPhone->setFrameShape(QFrame::StyledPanel);
    // The selectors limit the dark background to the frame itself and the light text to its
    // labels; a bare rule would also reach the buttons. They match by object name, so renaming
    // pnPhone means changing this string too.
    pnPhone->setStyleSheet(QStringLiteral("#pnPhone { background: #2b3340; } #pnPhone QLabel { color: #d8e4f0; }"));
    auto *keys = new QGridLayout;
    keys->setSpacing(2);
    for (int i = 1; i <= 12; ++i) {
        const QChar c = KeypadChar(KeypadTag(i));
        QPushButton *b = makeButton(pnPhone, QStringLiteral("sbNum%1").arg(i), QString(c));
        // The tag travels with the button as a property, so a shared click handler can tell the
        // keys apart without parsing names or captions.
        b->setProperty("tag", KeypadTag(i));
        b->setFixedSize(34, 24);
        sbNum[i - 1] = b;
        // The place counts cells row by row in three columns. Button 5 gets place 4, which is row
        // 1, column 1. Button 10 gets place 10, row 3, column 1, and button 11 gets place 9, row
        // 3, column 0, so the zero ends up in the middle of the last row.
        const int place = i <= 9 ? i - 1 : i == 10 ? 10 : i == 11 ? 9 : 11; // "*" 0 "#" on the last row
        keys->addWidget(b, place / 3, place % 3);
    }
    sbHangon = makeButton(pnPhone, QStringLiteral("sbHangon"), QStringLiteral("전화걸기"));
    sbHangon->setStyleSheet(QStringLiteral("color: #0a6e0a; font-weight: bold;"));
    sbHangoff = makeButton(pnPhone, QStringLiteral("sbHangoff"), QStringLiteral("끊기\n/취소"));
    sbHangoff->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    sbCallme = makeButton(pnPhone, QStringLiteral("sbCallme"), QStringLiteral("당겨받기"));
    labHold = makeLabel(pnPhone, QStringLiteral("labHold"), QStringLiteral("HOLD"));
    labHold->setToolTip(QStringLiteral("대기"));
    labHold->setAlignment(Qt::AlignCenter);
    labHold->setStyleSheet(QStringLiteral("border: 1px solid #8090a0; padding: 2px;"));
    // A QLabel sends no clicked signal, so code that reacts to a press here has to take its mouse
    // events, unlike for the buttons around it.
    labHold->setCursor(Qt::PointingHandCursor);
    sbMute = makeButton(pnPhone, QStringLiteral("sbMute"), QStringLiteral("MUTE"));
    sb3Way = makeButton(pnPhone, QStringLiteral("sb3Way"), QStringLiteral("3자 통화"));
    sbRedial = makeButton(pnPhone, QStringLiteral("sbRedial"), QStringLiteral("재 다이얼"));
    sbTelskip = makeButton(pnPhone, QStringLiteral("sbTelskip"), QStringLiteral("착신 전환"));
    sbHangup = makeButton(pnPhone, QStringLiteral("sbHangup"), QStringLiteral("내선전환\n(전화걸기)"));
    sbEarpiece = makeButton(pnPhone, QStringLiteral("sbEarpiece"), QStringLiteral("상태\n(헤드셋 On)"));
    sbGo_tel = makeButton(pnPhone, QStringLiteral("sbGo_tel"), QStringLiteral("검색"),
        QStringLiteral("고객리스트에서 전화번호 검색"));
    sbTelclose = makeButton(pnPhone, QStringLiteral("sbTelclose"), QStringLiteral("×"));
    sbTelclose->setFixedWidth(22);
    labTran = makeLabel(pnPhone, QStringLiteral("labTran"));
    labDnd = makeLabel(pnPhone, QStringLiteral("labDnd"));
    labRectime = makeLabel(pnPhone, QStringLiteral("labRectime"));
    auto *calls = new QGridLayout;
    calls->setSpacing(2);
    calls->addWidget(sbHangon, 0, 0);
    calls->addWidget(sbHangoff, 0, 1);
    calls->addWidget(sbCallme, 1, 0);
    calls->addWidget(labHold, 1, 1);
    calls->addWidget(sbRedial, 2, 0);
    calls->addWidget(sbTelskip, 2, 1);
    calls->addWidget(sbMute, 3, 0);
    calls->addWidget(sb3Way, 3, 1);
    calls->addWidget(sbHangup, 4, 0);
    calls->addWidget(sbEarpiece, 4, 1);
    auto *phoneTop = new QHBoxLayout;
    phoneTop->addWidget(labTran);
    phoneTop->addWidget(labDnd);
    phoneTop->addWidget(labRectime, 1);
    phoneTop->addWidget(sbGo_tel);
    phoneTop->addWidget(sbTelclose);
    auto *phoneBody = new QHBoxLayout;
    phoneBody->addLayout(keys);
    phoneBody->addLayout(calls);
    auto *phoneLayout = new QVBoxLayout(pnPhone);
    phoneLayout->setContentsMargins(4, 4, 4, 4);
    phoneLayout->setSpacing(3);
    phoneLayout->addLayout(phoneTop);
    phoneLayout->addLayout(phoneBody);
    phoneLayout->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(pnState);
    left->addLayout(historyRow);
    // Takes up the spare height, so the state panel and the history row stay at the top when
    // pnPhone is taller.
    left->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    // Only the left column stretches; when pnPhone is hidden, its width goes to the left column
    // too.
    root->addLayout(left, 1);
    root->addWidget(pnPhone);
}

// Can be called again for another shape, since each flag sets its widget both ways. Hiding pnPhone
// hides everything in it, whatever the flags for sbMute, sb3Way and sbTelskip say. Widgets without
// a flag stay as they were built.
void TfrmPhonePanel::applyShape(const TPhonePanelShape &s)
{
    pnState->setVisible(s.pnState);
    pnState->setMinimumHeight(s.pnStateHeight);
    labSockets->setText(s.labSockets);
    pnPhone->setVisible(s.pnPhone);
    labSubcmd->setVisible(s.labSubcmd);
    sbPhonecall->setVisible(s.sbPhonecall);
    sbRecord->setVisible(s.sbRecord);
    labRec->setVisible(s.rec);
    sbStop->setVisible(s.rec);
    mmlLeft->setVisible(s.levelMeters);
    mmlRight->setVisible(s.levelMeters);
    cgDownload->setVisible(s.cgDownload);
    sbTelskip->setVisible(s.sbTelskip);
    sb3Way->setVisible(s.sb3Way);
    sbMute->setVisible(s.sbMute);
    sbCticonfig->setVisible(s.sbCticonfig);
    // The old texts are cleared before the model message is written; the other way round the
    // message would be wiped. ShowCtiMessage() also makes labSubcmd visible again, so a non-empty
    // model text overrides a false labSubcmd flag.
    labState->clear();
    labPhoene_number->setText(QStringLiteral("..."));
    if (!s.ctiModelText.isEmpty()) {
        ShowCtiMessage(QStringLiteral("CTI-MODEL"), s.ctiModelText, QColor(0, 255, 0));
    }
}

void TfrmPhonePanel::ShowPhoneStatus(const QString &text, const QColor &color)
{
    // Hidden and emptied, so that no tag from an earlier ShowCtiMessage() stands beside an
    // unrelated text.
    labSubcmd->hide();
    labSubcmd->clear();
    labState->setText(text);
    labState->setStyleSheet(QStringLiteral("color: %1; background: #303840; padding: 1px 4px;").arg(cssColor(color)));
}

void TfrmPhonePanel::ShowCtiMessage(const QString &tag, const QString &text, const QColor &color)
{
    labSubcmd->show();
    labSubcmd->setText(tag);
    labState->setText(text);
    // setStyleSheet() replaces the whole sheet, so background and padding are repeated with the
    // colour. Keep this string the same as in ShowPhoneStatus(), or the line changes its look with
    // the kind of message.
    labState->setStyleSheet(QStringLiteral("color: %1; background: #303840; padding: 1px 4px;").arg(cssColor(color)));
}

void TfrmPhonePanel::ShowDeviceIcon(const QString &pictureFile, const QColor &color)
{
    spState->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(cssColor(color)));
    // An empty path, a missing file or a directory leaves the button's previous icon in place; the
    // colour above changes regardless.
    if (QFileInfo(pictureFile).isFile()) {
        sbCticonfig->setIcon(QIcon(pictureFile));
    }
}

void TfrmPhonePanel::setHistory(const QStringList &lines)
{
    // Read first because clear() resets the index to -1. The position is kept, not the line: if a
    // new line is put on top, the selection moves to the neighbouring entry.
    const int at = cbTel->currentIndex();
    cbTel->clear();
    cbTel->addItems(lines);
    if (!lines.isEmpty()) {
        // With 5 new lines an old index of 7 becomes 4, and -1 becomes 0. An empty list is left at
        // -1, as the clamp would get an upper bound below its lower one. Listeners to
        // currentIndexChanged also see the steps in between during a refill.
        cbTel->setCurrentIndex(std::clamp(at, 0, int(lines.size()) - 1));
    }
}
