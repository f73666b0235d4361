/*
 * Builds two dialogs, a searchable staff list and an editor for one staff row, which share one
 * store object for reading and writing. ShowUserAdmin supplies default message boxes, turns away a
 * login other than the administrator and runs the list modally. The list keeps its last search
 * result in m_rows in grid order, so a grid row number indexes it directly. Adding and editing
 * hand a row to the editor, which loads its widgets in the constructor, gathers them again in
 * collect() and writes them in Save(). After a saved edit or an attempted delete the list searches
 * again instead of patching the grid.
 */
#include "unUserAdmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// The feature check boxes: SHARE position and caption. Position 17 is
// ticked when it holds '0' ("own diary only").
struct TShareBox {
    // Zero-based index into the SHARE text, which the editor pads to 25 characters; a new entry
    // must stay within 0 to 24.
    int position;
    const char16_t *caption;
    // True puts the box on the first tab among the personal data, false on the sharing tab. Both
    // kinds end up in cbShare and are saved the same way.
    bool onBasicPage;
};
// Order matters: the editor appends one box per entry to cbShare and later addresses one of them
// by list index. Index 3 is position 12 here, so an entry inserted above it would shift that lock
// to another box.
const TShareBox kShareBoxes[] = {
    { 2, u"가족 및 단체 일정관리", false },
    { 4, u"일정관리", false },
    { 9, u"등록 고객 통계 보기", false },
    { 12, u"통화 상담관리 리스트 및 통계", false },
    { 13, u"입/출금 리스트", false },
    { 14, u"간편메모장 관리", false },
    { 15, u"통화/상담관리 통계 보기", false },
    { 16, u"업무일지 보기", false },
    { 17, u"본인 업무일지만 보기", false },
    { 20, u"은행통장 및 카드 관리", false },
    { 21, u"담당자 변경 가능( 고객정보, 담당자 일괄변경 )", true },
    { 22, u"엑셀자료 업로드", true },
    { 23, u"엑셀자료 다운로드(저장)", true },
    { 24, u"본인 수정 가능", true },
};
// The one inverted position: ticked is written as '0' and unticked as '1'. A blank character shows
// as unticked, like at the other positions.
constexpr int kOwnDiaryPosition = 17;

// Pairs the key looked up in a row's fields with the header caption of its column.
struct TGridColumn {
    const char *field;
    const char16_t *title;
};
// The record id has to stay first: Search() reads column 0 from the row's oid instead of its
// fields, and the list hides column 0 outside maintenance mode.
const TGridColumn kGridColumns[] = {
    { "OID", u"OID-NO" }, { "USERID", u"사용자 ID" }, { "NAME", u"이름" }, { "RESIGN", u"퇴사" },
    { "SOSOCK", u"소속" }, { "HPHONE", u"휴대폰" }, { "TEL1", u"전화번호" }, { "KPHONE", u"내선" },
    { "EMAIL", u"E-Mail" },
};

const QString kAdmin = QStringLiteral("admin");

// Writes the two values that flagBox() reads back; collect() uses it for the yes/no columns.
QString flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }

// The comparison is exact, so an empty value, "F" or a "T" with a trailing blank leaves the box
// unticked.
QCheckBox *flagBox(const char16_t *caption, const QString &value, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromUtf16(caption), parent);
    box->setChecked(value == QLatin1String("T"));
    return box;
}

// The limit is set after the text, and QLineEdit cuts a text that is already longer, so the box
// never holds more than maxLength characters.
QLineEdit *textBox(const QString &value, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setMaxLength(maxLength);
    return edit;
}

// The blank first entry stands for "no team" and becomes the current one after filling, so a
// caller that wants another team must set it afterwards.
void fillTeams(QComboBox *box, const QStringList &teams)
{
    box->clear();
    box->addItem(QString());
    box->addItems(teams);
}

} // namespace

// ---- the editor --------------------------------------------------------------------

TfrmUserEdit::TfrmUserEdit(TUserAdminStore &store, const TUserAdminEnv &env, TUserRow row, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_env(env)
    , m_row(std::move(row))
{
    setWindowTitle(QStringLiteral("사용자 편집"));
    const bool builtinAdmin = m_env.loggedInUserId == kAdmin;
    // A new row is never the user's own, even if its id is still blank; the locks further down
    // depend on this.
    const bool ownRow = !m_row.isNew() && m_row.value("USERID") == m_env.loggedInUserId;

    auto *tabs = new QTabWidget(this);
    auto *basic = new QWidget(tabs);
    auto *form = new QFormLayout(basic);
    edUserid = textBox(m_row.value("USERID"), 8, basic);
    // The id can be typed only while the row is new. For an existing record it is display only,
    // and collect() writes the same id back.
    edUserid->setReadOnly(!m_row.isNew());
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(edUserid);
    idRow->addWidget(new QLabel(QStringLiteral("(영문 8자리 미만)"), basic));
    form->addRow(QStringLiteral("사용자 ID"), idRow);
    // Starts empty and the stored password is not loaded. On an existing row the placeholder says
    // to type only when changing it; Save() passes the text on as it is, empty or not.
    edPassword = textBox({}, 16, basic);
    edPassword->setEchoMode(QLineEdit::Password);
    if (!m_row.isNew()) {
        edPassword->setPlaceholderText(QStringLiteral("바꿀 때만 입력"));
    }
    // Forces lower case while typing. setText() does not emit textEdited, so this does not call
    // itself, but it moves the cursor to the end; restoring the position lets the user go on
    // typing in the middle of the text.
    connect(edPassword, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = edPassword->cursorPosition();
        edPassword->setText(t.toLower());
        edPassword->setCursorPosition(pos);
    });
    form->addRow(QStringLiteral("비밀번호"), edPassword);
    edName = textBox(m_row.value("NAME"), 20, basic);
    form->addRow(QStringLiteral("이      름"), edName);
    edHphone = textBox(m_row.value("HPHONE"), 13, basic);
    form->addRow(QStringLiteral("휴  대  폰"), edHphone);
    edTel1 = textBox(m_row.value("TEL1"), 14, basic);
    form->addRow(QStringLiteral("전화  번호"), edTel1);
    edKphone = textBox(m_row.value("KPHONE"), 20, basic);
    form->addRow(QStringLiteral("내선(키폰)"), edKphone);
    edEmail = textBox(m_row.value("EMAIL"), 40, basic);
    form->addRow(QStringLiteral("E-Mail"), edEmail);
    // Runs when a phone box is left or Return is pressed, so a half-typed number is not
    // reformatted. Without a formatPhone callback the text stays as typed.
    for (QLineEdit *phone : { edHphone, edTel1 }) {
        connect(phone, &QLineEdit::editingFinished, this, [this, phone] {
            if (m_env.formatPhone) {
                phone->setText(m_env.formatPhone(phone->text()));
            }
        });
    }
    cbSosock = new QComboBox(basic);
    cbSosock->setEditable(true);
    cbSosock->setMaxVisibleItems(20);
    // Sorted on a copy, so m_env.teams keeps its own order. The box is editable, which lets a
    // stored team that is missing from the list still be shown and saved.
    QStringList teams = m_env.teams;
    teams.sort();
    fillTeams(cbSosock, teams);
    cbSosock->setCurrentText(m_row.value("SOSOCK"));
    form->addRow(QStringLiteral("소속팀 [▼]"), cbSosock);

    auto *scope = new QGroupBox(QStringLiteral("자료검색범위"), basic);
    auto *scopeRow = new QHBoxLayout(scope);
    // Only the built-in administrator is offered "0", all data. If someone else opens a row
    // holding "0", no button gets checked, and collect() then leaves ACCESSMOD as it was.
    const QList<std::pair<QString, QString>> scopes = builtinAdmin
        ? QList<std::pair<QString, QString>> { { QStringLiteral("전체 자료"), QStringLiteral("0") },
              { QStringLiteral("본인 자료만"), QStringLiteral("1") },
              { QStringLiteral("소속팀 자료만"), QStringLiteral("2") } }
        : QList<std::pair<QString, QString>> { { QStringLiteral("본인 자료만"), QStringLiteral("1") },
              { QStringLiteral("소속팀 자료만"), QStringLiteral("2") } };
    for (const auto &[caption, value] : scopes) {
        auto *rb = new QRadioButton(caption, scope);
        // The button carries its stored value, so collect() needs neither the caption nor the
        // position in the list, which differs between the two variants.
        rb->setProperty("accessmod", value);
        rb->setChecked(m_row.value("ACCESSMOD").trimmed() == value);
        scopeRow->addWidget(rb);
        rbScope << rb;
    }
    form->addRow(scope);
    edDoc = textBox(m_row.value("DOC"), 80, basic);
    form->addRow(QStringLiteral("메       모"), edDoc);

    cbAdmin = flagBox(u"관리자 권한 (프로그램의 모든 기능을 사용가능)", m_row.value("DUTY"), basic);
    cbDelete = flagBox(u"자료 삭제 가능 ( 고객리스트, 통화/상담 )", m_row.value("DELETEOK"), basic);
    cbHidden = flagBox(u"주민번호 화면에 표시", m_row.value("HIDDENSHOW"), basic);
    cbManager = flagBox(u"운영담당", m_row.value("ISMANAGER"), basic);
    cbSales = flagBox(u"영업담당", m_row.value("ISSALES"), basic);
    cbAs = flagBox(u"A/S 담당", m_row.value("ISAS"), basic);
    cbResign = new QCheckBox(QStringLiteral("퇴사 했음"), basic);
    // Resignation is stored as the kResigned text, not as T or F, hence no flagBox() here;
    // surrounding blanks are ignored.
    cbResign->setChecked(m_row.value("RESIGN").trimmed() == QString::fromUtf16(kResigned));
    for (QCheckBox *box : { cbAdmin, cbDelete, cbHidden, cbManager, cbSales, cbAs, cbResign }) {
        form->addRow(box);
    }
    // Connected after the box got its stored state, so merely loading a row does not touch
    // WRITEOK. Ticking sets it to "T"; unticking does not take it back.
    connect(cbAdmin, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_row.set("WRITEOK", QStringLiteral("T"));
        }
    });

    auto *sharePage = new QWidget(tabs);
    auto *shareLayout = new QVBoxLayout(sharePage);
    shareLayout->addWidget(new QLabel(QStringLiteral("네트워크로 자료를 공유 할 경우 공유 할 메뉴를 선택해 주세요 !"), sharePage));
    // Brings SHARE to exactly 25 characters so that at() below stays in range. A stored "111" gets
    // 22 blanks appended, and anything beyond 25 characters is cut.
    QString share = m_row.value("SHARE").left(25);
    share = share.leftJustified(25, QLatin1Char(' '));
    for (const TShareBox &b : kShareBoxes) {
        auto *box = new QCheckBox(QString::fromUtf16(b.caption), b.onBasicPage ? basic : sharePage);
        const QChar c = share.at(b.position);
        // Either way a blank reads as unticked. For example '1' at position 14 ticks its box,
        // while at position 17 it takes a '0' to do so.
        box->setChecked(b.position == kOwnDiaryPosition ? c == QLatin1Char('0') : c == QLatin1Char('1'));
        box->setProperty("shareposition", b.position);
        if (b.onBasicPage) {
            form->addRow(box);
        } else {
            shareLayout->addWidget(box);
        }
        cbShare << box;
    }
    shareLayout->addStretch(1);
    tabs->addTab(basic, QStringLiteral("기본정보"));
    tabs->addTab(sharePage, QStringLiteral("공유범위"));

    // What the logged-in user may change of this row.
    if (!builtinAdmin) {
        // Hidden and disabled, yet still read by collect(): an existing "T" in DUTY survives a
        // save by someone who cannot see the box.
        cbAdmin->hide();
        cbAdmin->setEnabled(false);
        // The team of a new row was set by AddUser() before the editor opened and cannot be
        // changed here.
        if (m_row.isNew()) {
            cbSosock->setCurrentText(m_row.value("SOSOCK"));
            cbSosock->setEnabled(false);
        }
    } else if (m_row.value("USERID").compare(kAdmin, Qt::CaseInsensitive) == 0) {
        // The administrator's own record cannot lose its rights. If DUTY was not "T" before, this
        // tick also fires the handler above and sets WRITEOK.
        cbAdmin->setChecked(true);
        cbAdmin->setEnabled(false);
    }
    // Users may edit their own row but not extend their own reach: team, search range, deletion
    // and the other boxes below are frozen. Disabled widgets keep their state, so collect() writes
    // the loaded settings back.
    if (ownRow && !builtinAdmin) {
        cbSosock->setEnabled(false);
        scope->setEnabled(false);
        cbDelete->setEnabled(false);
        cbHidden->setEnabled(false);
        cbShare.at(3)->setEnabled(false); // cbCtilist
    }

    bcmdSave = new QPushButton(QStringLiteral("저장"), this);
    bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    // Goes to Save() and not to accept(), because the editor must stay open when the store refuses
    // the row.
    connect(bcmdSave, &QPushButton::clicked, this, &TfrmUserEdit::Save);
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bcmdSave);
    buttons->addWidget(bcmdClose);
    auto *root = new QVBoxLayout(this);
    root->addWidget(tabs);
    root->addLayout(buttons);
    edUserid->setFocus();
}

// Copies the widgets into m_row, starting from what it already holds, so columns without a widget,
// such as WRITEOK, keep their values. It can run repeatedly: after a refused save the next attempt
// simply overwrites the fields again.
void TfrmUserEdit::collect()
{
    m_row.set("USERID", edUserid->text().trimmed());
    m_row.set("NAME", edName->text().trimmed());
    m_row.set("HPHONE", edHphone->text().trimmed());
    m_row.set("TEL1", edTel1->text().trimmed());
    m_row.set("KPHONE", edKphone->text().trimmed());
    m_row.set("EMAIL", edEmail->text().trimmed());
    m_row.set("SOSOCK", cbSosock->currentText().trimmed());
    m_row.set("DOC", edDoc->text().trimmed());
    for (QRadioButton *rb : std::as_const(rbScope)) {
        if (rb->isChecked()) {
            m_row.set("ACCESSMOD", rb->property("accessmod").toString());
        }
    }
    m_row.set("DUTY", flag(cbAdmin->isChecked()));
    m_row.set("DELETEOK", flag(cbDelete->isChecked()));
    m_row.set("HIDDENSHOW", flag(cbHidden->isChecked()));
    m_row.set("ISMANAGER", flag(cbManager->isChecked()));
    m_row.set("ISSALES", flag(cbSales->isChecked()));
    m_row.set("ISAS", flag(cbAs->isChecked()));
    m_row.set("RESIGN", cbResign->isChecked() ? QString::fromUtf16(kResigned) : QString());
    // Starts from the stored text, not from blanks, so that positions without a check box keep
    // their characters.
    QString share = m_row.value("SHARE").left(25).leftJustified(25, QLatin1Char(' '));
    for (QCheckBox *box : std::as_const(cbShare)) {
        const int position = box->property("shareposition").toInt();
        // Inverts position 17 to match the way it was loaded: a ticked box there gives '0',
        // whereas a ticked box at position 16 gives '1'.
        const bool on = position == kOwnDiaryPosition ? !box->isChecked() : box->isChecked();
        share[position] = on ? QLatin1Char('1') : QLatin1Char('0');
    }
    while (share.endsWith(QLatin1Char(' '))) {
        share.chop(1);
    }
    m_row.set("SHARE", share);
}

// Validation is left to the store. On refusal its message is shown and the dialog stays open with
// the input intact.
void TfrmUserEdit::Save()
{
    collect();
    const TDbWriteResult r = m_store.Save(m_row, edPassword->text());
    if (!r) {
        if (m_env.inform) {
            m_env.inform(r.message);
        }
        return;
    }
    // Set before accept(), because the caller reads saved() and savedPassword() once the dialog
    // has ended; after a cancel saved() stays false.
    m_saved = true;
    m_savedPassword = edPassword->text();
    accept();
}

// ---- the list ----------------------------------------------------------------------

TfrmUserAdmin::TfrmUserAdmin(TUserAdminEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_store(m_env.ctx, m_env.loggedInUserId)
{
    // The store is built from m_env, not from the moved-from parameter; this relies on m_env being
    // declared before m_store in the class.
    setWindowTitle(QStringLiteral("사용자 관리"));
    resize(860, 520);
    auto *search = new QHBoxLayout;
    edName = textBox({}, 20, this);
    cbTeam = new QComboBox(this);
    fillTeams(cbTeam, m_env.teams);
    cbTeam->setMinimumWidth(120);
    edMemo = textBox({}, 60, this);
    cbResigned = new QCheckBox(QStringLiteral("퇴사자 포함"), this);
    auto *bSearch = new QPushButton(QStringLiteral("검색"), this);
    search->addWidget(new QLabel(QStringLiteral("이름/ ID"), this));
    search->addWidget(edName);
    search->addWidget(new QLabel(QStringLiteral("소속팀"), this));
    search->addWidget(cbTeam);
    search->addWidget(new QLabel(QStringLiteral("메모"), this));
    search->addWidget(edMemo);
    search->addWidget(cbResigned);
    search->addWidget(bSearch);
    // Typing into one search box empties the other.
    connect(edName, &QLineEdit::textEdited, edMemo, &QLineEdit::clear);
    // textEdited reports typing only, so the clear() triggered in one box does not in turn clear
    // the other.
    connect(edMemo, &QLineEdit::textEdited, edName, &QLineEdit::clear);
    connect(bSearch, &QPushButton::clicked, this, &TfrmUserAdmin::Search);
    connect(edName, &QLineEdit::returnPressed, this, &TfrmUserAdmin::Search);
    connect(edMemo, &QLineEdit::returnPressed, this, &TfrmUserAdmin::Search);

    grid = new QTableWidget(0, int(std::size(kGridColumns)), this);
    QStringList titles;
    for (const TGridColumn &c : kGridColumns) {
        titles << QString::fromUtf16(c.title);
    }
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnHidden(0, !m_env.maintenance);
    // The clicked cell is ignored; EditUser() works on the current row, which the double click has
    // just set.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { EditUser(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Captions paired with member functions, so each button is created and connected in one loop;
    // the order here is the order on screen.
    const std::pair<const char *, void (TfrmUserAdmin::*)()> commands[] = {
        { "추가", &TfrmUserAdmin::AddUser },
        { "편집", &TfrmUserAdmin::EditUser },
        { "삭제", &TfrmUserAdmin::DeleteUser },
    };
    for (const auto &[caption, slot] : commands) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    }
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto *root = new QVBoxLayout(this);
    root->addLayout(search);
    root->addWidget(grid, 1);
    root->addLayout(buttons);

    // Another member of staff than the built-in administrator sees his own team only.
    if (m_env.loggedInUserId != kAdmin) {
        cbTeam->setEnabled(false);
    }
    Search();
}

// Replaces m_rows and the grid together, which keeps their indexes equal. On an error the message
// is shown and the grid takes whatever rows the store returned, so old rows do not linger.
void TfrmUserAdmin::Search()
{
    TUserSearch q;
    q.nameOrId = edName->text();
    q.team = cbTeam->currentText();
    q.memo = edMemo->text();
    q.includeResigned = cbResigned->isChecked();
    QString error;
    m_rows = m_store.Search(q, &error);
    if (!error.isEmpty() && m_env.inform) {
        m_env.inform(error);
    }
    grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < int(std::size(kGridColumns)); ++c) {
            const QString field = QLatin1String(kGridColumns[c].field);
            // The record id is a member of the row, not an entry in its fields, so column 0 is
            // read separately.
            const QString text = c == 0 ? m_rows.at(r).oid : m_rows.at(r).fields.value(field);
            grid->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Gives the edit and delete buttons a target straight after a search.
    if (!m_rows.isEmpty()) {
        grid->selectRow(0);
    }
}

// Index into m_rows of the current grid row, or -1 if there is none, as with an empty result;
// callers must test for that.
int TfrmUserAdmin::currentIndex() const
{
    const int r = grid->currentRow();
    return r >= 0 && r < m_rows.size() ? r : -1;
}

// Common path for new and existing rows. The old name and team are read first, because the row is
// then moved into the editor and no longer usable here.
void TfrmUserAdmin::edit(TUserRow row)
{
    const bool isNew = row.isNew();
    const QString oldName = row.value("NAME");
    const QString oldTeam = row.value("SOSOCK");
    TfrmUserEdit editor(m_store, m_env, std::move(row), this);
    if (runEditor) {
        runEditor(editor);
    } else {
        editor.exec();
    }
    if (!editor.saved()) {
        return;
    }
    const TUserRow &saved = editor.row();
    // Tells the session about a change to the logged-in user's own record, passing the typed
    // password, which is empty if none was entered.
    if (saved.value("USERID") == m_env.loggedInUserId && m_env.ownRowSaved) {
        m_env.ownRowSaved(editor.savedPassword());
    }
    // The question comes last in the condition, so it appears only for an existing row whose name
    // or team really changed. Without an ask callback nothing is renamed. A new user has no
    // customer records under an old name, so isNew skips this.
    if (!isNew && (saved.value("NAME") != oldName || saved.value("SOSOCK") != oldTeam) && m_env.ask
        && m_env.ask(QStringLiteral("담당자 이름 또는 소속이 바뀌었습니다.\n이미 등록된 고객정보의 [담당자 정보]를 "
                                    "일괄 수정 하시겠습니까? !"))) {
        const TDbWriteResult r = m_store.RenameStaff(oldName, saved.value("NAME"));
        if (m_env.inform) {
            m_env.inform(r ? QStringLiteral("담당자 정보 %1 건을 수정했습니다.").arg(r.rows) : r.message);
        }
    }
    Search();
}

void TfrmUserAdmin::AddUser()
{
    TUserRow row = m_store.NewUser();
    if (m_env.loggedInUserId != kAdmin) {
        row.set("SOSOCK", cbTeam->currentText());
    }
    edit(std::move(row));
}

void TfrmUserAdmin::EditUser()
{
    const int i = currentIndex();
    if (i >= 0) {
        edit(m_rows.at(i));
    }
}

// Deletes the current row after two gates: the administrator's record is refused outside
// maintenance mode, and the user must confirm.
void TfrmUserAdmin::DeleteUser()
{
    const int i = currentIndex();
    if (i < 0) {
        return;
    }
    const TUserRow row = m_rows.at(i);
    if (row.value("USERID").compare(kAdmin, Qt::CaseInsensitive) == 0 && !m_env.maintenance) {
        if (m_env.inform) {
            m_env.inform(QString::fromUtf16(kMsgAdminNotDeleted));
        }
        return;
    }
    // A missing ask callback counts as "no", so nothing is deleted without a confirmation.
    if (!m_env.ask
        || !m_env.ask(QStringLiteral("사용자를 지워도 사용자가 입력한 자료는 자동 삭제 되지 않습니다.\n삭제가 필요할 "
                                     "경우 미리 삭제 후 사용자정보를 삭제해 주세요 !\n삭제 하시겠습니까 ?? "))) {
        return;
    }
    const TDbWriteResult r = m_store.Delete(row, m_env.maintenance);
    if (!r && m_env.inform) {
        m_env.inform(r.message);
    }
    // Runs after a failed delete as well, so the list shows the stored state either way.
    Search();
}

void ShowUserAdmin(const TUserAdminEnv &env, QWidget *owner)
{
    // Works on a copy so the defaults can be filled in without changing the caller's environment;
    // callbacks the caller did supply are kept. This has to come before the login check, which
    // already reports through inform.
    TUserAdminEnv e = env;
    if (!e.inform) {
        e.inform = [owner](const QString &t) { QMessageBox::information(owner, QStringLiteral("사용자 관리"), t); };
    }
    if (!e.ask) {
        e.ask = [owner](const QString &t) {
            return QMessageBox::question(owner, QStringLiteral("확인"), t) == QMessageBox::Yes;
        };
    }
    if (e.loggedInUserId.compare(QStringLiteral("admin"), Qt::CaseInsensitive) != 0) {
        e.inform(QString::fromUtf16(kMsgUserAdminOnly));
        return;
    }
    TfrmUserAdmin form(e, owner);
    form.exec();
}
