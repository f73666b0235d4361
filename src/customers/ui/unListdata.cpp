/*
 * Runs the customer list window: it builds the search inputs, passes searches, listings and
 * deletions to a TCustomerList and shows the results, messages and busy state around it. A search
 * input leads to RunQuickSearch or RunQuery, and the list answers with listingChanged, which
 * afterListing uses to bring the tab, record count and detail area up to date. Setup has two
 * stages: the constructor creates and connects the widgets, and the first showEvent restores the
 * saved layout and sort order and runs the first query. closeEvent saves the layout again and
 * withdraws the window from the global pointers through which telephony and other code reach it.
 */
#include "unListdata.h"

#include "dbCursorTableModel.h"
#include "unAddrmain.h"
#include "unDatadelete_mode.h"
#include "unDm.h"
#include "unGridLook.h"
#include "unIniFile.h"
#include "unListGridDelegate.h"
#include "unSeekdata.h"
#include "unSubfunction.h"
#include "unSwBaseInfo.h"
#include "unWorkFormHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// A busy cursor for the length of a listing.
struct BusyCursor {
    // Override cursors form an application-wide stack, so each push needs exactly one pop. Tying
    // the pop to the destructor covers early returns and exceptions, and lets these objects nest.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Copies the user's options and the stored layout into the list's settings. The integer flags
// follow two rules: sortAddOid and ddnameAutoadd need exactly 1, while upperAlphabet,
// askRecordCount and newRowsAtEnd accept any value but 0. A stored 2 therefore turns on
// askRecordCount but not sortAddOid.
TCustomerListSettings ListSettingsFrom(const TListFormEnv &env, const TListLayout &layout)
{
    const TUserInfo &u = env.userInfo;
    TCustomerListSettings s;
    s.query.listSortMode = layout.list_sort_mode;
    s.query.sortAddOid = u.is_sort_add_oid == 1;
    s.search.upperAlphabet = u.seek_uppercase_alphabet != 0;
    s.search.telAutoform = u.is_tel_autoform;
    s.askRecordCount = u.ask_recordcount != 0;
    s.newRowsAtEnd = u.newdata_point != 0;
    s.ddnameAutoadd = u.is_ddname_autoadd == 1;
    s.hiddenShow = env.hiddenShow;
    // A layout without a stored caption falls back to the caption for all rows, so the first tab
    // is never left without a text.
    s.maxListCaption
        = layout.list_starting_maxlist.isEmpty() ? text(kAllRowsCaption) : layout.list_starting_maxlist;
    s.userDdid = env.ctx.user.userId;
    return s;
}

TfrmListdata::TfrmListdata(TListFormEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmListdata"));
    setWindowTitle(QStringLiteral("주소록"));
    // Closing destroys the window, so no pointer to it may be kept past closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    // The default shows a message box; the member can be replaced to send messages elsewhere.
    inform
        = [this](const QString &message) { QMessageBox::information(this, QStringLiteral("확인"), message); };
    // The layout must be loaded before ListSettingsFrom reads the sort mode and caption from it.
    LoadListLayout(m_layout, m_env.settings, m_env.screenWidth);
    // A carry supplied by the environment can be shared beyond this window; without one the window
    // uses its own.
    TNewCustomerCarry &carry = m_env.carry ? *m_env.carry : m_ownCarry;
    m_list = std::make_unique<TCustomerList>(m_env.ctx, ListSettingsFrom(m_env, m_layout), carry, this);
    m_list->setEditor(m_env.editor);
    if (m_env.callLinker) {
        m_list->setCallLinker(m_env.callLinker);
    }
    m_list->showCount = [this](const QString &title, int count) { showCount(title, count); };
    m_list->setBackgroundSearch(true);
    connect(m_list.get(), &TCustomerList::recordCountReady, this,
        [this](int count) { showCount(text(kResultCountTitle), count); });
    m_cash = std::make_unique<db::CursorTableModel>();
    m_calls = std::make_unique<db::CursorTableModel>();

    // The root layout comes first because the build methods add their bars through layout(), which
    // is null until then. Their order is also the order from top to bottom. buildToolbar needs the
    // actions to exist already, and connectSeekInputs needs the widgets made by buildSeekBar.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    buildCommands();
    buildToolbar();
    buildSeekBar();
    buildGrid();
    buildDetail();
    buildMenu();
    connectSeekInputs();

    // Delays the opening of the editor by 100 ms after a call. Being single shot, a restart while
    // it is pending replaces the earlier one, so several calls in quick succession open the editor
    // once.
    m_editTimer.setInterval(100);
    m_editTimer.setSingleShot(true);
    connect(&m_editTimer, &QTimer::timeout, this, &TfrmListdata::EditCurrent);
    connect(m_list.get(), &TCustomerList::listingChanged, this, &TfrmListdata::afterListing);
    connect(m_list.get(), &TCustomerList::searchStarted, this, [this] { showSearching(true); });
    connect(m_list.get(), &TCustomerList::searchFinished, this, [this](bool listed) {
        showSearching(false);
        // A search that ends without a listing and without an error text stays silent; only a real
        // error text is shown.
        if (!listed && !m_list->lastError().isEmpty() && inform) {
            inform(m_list->lastError());
        }
    });
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works while the focus is on this window or any of its children, and does not take the
    // key from other windows.
    cancel->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancel, &QShortcut::activated, m_list.get(), &TCustomerList::cancelSearch);

    // Telephony and other modules reach the open list through these two global pointers; the
    // latest window created replaces an earlier one.
    if (Dm) {
        Dm->ListForm = this;
    }
    SetCustomerListLink(this);
}

TfrmListdata::~TfrmListdata()
{
    // The busy cursor belongs to the whole application and would outlive a window destroyed in the
    // middle of a search.
    showSearching(false);
    // The link is cleared only while it still points here, since a newer list window may have
    // taken it over.
    if (CustomerListLink() == this) {
        SetCustomerListLink(nullptr);
    }
}

QString TfrmListdata::columnFilePath() const
{
    return m_env.settings.systemFile(QLatin1String(kCustomerColumnFile));
}

void TfrmListdata::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbMenu"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : { acAppend, acCopy, acEdit, acDelete, acSeek, acPrint, acSms, acFax, acExport }) {
        bar->addAction(a);
    }
    bar->addAction(QStringLiteral("필드 설정"), this, &TfrmListdata::ShowFieldInfo);
    layout()->addWidget(bar);
}

void TfrmListdata::buildSeekBar()
{
    auto *pnSeek = new QWidget(this);
    pnSeek->setObjectName(QStringLiteral("pnSeek"));
    auto *row = new QHBoxLayout(pnSeek);
    row->setContentsMargins(4, 2, 4, 2);
    auto label = [&](const QString &caption) {
        auto *l = new QLabel(caption, pnSeek);
        row->addWidget(l);
        return l;
    };
    auto edit = [&](const QString &name, int width) {
        auto *e = new QLineEdit(pnSeek);
        e->setObjectName(name);
        e->setMaximumWidth(width);
        row->addWidget(e);
        return e;
    };
    auto combo = [&](const QString &name, int width, bool editable) {
        auto *c = new QComboBox(pnSeek);
        c->setObjectName(name);
        c->setEditable(editable);
        c->setMinimumWidth(width);
        // Each combo starts with one empty entry, meaning no condition. The real choices are read
        // from the database when the user enters the input, which keeps opening the window cheap.
        c->addItem(QString());
        row->addWidget(c);
        return c;
    };
    label(QStringLiteral("이름\n회사"));
    edName = edit(QStringLiteral("edName"), 110);
    labNamecode = label(QStringLiteral("관리번호"));
    edNamecode = edit(QStringLiteral("edNamecode"), 80);
    labDdname = label(QStringLiteral("담당"));
    cbUser = combo(QStringLiteral("cbUser"), 80, false);
    label(QStringLiteral("소속"));
    cbSosock = combo(QStringLiteral("cbSosock"), 80, false);
    labGroupname = label(QStringLiteral("관계"));
    cbConcern1 = combo(QStringLiteral("cbConcern1"), 80, true);
    cbConcern2 = combo(QStringLiteral("cbConcern2"), 80, true);
    label(QStringLiteral("☏"));
    edTel = edit(QStringLiteral("edTel"), 110);
    labSeekstr = label(QStringLiteral("검색어"));
    edSeekstr = edit(QStringLiteral("edSeekstr"), 90);
    cbAlone = new QCheckBox(QStringLiteral("개별"), pnSeek);
    cbAlone->setObjectName(QStringLiteral("cbAlone"));
    // Checked means each input searches by itself as soon as it is finished; unchecked means the
    // inputs are combined and the search button starts the search. It is set before
    // connectSeekInputs connects toggled, so it starts no query here.
    cbAlone->setChecked(true);
    row->addWidget(cbAlone);
    btnSeekrun = new QPushButton(QStringLiteral("검색"), pnSeek);
    btnSeekrun->setObjectName(QStringLiteral("btnSeekrun"));
    btnSeekrun->setVisible(false);
    row->addWidget(btnSeekrun);
    btnSeekCancel = new QPushButton(QStringLiteral("검색 취소"), pnSeek);
    btnSeekCancel->setObjectName(QStringLiteral("btnSeekCancel"));
    btnSeekCancel->setToolTip(QStringLiteral("검색 취소 (Esc)"));
    btnSeekCancel->setVisible(false);
    row->addWidget(btnSeekCancel);
    sbConcerns = new QToolButton(pnSeek);
    sbConcerns->setObjectName(QStringLiteral("sbConcerns"));
    sbConcerns->setText(QStringLiteral("복수 그룹"));
    sbConcerns->setToolTip(QStringLiteral("복수 그룹"));
    row->addWidget(sbConcerns);
    row->addStretch();
    layout()->addWidget(pnSeek);
}

void TfrmListdata::connectSeekInputs()
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             edName, edNamecode, edTel, edSeekstr, cbUser, cbSosock, cbConcern1, cbConcern2 }) {
        w->installEventFilter(this);
        // In an editable combo the inner line edit receives the focus, so it needs the filter as
        // well.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
        }
    }
    for (QLineEdit *e : { edName, edNamecode, edTel, edSeekstr }) {
        connect(e, &QLineEdit::returnPressed, this, [this, e] { onSeekInputDone(e); });
    }
    for (QComboBox *c : { cbUser, cbSosock, cbConcern1, cbConcern2 }) {
        // activated is emitted only for a choice made by the user, so clearing or refilling a
        // combo in code starts no search.
        connect(c, &QComboBox::activated, this, [this, c] {
            if (c == cbConcern1) {
                // The choices of concern2 depend on concern1, so an old one must not survive a new
                // first choice.
                cbConcern2->clear();
                cbConcern2->addItem(QString());
            }
            onSeekInputDone(c);
        });
    }
    // Changing the mode drops the conditions entered under the other one and lists again, so
    // inputs and listing agree.
    connect(cbAlone, &QCheckBox::toggled, this, [this](bool alone) {
        btnSeekrun->setVisible(!alone);
        ClearQuickSearch();
        RunQuery();
    });
    connect(btnSeekrun, &QPushButton::clicked, this, &TfrmListdata::RunQuickSearch);
    connect(btnSeekCancel, &QPushButton::clicked, m_list.get(), &TCustomerList::cancelSearch);
    connect(sbConcerns, &QToolButton::clicked, this, [this] {
        QString condition;
        PickConcerns({ QStringLiteral("CONCERNS"), QString() }, &condition, nullptr);
        // Leaving the picker without a condition keeps the present listing and inputs untouched.
        if (!condition.trimmed().isEmpty()) {
            ClearQuickSearch();
            RunQuery(SqlCondition::fromText(condition));
        }
    });
}

// Prepares an input as the user enters it. In single mode all inputs are cleared, so a search uses
// just the one being filled; in combined mode only the entered one is reset and the others keep
// their conditions. A combo then gets fresh choices from the database.
void TfrmListdata::onSeekInputEntered(QWidget *input)
{
    if (cbAlone->isChecked()) {
        ClearQuickSearch();
    } else if (auto *e = qobject_cast<QLineEdit *>(input)) {
        e->clear();
    } else if (auto *c = qobject_cast<QComboBox *>(input)) {
        c->setCurrentIndex(0);
    }
    QStringList items;
    try {
        if (input == cbUser) {
            FillManagerList(m_list->context(), items, QString());
        } else if (input == cbSosock) {
            FillTeamList(m_list->context(), items);
        } else if (input == cbConcern1) {
            FillDistinctValues(m_list->context(), QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"),
                items, false, QString());
            cbConcern2->clear();
            cbConcern2->addItem(QString());
        } else if (input == cbConcern2) {
            // Without a first choice all concern2 values are offered; with "A" chosen, only the
            // rows matching concern1 = ? with "A" bound to it. Binding keeps quotes in the user's
            // text from breaking the statement.
            const QString first = cbConcern1->currentText().trimmed();
            FillListFromQuery(m_list->context(), QStringLiteral(" SELECT DISTINCT concern2 FROM concern2 "),
                first.isEmpty() ? SqlCondition {}
                                : SqlCondition { QStringLiteral("concern1 = ?"), { first } },
                QStringLiteral(" ORDER BY concern2"), false, QString(), items, QStringLiteral("CONCERN2"));
        } else {
            // Line edits have no choices to load. Leaving here also guarantees that the
            // static_cast below sees nothing but a combo.
            return;
        }
    } catch (const db::Error &) {
        // A failed lookup only costs the list of choices: the combo stays usable with its empty
        // entry, and no message interrupts the move into the input.
        items = QStringList { QString() };
    }
    auto *combo = static_cast<QComboBox *>(input);
    // Refilling changes the current index several times; blocking keeps those steps from looking
    // like choices.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items.isEmpty() ? QStringList { QString() } : items);
    combo->setCurrentIndex(0);
}

void TfrmListdata::onSeekInputDone(QWidget *input)
{
    if (cbAlone->isChecked()) {
        RunQuickSearch();
    } else {
        // The Tab reason matters: eventFilter accepts it as a deliberate entry and so prepares the
        // next search input just as a real Tab key would.
        input->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    }
}

TQuickSearchInput TfrmListdata::quickSearchInput() const
{
    TQuickSearchInput in;
    in.name = edName->text();
    in.namecode = edNamecode->text();
    in.user = cbUser->currentText();
    in.sosock = cbSosock->currentText();
    in.concern1 = cbConcern1->currentText().trimmed();
    in.concern2 = cbConcern2->currentText();
    in.tel = edTel->text();
    in.seekstr = edSeekstr->text();
    return in;
}

// Watches several widgets at once: focus entering the search inputs, a double click on the photo,
// and the Space and Enter keys in the grid. Focus events are only observed and go on to the base
// class; the handled click and keys return true so that the widget does not act on them too.
bool TfrmListdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit()) {
            w = nullptr; // its line edit reports the entry
        } else if (w && qobject_cast<QComboBox *>(w->parentWidget())) {
            // Focus on the inner line edit is reported as entry into its combo, because
            // onSeekInputEntered compares against the combos.
            w = w->parentWidget();
        }
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the user's own move into an input counts, not a window or
        // pop-up giving the focus back.
        const bool entered = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        // A pop-up closing or the window becoming active again gives other reasons; treating those
        // as entry would wipe what the user has just typed or chosen.
        if (w && entered) {
            onSeekInputEntered(w);
        }
    }
    if (watched == imgPhoto && event->type() == QEvent::MouseButtonDblClick) {
        ShowPhotoView();
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            toggleMarkCommand();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EditCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- listings --------------------------------------------------------------------------

bool TfrmListdata::RunQuery(const std::optional<SqlCondition> &condition, const std::optional<QString> &order,
    int limit, bool applyFilter)
{
    BusyCursor busy;
    const bool ok = m_list->RunQuery(condition, order, limit, applyFilter);
    // Failures are shown here and also returned, so callers need no message of their own.
    if (!ok && inform) {
        inform(m_list->lastError());
    }
    return ok;
}

void TfrmListdata::afterListing()
{
    // The list decides which tab a listing belongs to. When the tab bar has to follow,
    // m_blockTabSignal marks the change as made by code and not by the user.
    if (m_tabs && m_tabs->currentIndex() != m_list->indexTab()) {
        m_blockTabSignal = true;
        m_tabs->setCurrentIndex(m_list->indexTab());
        m_blockTabSignal = false;
    }
    if (m_list->settings().askRecordCount) {
        // The server's count comes from a worker; the first screen never waits for it.
        m_list->requestRecordCount();
    }
    onCurrentRowChanged();
}

void TfrmListdata::showSearching(bool on)
{
    // The list stays usable meanwhile: a busy cursor, not a wait cursor.
    if (on && !m_searching) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else if (!on && m_searching) {
        QApplication::restoreOverrideCursor();
    }
    m_searching = on;
    btnSeekCancel->setVisible(on);
}

void TfrmListdata::showCount(const QString &title, int count)
{
    // A callback from the environment takes precedence over the main window; with neither, the
    // count is dropped. The address of the row set tells the receiver which list the count belongs
    // to.
    if (m_env.showRecordCount) {
        m_env.showRecordCount(&m_list->rows(), title, count);
    } else if (frmAddrmain) {
        frmAddrmain->ShowRecordCount(&m_list->rows(), title, count);
    }
}

void TfrmListdata::ClearQuickSearch()
{
    for (QLineEdit *e : { edName, edNamecode, edTel, edSeekstr }) {
        e->clear();
    }
    for (QComboBox *c : { cbUser, cbSosock, cbConcern1, cbConcern2 }) {
        // Emptying the combos also discards their loaded choices; onSeekInputEntered reads them
        // again on the next entry.
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString());
        c->setCurrentIndex(0);
    }
    // The list holds quick search state of its own, which has to go together with the visible
    // inputs.
    m_list->ClearQuickSearch();
}

void TfrmListdata::SelectMaxListTab()
{
    const QString caption = m_list->settings().maxListCaption;
    m_blockTabSignal = true;
    m_tabs->setTabText(kTabMaxList, caption);
    m_tabs->setCurrentIndex(kTabMaxList);
    m_blockTabSignal = false;
    // The list's index is set directly because the tab change above is marked as blocked. With
    // both equal, afterListing has no tab to switch.
    m_list->setIndexTab(kTabMaxList);
}

void TfrmListdata::RunQuickSearch()
{
    BusyCursor busy;
    // All inputs are passed in both modes; in single mode the others are empty because entering an
    // input cleared them.
    if (!m_list->RunQuickSearch(quickSearchInput()) && inform) {
        inform(m_list->lastError());
    }
}

void TfrmListdata::ApplyFieldCaptions()
{
    const TFieldTitles &t = m_env.userInfo.FieldTitles;
    labNamecode->setText(FieldTitle(t, u"NAMECODE", nullptr, {}, u"관리번호"));
    labGroupname->setText(FieldTitle(t, u"CONCERN1", nullptr, {}, u"관계"));
    labDdname->setText(FieldTitle(t, u"DDNAME", nullptr, {}, u"담당"));
    labSeekstr->setText(FieldTitle(t, u"SEEKSTR", nullptr, {}, u"검색어"));
    const char16_t *fields[] = { u"OFFICE", u"BRANCH", u"DUTY", u"UPMOO" };
    const char16_t *fallbacks[] = { u"회사", u"부서", u"직책", u"업무" };
    // The labels are matched to the fields by position, and the second bound guards against fewer
    // than four labels having been built.
    for (int i = 0; i < 4 && i < m_companyLabels.size(); ++i) {
        m_companyLabels[i]->setText(FieldTitle(t, fields[i], nullptr, {}, fallbacks[i]));
    }
}

void TfrmListdata::ApplyUserInfo(const TUserInfo &info)
{
    // The new information must be stored first, since both steps below read the titles from m_env.
    m_env.userInfo = info;
    TListRowSet &rows = m_list->rows();
    // Before the first listing there are no columns to give titles to.
    if (rows.columnCount() > 0) {
        ApplyFieldTitles(rows, m_env.userInfo.FieldTitles, u"SELEC");
    }
    ApplyFieldCaptions();
}

TSeekEnv TfrmListdata::seekEnv() const
{
    TSeekEnv seekEnv;
    seekEnv.ctx = m_list->context();
    // The detailed search takes these options from the list's settings, so phone numbers and
    // letter case are handled as in the quick search.
    seekEnv.options = { m_list->settings().search.upperAlphabet, m_list->settings().search.telAutoform };
    seekEnv.titles = m_env.userInfo.FieldTitles;
    seekEnv.fontName = m_env.userInfo.FONT_NAME;
    return seekEnv;
}

void TfrmListdata::RunDetailedSearch()
{
    TfrmSeekdata dialog(seekEnv(), this);
    // Both conditions must hold: the dialog was accepted and it also reports a usable search.
    // Otherwise the present listing and inputs remain.
    if (dialog.exec() == QDialog::Accepted && dialog.SeekOk) {
        ClearQuickSearch();
        RunQuery(dialog.SeekWhere, std::nullopt, dialog.SeekLimit, true);
    }
}

void TfrmListdata::EditCurrent()
{
    // Enter can call this while a delayed opening is still pending; stopping the timer prevents a
    // second opening right after.
    m_editTimer.stop();
    if (m_list->rows().isEmpty() || !m_env.editor) {
        return;
    }
    // An editor already open keeps the record it is on and is only brought forward, so unfinished
    // input is not replaced by the current row.
    if (m_env.editor->isOpen()) {
        m_env.editor->bringToFront();
        return;
    }
    m_env.editor->editCurrentRow(ICustomerEditor::Page::Main, {});
    pcSubmenuChange();
}

// Asks for the scope of the deletion and hands it to the list: the current row, the block
// selection or everything listed. A user without the delete right, or an empty list, ends it
// before the dialog. Deleting the current row reports only a failure, while the two larger scopes
// also confirm success.
void TfrmListdata::DeleteCommand()
{
    if (!m_env.ctx.user.deleteOk || m_list->rows().isEmpty()) {
        return;
    }
    TfrmDatadelete_mode dialog(OffersListedScope(m_env.isAdmin, m_env.clientserverMode), this);
    dialog.exec();
    const int answer = dialog.answer();
    if (answer == dsCurrent) {
        if (!m_list->DeleteCurrent() && inform) {
            inform(m_list->rows().lastFailure());
        }
        return;
    }
    if (answer == dsBlock && m_list->selection().isEmpty()) {
        // Nothing was chosen, so nothing was deleted: saying "done" would mislead.
        inform(QStringLiteral("블럭 지정된 자료가 없습니다.\nCtrl 또는 Shift 키를 누른 채 마우스로 선택해 주세요."));
        return;
    }
    // Any other answer, such as a cancelled dialog, must not reach the deletion below, where
    // everything except dsBlock deletes all listed rows.
    if (answer != dsBlock && answer != dsListed) {
        return;
    }
    TDbWriteResult r;
    {
        // The inner block ends the wait cursor before the result message appears.
        BusyCursor busy;
        r = answer == dsBlock ? m_list->DeleteSelected() : m_list->DeleteAllListed();
    }
    inform(r.ok() ? QStringLiteral("자료 삭제를 완료 했습니다. ") : r.message);
}

// ---- life cycle ------------------------------------------------------------------

void TfrmListdata::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring and the first query belong to the first show only; showing the window again after
    // hiding keeps the user's listing and sizes.
    if (m_shown) {
        return;
    }
    m_shown = true;
    // A width of 0 means that it is not known, and the panel then stays visible.
    if (m_env.screenWidth > 0 && m_env.screenWidth <= 1024) {
        pnManinfo->hide();
    }
    SelectMaxListTab();
    // The bottom pane gets its stored height and the upper one the rest, but at least 200. With a
    // height of 700 and 250 stored this gives 450 and 250; with 600 stored it gives 200 and 600,
    // which the splitter scales to fit.
    m_vsplit->setSizes(
        { qMax(200, height() - m_layout.list_pnbottom_height), m_layout.list_pnbottom_height });
    m_photoSplit->setSizes({ qMax(200, width() - m_layout.list_photo_width), m_layout.list_photo_width });
    // Only 1 and 2 are accepted from the stored layout; anything else opens the first page.
    const int page = m_layout.list_pc_mode == 1 ? 1 : m_layout.list_pc_mode == 2 ? 2 : 0;
    pcSubmenu->setCurrentIndex(page);
    ClearQuickSearch();
    TIniFile ini(UserInfoIniPath(m_env.settings));
    // The saved sort has to be in the query before RunQuery, so that the first listing already
    // arrives in that order. sort is a reference, so the change reaches the list itself.
    TSortState &sort = m_list->sort();
    sort.descending
        = ReadSortOrder(ini, GridKey(QStringLiteral("TfrmListdata"), QStringLiteral("rdgData")), sort.column);
    m_list->query().setOrder(SortClause(sort));
    RunQuery();
    setupColumns();
    ApplyFieldCaptions();
    m_grid->setFocus();
}

void TfrmListdata::closeEvent(QCloseEvent *event)
{
    // Only a window that has been shown has meaningful splitter sizes; saving without this test
    // could overwrite the stored layout with unused values.
    if (m_shown) {
        m_shown = false;
        const QList<int> v = m_vsplit->sizes();
        const QList<int> h = m_photoSplit->sizes();
        // The floor of 200 keeps a pane that was dragged shut from being saved as such: 0 or 150
        // is stored as 200, 320 as 320.
        m_layout.list_pnbottom_height = qMax(200, v.value(1));
        m_layout.list_photo_width = h.value(1);
        m_layout.list_pc_mode = pcSubmenu->currentIndex();
        SaveListLayout(m_layout, m_env.settings);
        // Saved before the rows are cleared, while the grid still shows its listing.
        saveGridPlacement();
        m_list->rows().clear();
    }
    // The object is deleted only after the close is accepted, so the pointers are withdrawn here
    // to keep calls from arriving in between. Each is tested first because a newer window may own
    // it.
    if (Dm && Dm->ListForm == this) {
        Dm->ListForm = nullptr;
    }
    if (CustomerListLink() == this) {
        SetCustomerListLink(nullptr);
    }
    QWidget::closeEvent(event);
}

// ---- calls from the telephony link -------------------------------------------------------

void TfrmListdata::SeekByPhone(const QString &number)
{
    // Tested before anything is cleared, so a call that arrives during editing leaves the inputs
    // and the listing as they were.
    if (m_env.editor && m_env.editor->isOpen()) {
        inform(text(kMsgEditorOpen));
        return;
    }
    ClearQuickSearch();
    const TCustomerList::CallAction a = m_list->SeekByPhone(number);
    // Set after ClearQuickSearch, which would empty it. setText does not emit returnPressed, so
    // showing the number starts no second search.
    edTel->setText(FormatPhone(number, m_list->settings().search.telAutoform).trimmed());
    if (a == TCustomerList::CallAction::EditorIsOpen) {
        inform(text(kMsgEditorOpen));
    } else if (a == TCustomerList::CallAction::EditNow) {
        EditCurrent();
    } else if (a == TCustomerList::CallAction::OfferNewRecord && m_env.offerNewRecord) {
        m_env.offerNewRecord(number);
    }
}

void TfrmListdata::ShowCaller(const TListCaller &caller)
{
    ShowCustomerByOid(caller.OID);
}

void TfrmListdata::ShowCustomerByOid(const QString &oid)
{
    // EditLater goes through the timer, so this call returns to the telephony side before the
    // editor opens. Other results need no further action here.
    if (m_list->ShowCustomerByOid(oid) == TCustomerList::CallAction::EditLater) {
        m_editTimer.start();
    }
}

void TfrmListdata::NewCustomerFromCallInfo(const QString &callNumber, const TListCaller &caller)
{
    // As in ShowCustomerByOid, the new record is opened for editing through the timer.
    if (m_list->NewCustomerFromCallInfo(callNumber, caller) == TCustomerList::CallAction::EditLater) {
        m_editTimer.start();
    }
}

void TfrmListdata::NewCustomerFromCall(const QString &callNumber)
{
    if (m_list->NewCustomerFromCall(callNumber) == TCustomerList::CallAction::EditLater) {
        m_editTimer.start();
    }
}

void RegisterCustomerListForm(std::function<TListFormEnv()> env)
{
    TWorkFormFactory factory;
    // env is called for each window created, not once at registration, so a list opened later gets
    // the user and settings valid at that moment.
    factory.create = [env](QWidget *parent) -> QWidget * { return new TfrmListdata(env(), parent); };
    RegisterWorkForm(workform::kList, factory);
}

// Fills the environment from the data module as it stands at the call. Editor, call linker, shared
// carry and callbacks are not set here; a caller that wants them adds them to the result.
TListFormEnv ListFormEnvFromDm(TDm &dm)
{
    TListFormEnv env;
    env.ctx = dm.dbContext();
    env.userInfo = dm.UserInfo;
    env.hiddenShow = dm.SessionUser.hiddenShow;
    env.canExport = CanDownloadExcel(dm.SessionUser);
    env.isAdmin = dm.SessionUser.isAdmin;
    env.clientserverMode = dm.DbPathInfo.clientserver_mode;
    env.settings = dm.context();
    const TIniFile ini(UserInfoIniPath(dm.context()));
    env.look = ReadGridLook(ini);
    env.photoFolder = dm.DbPathInfo.photo_path;
    env.noPhotoFile = SwPicturePath(dm.SwBaseInfo, dm.SwBaseInfo.pic_no_photo, dm.context());
    // This is the width of the main window, not of the monitor; showEvent compares it with 1024 to
    // decide whether pnManinfo fits.
    if (frmAddrmain) {
        env.screenWidth = frmAddrmain->width();
    }
    return env;
}
