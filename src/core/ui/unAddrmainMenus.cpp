// The frame of the main window: main menu, toolbars, status line and tray.
#include "unAddrmain.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace {
// Name of the dynamic property in which addWorkFormAction leaves the form code, so code that holds
// only the QAction can still tell which form it opens.
constexpr char kCodeProperty[] = "vudovorWorkFormCode";
}

// Creates an action whose effect is looked up by name at the moment it is triggered. Commands can
// therefore be set or replaced after the menus are built. The name is also the key in m_actions,
// so a second action under the same name would replace the first one there.
QAction *TfrmAddrmain::addAction(QMenu *menu, const QString &name, const QString &caption)
{
    // With a menu, the menu creates and owns the action; without one, the window becomes its
    // parent and the caller places it, as addToolButton does.
    QAction *a = menu ? menu->addAction(caption) : new QAction(caption, this);
    a->setObjectName(name);
    m_actions.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] {
        // An unknown name yields an empty function, so an item without a command does nothing when
        // clicked.
        const auto command = m_commands.value(name);
        if (command) {
            command();
        }
    });
    return a;
}

// Like addAction, but the trigger is bound to the form code itself. m_commands is not consulted,
// so a command set under such a name would have no effect.
QAction *TfrmAddrmain::addWorkFormAction(QMenu *menu, const QString &name, const QString &caption, int code)
{
    QAction *a = menu ? menu->addAction(caption) : new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty(kCodeProperty, code);
    m_actions.insert(name, a);
    // This is a range test, so a code numbered between kSms and kFax also goes through
    // run_menu_sms instead of straight to OpenWorkForm.
    if (code >= workform::kSms && code <= workform::kFax) {
        connect(a, &QAction::triggered, this, [this, code] { run_menu_sms(code); });
    } else {
        connect(a, &QAction::triggered, this, [this, code] { OpenWorkForm(code); });
    }
    return a;
}

// Adds a button whose action opens a work form when the code is 0 or higher, and runs a named
// command when it is negative; callers pass -1 for that. The result can be null, so callers test
// it before use.
QToolButton *TfrmAddrmain::addToolButton(QToolBar *bar, const QString &name, const QString &caption, int icon,
                                         int code)
{
    QAction *a = code >= 0 ? addWorkFormAction(nullptr, name, caption, code) : addAction(nullptr, name, caption);
    a->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    a->setToolTip(caption);
    bar->addAction(a);
    // The toolbar creates the button itself while adding the action, so it can be fetched only
    // after bar->addAction.
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
    if (button) {
        // The suffix keeps the button apart from its action, which already carries the plain name:
        // tbSms is the action, tbSmsButton the button.
        button->setObjectName(name + QStringLiteral("Button"));
    }
    return button;
}

// Builds the menu bar in display order. The names given here are the keys by which SetCommand and
// action() find an item, so renaming one cuts it off from its command without any error.
void TfrmAddrmain::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mmMenu"));
    const QString sw = m_services->settings().swName;

    QMenu *m = bar->addMenu(sw);
    m->setObjectName(QStringLiteral("nnSwname"));
    addAction(m, "nnBackup", "자료 보관하기 (백업)");
    addAction(m, "nnRestore", "자료 가져오기 (복구)");
    // A separator has no command, but it is put in m_actions so that it can be found by name like
    // the items around it.
    m_actions.insert("nnLine1", m->addSeparator());
    m_actions.value("nnLine1")->setObjectName("nnLine1");
    addAction(m, "Info", QStringLiteral("%1 About").arg(sw));
    addAction(m, "nnUpgradeinfo", "업그레이드 정보");
    addAction(m, "nnHomepage", QStringLiteral("%1 고객지원 홈페이지").arg(sw));
    QAction *n19 = m->addSeparator();
    n19->setObjectName("N19");
    n19->setVisible(false);
    addAction(m, "N1", "종료");

    m = bar->addMenu(QStringLiteral(" 출력 "));
    m->setObjectName("N15");
    addAction(m, "N16", "프린트 환경 설정");
    addAction(m, "N7", "프린트 용지 여백 설정");

    m = bar->addMenu(QStringLiteral("보기"));
    m->setObjectName("N8");
    // The whole menu is hidden through its menu action. Its muSystem item still exists and is
    // found by name, and RunFirstShow sets its check mark to match the system toolbar.
    m->menuAction()->setVisible(false);
    QAction *muSystem = addAction(m, "muSystem", "System 유틸리티");
    muSystem->setCheckable(true);

    m = bar->addMenu(QStringLiteral(" 환경 "));
    m->setObjectName("N29");
    addAction(m, "N33", "사용자 기초환경 설정");
    addAction(m, "nnSmsconfig", "SMS 문자/FAX 발송서비스 환경설정");
    addAction(m, "nnCticonfig", "발신자 표시 (녹취) 환경설정");
    m->addSeparator();
    addAction(m, "nnConcern", "관계 설정 (그룹별 분류)");
    addAction(m, "nnFieldname", "필드명 사용자 정의");
    addAction(m, "nnJonching", "존칭 설정 (우편물 발송)");
    addAction(m, "nnSpecdays", "국경일/기념일 설정");
    m->addSeparator();
    addAction(m, "N30", "단축 프로그램 연결");
    addAction(m, "nnUser", "사용자 관리     (추가/수정/삭제)");
    addAction(m, "nnDbchange", "DATABASE (경로)변경");

    m = bar->addMenu(QStringLiteral("Tools"));
    m->setObjectName("nnTools1");
    addAction(m, "nnExcel_upload", "Ms-Excel 자료 가져오기");
    m->addSeparator();
    addAction(m, "nnAutoconcern", "관계1 -> 관계2   자동 만들기");
    addAction(m, "nnConvert", "특정 항목 일괄 변경");
    // Opens its form by code, while the items around it wait for a command under their name.
    addWorkFormAction(m, "nnDoubledata", "중복 자료 검색 / 관리", workform::kDoubledata);
    addAction(m, "nnDamdang_change", "담당 관리자 일괄 변경");

    m = bar->addMenu(QStringLiteral(" 기타 "));
    m->setObjectName("N4");
    addAction(m, "nnPhonebook", "구내(내선) 전화번호부");
    m->addSeparator();
    addAction(m, "N14", "현재 시스템 정보");
    addAction(m, "resturctrbdMake1", "DATABASE TABLE 재구성");
    m->addSeparator();
    addAction(m, "nnFdb2excel", "외부 툴 사용 (관리자만)");
    addAction(m, "nnDemo2append", "데모용 자료 등록 (이름/휴대폰)");
    QAction *line = m->addSeparator();
    line->setObjectName("nnLineReformTel");
    m_actions.insert("nnLineReformTel", line);
    addAction(m, "nnTelFormat", "전화번호 포맷 변환");
}

// Builds the main toolbar, the buttons in the menu bar's corner and the second toolbar with the
// six links. The menu bar is used as the place for the corner widget, and the system toolbar stays
// hidden until RunFirstShow applies the setting.
void TfrmAddrmain::BuildToolbars()
{
    m_tbBase = addToolBar(QStringLiteral("tbBase"));
    m_tbBase->setObjectName("tbBase");
    m_tbBase->setMovable(false);
    m_tbBase->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tbBase->setIconSize(QSize(24, 24));

    // Code 0 is not negative, so this button takes the work-form path, not the command path.
    QToolButton *data = addToolButton(m_tbBase, "tbData", "고객관리 주소록", QStyle::SP_DirHomeIcon, 0);
    auto *pmList = new QMenu(this);
    pmList->setObjectName("pmList");
    addWorkFormAction(pmList, "miList", "고객 리스트", workform::kList);
    addWorkFormAction(pmList, "mDoubledata", "중복 자료 검색 / 관리", workform::kDoubledata);
    addWorkFormAction(pmList, "miListGraph", "통계 자료 (고객 등록 현황)", workform::kListReport);
    if (data) {
        data->setMenu(pmList);
        // In this mode a click on the button runs its own action and only the arrow beside it
        // opens the menu.
        data->setPopupMode(QToolButton::MenuButtonPopup);
    }
    addToolButton(m_tbBase, "tbSms", "SMS", QStyle::SP_MessageBoxInformation, workform::kSms);
    addToolButton(m_tbBase, "tbSmssurvey", "음성 설문조사", QStyle::SP_MediaVolume, workform::kSmsVoice);
    addToolButton(m_tbBase, "tbFax", "인터넷 FAX", QStyle::SP_FileDialogDetailedView, workform::kFax);
    addToolButton(m_tbBase, "tbCash", "입/출금", QStyle::SP_DialogSaveButton, workform::kCash);
    addToolButton(m_tbBase, "tbCtilog", "통화내역", QStyle::SP_FileDialogContentsView, workform::kCtiLog);
    QToolButton *report
        = addToolButton(m_tbBase, "tbCtilogReport", "통계 자료 (통화/상담)", QStyle::SP_FileDialogInfoView,
                        workform::kCtiReport);
    auto *pmCtilog = new QMenu(this);
    pmCtilog->setObjectName("pmCtilog");
    // Opens the same form as the button itself but under a name of its own, so both actions keep
    // their entry in m_actions.
    addWorkFormAction(pmCtilog, "nnCtiReport", "통계 자료 (통화/상담)", workform::kCtiReport);
    addWorkFormAction(pmCtilog, "nnReport_group", "그룹/상담원별 : 월/일/시간 별", workform::kCtiReportAgent);
    addWorkFormAction(pmCtilog, "nnReport_state", "상담유형별 : 월/일/시간 별", workform::kCtiReportState);
    addWorkFormAction(pmCtilog, "N5", "상담원별 통화 건수 및 통화 시간", workform::kCtiReportTime);
    if (report) {
        report->setMenu(pmCtilog);
        report->setPopupMode(QToolButton::MenuButtonPopup);
    }
    addToolButton(m_tbBase, "tbMemolist", "간편메모", QStyle::SP_FileIcon, workform::kMemolist);
    addToolButton(m_tbBase, "tbDailyDoc", "업무일지", QStyle::SP_FileDialogListView, workform::kDailyDoc);
    addToolButton(m_tbBase, "tbCardbank", "카드/은행 관리", QStyle::SP_DriveHDIcon, workform::kBankcard);
    addToolButton(m_tbBase, "tbDaily", "일정관리", QStyle::SP_FileDialogNewFolder, workform::kDaily);
    addToolButton(m_tbBase, "tbSpecialday", "기념일", QStyle::SP_DialogYesButton, workform::kSpecialday);
    m_tbBase->addSeparator();
    // From here on the code is -1, so these buttons depend on a command of the same name;
    // AttachMainCommands supplies those for tbMail and tbInternet.
    addToolButton(m_tbBase, "tbMail", "메일", QStyle::SP_DirLinkIcon, -1);
    addToolButton(m_tbBase, "tbInternet", "인터넷", QStyle::SP_DriveNetIcon, -1);
    addToolButton(m_tbBase, "tbNotice", "공지사항", QStyle::SP_MessageBoxWarning, -1);

    // Right end: the banner place, minimise and close.
    auto *spacer = new QWidget(m_tbBase);
    // The expanding spacer takes up the free width and so pushes the banner to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_tbBase->addWidget(spacer);
    auto *banner = new QLabel(QStringLiteral("165 x 50"), m_tbBase);
    banner->setObjectName("pnBanner_batang");
    banner->setFixedSize(161, 52);
    banner->setFrameShape(QFrame::Box);
    banner->setAlignment(Qt::AlignCenter);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, not
    // through the widget. That action is what gets stored, and ShowBanner switches it on when
    // there is an address.
    m_actions.insert("pnBanner_batang", m_tbBase->addWidget(banner));
    m_actions.value("pnBanner_batang")->setVisible(false);

    // Minimise and close sit in the menu bar's corner, so a narrow screen that
    // folds the toolbar never hides them.
    auto *corner = new QWidget(menuBar());
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 4, 0);
    cornerLayout->setSpacing(2);
    const struct {
        const char *name;
        const char16_t *caption;
        QStyle::StandardPixmap icon;
    } cornerButtons[] = {{"sbMini", u"최소화", QStyle::SP_TitleBarMinButton},
                         {"sbClose", u"종료", QStyle::SP_DialogCloseButton}};
    for (const auto &b : cornerButtons) {
        // These actions belong to no menu, yet they are in m_actions, so commands and lookups by
        // name work for them as for menu items.
        QAction *a = addAction(nullptr, QString::fromLatin1(b.name), QString::fromUtf16(b.caption));
        a->setIcon(style()->standardIcon(b.icon));
        auto *button = new QToolButton(corner);
        button->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Button"));
        button->setDefaultAction(a);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        cornerLayout->addWidget(button);
    }
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);

    // The break puts the system toolbar on a row of its own below the main one.
    addToolBarBreak();
    m_tbSystem = addToolBar(QStringLiteral("tbSystem"));
    m_tbSystem->setObjectName("tbSystem");
    m_tbSystem->setMovable(false);
    m_tbSystem->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The position is the link number used everywhere else. The fifth caption, the memo pad, is
    // number 4, the tag for which toolLink asks for the text editor; reordering the captions would
    // detach them from their settings.
    const char16_t *links[] = {u"워드", u"엑셀", u"인터넷", u"탐색기", u"메모장", u"메일"};
    for (int i = 0; i < 6; ++i) {
        QToolButton *b = addToolButton(m_tbSystem, QStringLiteral("tbLink%1").arg(i), QString::fromUtf16(links[i]),
                                       QStyle::SP_FileLinkIcon, -1);
        if (b) {
            b->setProperty("Tag", i);
        }
    }
    m_tbSystem->setVisible(false);
}

// Fills the status bar and records the labels in m_labels. It has to run before RunFirstShow,
// which fetches labVersion from there and uses it without a null test.
void TfrmAddrmain::BuildStatusLine()
{
    QStatusBar *bar = statusBar();
    // Permanent labels sit at the right end and stay visible; the others sit at the left and can
    // be covered while the status bar shows a temporary message.
    auto label = [&](const QString &name, const QString &text, int minWidth, bool permanent) {
        auto *l = new QLabel(text, bar);
        l->setObjectName(name);
        l->setMinimumWidth(minWidth);
        m_labels.insert(name, l);
        if (permanent) {
            bar->addPermanentWidget(l);
        } else {
            bar->addWidget(l);
        }
        return l;
    };
    label("labVersion", QStringLiteral("Ver 2.30"), 70, false);
    QLabel *title = label("labTotalcount_title", QStringLiteral("검색결과"), 60, false);
    // A QLabel has no click signal, so the window watches this label's events through its own
    // eventFilter.
    title->installEventFilter(this);
    label("labTotalcount", QString(), 90, false);
    label("labState", QString(), 160, false);
    label("labSubcmd", QString(), 80, false);
    m_download = new QProgressBar(bar);
    m_download->setObjectName("cgDownload");
    m_download->setMaximumWidth(120);
    m_download->setVisible(false);
    bar->addPermanentWidget(m_download);
    QLabel *mark = label("labDbconnected", QStringLiteral("*"), 24, true);
    mark->setAlignment(Qt::AlignCenter);
}

// Prepares the tray icon and its menu but does not show the icon; a QSystemTrayIcon stays
// invisible until it is told to appear.
void TfrmAddrmain::BuildTray()
{
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName("rxTray");
    QIcon icon = windowIcon();
    // A tray icon without a picture cannot be seen, so a standard one is used when the window has
    // none.
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    }
    m_tray->setIcon(icon);
    m_tray->setToolTip(m_services->settings().swName);
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName("pmTray");
    QAction *restore = m_trayMenu->addAction(QStringLiteral("프로그램 실행"));
    restore->setObjectName("mmTryrestory");
    QAction *quit = m_trayMenu->addAction(QStringLiteral("프로그램 종료"));
    quit->setObjectName("mmTrayclose");
    connect(restore, &QAction::triggered, this, &TfrmAddrmain::RestoreFromTray);
    connect(quit, &QAction::triggered, this, [this] {
        // The window is restored first, so that closing starts from the restored window and not
        // from the tray.
        RestoreFromTray();
        close();
    });
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons are ignored, among them the context request, which belongs to the tray
        // menu.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            RestoreFromTray();
        }
    });
}
