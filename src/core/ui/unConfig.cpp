/*
 * Shows and saves the user's settings in a tabbed dialog. Tables tie a control's object name to a
 * member of TUserInfo, and the constructor, fill() and store() loop over the same tables to create
 * the controls, load them and read them back. Save() checks the password, lets store() write into
 * copies, and replaces the shared records only after the user's database row has been accepted.
 * Controls are found again by object name, so the names must agree in all places. Field titles go
 * their own way: LoadFieldRows and EditFieldTitle work on the database directly, independent of
 * Save().
 */
#include "unConfig.h"

#include "unAutostart.h"
#include "unCodepage.h"
#include "unFieldTitleStore.h"
#include "unGridLayout.h"
#include "unSwBaseInfo.h"
#include "unWebMailButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcConfig, "vudovor.core.config")

namespace
{

using R = TUserInfo;

// The values serve as indexes into the forms, pages and titles arrays of the constructor and as
// tab positions. A new page needs its title at the same position and larger arrays and loop
// bounds.
enum Page { pgUser, pgFields, pgUpdate, pgBackup, pgOther1, pgOther2 };

// A check box over an integer setting: ticked when the value is 1 (or any
// non-zero value with `nonZero`), stored as 1 or 0.
struct TCheckBinding {
    const char *name;
    const char16_t *caption;
    // A pointer to member, so one loop can read and write different settings with info.*c.field.
    int R::*field;
    Page page;
    bool nonZero;
};
// The order here is the order of the rows on a page. The last column decides how odd values load:
// a stored 2 shows as ticked where it is true and comes back as 1, but shows as unticked where it
// is false and comes back as 0.
const TCheckBinding kChecks[] = {
    { "cbLoginPwdchk", u"프로그램 시작시 패스워드 묻기", &R::show_login_pwd, pgUser, true },
    { "cbConfigPwdchk", u"환경설정시 패스워드 묻기", &R::show_config_pwd, pgUser, true },
    { "cbTongjangPwdchk", u"통장/카드관리 패스워드 묻기", &R::show_tongjang_pwd, pgUser, true },
    { "cbAutoupgrade", u"프로그램 시작시 자동업그레이드 사항이 있으면 자동업그레이드를 시작 합니다.", &R::is_autoupgrade,
        pgUpdate, true },
    { "cbNotice", u"프로그램 시작시 공지사항을 확인 합니다.", &R::is_shownotice, pgUpdate, true },
    { "cbAutobackup", u"프로그램 종료시 자동 백업 (단독 사용자일 경우만 적용)", &R::is_end_autobackup, pgBackup, false },
    { "cbNetBackup", u"인터넷을 이용한 데이타 백업 ( FTP Server )", &R::is_net_backup, pgBackup, true },
    { "cbIs_daily_agendix_show", u"시작시 생일/결혼기념일 등 일정 보기", &R::is_daily_agendix_show, pgOther1, false },
    { "cbSort_add_oid", u"정렬(Sort) 후 등록 순서 유지", &R::is_sort_add_oid, pgOther1, false },
    { "cbSkip_resign", u"담당자 검색 할 때  퇴사자는 제외 합니다.", &R::seek_skip_resign, pgOther1, false },
    { "cbAsk_recordcount", u"자료 검색전 검색 건 수를 미리 확인합니다.", &R::ask_recordcount, pgOther1, false },
    { "cbUppercase_alphabet", u"고객 검색시 대소문자(영문)를 구분하지 않습니다.", &R::seek_uppercase_alphabet,
        pgOther1, false },
    { "cbColline", u"수직라인", &R::GRID_IS_COLLINE, pgOther1, false },
    { "cbRowline", u"수평라인", &R::GRID_IS_ROWLINE, pgOther1, false },
    { "ckFontbold", u"강조(굵게)", &R::FONT_BOLD, pgOther1, true },
};

// A text box over a text setting; the limit counts code-page bytes.
struct TTextBinding {
    const char *name;
    const char16_t *caption;
    QString R::*field;
    Page page;
    // In code page 949 a Hangul syllable takes two bytes, so a limit of 80 holds 40 syllables or
    // 80 ASCII characters.
    int maxBytes;
    bool lower; // lower case forced
    bool masked;
};
// The constructor compares against three of these names, edExcel, edZip and edUrl_email, to give
// their rows extra buttons. Renaming one here turns its row into a plain text box.
const TTextBinding kTexts[] = {
    { "edZip", u"우편번호", &R::zip, pgUser, 7, false, false },
    { "edAddr1", u"주소 (로, 읍,면,동)", &R::addr1, pgUser, 80, false, false },
    { "edAddr2", u"기타주소", &R::addr2, pgUser, 80, false, false },
    { "edUtel", u"전화번호", &R::utel, pgUser, 14, false, false },
    { "edUphon", u"휴대폰", &R::uphon, pgUser, 14, false, false },
    { "edEmail", u"E-Mail", &R::email, pgUser, 80, false, false },
    { "edUrl_email", u"웹메일 URL", &R::email_url, pgUser, 80, false, false },
    { "edNetBackup_host", u"서버", &R::net_backup_host, pgBackup, 40, true, false },
    { "edNetBackup_port", u"Port", &R::net_backup_port, pgBackup, 4, true, false },
    { "edNetBackup_id", u"사용자 ID", &R::net_backup_id, pgBackup, 18, true, false },
    { "edNetBackup_pwd", u"비밀번호", &R::net_backup_pwd, pgBackup, 18, true, true },
    { "edExcel", u"Excel", &R::excel_program, pgOther1, 200, false, false },
    { "edAttach_old_string", u"기존 문자", &R::attach_mode_change_old_string, pgOther2, 80, false, false },
    { "edAttach_new_string", u"교체 문자", &R::attach_mode_change_new_string, pgOther2, 80, false, false },
};

// A drop-down list of numbers over an integer setting.
struct TNumberListBinding {
    const char *name;
    const char16_t *caption;
    int R::*field;
    QList<int> items;
};
// The number itself is stored, not its position, so entries can be added anywhere in a list.
// fill() selects the first entry, 0, for a stored value that is not listed.
const TNumberListBinding kNumberLists[] = {
    { "cbBackupdays", u"백업 알림 주기(일)", &R::backup_days, { 0, 1, 2, 3, 4, 5, 6, 7, 10, 15, 20, 25, 30 } },
    { "cblAutobackup_copys", u"자동 백업 보관 수", &R::autobackup_copys,
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30 } },
};

// Radio groups over an integer setting: the item is the value.
struct TRadioBinding {
    const char *name;
    const char16_t *caption;
    int R::*field;
    // The position in this list is the stored value, so reordering the captions would change the
    // meaning of settings already saved.
    QList<const char16_t *> items;
};
const TRadioBinding kRadios[] = {
    { "rgForm_edit_position", u"자료 등록/수정 화면의 위치 ", &R::form_edit_position,
        { u"전체 화면의 왼쪽 상단 ( |◁. 0)", u"전체 화면의 우측 상단 ( ▷|. 0)", u"화면의 중앙" } },
    { "rgNewpoint", u"신규 등록 위치", &R::newdata_point, { u"현재위치에", u"맨 뒷부분에" } },
};

// The colour boxes of the list's main fields and the selection line.
struct TColorBinding {
    const char *name;
    int R::*field;
};
// Entries come in pairs, text colour then background, and each pair belongs to one caption in
// kColorRows. The last entry has no partner and is placed as a background. The constructor derives
// row and column from the position, so a new pair goes before the last entry, with its caption at
// the matching place.
const TColorBinding kColors[] = {
    { "cbName_fcolor", &R::NAME_FCOLOR }, { "cbName_bcolor", &R::NAME_BCOLOR },
    { "cbConcern_fcolor", &R::CONCERN_FCOLOR }, { "cbConcern_bcolor", &R::CONCERN_BCOLOR },
    { "cbOffice_fcolor", &R::OFFICE_FCOLOR }, { "cbOffice_bcolor", &R::OFFICE_BCOLOR },
    { "cbHphone_fcolor", &R::HPHONE_FCOLOR }, { "cbHphone_bcolor", &R::HPHONE_BCOLOR },
    { "cbTelh_fcolor", &R::TELH_FCOLOR }, { "cbTelh_bcolor", &R::TELH_BCOLOR },
    { "cbTelo_fcolor", &R::TELO_FCOLOR }, { "cbTelo_bcolor", &R::TELO_BCOLOR },
    { "cbSelect_fcolor", &R::SELECT_FCOLOR }, { "cbSelect_bcolor", &R::SELECT_BCOLOR },
    { "cbRow_bcolor", &R::GRID_BCOLOR_ROWLINE },
};
const char16_t *const kColorRows[] = { u"이    름", u"관    계", u"회    사", u"휴 대 폰", u"전화(집)", u"전화(회)",
    u"선택 라인", u"( 데이터 출력)" };

// Red is in the lowest byte, then green, then blue: 255 is pure red and 0xFF0000 pure blue. The
// unsigned cast keeps the shifts well defined for a negative value, and the top byte is ignored.
QColor toQColor(int value)
{
    const auto v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int fromQColor(const QColor &c)
{
    return int(RgbColor(c.red(), c.green(), c.blue()));
}

void paintColorBox(QPushButton *box, int value)
{
    // The property is the real value, which store() reads back; the style sheet only displays it.
    // Changing the sheet alone would show a colour that is never saved.
    box->setProperty("colorValue", value);
    box->setStyleSheet(QStringLiteral("background-color: %1;").arg(toQColor(value).name()));
}

// A text cut to the byte limit without splitting a character.
void limitBytes(QLineEdit *edit, int maxBytes)
{
    // textEdited fires for typing but not for setText. The correction therefore does not call
    // itself again, and text set by the program passes uncut, which is why the address lookups cut
    // their results themselves.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString &text) {
        if (cp949::byteLength(text) > maxBytes) {
            edit->setText(cp949::cutText(text, maxBytes));
        }
    });
}

QWidget *page(QTabWidget *tabs, const QString &title, QFormLayout *&form)
{
    auto *w = new QWidget(tabs);
    form = new QFormLayout(w);
    tabs->addTab(w, title);
    return w;
}

} // namespace

// Creates the controls first, then loads the values, then selects the start page. The info pointer
// in the environment must be set, since fill() reads through it without a test; user, layout,
// login and web may be null.
TfrmConfig::TfrmConfig(TConfigEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setWindowTitle(QStringLiteral("환경설정"));
    tabs = new QTabWidget(this);
    QFormLayout *forms[6] = {};
    QWidget *pages[6] = {};
    const char16_t *titles[] = { u"사용자설정", u"사용자 필드명", u"업그레이드/공지", u"백업", u"기타(1)", u"기타(2)" };
    for (int i = 0; i < 6; ++i) {
        pages[i] = page(tabs, QString::fromUtf16(titles[i]), forms[i]);
    }
    pages[pgFields]->setObjectName(QStringLiteral("tsField"));

    // The user page.
    auto *labId = new QLabel(pages[pgUser]);
    labId->setObjectName(QStringLiteral("labId"));
    forms[pgUser]->addRow(QStringLiteral("사용자 ID"), labId);
    auto *edName = new QLineEdit(pages[pgUser]);
    edName->setObjectName(QStringLiteral("edName"));
    limitBytes(edName, 20);
    forms[pgUser]->addRow(QStringLiteral("사용자 이름"), edName);
    for (const TTextBinding &t : kTexts) {
        auto *edit = new QLineEdit(pages[t.page]);
        edit->setObjectName(QLatin1String(t.name));
        limitBytes(edit, t.maxBytes);
        if (t.masked) {
            edit->setEchoMode(QLineEdit::Password);
        }
        if (t.lower) {
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &s) { edit->setText(s.toLower()); });
        }
        if (QLatin1String(t.name) == QLatin1String("edExcel")) {
            auto *row = new QHBoxLayout;
            row->addWidget(edit);
            auto *pick = new QPushButton(QStringLiteral("..."), pages[t.page]);
            connect(pick, &QPushButton::clicked, this, [this, edit] {
                const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Excel(한셀) Program"), edit->text());
                if (!file.isEmpty()) {
                    edit->setText(file);
                }
            });
            row->addWidget(pick);
            forms[t.page]->addRow(QString::fromUtf16(t.caption), row);
        } else if (QLatin1String(t.name) == QLatin1String("edZip")) {
            auto *find = new QPushButton(QStringLiteral("주소"), pages[t.page]);
            find->setObjectName(QStringLiteral("sbZip"));
            find->setAutoDefault(false);
            // Without a lookup callback the button is visible but cannot be pressed.
            find->setEnabled(bool(m_env.lookupAddress));
            connect(find, &QPushButton::clicked, this, &TfrmConfig::LookupAddress);
            // The button takes the place of the caption in front of the postcode box.
            forms[t.page]->addRow(find, edit);
        } else if (QLatin1String(t.name) == QLatin1String("edUrl_email")) {
            forms[t.page]->addRow(QString::fromUtf16(t.caption), edit);
            QHBoxLayout *presets
                = WebMailPageButtons(pages[t.page], ConfigWebMailPages(), edit, QStringLiteral("labWebmail"));
            forms[t.page]->addRow(QString(), presets);
        } else {
            forms[t.page]->addRow(QString::fromUtf16(t.caption), edit);
        }
    }
    for (const char *name : { "edUserpassword", "edUserpassword2" }) {
        auto *edit = new QLineEdit(pages[pgUser]);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(16);
        // Both boxes force lower case while typing, so the exact comparison in Save() does not
        // fail over a difference in Shift or Caps Lock.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &s) { edit->setText(s.toLower()); });
        forms[pgUser]->addRow(QLatin1String(name) == QLatin1String("edUserpassword") ? QStringLiteral("비밀번호")
                                                                                     : QStringLiteral("확인"),
            edit);
    }
    auto *cbAutostart = new QCheckBox(QStringLiteral("윈도우 시작시 프로그램 자동 실행"), pages[pgUser]);
    cbAutostart->setObjectName(QStringLiteral("cbAutostart"));
    forms[pgUser]->addRow(cbAutostart);
    auto *cbMaxlist = new QComboBox(pages[pgUser]);
    cbMaxlist->setObjectName(QStringLiteral("cbMaxlist"));
    for (const char16_t *choice : kStartingMaxListChoices) {
        cbMaxlist->addItem(QString::fromUtf16(choice));
    }
    forms[pgUser]->addRow(QStringLiteral("프로그램 시작시 보여 줄 최대 고객리스트 수 ="), cbMaxlist);

    for (const TCheckBinding &c : kChecks) {
        auto *box = new QCheckBox(QString::fromUtf16(c.caption), pages[c.page]);
        box->setObjectName(QLatin1String(c.name));
        forms[c.page]->addRow(box);
    }

    // The field titles.
    dgField = new QTableWidget(0, 3, pages[pgFields]);
    dgField->setHorizontalHeaderLabels(
        { QStringLiteral("내용"), QStringLiteral("필드명 (사용자 정의) : 최대 한글 7자 미만"), QStringLiteral("필드명") });
    // The third column holds the FNAME value of the row and is kept out of the user's sight.
    dgField->setColumnHidden(2, true);
    dgField->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be edited in place. A double click goes through EditFieldTitle, so a title in
    // the table changes only after the database has taken it.
    dgField->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgField->horizontalHeader()->setStretchLastSection(true);
    connect(dgField, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditFieldTitle(row); });
    forms[pgFields]->addRow(dgField);

    // The backup page.
    for (const TNumberListBinding &l : kNumberLists) {
        auto *box = new QComboBox(pages[pgBackup]);
        box->setObjectName(QLatin1String(l.name));
        for (int n : l.items) {
            // The number is also attached as item data, which is what fill() searches for and
            // store() reads.
            box->addItem(QString::number(n), n);
        }
        forms[pgBackup]->addRow(QString::fromUtf16(l.caption), box);
    }
    auto *labBackup = new QLabel(pages[pgBackup]);
    labBackup->setObjectName(QStringLiteral("labAutobackup_path"));
    auto *pickBackup = new QPushButton(QStringLiteral("백업폴더"), pages[pgBackup]);
    connect(pickBackup, &QPushButton::clicked, this, [this, labBackup] {
        // The folder dialog opens at the folder already chosen, or at the program's Backup path
        // when the label is empty.
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("DATABASE 백업을 위한 기본 폴더 선택"),
            labBackup->text().isEmpty() ? m_env.settings.programPath(QStringLiteral("Backup")) : labBackup->text());
        if (!dir.isEmpty()) {
            // The label doubles as the storage for the path: store() reads its text, so the choice
            // takes effect only with Save().
            labBackup->setText(dir);
        }
    });
    forms[pgBackup]->addRow(pickBackup, labBackup);

    // Other (1): the radio groups, colours, grid lines and font.
    auto radioGroup = [this](QWidget *parent, const char *name, const QString &caption, const QList<QString> &items) {
        auto *box = new QGroupBox(caption, parent);
        box->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(box);
        auto *group = new QButtonGroup(box);
        // The group and its box need different names. fill() and store() add the same "_group"
        // ending to find the group.
        group->setObjectName(QLatin1String(name) + QStringLiteral("_group"));
        for (int i = 0; i < items.size(); ++i) {
            auto *rb = new QRadioButton(items.at(i), box);
            // The button id is the item's position, so checkedId() gives the setting value
            // directly.
            group->addButton(rb, i);
            row->addWidget(rb);
        }
        return box;
    };
    forms[pgOther1]->addRow(radioGroup(pages[pgOther1], "rgPrnlabel_default", QStringLiteral("우편 라벨 출력"),
        { QStringLiteral("출력하지 않음"), QStringLiteral("집 주소"), QStringLiteral("직장 주소") }));
    forms[pgOther1]->addRow(
        radioGroup(pages[pgOther1], "rgSex", QStringLiteral("기본성별"), { QStringLiteral("여"), QStringLiteral("남") }));
    for (const TRadioBinding &r : kRadios) {
        QList<QString> items;
        for (const char16_t *item : r.items) {
            items << QString::fromUtf16(item);
        }
        forms[pgOther1]->addRow(radioGroup(pages[pgOther1], r.name, QString::fromUtf16(r.caption), items));
    }
    auto *colors = new QGroupBox(QStringLiteral("주요내용 색상"), pages[pgOther1]);
    auto *colorGrid = new QGridLayout(colors);
    colorGrid->addWidget(new QLabel(QStringLiteral("문자색"), colors), 0, 1);
    colorGrid->addWidget(new QLabel(QStringLiteral("배경색"), colors), 0, 2);
    for (int i = 0; i < int(std::size(kColors)); ++i) {
        // Two boxes share a row below the headings: entries 0 and 1 go to row 1, entries 12 and 13
        // to row 7. Entry 14, the last, lands alone in row 8.
        const int row = i / 2 + 1;
        if (i % 2 == 0) {
            colorGrid->addWidget(new QLabel(QString::fromUtf16(kColorRows[i / 2]), colors), row, 0);
        }
        auto *box = new QPushButton(colors);
        box->setObjectName(QLatin1String(kColors[i].name));
        box->setFixedSize(48, 20);
        // The even entries would go to column 1 for text colours; the last one is even too, but it
        // is a background and is moved to column 2.
        colorGrid->addWidget(box, row, i == int(std::size(kColors)) - 1 ? 2 : 1 + i % 2);
        connect(box, &QPushButton::clicked, this, [this, box] {
            const QColor c = QColorDialog::getColor(toQColor(box->property("colorValue").toInt()), this);
            // An invalid colour means the colour dialog was cancelled, so the box keeps its value.
            if (!c.isValid()) {
                return;
            }
            paintColorBox(box, fromQColor(c));
            // Choosing the selection background also sets the row background to a lighter shade of
            // it, replacing whatever was chosen there. A row colour picked afterwards stays. With
            // a ratio of 0 or less the two are independent.
            if (box->objectName() == QLatin1String("cbSelect_bcolor")) {
                const int ratio = m_env.info->GRID_BCOLOR_ROWLINE_RATIO;
                if (ratio > 0) {
                    paintColorBox(control<QPushButton>("cbRow_bcolor"), int(LightenColor(TColor(fromQColor(c)), ratio)));
                }
            }
        });
    }
    forms[pgOther1]->addRow(colors);
    auto *border = new QSpinBox(pages[pgOther1]);
    border->setObjectName(QStringLiteral("rsvBorder_light"));
    // The spin box clamps what fill() sets: a stored 3 is shown as 5 and saved as 5.
    border->setRange(5, 90);
    forms[pgOther1]->addRow(QStringLiteral("테두리 밝기"), border);
    auto *font = new QFontComboBox(pages[pgOther1]);
    font->setObjectName(QStringLiteral("fcbFont"));
    forms[pgOther1]->addRow(QStringLiteral("폰트"), font);
    auto *size = new QComboBox(pages[pgOther1]);
    size->setObjectName(QStringLiteral("cbFsize"));
    for (int n = 6; n <= 20; ++n) {
        size->addItem(QString::number(n), n);
    }
    forms[pgOther1]->addRow(QStringLiteral("크기"), size);
    auto *sample = new QLabel(QStringLiteral("가나다라마바사아\nABCDEFGHIJK"), pages[pgOther1]);
    sample->setObjectName(QStringLiteral("labFontSample"));
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setMinimumHeight(48);
    forms[pgOther1]->addRow(QStringLiteral("보기"), sample);
    // Connected after the bold check box, the size list and the sample label exist, because
    // showFontSample finds them by name and fill() can already trigger it.
    connect(font, &QFontComboBox::currentFontChanged, this, &TfrmConfig::showFontSample);
    connect(size, &QComboBox::currentIndexChanged, this, &TfrmConfig::showFontSample);

    // Other (2): the attachment path rule.
    forms[pgOther2]->addRow(radioGroup(pages[pgOther2], "rgAttach_mode", QStringLiteral("첨부 파일 경로"),
        { QStringLiteral("기존 경로 유지"), QStringLiteral("프로그램이 실행된 드라이브명으로 교체 후 읽기"),
            QStringLiteral("특정 문자열 교체 후 읽기") }));
    // The text boxes of other (2) were added above with the texts; keep them below the choice.
    for (const char *name : { "edAttach_old_string", "edAttach_new_string" }) {
        QWidget *w = control<QLineEdit>(name);
        // The label has to be fetched before takeRow, which dissolves the link between label and
        // field. takeRow leaves both widgets alive, unlike removeRow, so they can be added again
        // at the end.
        QWidget *label = forms[pgOther2]->labelForField(w);
        forms[pgOther2]->takeRow(w);
        forms[pgOther2]->addRow(label, w);
    }

    auto *save = new QPushButton(QStringLiteral("저장"), this);
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    // Enter moves on through the boxes; only a click saves.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
    }
    // The search covers nested children, so the editors inside the spin box and the font list are
    // included. It must run after the last control has been created.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        edit->installEventFilter(this);
    }
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(tabs);
    root->addLayout(buttons);

    // Without a session user the dialog behaves as for an ordinary user: the field-title page is
    // hidden and its rows are not read.
    const bool admin = m_env.user && m_env.user->isAdmin;
    tabs->setTabVisible(pgFields, admin);
    // The backup page appears only in mode 0. Its controls exist in the other modes too, so fill()
    // and store() can handle them without a special case.
    tabs->setTabVisible(pgBackup, m_env.clientserverMode == 0);
    fill();
    if (admin) {
        LoadFieldRows();
    }
    // Page 0 is current anyway. A page that is out of range or hidden is ignored, so a user
    // without admin rights who asks for page 1 stays on the first one.
    if (m_env.startPage > 0 && m_env.startPage < tabs->count() && tabs->isTabVisible(m_env.startPage)) {
        tabs->setCurrentIndex(m_env.startPage);
    }
    // Connected after fill(), so loading the check mark does not redraw the sample; the direct
    // call that follows draws it once with all values in place.
    connect(control<QCheckBox>("ckFontbold"), &QCheckBox::toggled, this, &TfrmConfig::showFontSample);
    showFontSample();
}

void TfrmConfig::showFontSample()
{
    QFont f = control<QFontComboBox>("fcbFont")->currentFont();
    const int size = control<QComboBox>("cbFsize")->currentData().toInt();
    // An entry without data reads as 0, which is not a valid point size, so the font then keeps
    // its own.
    if (size > 0) {
        f.setPointSize(size);
    }
    f.setBold(control<QCheckBox>("ckFontbold")->isChecked());
    control<QLabel>("labFontSample")->setFont(f);
}

// Starts the lookup with an empty search text. The second address line is left alone here, whereas
// SearchTypedAddress overwrites it.
void TfrmConfig::LookupAddress()
{
    TConfigAddress chosen;
    if (!m_env.lookupAddress || !m_env.lookupAddress(QString(), chosen)) {
        return;
    }
    // setText bypasses the limit for typed text, so the byte limits from kTexts are repeated here
    // and must be kept equal to them.
    control<QLineEdit>("edAddr1")->setText(cp949::cutText(chosen.address, 80));
    control<QLineEdit>("edZip")->setText(cp949::cutText(chosen.zipcode, 7));
}

// Looks up what was typed in the first address box and spreads the result over three boxes. Text
// of 20 bytes or more is taken as a complete address and not looked up: nine Hangul syllables, 18
// bytes, are searched, ten are not. When nothing is chosen, the boxes keep their content.
void TfrmConfig::SearchTypedAddress()
{
    auto *addr1 = control<QLineEdit>("edAddr1");
    TConfigAddress chosen;
    if (!m_env.lookupAddress || cp949::byteLength(addr1->text()) >= 20
        || !m_env.lookupAddress(addr1->text().trimmed(), chosen)) {
        return;
    }
    addr1->setText(cp949::cutText(chosen.address, 80));
    // Whatever the lookup could not place goes here. An empty remainder clears the box.
    control<QLineEdit>("edAddr2")->setText(cp949::cutText(chosen.remainder.trimmed(), 80));
    control<QLineEdit>("edZip")->setText(cp949::cutText(chosen.zipcode, 7));
}

// Turns Enter in a text box into a step to the next control. In the first address box the search
// runs before the focus moves on.
bool TfrmConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            if (watched->objectName() == QLatin1String("edAddr1")) {
                SearchTypedAddress();
            }
            focusNextChild();
            // Reporting the key as handled keeps it from the text box and from the dialog's own
            // treatment of Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmConfig::~TfrmConfig() = default;

// Loads the controls from the shared settings. Out-of-range values are mapped to something the
// controls can show, and a later Save() writes that mapped value back.
void TfrmConfig::fill()
{
    const TUserInfo &info = *m_env.info;
    control<QLabel>("labId")->setText(info.user_id);
    auto *edName = control<QLineEdit>("edName");
    // The name of the session user goes before the one in the settings.
    edName->setText(m_env.user ? m_env.user->name : info.name);
    // The name can be edited only when the character at index 24 of the rights string is "1". A
    // shorter string gives an empty piece and so leaves the box read-only, as does a missing user.
    edName->setReadOnly(!(m_env.user && m_env.user->share.mid(24, 1) == QLatin1String("1")));
    for (const TTextBinding &t : kTexts) {
        control<QLineEdit>(t.name)->setText(info.*t.field);
    }
    // Both boxes get the stored password, so that saving other settings passes the comparison in
    // Save() without typing it again.
    for (const char *name : { "edUserpassword", "edUserpassword2" }) {
        control<QLineEdit>(name)->setText(info.user_pwd);
    }
    // Both 1 and -1 show as ticked; store() writes only 1 or 0, so -1 does not survive a save.
    control<QCheckBox>("cbAutostart")->setChecked(info.is_autostart == 1 || info.is_autostart == -1);
    auto *maxlist = control<QComboBox>("cbMaxlist");
    const int at = maxlist->findText(m_env.layout ? m_env.layout->list_starting_maxlist : QString());
    // A text that is not among the choices gives -1, and the first choice is taken.
    maxlist->setCurrentIndex(at < 0 ? 0 : at);
    for (const TCheckBinding &c : kChecks) {
        const int v = info.*c.field;
        control<QCheckBox>(c.name)->setChecked(c.nonZero ? v != 0 : v == 1);
    }
    for (const TNumberListBinding &l : kNumberLists) {
        auto *box = control<QComboBox>(l.name);
        box->setCurrentIndex(std::max(0, box->findData(info.*l.field)));
    }
    control<QLabel>("labAutobackup_path")->setText(info.autobackup_path);
    const auto check = [this](const char *group, int id) {
        // button() returns null for an id the group does not have. No item is then checked, and
        // store() later turns the resulting -1 into 0.
        if (QAbstractButton *b = findChild<QButtonGroup *>(QLatin1String(group) + QStringLiteral("_group"))->button(id)) {
            b->setChecked(true);
        }
    };
    // Only the first syllable is compared, work address before home address; anything else,
    // including an empty text, means no label.
    check("rgPrnlabel_default",
        info.prn_label_default.startsWith(QStringLiteral("직")) ? 2
            : info.prn_label_default.startsWith(QStringLiteral("집")) ? 1
                                                                      : 0);
    // A leading minus selects the first item; everything else, an empty text included, selects the
    // second.
    check("rgSex", info.sex_default.startsWith(QLatin1Char('-')) ? 0 : 1);
    for (const TRadioBinding &r : kRadios) {
        check(r.name, info.*r.field);
    }
    check("rgAttach_mode", info.attach_mode == 1 || info.attach_mode == 2 ? info.attach_mode : 0);
    for (const TColorBinding &c : kColors) {
        paintColorBox(control<QPushButton>(c.name), info.*c.field);
    }
    control<QSpinBox>("rsvBorder_light")->setValue(info.GRID_BORDER_LIGHT_RATIO);
    control<QFontComboBox>("fcbFont")->setCurrentFont(QFont(info.FONT_NAME));
    auto *size = control<QComboBox>("cbFsize");
    size->setCurrentIndex(std::max(0, size->findData(info.FONT_SIZE)));
}

// Reads the controls into the records it is given and leaves the shared ones alone, so Save() can
// still drop the result when the database refuses.
void TfrmConfig::store(TUserInfo &info, TListLayout &layout) const
{
    info.name = control<QLineEdit>("edName")->text().trimmed();
    for (const TTextBinding &t : kTexts) {
        info.*t.field = control<QLineEdit>(t.name)->text().trimmed();
    }
    // Unlike the other texts the password is not trimmed, so it is stored exactly as Save()
    // checked it.
    info.user_pwd = control<QLineEdit>("edUserpassword")->text();
    info.is_autostart = control<QCheckBox>("cbAutostart")->isChecked() ? 1 : 0;
    layout.list_starting_maxlist = control<QComboBox>("cbMaxlist")->currentText();
    for (const TCheckBinding &c : kChecks) {
        info.*c.field = control<QCheckBox>(c.name)->isChecked() ? 1 : 0;
    }
    for (const TNumberListBinding &l : kNumberLists) {
        info.*l.field = control<QComboBox>(l.name)->currentData().toInt();
    }
    info.autobackup_path = control<QLabel>("labAutobackup_path")->text();
    const auto chosen = [this](const char *group) {
        return findChild<QButtonGroup *>(QLatin1String(group) + QStringLiteral("_group"))->checkedId();
    };
    const int label = chosen("rgPrnlabel_default");
    info.prn_label_default = label == 2 ? QStringLiteral("직장") : label == 1 ? QStringLiteral("집") : QStringLiteral("No");
    info.sex_default = chosen("rgSex") == 0 ? QStringLiteral("-") : QStringLiteral("+");
    for (const TRadioBinding &r : kRadios) {
        // checkedId() is -1 when nothing is chosen, which becomes the first item.
        info.*r.field = std::max(0, chosen(r.name));
    }
    info.attach_mode = std::max(0, chosen("rgAttach_mode"));
    for (const TColorBinding &c : kColors) {
        info.*c.field = control<QPushButton>(c.name)->property("colorValue").toInt();
    }
    info.GRID_BORDER_LIGHT_RATIO = control<QSpinBox>("rsvBorder_light")->value();
    info.FONT_NAME = control<QFontComboBox>("fcbFont")->currentFont().family();
    info.FONT_SIZE = control<QComboBox>("cbFsize")->currentData().toInt();
    // A cleared web-mail box stores the default page.
    if (info.email_url.trimmed().size() <= 5) {
        // Five characters or fewer count as cleared, so a leftover such as "http" is replaced too.
        info.email_url = QString::fromUtf16(maker::kWebMailPage);
    }
}

// Checks, then stores in a fixed order: database row, shared records, files, autostart. It returns
// false with the dialog still open when a check or the database row fails. A file that cannot be
// written is only reported: the new settings already apply in memory and the dialog closes with
// true.
bool TfrmConfig::Save()
{
    const QString pwd = control<QLineEdit>("edUserpassword")->text();
    const auto tell = [this](const QString &text) {
        if (m_env.inform) {
            m_env.inform(text);
        }
    };
    if (pwd != control<QLineEdit>("edUserpassword2")->text()) {
        tell(QString::fromUtf16(kMsgConfigPasswordsDiffer));
        return false;
    }
    // This applies to an unchanged password as well, so one with three characters has to be
    // replaced before anything can be saved.
    if (pwd.size() < 4) {
        tell(QString::fromUtf16(kMsgConfigPasswordShort));
        return false;
    }
    TSessionUser user = m_env.user ? *m_env.user : TSessionUser();
    // A new password follows the policy of every dialog that sets one.
    const bool changed = pwd.compare(user.password, Qt::CaseInsensitive) != 0;
    // An unchanged password passes even if it would not meet the policy today; a difference in
    // letter case alone does not count as a change. The default administrator password is refused
    // as a new one in any spelling of case.
    if (changed && (!IsStrongPassword(pwd) || pwd.compare(QString::fromUtf16(kDefaultAdminPassword), Qt::CaseInsensitive) == 0)) {
        tell(QString::fromUtf16(kMsgWeakPassword));
        return false;
    }
    // Work on copies, so that a refusal by the database leaves the running program's settings as
    // they were.
    TUserInfo info = *m_env.info;
    TListLayout layout = m_env.layout ? *m_env.layout : TListLayout();
    store(info, layout);
    // The user's row first: when it cannot take the password, nothing is stored.
    if (m_env.login && m_env.user) {
        // The call receives the copied user; the session's own record is replaced only after
        // success.
        if (!SaveOwnUserRow(*m_env.login, user, info)) {
            tell(QString::fromUtf16(kMsgConfigRowNotSaved));
            return false;
        }
        *m_env.user = user;
    }
    *m_env.info = info;
    bool filesOk = SaveUserInfo(*m_env.info, user, m_env.settings);
    if (m_env.layout) {
        *m_env.layout = layout;
        // The save call stands to the left of the &&, so it runs even when an earlier file failed,
        // and one failure is still remembered.
        filesOk = SaveListLayout(layout, m_env.settings) && filesOk;
    }
    if (m_env.web) {
        // The web link record holds the mail address as well and is brought into line with the
        // settings.
        m_env.web->www_email = info.email_url;
        filesOk = SaveWebLinkInfo(*m_env.web, m_env.webBasePath, m_env.settings) && filesOk;
    }
    // The system's autostart entry is changed only when the environment asks for it; the setting
    // itself has been saved either way.
    if (m_env.autostartEntry) {
        SetAutoStart(info.is_autostart == 1);
    }
    if (!filesOk) {
        tell(QStringLiteral("설정 파일을 저장하지 못했습니다. 폴더의 쓰기 권한을 확인해 주세요."));
    }
    accept();
    return true;
}

void TfrmConfig::LoadFieldRows()
{
    // Emptied first, so loading again does not double the rows, and without a login the table
    // stays empty.
    dgField->setRowCount(0);
    if (!m_env.login) {
        return;
    }
    try {
        db::Cursor c = m_env.login->db.select(
            QStringLiteral("SELECT OID, FDOC, FTITLE, FNAME FROM ADDRINFO WHERE ISTITLE = 'T' ORDER BY FDOC"));
        while (c.next()) {
            const int r = dgField->rowCount();
            dgField->insertRow(r);
            auto *doc = new QTableWidgetItem(c.row().text(1).trimmed());
            // The row's OID travels with the first cell, where EditFieldTitle fetches it to
            // address the record.
            doc->setData(Qt::UserRole, c.row().text(0).trimmed());
            dgField->setItem(r, 0, doc);
            dgField->setItem(r, 1, new QTableWidgetItem(c.row().text(2).trimmed()));
            dgField->setItem(r, 2, new QTableWidgetItem(c.row().text(3).trimmed()));
        }
    } catch (const db::Error &e) {
        // Rows read before the error stay in the table.
        qCWarning(lcConfig) << "field titles not read:" << e.message();
        if (m_env.inform) {
            m_env.inform(e.userMessage());
        }
    }
}

// Changes one title and writes it at once, so cancelling the dialog afterwards does not take it
// back.
void TfrmConfig::EditFieldTitle(int row)
{
    if (row < 0 || row >= dgField->rowCount() || !m_env.login) {
        return;
    }
    const QString current = dgField->item(row, 1)->text();
    std::optional<QString> title;
    if (m_env.askTitle) {
        title = m_env.askTitle(current);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("사용자 필드명"), QStringLiteral("새로운 필드 제목을 입력해 주세요"), QLineEdit::Normal, current, &ok);
        if (ok) {
            title = text;
        }
    }
    // No value means the input was cancelled. An empty text that was confirmed is a value and is
    // written as an empty title.
    if (!title) {
        return;
    }
    // In 17 bytes there is room for eight Hangul syllables, 16 bytes; a ninth is dropped whole.
    const QString text = cp949::cutText(title->trimmed(), 17);
    // Field titles have no owner: written without the customer access filter.
    try {
        m_env.login->db.execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = ? WHERE OID = ?"),
            { text, dgField->item(row, 0)->data(Qt::UserRole).toString() });
        // Runs only when the update did not throw, so the table keeps showing the old title after
        // a failure.
        dgField->item(row, 1)->setText(text);
    } catch (const db::Error &e) {
        qCWarning(lcConfig) << "field title not saved:" << e.message();
        if (m_env.inform) {
            m_env.inform(e.userMessage() + QStringLiteral(" 필드명이 저장되지 않았습니다."));
        }
    }
}

void ShowConfig(TConfigEnv env, QWidget *owner)
{
    // Must be set before the dialog is created, because the dialog receives its own copy of the
    // environment.
    if (!env.inform) {
        env.inform = [owner](const QString &t) { QMessageBox::information(owner, QStringLiteral("환경설정"), t); };
    }
    TfrmConfig dialog(env, owner);
    // Blocks until the dialog closes. The result is not needed, since Save() has by then stored
    // everything itself.
    dialog.exec();
}
