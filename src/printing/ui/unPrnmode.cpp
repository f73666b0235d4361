/*
 * Builds two dialogs and turns clicks into a print mode, a target number and, for mode 5, a sender
 * label, which can be read once the chooser has closed. The chooser reloads the setup and title
 * records through the pointers in its environment, so both must be set and must outlive it. A mode
 * button stores its number and accepts; mode 5 first runs the label dialog with the chooser
 * hidden. Accepting and rejecting both pass through done(), which picks up the target. Title edits
 * go to the shared record, then to storage, then back onto the buttons.
 */
#include "unPrnmode.h"

#include "unGetdoc.h"
#include "unPrnCfg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- the sender's label dialog ------------------------------------------------------

TfrmPrnmode_mylabel::TfrmPrnmode_mylabel(const TPrintChooserEnv &env, QWidget *parent)
    : QDialog(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("frmPrnmode_mylabel"));
    setWindowTitle(QStringLiteral("보내는 사람의 우편 라벨 출력"));
    auto *form = new QFormLayout(this);
    const auto edit = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        // Routes key presses through eventFilter, so that Enter steps to the next control instead
        // of reaching the dialog.
        e->installEventFilter(this);
        return e;
    };
    // The lengths also cut loaded text: a stored address of 60 characters shows its first 50, and
    // Print then saves those 50.
    edName = edit("edName", 20);
    edAddr1 = edit("edAddr1", 50);
    edAddr2 = edit("edAddr2", 50);
    edSosok = edit("edSosok", 30);
    edJonching = edit("edJonching", 6);
    edZipcode = edit("edZipcode", 7);
    form->addRow(QStringLiteral("이   름"), edName);
    auto *nameRow = new QHBoxLayout;
    form->addRow(QStringLiteral("주   소"), edAddr1);
    form->addRow(QString(), edAddr2);
    form->addRow(QStringLiteral("소   속"), edSosok);
    nameRow->addWidget(edJonching);
    form->addRow(QStringLiteral("호   칭"), nameRow);
    form->addRow(QStringLiteral("우편번호"), edZipcode);
    auto *size = new QGroupBox(QStringLiteral("라벨 크기"));
    auto *sizeRow = new QHBoxLayout(size);
    m_small = new QRadioButton(QStringLiteral("소(小) 봉투"));
    m_large = new QRadioButton(QStringLiteral("대(大) 봉투"));
    sizeRow->addWidget(m_small);
    sizeRow->addWidget(m_large);
    form->addRow(size);
    seNum = new QSpinBox(this);
    seNum->setObjectName(QStringLiteral("seNum"));
    // The range also corrects the loaded count: a stored 0 shows as 1 and 1500 as 999.
    seNum->setRange(1, 999);
    seNum->setSuffix(QStringLiteral(" 개"));
    seNum->setToolTip(QStringLiteral("프린트할 라벨의 갯수를 지정 합니다."));
    seNum->installEventFilter(this);
    form->addRow(QStringLiteral("라벨갯수"), seNum);
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("프린트"), this);
    print->setObjectName(QStringLiteral("bcmdPrint"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("bcmdCancel"));
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(print, &QPushButton::clicked, this, &TfrmPrnmode_mylabel::Print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must run after the controls exist and before they are filled. The user's name and two
    // address lines go in as defaults for the label.
    LoadSenderLabel(m_label, m_env.ctx, m_env.userName, m_env.userAdd11, m_env.userAdd12);
    edName->setText(m_label.dm_name);
    edAddr1->setText(m_label.dm_addr1);
    edAddr2->setText(m_label.dm_addr2);
    edSosok->setText(m_label.dm_sosok);
    edJonching->setText(m_label.dm_jonching);
    edZipcode->setText(m_label.dm_zipcode);
    (m_label.dm_mode == 0 ? m_small : m_large)->setChecked(true);
    seNum->setValue(m_label.dm_copys);
}

void TfrmPrnmode_mylabel::Print()
{
    // Copies the controls back into m_label first, because both the save and label() take their
    // values from there.
    m_label.dm_name = edName->text();
    m_label.dm_addr1 = edAddr1->text();
    m_label.dm_addr2 = edAddr2->text();
    m_label.dm_sosok = edSosok->text();
    m_label.dm_jonching = edJonching->text();
    m_label.dm_zipcode = edZipcode->text();
    // Comes down to two values: 0 for the small envelope, 1 for the large. A stored mode of 2
    // selects the large button on loading and is written back as 1.
    m_label.dm_mode = m_small->isChecked() ? 0 : 1;
    m_label.dm_copys = seNum->value();
    SaveSenderLabel(m_label, m_env.ctx);
    // Set here alone, so cancelling or closing the window leaves printResult() at 0. The label is
    // already saved by this point, whatever happens to the print job afterwards.
    m_result = 1;
    accept();
}

bool TfrmPrnmode_mylabel::eventFilter(QObject *watched, QEvent *event)
{
    // A handled Enter stops here. Passed on, it would reach QDialog, which clicks the default
    // button and could print from a half-filled form.
    return EnterMovesFocus(this, event) || QDialog::eventFilter(watched, event);
}

// ---- the chooser ----------------------------------------------------------------------

TfrmPrnmode::TfrmPrnmode(const TPrintChooserEnv &env, QWidget *parent)
    : QDialog(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("frmPrnmode"));
    setWindowTitle(QStringLiteral("프린트"));
    // Both pointers are dereferenced without a check. The reload overwrites what the caller had in
    // the shared records, so unsaved changes there are lost.
    LoadPrintSetup(*m_env.setup, true, m_env.ctx);
    LoadPrintTitles(*m_env.titles, m_env.ctx);

    auto *root = new QVBoxLayout(this);
    auto *banner = new QLabel(QStringLiteral("출력 방법을 선택해 주세요 !"));
    QFont bf = banner->font();
    bf.setBold(true);
    bf.setPointSizeF(bf.pointSizeF() * 1.3);
    banner->setFont(bf);
    root->addWidget(banner);
    auto *body = new QHBoxLayout;
    root->addLayout(body);

    auto *modes = new QGridLayout;
    // Table order is the order on screen; the mode numbers follow no sequence. Modes must be
    // unique because they key m_buttons. Rows 0, 10 and 1 have empty captions, since
    // refreshTitles() writes the user's titles there, and their title index equals their mode.
    const struct {
        int mode;
        const char *name;
        const char *caption;
        int titleButton; // -1: none
    } buttons[] = {
        { 0, "sbPrnDetail_3", "", 0 },
        { 10, "sbPrnDetail_1", "", 10 },
        { 1, "sbPrnPhone", "", 1 },
        { 7, "SpeedButton8", "상세정보 (전화,주소,E-mail)출력", -1 },
        { 4, "SpeedButton5", "포켓용                     출력", -1 },
        { 6, "SpeedButton7", "명함 (사진,전화번호,주소)  출력", -1 },
        { 9, "SpeedButton11", "명함 (사진,전화번호)       출력", -1 },
        { 11, "SpeedButton1", "명함 (사진,관계/그룹)      출력", -1 },
        { 2, "SpeedButton2", "우편물 발송용 라벨    (A4 - 소)", -1 },
        { 3, "SpeedButton3", "우편물 발송용 라벨    (A4 - 대)", -1 },
        { 8, "SpeedButton9", "등기/소포 발송용      라벨 출력", -1 },
        { 5, "SpeedButton6", "  우편물을 보내는 쪽의  라벨 인쇄", -1 },
    };
    int row = 0;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        // Keeps Enter from triggering whichever button the dialog would otherwise treat as its
        // default.
        button->setAutoDefault(false);
        button->setMinimumHeight(30);
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
        m_buttons.insert(b.mode, button);
        modes->addWidget(button, row, 0);
        // The sender label needs its own data before printing, so this button opens a dialog; the
        // others close the chooser at once with their mode.
        if (b.mode == kSenderLabel) {
            button->setToolTip(QStringLiteral("보내는사람 라벨을 출력합니다.\r\n(소봉투 용)"));
            connect(button, &QPushButton::clicked, this, &TfrmPrnmode::ShowSenderLabelDialog);
        } else {
            // The mode is copied into the lambda because the table is local to the constructor and
            // is gone when the click arrives.
            connect(button, &QPushButton::clicked, this, [this, m = b.mode] { choose(m); });
        }
        if (b.titleButton >= 0) {
            auto *t = new QPushButton(QStringLiteral("제목"), this);
            // Maps title 0 to SpeedButton12, 1 to SpeedButton13 and the remaining one, 10, to
            // sbConfig1. A further title button would need its own case here, or it would share
            // that last name.
            t->setObjectName(b.titleButton == 0 ? QStringLiteral("SpeedButton12")
                    : b.titleButton == 1        ? QStringLiteral("SpeedButton13")
                                                : QStringLiteral("sbConfig1"));
            t->setToolTip(QStringLiteral("출력물 제목 설정"));
            t->setAutoDefault(false);
            connect(t, &QPushButton::clicked, this, [this, n = b.titleButton] { editTitle(n); });
            modes->addWidget(t, row, 1);
        }
        ++row;
    }
    body->addLayout(modes, 3);

    auto *side = new QVBoxLayout;
    auto *target = new QGroupBox(QStringLiteral("프린트 대상 자료"));
    target->setObjectName(QStringLiteral("rgPrnmode"));
    auto *tl = new QVBoxLayout(target);
    rgPrnmode = new QButtonGroup(this);
    const char *targets[] = { "검색된 모든 자료", "(☞) 표시된 자료만", "부분 표시된 자료만" };
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(QString::fromUtf8(targets[i]));
        // The id given here is the number PrintTarget() reports, so the order of the captions
        // fixes its meaning: 0 all found records, 1 the marked ones, 2 the partly selected ones.
        rgPrnmode->addButton(rb, i);
        tl->addWidget(rb);
    }
    tl->addWidget(new QLabel(QStringLiteral("* 부분 표시된 자료 :")));
    tl->addWidget(new QLabel(QStringLiteral("Ctrl 키 또는 Shift 키를 누른 상태에서 마우스로 선택\n(노란색으로 표시됨)")));
    side->addWidget(target);

    gbUserprn = new QGroupBox(QStringLiteral("사용자 프린트"));
    gbUserprn->setObjectName(QStringLiteral("gbUserprn"));
    auto *ul = new QVBoxLayout(gbUserprn);
    auto *groups = new QComboBox;
    groups->setObjectName(QStringLiteral("cbUserprn_gubun1"));
    auto *layouts = new QComboBox;
    layouts->setObjectName(QStringLiteral("cbUserprn_gubun2"));
    auto *sbPrint = new QPushButton(QStringLiteral("프린트"));
    sbPrint->setObjectName(QStringLiteral("sbPrint"));
    ul->addWidget(groups);
    ul->addWidget(layouts);
    ul->addWidget(sbPrint);
    // User layouts come with the layout store; until then the box stays greyed.
    gbUserprn->setEnabled(false);
    // Without a PrnForm folder under the program path the box is hidden altogether; with one it
    // shows, but disabled.
    gbUserprn->setVisible(QDir(m_env.ctx.programPath(QStringLiteral("PrnForm"))).exists());
    side->addWidget(gbUserprn);

    auto *config = new QPushButton(QStringLiteral("환경 설정"), this);
    config->setObjectName(QStringLiteral("sbPrncfg"));
    config->setAutoDefault(false);
    connect(config, &QPushButton::clicked, this, [this] {
        // Works on the same setup record the chooser holds, so changes made there are visible
        // through m_env.setup without another load.
        TfrmPrnCfg dialog(*m_env.setup, m_env.ctx, this);
        dialog.exec();
    });
    side->addWidget(config);
    side->addStretch();
    auto *close = new QPushButton(QStringLiteral("닫 기"), this);
    close->setObjectName(QStringLiteral("bcmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] {
        // Set before reject() so that a mode left from an earlier choice is not reported after
        // closing.
        m_mode = kClosed;
        reject();
    });
    side->addWidget(close);
    body->addLayout(side, 2);
    // Needs m_buttons filled, and gives the three blank mode buttons their text.
    refreshTitles();
}

QPushButton *TfrmPrnmode::modeButton(int mode) const
{
    // Gives a null pointer for a mode that has no button, such as kUserLayout (21).
    return m_buttons.value(mode);
}

void TfrmPrnmode::refreshTitles()
{
    // Modes 0, 1 and 10 must stay in the button table, because the lookups are used without a null
    // check.
    m_buttons.value(0)->setText(m_env.titles->title[0]);
    m_buttons.value(1)->setText(m_env.titles->title[1]);
    m_buttons.value(10)->setText(m_env.titles->title[10]);
}

void TfrmPrnmode::showEvent(QShowEvent *event)
{
    // Every showing starts again from target 0. A setTarget() call made before the dialog is shown
    // is therefore undone, and so is a selection made before the sender dialog was opened and
    // cancelled.
    m_target = 0;
    if (QAbstractButton *b = rgPrnmode->button(0)) {
        b->setChecked(true);
    }
    refreshTitles();
    QDialog::showEvent(event);
}

void TfrmPrnmode::setTarget(int target)
{
    // A number outside 0 to 2 finds no button and leaves the selection as it is.
    if (QAbstractButton *b = rgPrnmode->button(target)) {
        b->setChecked(true);
    }
}

void TfrmPrnmode::choose(int mode)
{
    // The mode has to be stored before accept(), which closes the dialog.
    m_mode = mode;
    accept();
}

void TfrmPrnmode::done(int r)
{
    // checkedId() is -1 when nothing is checked, which becomes 0, all records. Reading it here
    // covers accept and reject alike.
    m_target = std::max(0, rgPrnmode->checkedId());
    QDialog::done(r);
}

void TfrmPrnmode::ShowSenderLabelDialog()
{
    TfrmPrnmode_mylabel dialog(m_env, this);
    hide();
    // The comma expression drops the value of exec() and takes printResult() instead. A
    // replacement function must likewise return 1 for print; other values count as cancelled.
    const int result = runSenderDialog ? runSenderDialog(dialog) : (dialog.exec(), dialog.printResult());
    if (result == 1) {
        // Copied out because the dialog is a local object that ends with this function. choose()
        // then reports mode 5.
        m_sender = dialog.label();
        choose(kSenderLabel);
        return;
    }
    show();
}

void TfrmPrnmode::editTitle(int title)
{
    TfrmGetdoc dialog(this);
    dialog.setHelpText(QStringLiteral("프린트 출력물의 제목을 입력해 주세요"));
    dialog.setMaxLength(40);
    // The index is not range-checked; the title buttons pass 0, 1 or 10.
    dialog.setText(m_env.titles->title[size_t(title)]);
    dialog.exec();
    // Without a confirmed entry, the record, the stored titles and the buttons stay unchanged.
    if (dialog.ok() != 1) {
        return;
    }
    m_env.titles->title[size_t(title)] = dialog.text();
    SavePrintTitles(*m_env.titles, m_env.ctx);
    refreshTitles();
}
