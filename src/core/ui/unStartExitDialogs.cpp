/*
 * Builds the backup, update, exit and system-information dialogs from layouts and the style's
 * standard icons. The three questions share one pattern: the affirmative button sets the choice to
 * 1 and accepts, and closing in another way leaves it at 0, so the caller reads choice() after
 * exec(). The information dialog instead fills its labels during construction and again on
 * request. It finds those labels by object name, which ties the names given in the constructor to
 * the ones used in the refresh and in labelText().
 */
#include "unStartExitDialogs.h"

#include "unPaths.h"
#include "unSystemInfo.h"

#include <QCoreApplication>

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Makes a 48-pixel picture from the parent's current style, so its look follows the platform. Top
// alignment keeps it beside the first text line when it spans several rows.
QLabel *picture(QWidget *parent, QStyle::StandardPixmap which)
{
    auto *l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(which).pixmap(48, 48));
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(name);
    return b;
}

// Holds the replacement in a function-local static, created at first use and shared by all
// instances of the dialog. The returned reference lets the same function serve for reading and for
// setting.
std::function<int()> &busTypeProvider()
{
    static std::function<int()> provider;
    return provider;
}

} // namespace

// ---- backup reminder ----------------------------------------------------------

TfrmSelectBackup::TfrmSelectBackup(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSelectBackup"));
    setWindowTitle(QStringLiteral("자료 백업"));
    // setWindowFlags() replaces the whole set. Without a frame there is no title bar to close the
    // dialog with, so the buttons and Escape are the ways out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector names this dialog's object name, so the border is not inherited by the labels
    // and buttons inside. Changing the object name would drop the border.
    setStyleSheet(QStringLiteral("#frmSelectBackup { border: 1px solid palette(dark); }"));
    auto *grid = new QGridLayout(this);
    // The picture takes column 0 over rows 0 to 3, beside the text lines; the button row follows
    // below in row 4 across all three columns.
    grid->addWidget(picture(this, QStyle::SP_DriveHDIcon), 0, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("자료의 안전을 위해 백업은 중요합니다."), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("최근 백업한 날짜 :"), this), 1, 1);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("labBackupdate"));
    m_date->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    grid->addWidget(m_date, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("백업에 대한 환경 설정은"), this), 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("[환경]-[사용자 기초환경 설정]-[백업]에서 하세요 !"), this), 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *backup = button(this, QStringLiteral("sbBackup"), QStringLiteral("백업시작"),
                                 QStyle::SP_DialogSaveButton);
    QPushButton *cancel = button(this, QStringLiteral("sbClose"), QStringLiteral("백업취소"),
                                 QStyle::SP_DialogCancelButton);
    buttons->addWidget(backup);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    connect(backup, &QPushButton::clicked, this, [this] {
        // The choice is stored before accept(), so it is already set when exec() returns to the
        // caller. Cancel and Escape go through reject() and keep the initial 0.
        m_choice = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter starts the backup unless another button has the focus.
    backup->setDefault(true);
}

void TfrmSelectBackup::setBackupDate(const QString &text)
{
    m_date->setText(text);
}

QString TfrmSelectBackup::backupDate() const
{
    return m_date->text();
}

// ---- update question ------------------------------------------------------------

TfrmSelect_upgrade::TfrmSelect_upgrade(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSelect_upgrade"));
    setWindowTitle(QStringLiteral("업그레이드"));
    // The flags ask for a title bar with a minimise button but name no close button. Escape still
    // rejects the dialog and so counts as no upgrade.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto *grid = new QGridLayout(this);
    grid->addWidget(picture(this, QStyle::SP_BrowserReload), 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("새로운 버젼이 확인 되었습니다."), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("새로운 버젼으로 업그레이드 하시겠습니까 ?"), this), 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *upgrade = button(this, QStringLiteral("bcmdUpgrade"), QStringLiteral("업그레이드 시작"),
                                  QStyle::SP_ArrowUp);
    QPushButton *close = button(this, QStringLiteral("bcmdExit"), QStringLiteral("닫기"),
                                QStyle::SP_DialogCloseButton);
    buttons->addWidget(upgrade);
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(upgrade, &QPushButton::clicked, this, [this] {
        m_choice = 1;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- exit confirmation ------------------------------------------------------------

TfrmExit_program::TfrmExit_program(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExit_program"));
    setWindowTitle(QStringLiteral("종료 확인"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto *row = new QHBoxLayout(this);
    // Big tool buttons with the caption under a 48-pixel icon. QToolButton takes no part in
    // QDialog's default-button handling, so Enter does not pick one of them by default.
    auto big = [this](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(150, 110);
        return b;
    };
    QToolButton *goOn = big(QStringLiteral("bcmdContinue"), QStringLiteral("계속 작업하기"),
                            QStyle::SP_DialogApplyButton);
    QToolButton *end = big(QStringLiteral("bcmdExit"), QStringLiteral("프로그램 종료"),
                           QStyle::SP_DialogCloseButton);
    row->addWidget(goOn);
    row->addWidget(end);
    // Going on working is the reject path, which makes Escape and this button mean the same:
    // choice() stays 0 and the program is not to end.
    connect(goOn, &QToolButton::clicked, this, &QDialog::reject);
    connect(end, &QToolButton::clicked, this, [this] {
        m_choice = 1;
        accept();
    });
    // The keyboard starts on the harmless button, so a hasty press of the space bar keeps the
    // program running.
    goOn->setFocus();
}

// ---- system information ---------------------------------------------------------------

void TfrmGet_system_info::SetBusTypeProvider(std::function<int()> provider)
{
    // Affects later refreshes only. Since the constructor already runs one, a replacement meant
    // for the first display has to be set before the dialog is created.
    busTypeProvider() = std::move(provider);
}

TfrmGet_system_info::TfrmGet_system_info(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGet_system_info"));
    setWindowTitle(QStringLiteral("현재 시스템 정보 알아보기"));
    auto *grid = new QGridLayout(this);
    // Counts the grid rows as they are filled: the four labels take rows 0 to 3, the drive type
    // row 4, the AppData path row 5 and the buttons row 6.
    int row = 0;
    for (const char *name : {"Label1", "Label2", "Label3", "Label4"}) {
        auto *l = new QLabel(this);
        // bcmdInfoClick() looks these names up and uses the result without a null check, so a
        // rename has to be made in both places.
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row++, 0, 1, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Drive Type: "), this), row, 0);
    auto *drive = new QLabel(this);
    drive->setObjectName(QStringLiteral("Label5"));
    grid->addWidget(drive, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("환경변수 :\n( AppData )"), this), row, 0);
    auto *path = new QLabel(this);
    path->setObjectName(QStringLiteral("labAppdatapath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(path, row, 1);
    auto *open = new QToolButton(this);
    open->setObjectName(QStringLiteral("SpeedButton1"));
    open->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(open, row++, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *info = button(this, QStringLiteral("bcmdInfo"), QStringLiteral("시스템정보"),
                               QStyle::SP_MessageBoxInformation);
    QPushButton *close = button(this, QStringLiteral("bcmdClose"), QStringLiteral("닫기"),
                                QStyle::SP_DialogCloseButton);
    buttons->addWidget(info);
    buttons->addWidget(close);
    grid->addLayout(buttons, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(460);
    connect(info, &QPushButton::clicked, this, &TfrmGet_system_info::bcmdInfoClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Captures the label rather than its text, so the click opens the path shown at that moment.
    // An empty path opens nothing.
    connect(open, &QToolButton::clicked, this, [path] {
        if (!path->text().isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(path->text()));
        }
    });
    // Comes after all labels exist, because the refresh finds them as children of this dialog.
    bcmdInfoClick();
}

void TfrmGet_system_info::bcmdInfoClick()
{
    // The replacement is asked when one is set; otherwise the bus type is queried for the drive
    // that holds the program's executable.
    const int bus = busTypeProvider() ? busTypeProvider()() : DriveBusType(QCoreApplication::applicationFilePath());
    const TSystemInfoLines lines = SystemInfoLines(bus);
    findChild<QLabel *>(QStringLiteral("Label1"))->setText(lines.system);
    findChild<QLabel *>(QStringLiteral("Label2"))->setText(lines.version);
    findChild<QLabel *>(QStringLiteral("Label3"))->setText(lines.build);
    findChild<QLabel *>(QStringLiteral("Label4"))->setText(lines.info);
    findChild<QLabel *>(QStringLiteral("Label5"))->setText(lines.driveType);
    findChild<QLabel *>(QStringLiteral("labAppdatapath"))->setText(lines.appDataPath);
}

QString TfrmGet_system_info::labelText(const QString &name) const
{
    // An unknown name, such as "Label9", gives an empty string, the same answer as a label without
    // text.
    const QLabel *l = findChild<QLabel *>(name);
    return l ? l->text() : QString();
}
