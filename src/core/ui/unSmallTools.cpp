/*
 * Builds three modal dialogs in code, without form files, and leaves their results in members that
 * the caller reads after exec(). The column chooser keeps its number current with each click,
 * while the folder dialog copies its label into the result only on apply. The rebuild dialog does
 * its work while open and reports through a replaceable function. Message box and folder picker
 * are std::function members set in the constructors, so a replacement has to be assigned after
 * construction.
 */
#include "unSmallTools.h"

#include "unGetdirectorypath.h"
#include "unListSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace
{

// Adds the button to the row and returns it for connecting. Auto-default is off because QDialog
// would otherwise let Enter press one of these buttons.
QPushButton *button(QWidget *parent, QBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

// ---- fixed columns ----------------------------------------------------------

TfrmListFixedcol::TfrmListFixedcol(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListFixedcol"));
    setWindowTitle(QStringLiteral("리트스 왼쪽 고정 컬럼"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("리스트의 고정 컬럼을 지정해 주세요 !"), this));
    root->addWidget(new QLabel(QStringLiteral("고정컬럼은 좌,우측 움직임이 있을때 항상 고정되어 움직이지 않는\n컬럼을 말합니다."), this));
    m_choices = new QButtonGroup(this);
    const char16_t *captions[] = { u"고정컬럼 없음 (기본값)", u"1 번 컬럼", u"2 번 컬럼", u"3 번 컬럼" };
    for (int i = 0; i < 4; ++i) {
        auto *rb = new QRadioButton(QString::fromUtf16(captions[i]), this);
        rb->setObjectName(QStringLiteral("rbFixed%1").arg(i));
        // The loop index becomes the button id, so the id that idClicked delivers is the column
        // count itself.
        m_choices->addButton(rb, i);
        root->addWidget(rb);
    }
    // idClicked fires on a user's click but not on setChecked(), which is why setFixedCols()
    // stores m_count on its own.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int id) { m_count = id; });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    connect(button(this, row, "bcmdApply", QStringLiteral("적 용")), &QPushButton::clicked, this, &QDialog::accept);
    root->addLayout(row);
    // Runs last because it looks up the radio buttons by id; they have to be in the group by then.
    setFixedCols(0);
}

void TfrmListFixedcol::setFixedCols(int count)
{
    // Out-of-range counts fall back to 0: both -1 and 4 check the first button, while 3 stays 3.
    m_count = count >= 1 && count <= 3 ? count : 0;
    m_choices->button(m_count)->setChecked(true);
}

int ChooseFixedColumns(QWidget *owner, int current)
{
    TfrmListFixedcol dialog(owner);
    dialog.setFixedCols(current);
    // The exec() result is ignored on purpose of the contract: a click followed by Escape still
    // returns the clicked number, and no click returns the clamped `current`.
    dialog.exec();
    return dialog.fixedCols();
}

// ---- relation rebuild -------------------------------------------------------

TfrmAutoReconcern::TfrmAutoReconcern(TDbContext ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmAutoReconcern"));
    setWindowTitle(QStringLiteral("관계1->관계2 를 다시 생성합니다."));
    auto *root = new QVBoxLayout(this);
    for (const char16_t *line : { u"현재 입력된 자료를 기본으로 하여", u"기존의 모든 자료는 모두 삭제되며",
             u"< 관계1 - 관계2 > 를 새로 만듭니다.", u"", u"관계1->관계2를 만들까요 ?", u"새로 만들어 집니다." }) {
        root->addWidget(new QLabel(QString::fromUtf16(line), this));
    }
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    connect(button(this, row, "bcmdMake", QStringLiteral("생성")), &QPushButton::clicked, this,
        &TfrmAutoReconcern::Rebuild);
    connect(button(this, row, "bcmdClose", QStringLiteral("닫기")), &QPushButton::clicked, this, &QDialog::reject);
    root->addLayout(row);
    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
}

// Runs synchronously on the GUI thread, so the dialog does not react until the tables are done. It
// stays open afterwards and the rebuild can be started again.
bool TfrmAutoReconcern::Rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDbWriteResult r = RebuildConcernTables(m_ctx);
    // The wait cursor is taken off before inform(), since the message box would otherwise show
    // under it. Each setOverrideCursor() needs its own restore because Qt stacks them.
    QApplication::restoreOverrideCursor();
    inform(QString::fromUtf16(r ? kMsgWorkDone : kMsgWorkFailed));
    return r.ok();
}

// ---- customer folder --------------------------------------------------------

TfrmPhoto_config::TfrmPhoto_config(TSettingsContext settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("frmPhoto_config"));
    setWindowTitle(QStringLiteral("환경"));
    auto *root = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("고객의 폴더(자료실) 경로"), this);
    auto *box = new QVBoxLayout(group);
    box->addWidget(new QLabel(QStringLiteral("고객과 관련된 자료가 있는 폴더를 선택합니다."), group));
    auto *folderRow = new QHBoxLayout;
    labPicpath = new QLabel(group);
    labPicpath->setObjectName(QStringLiteral("labPicpath"));
    labPicpath->setFrameShape(QFrame::StyledPanel);
    labPicpath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderRow->addWidget(labPicpath, 1);
    connect(button(group, folderRow, "sbPath", QStringLiteral("경로 찾기")), &QPushButton::clicked, this,
        &TfrmPhoto_config::ChooseFolder);
    box->addLayout(folderRow);
    auto *defaultRow = new QHBoxLayout;
    QPushButton *pickDefault = button(group, defaultRow, "sbDefault", QStringLiteral("기본경로:"));
    pickDefault->setToolTip(QStringLiteral("전체\n자료의\n기본폴더"));
    connect(pickDefault, &QPushButton::clicked, this, &TfrmPhoto_config::ChooseDefaultFolder);
    labDefault = new QLabel(group);
    labDefault->setObjectName(QStringLiteral("labDefault"));
    defaultRow->addWidget(labDefault, 1);
    box->addLayout(defaultRow);
    root->addWidget(group);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    connect(button(this, row, "bcmdApply", QStringLiteral("적용")), &QPushButton::clicked, this,
        &TfrmPhoto_config::Apply);
    connect(button(this, row, "bcmdCancel", QStringLiteral("취소")), &QPushButton::clicked, this, &QDialog::reject);
    root->addLayout(row);

    TListLayout layout;
    LoadListLayout(layout, m_settings, 0);
    labDefault->setText(layout.working_photo_path);
    // A start folder that no longer exists is replaced by the desktop. Anything but ok() == 1
    // yields an empty string, which both callers treat as a cancelled choice.
    pickFolder = [this](const QString &start) {
        TfrmGetDirectoryPath picker(this);
        picker.setStartFolder(QDir(start).exists() ? start
                                                    : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        picker.exec();
        return picker.ok() == 1 ? picker.selectedPath() : QString();
    };
    resize(520, 200);
}

void TfrmPhoto_config::setFolder(const QString &folder)
{
    labPicpath->setText(folder);
}

QString TfrmPhoto_config::defaultFolder() const
{
    return labDefault->text();
}

void TfrmPhoto_config::ChooseFolder()
{
    const QString chosen = pickFolder(labPicpath->text());
    // A cancelled picker leaves the shown folder as it was. A chosen one is only shown here;
    // folder() does not return it until Apply() has run.
    if (!chosen.isEmpty()) {
        labPicpath->setText(chosen);
    }
}

void TfrmPhoto_config::ChooseDefaultFolder()
{
    const QString chosen = pickFolder(labDefault->text());
    if (chosen.isEmpty()) {
        return;
    }
    // The other list-layout keys as the file holds them now.
    TListLayout layout;
    LoadListLayout(layout, m_settings, 0);
    // Only this field is replaced in the freshly loaded layout, so saving the whole structure
    // writes the other settings back with the values just read.
    layout.working_photo_path = chosen;
    if (!SaveListLayout(layout, m_settings)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("기본 폴더를 저장하지 못했습니다. 폴더의 쓰기 권한을 확인해 주세요."));
        return;
    }
    // The label follows only after a successful save, so defaultFolder() keeps naming the old
    // folder when the write fails.
    labDefault->setText(chosen);
}

void TfrmPhoto_config::Apply()
{
    // The result is filled only here. After a cancel folder() is empty and applied() false, even
    // if a folder was picked and shown; a default folder saved earlier stays saved.
    m_result = labPicpath->text();
    m_applied = true;
    accept();
}
