/*
 * Builds and runs the page for the three automatic messages, with one column of controls for each
 * kind and the shared sender number and first-call rule below. LoadNoticeSettings fills the
 * controls from a TSmsInfo and SaveNoticeSettings writes them back; between the two, the widgets
 * are the only store of the edited values. The arrays of controls, like those of captions and
 * names, are indexed by TAutoSendKind. The page writes nothing by itself: the apply button only
 * emits applyRequested.
 */
#include "unSmsNotice.h"

#include "unCodepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These three tables are indexed by the value of TAutoSendKind, so their entries must stay in the
// enum's order, which differs from the order shown on screen.
const char16_t *const kCaptions[3] = {u"첫 번째 벨 울림 후", u"통화 완료 후 전송", u"부재중 벨 울림 끝난 후"};
const char *const kNames[3] = {"ring", "callafter", "ringafter"};
const char *const kPlaceholders[3] = {"noPicture_welcome.jpg", "noPicture_map.jpg", "noPicture_sorry.jpg"};

} // namespace

TfrmSmsNotice::TfrmSmsNotice(TSettingsContext ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("tsCallback"));
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    // Shown in the order the office meets them: ring, missed call, finished call.
    for (TAutoSendKind kind : {kAutoOnRing, kAutoAfterMissed, kAutoAfterCall}) {
        const int k = kind;
        auto *g = new QGroupBox(this);
        auto *gl = new QVBoxLayout(g);
        cbUrl[k] = new QCheckBox(QString::fromUtf16(kCaptions[k]), g);
        // The object names end in the kind's entry of kNames, as in cbUrl_ring, so each control
        // can be found by a name of its own.
        cbUrl[k]->setObjectName(QStringLiteral("cbUrl_%1").arg(QLatin1String(kNames[k])));
        auto *clear = new QPushButton(QStringLiteral("지우기"), g);
        clear->setObjectName(QStringLiteral("labUrl_%1").arg(QLatin1String(kNames[k])));
        clear->setFlat(true);
        auto *head = new QHBoxLayout;
        head->addWidget(cbUrl[k]);
        head->addStretch();
        head->addWidget(clear);
        gl->addLayout(head);
        edUrlTitle[k] = new QLineEdit(g);
        edUrlTitle[k]->setObjectName(QStringLiteral("edUrlTitle_%1").arg(QLatin1String(kNames[k])));
        // This limit counts characters, while saving cuts by the CP949 field. Hangul takes two
        // bytes there, so a title accepted here may still be shortened on saving.
        edUrlTitle[k]->setMaxLength(50);
        edUrlTitle[k]->setPlaceholderText(QStringLiteral("제목"));
        gl->addWidget(edUrlTitle[k]);
        mmUrlMemo[k] = new QPlainTextEdit(g);
        mmUrlMemo[k]->setObjectName(QStringLiteral("mmUrlMemo_%1").arg(QLatin1String(kNames[k])));
        gl->addWidget(mmUrlMemo[k], 1);
        imgUrl[k] = new QLabel(g);
        imgUrl[k]->setObjectName(QStringLiteral("imgUrl_%1").arg(QLatin1String(kNames[k])));
        // The fixed size also gives the picture methods a target of 160 by 120 to scale to,
        // whatever the layout does.
        imgUrl[k]->setFixedSize(160, 120);
        imgUrl[k]->setAlignment(Qt::AlignCenter);
        imgUrl[k]->setStyleSheet(QStringLiteral("background: white; border: 1px solid #bbb;"));
        gl->addWidget(imgUrl[k], 0, Qt::AlignHCenter);
        auto *pics = new QHBoxLayout;
        auto *get = new QPushButton(QStringLiteral("사진"), g);
        get->setObjectName(QStringLiteral("sbUrlGetimage_%1").arg(QLatin1String(kNames[k])));
        auto *del = new QPushButton(QStringLiteral("사진 삭제"), g);
        del->setObjectName(QStringLiteral("sbUrlImageClear_%1").arg(QLatin1String(kNames[k])));
        pics->addWidget(get);
        pics->addWidget(del);
        gl->addLayout(pics);
        groups->addWidget(g);
        // Clears the title and text only; the check box and the picture keep their state.
        connect(clear, &QPushButton::clicked, this, [this, k] {
            edUrlTitle[k]->clear();
            mmUrlMemo[k]->clear();
        });
        connect(get, &QPushButton::clicked, this, [this, kind] { pickPicture(kind); });
        connect(del, &QPushButton::clicked, this, [this, kind] { ClearNoticePicture(kind); });
    }
    layout->addLayout(groups, 1);

    auto *rule = new QGridLayout;
    rule->addWidget(new QLabel(QStringLiteral("보내는번호"), this), 0, 0);
    cbUrlCallback_tel = new QComboBox(this);
    cbUrlCallback_tel->setObjectName(QStringLiteral("cbUrlCallback_tel"));
    // Editable, so a number outside the four registered ones can be typed; saving reads the text
    // and not the index.
    cbUrlCallback_tel->setEditable(true);
    rule->addWidget(cbUrlCallback_tel, 0, 1);
    cbFirstcall = new QCheckBox(QStringLiteral("처음 걸려 온 전화에 대해서만 발송"), this);
    cbFirstcall->setObjectName(QStringLiteral("cbFirstcall"));
    rule->addWidget(cbFirstcall, 1, 0, 1, 2);
    rgAready_seekmode = new QGroupBox(this);
    rgAready_seekmode->setObjectName(QStringLiteral("rgAready_seekmode"));
    auto *rg = new QHBoxLayout(rgAready_seekmode);
    rbSeekCustomers = new QRadioButton(QStringLiteral("고객 정보에서 검색"), rgAready_seekmode);
    rbSeekCalls = new QRadioButton(QStringLiteral("통화 목록에서 검색"), rgAready_seekmode);
    rg->addWidget(rbSeekCustomers);
    rg->addWidget(rbSeekCalls);
    rule->addWidget(rgAready_seekmode, 2, 0, 1, 2);
    pnFirstGugan = new QWidget(this);
    pnFirstGugan->setObjectName(QStringLiteral("pnFirstGugan"));
    auto *pg = new QHBoxLayout(pnFirstGugan);
    pg->setContentsMargins(0, 0, 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("기간 :   최근 "), pnFirstGugan));
    cbFirst_gugan = new QComboBox(pnFirstGugan);
    cbFirst_gugan->setObjectName(QStringLiteral("cbFirst_gugan"));
    // Other day counts can be typed. The text is stored as it stands, including the entry for the
    // whole period.
    cbFirst_gugan->setEditable(true);
    cbFirst_gugan->addItems({QStringLiteral("전체"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")});
    pg->addWidget(cbFirst_gugan);
    pg->addWidget(new QLabel(QStringLiteral("일 동안 처음 걸려온 전화"), pnFirstGugan));
    pg->addStretch();
    rule->addWidget(pnFirstGugan, 3, 0, 1, 2);
    auto *apply = new QPushButton(QStringLiteral("적용"), this);
    apply->setObjectName(QStringLiteral("sbUrl_apply"));
    rule->addWidget(apply, 0, 2, 2, 1);
    layout->addLayout(rule);

    // The search choice matters only while the first-call rule is on, and the period panel depends
    // on both, so it is updated here too.
    connect(cbFirstcall, &QCheckBox::toggled, this, [this](bool on) {
        rgAready_seekmode->setVisible(on);
        UpdateFirstCallPanel();
    });
    // The two radio buttons exclude each other, so a change of either one also toggles this one
    // and a single connection is enough.
    connect(rbSeekCalls, &QRadioButton::toggled, this, &TfrmSmsNotice::UpdateFirstCallPanel);
    connect(apply, &QPushButton::clicked, this, &TfrmSmsNotice::applyRequested);
}

void TfrmSmsNotice::LoadNoticeSettings(const TSmsInfo &info)
{
    cbFirstcall->setChecked(info.autosend_firstcall == 1);
    (info.autosend_already_seek_mode == 1 ? rbSeekCalls : rbSeekCustomers)->setChecked(true);
    // toggled fires only when the state changes. Loading a value equal to the present one would
    // leave the visibility as it was, so it is set here directly.
    rgAready_seekmode->setVisible(cbFirstcall->isChecked());
    cbFirst_gugan->setCurrentText(info.autosend_already_seek_days);
    UpdateFirstCallPanel();
    // Emptied first, so that loading again does not add the same numbers twice.
    cbUrlCallback_tel->clear();
    for (const QString &tel : {info.RTEL1, info.RTEL2, info.RTEL3, info.RTEL4}) {
        if (!tel.trimmed().isEmpty()) {
            cbUrlCallback_tel->addItem(tel);
        }
    }
    // Must follow the filling: the first item added to an empty combo box becomes current and
    // would replace this text. Being editable, the box also takes a number that is not among its
    // items.
    cbUrlCallback_tel->setCurrentText(info.autosend_callback_tel);
    for (int k = 0; k < 3; ++k) {
        const TAutoSendMessage &m = info.autosend[k];
        cbUrl[k]->setChecked(m.enabled == 1);
        // The settings hold CRLF line ends and the editor works with LF; SaveNoticeSettings turns
        // them back. The replacement is made on a copy because info is const.
        mmUrlMemo[k]->setPlainText(QString(m.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        edUrlTitle[k]->setText(m.title);
        // If the stored picture cannot be shown, its path is dropped from the control, and the
        // next save stores an empty image.
        ShowNoticePicture(TAutoSendKind(k), m.image);
    }
}

void TfrmSmsNotice::SaveNoticeSettings(TSmsInfo &info) const
{
    info.autosend_firstcall = cbFirstcall->isChecked() ? 1 : 0;
    info.autosend_already_seek_mode = rbSeekCalls->isChecked() ? 1 : 0;
    info.autosend_already_seek_days = cp949::cutText(cbFirst_gugan->currentText(), 9);
    info.autosend_callback_tel = cp949::cutText(cbUrlCallback_tel->currentText(), 21);
    for (int k = 0; k < 3; ++k) {
        TAutoSendMessage &m = info.autosend[k];
        m.enabled = cbUrl[k]->isChecked() ? 1 : 0;
        // Line ends are widened before the cut, so the added carriage returns count against the
        // limit: a line end takes two places, not one.
        m.text = cp949::cutText(mmUrlMemo[k]->toPlainText().replace(u'\n', QLatin1String("\r\n")), 2001);
        m.title = cp949::cutText(edUrlTitle[k]->text(), 81);
        m.image = cp949::cutText(picturePath(TAutoSendKind(k)), 79);
    }
}

// The label's tool tip is the only place where the chosen path is kept. Changing the tool tip for
// another purpose would change what is saved.
QString TfrmSmsNotice::picturePath(TAutoSendKind kind) const { return imgUrl[kind]->toolTip(); }

void TfrmSmsNotice::ShowNoticePicture(TAutoSendKind kind, const QString &path)
{
    // A missing or unreadable file gives a null pixmap and no exception, so it can be loaded
    // before the checks.
    const QPixmap pixmap(path);
    // Chosen names were lower-cased on a case-blind disk; here the letters count.
    if (!path.contains(QLatin1String(".jpg"), Qt::CaseInsensitive) || !QFileInfo::exists(path) || pixmap.isNull()) {
        ClearNoticePicture(kind);
        return;
    }
    imgUrl[kind]->setToolTip(path);
    // The whole picture is fitted without distortion: one of 1600 by 900 becomes 160 by 90,
    // centred in the label.
    imgUrl[kind]->setPixmap(pixmap.scaled(imgUrl[kind]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmSmsNotice::ClearNoticePicture(TAutoSendKind kind)
{
    // An empty tool tip makes picturePath return an empty path. The placeholder's own path is not
    // put there, so it is never saved as the message's picture.
    imgUrl[kind]->setToolTip(QString());
    imgUrl[kind]->clear();
    const QPixmap placeholder(m_ctx.systemFile(QLatin1String(kPlaceholders[kind])));
    // Without a placeholder file the label shows a text instead.
    if (!placeholder.isNull()) {
        imgUrl[kind]->setPixmap(placeholder.scaled(imgUrl[kind]->size(), Qt::KeepAspectRatio));
    } else {
        imgUrl[kind]->setText(QStringLiteral("사진 없음"));
    }
}

void TfrmSmsNotice::UpdateFirstCallPanel()
{
    // The period applies only to a search in the call list, so both conditions must hold. Loading
    // and both toggles come through here.
    pnFirstGugan->setVisible(cbFirstcall->isChecked() && rbSeekCalls->isChecked());
}

void TfrmSmsNotice::pickPicture(TAutoSendKind kind)
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("사진"), m_ctx.programPath(QStringLiteral("MmsSample")),
                                                      QStringLiteral("JPEG (*.jpg *.JPG)"));
    // A cancelled dialog returns an empty name, and the present picture stays.
    if (!file.isEmpty()) {
        ShowNoticePicture(kind, file);
    }
}
