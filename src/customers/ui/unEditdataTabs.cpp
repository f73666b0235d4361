// The family, memo, cash, calls and attachment tabs of the record form: each
// an editor over its own row set (unCustomerTabs.h) with its grid, fields,
// filters and row commands, all under the user's rights.
#include "dbRowSetBinder.h"
#include "unEditdata.h"
#include "unMessageService.h"
#include "unEditdataDialogs.h"

#include "unCustomerActions.h"
#include "unDataToExcel.h"
#include "unDialService.h"
#include "unFormHelpers.h"
#include "unGetgubun.h"
#include "unGetdate.h"
#include "unItems.h"
#include "unPrintService.h"
#include "unSubfunction.h"
#include "unListSettings.h"
#include "unRowSetGridModel.h"
#include "unGridLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Problems that don't stop the user are logged here instead of shown: code and staff lists that
// could not be read go in as info, and a cash grid placement that could not be stored goes in as a
// warning.
Q_LOGGING_CATEGORY(lcEditdataTabs, "vudovor.customers.editdata.tabs")

namespace
{
// Meant for plain Latin-1 text such as column and object names. Korean literals go through
// QStringLiteral or char16_t strings instead, because fromLatin1 would turn their UTF-8 bytes into
// wrong characters.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// The grid's view of a tab's row set: only the listed columns, under their
// titles, with a column's text replaced where the tab says so (the masked
// resident number, amounts with separators).
class TTabGridModel : public TRowSetGridModel
{
public:
    // Optional hook of the tab. It gets the row number, the column name as the row set spells it,
    // and the unformatted value, and its return is what the cell shows. Left empty, the grid shows
    // the plain value.
    std::function<QString(int row, const QString &column, const QVariant &value)> display;
    // Only the display role is replaced. Other roles, and the data of the row set itself, pass
    // through unchanged, so code reading the row set still gets the stored value and not the mask
    // or the formatted amount.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && display && index.isValid()) {
            auto *rows = static_cast<db::RowSet *>(sourceModel());
            // The proxy keeps the row set's own row and column numbers, so index.column() can be
            // used on the row set directly. Hidden or moved columns do not change these numbers,
            // since both happen in the view's header.
            const QString column = rows->columnName(index.column());
            return display(index.row(), column, QIdentityProxyModel::data(index, role));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QPushButton *Button(QBoxLayout *layout, const char *name, const QString &text)
{
    // Created without a parent: the button gets one when its layout belongs to a page widget.
    // Until then nothing owns it, so the layout passed in has to end up in a page.
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    // In a dialog, Qt makes push buttons auto-default, and Enter in an edit field would then press
    // one of them. Several fields here use Enter for their own search or save, so this is switched
    // off.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

QLineEdit *Edit(const char *name, int maxChars)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxChars);
    return e;
}

// Editable boxes accept text that is not in the list, and only they have a lineEdit(). Callers
// that set a maximum length through lineEdit() must therefore leave editable at true, or they
// would use a null pointer.
QComboBox *Combo(const char *name, bool editable = true)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    return c;
}

QString Money(const QVariant &value)
{
    return FormatMoney("%16.0f", value.toDouble());
}

// Reloads the list of a code box without losing what stands in it. A failed read is logged, and
// the box then gets whatever was collected before the error, possibly an empty list, so a page can
// still be built without its codes.
void FillCodeList(db::Database &db, QComboBox *box, int kind)
{
    QStringList items;
    try {
        LoadItems(db, items, kind, QString());
    } catch (const db::Error &e) {
        qCInfo(lcEditdataTabs) << "code list" << kind << "not read:" << e.message();
    }
    // clear() would wipe the text and signal the change to whoever listens to the box, such as a
    // field bound to it. The text is kept aside and put back with signals blocked, so refilling
    // does not look like user input. In an editable box the text returns even if the new list no
    // longer contains it.
    const QString current = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentText(current);
    box->blockSignals(false);
}
} // namespace

// ---- shared parts of the tabs --------------------------------------------------------

bool TfrmEditdata::ask(const QString &text)
{
    // A confirm callback, when set, answers in place of the message box, so the question can be
    // settled without a window. Otherwise anything but Yes counts as a refusal.
    if (confirm) {
        return confirm(text);
    }
    return QMessageBox::question(this, QStringLiteral("확인"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// Read afresh from the session's row on each call, not cached. Code that may have stored the
// customer in between has to call it again to work with the row as it now stands.
TTabCustomer TfrmEditdata::tabCustomer() const
{
    return TTabCustomer::fromRow(m_session->rows());
}

bool TfrmEditdata::postCustomerFirst()
{
    // A child row needs its customer stored first.
    db::RowSet &rows = m_session->rows();
    // SaveAll runs only if the customer row has pending edits. When it fails, the session's error
    // is shown, or the row set's own failure text if the session has none, and the caller must
    // give up its child row.
    if (rows.isEditing() && !SaveAll()) {
        say(m_session->lastError().isEmpty() ? rows.lastFailure() : m_session->lastError());
        return false;
    }
    // Without a customer row there is nothing a child row could belong to. This case returns false
    // with no message.
    return !rows.isEmpty();
}

// Builds the grid of one tab over its row set and keeps the two on the same row. The columns and
// titles lists run in parallel, and the column names must be upper case because they are compared
// with upper-cased names. The row set is captured by reference, so it has to live as long as the
// grid.
QTableView *TfrmEditdata::addTabGrid(
    TEditPage page, db::RowSet &rows, const QStringList &columns, const QStringList &titles)
{
    auto *grid = new QTableView;
    // A provisional name: each page builder replaces it with its own. For the cash grid that name
    // matters, since saving and restoring its placement find the grid by it.
    grid->setObjectName(QStringLiteral("grid%1").arg(int(page)));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    auto *proxy = new TTabGridModel;
    // setModel() does not take ownership, so the grid is made the parent and deletes the proxy
    // along with itself.
    proxy->setParent(grid);
    proxy->setSourceModel(&rows);
    grid->setModel(proxy);
    m_grids[page] = grid;
    // The default order is laid once, on the first opening; later openings
    // keep what the user arranged (the cash grid's stored placement too).
    auto showColumns = [this, page, grid, &rows, columns, titles, placed = false]() mutable {
        // Hidden state is set again at every reset, because a new load may bring other columns.
        // The row set can hold more columns than the tab lists, such as keys or long texts, and
        // these stay out of sight.
        for (int c = 0; c < rows.columnCount(); ++c) {
            grid->setColumnHidden(c, !columns.contains(rows.columnName(c).toUpper()));
        }
        for (int at = 0; at < columns.size(); ++at) {
            const int c = rows.columnIndex(columns[at]);
            if (c >= 0) {
                // Titles are given to the row set by column name. A listed column that the query
                // did not deliver is skipped, and a missing title becomes an empty string through
                // value().
                rows.setColumnTitle(rows.columnName(c), titles.value(at));
            }
        }
        // A reset that comes before the row set has columns must not use up the one-time
        // placement, so the flag is set only below this test. The flag lives in the copy of the
        // lambda held by the connection, one for each grid.
        if (placed || rows.columnCount() == 0) {
            return;
        }
        placed = true;
        // moveSection raises sectionMoved, which the cash page answers by storing the placement.
        // Without this flag the default order would overwrite the user's stored order before it is
        // restored a few lines below.
        m_placingColumns = true;
        for (int at = 0; at < columns.size(); ++at) {
            const int c = rows.columnIndex(columns[at]);
            if (c >= 0) {
                // Columns are put in place from the left, so those already placed are not
                // disturbed. With OID, NAME, CONCERN loaded and NAME, CONCERN wanted, NAME moves
                // from 1 to 0, giving NAME, OID, CONCERN; then CONCERN moves from 2 to 1, giving
                // NAME, CONCERN, OID.
                grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c), at);
            }
        }
        m_placingColumns = false;
        // The user's stored order goes on top of the default order. The grid is looked up by its
        // final object name, so it must be renamed and placed in the form before the first load
        // resets the row set.
        if (page == TEditPage::Cash) {
            restoreCashPlacement();
        }
    };
    connect(&rows, &QAbstractItemModel::modelReset, grid, showColumns);
    // The grid follows the current row and moves it.
    connect(&rows, &db::RowSet::currentRowChanged, grid, [grid](int row) {
        // The row may be -1 or lie beyond what the model currently holds, for instance on an empty
        // result. In these cases the selection is cleared instead of pointing at a missing row.
        if (row >= 0 && grid->model()->rowCount() > row) {
            // Blocks the selection model's signals for this one call, so a move that began in the
            // row set does not come back through the handler below as another request to move.
            const QSignalBlocker block(grid->selectionModel());
            grid->selectRow(row);
        } else {
            grid->clearSelection();
        }
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this, &rows](const QModelIndex &current) {
            // The comparison stops the handler when the row set is already on that row.
            // setCurrentRow can refuse, and the row set's reason is then shown to the user.
            if (current.isValid() && current.row() != rows.currentRow() && !rows.setCurrentRow(current.row())) {
                say(rows.lastFailure());
            }
        });
    return grid;
}

// One binder for each page, made on the first request and kept in m_tabBinders. The page builders
// call this before connecting their handlers, which is why those handlers can use
// m_tabBinders[page] without a null check.
db::RowSetBinder &TfrmEditdata::tabBinder(TEditPage page, db::RowSet &rows)
{
    auto &binder = m_tabBinders[page];
    if (!binder) {
        binder = std::make_unique<db::RowSetBinder>(&rows);
    }
    return *binder;
}

void TfrmEditdata::tabButtons(TEditPage page)
{
    // The page builders register these functions. For a page that has not been built there is no
    // entry and the call does nothing, so load methods may call it at any time.
    if (auto it = m_tabStates.find(page); it != m_tabStates.end()) {
        it->second();
    }
}

// Loads one tab for the customer now in the form, then reports an error, refreshes the bound
// fields and sets the buttons. The memo, cash and call tabs go through their own load methods
// because these also read the filter fields; the family and attachment tabs have no filters.
void TfrmEditdata::loadGridPage(TEditPage page)
{
    const TTabCustomer customer = tabCustomer();
    switch (page) {
    case TEditPage::Family:
        m_family->setCustomer(customer);
        m_family->Load();
        break;
    case TEditPage::Memo:
        loadMemos();
        break;
    case TEditPage::Cash:
        loadCash();
        break;
    case TEditPage::Cti:
        loadCalls();
        break;
    case TEditPage::Pic:
        m_pics->setCustomer(customer);
        m_pics->Load();
        showPicturePreview();
        break;
    // The data page has no row set of its own here, so the error report, binder and button steps
    // below are skipped.
    case TEditPage::Data:
        return;
    }
    // The casts give the list one common element type, since the five tabs are of different
    // classes. At most one message appears: the loop ends at the first tab that holds an error
    // text.
    for (TCustomerTab *tab : { static_cast<TCustomerTab *>(m_family.get()), static_cast<TCustomerTab *>(m_memo.get()),
             static_cast<TCustomerTab *>(m_cash.get()), static_cast<TCustomerTab *>(m_calls.get()),
             static_cast<TCustomerTab *>(m_pics.get()) }) {
        if (!tab->lastError().isEmpty()) {
            say(tab->lastError());
            break;
        }
    }
    // A page may have no binder; the cash tab edits in a separate dialog and makes none. Hence a
    // lookup with find() rather than operator[], which would insert an empty pointer.
    if (auto it = m_tabBinders.find(page); it != m_tabBinders.end()) {
        it->second->refresh();
    }
    tabButtons(page);
}

// ---- family ------------------------------------------------------------------------

QWidget *TfrmEditdata::buildFamilyPage()
{
    // The row set belongs to m_family and outlives single loads, so the widgets and handlers below
    // can hold on to it. Fields are tied to columns through the binder; the resident number is the
    // exception and is shown in a label and entered through its own dialog.
    db::RowSet &rows = m_family->rows();
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    QTableView *grid = addTabGrid(TEditPage::Family, rows,
        { S("NAME"), S("CONCERN"), S("BIRTHDAY"), S("BIRTHCHK"), S("EXT1"), S("JUMINNO") },
        { QStringLiteral("이름"), QStringLiteral("관계"), QStringLiteral("생년월일"), QStringLiteral("음/양"),
            QStringLiteral("휴대폰"), QStringLiteral("주민 No") });
    grid->setObjectName(S("dgFamily"));
    // The cast holds because addTabGrid gives its grids a TTabGridModel. The hook gets the row
    // number, so the masked number can be fetched for the row being drawn and not just for the
    // current one.
    static_cast<TTabGridModel *>(grid->model())->display
        = [this](int row, const QString &column, const QVariant &value) -> QString {
        if (column == S("JUMINNO")) {
            return m_family->JuminMask(row);
        }
        // Just "-" means a lunar birthday. "+", an empty value or anything else is shown as solar.
        if (column == S("BIRTHCHK")) {
            return value.toString().trimmed() == S("-") ? QStringLiteral("음") : QStringLiteral("양");
        }
        return value.toString();
    };
    v->addWidget(grid, 1);
    db::RowSetBinder &binder = tabBinder(TEditPage::Family, rows);
    auto *form = new QGridLayout;
    QLineEdit *name = Edit("dbeFname", 20);
    binder.bind(name, S("NAME"));
    form->addWidget(new QLabel(QStringLiteral("이  름")), 0, 0);
    form->addWidget(name, 0, 1);
    auto *birthRow = new QHBoxLayout;
    QLineEdit *birthday = Edit("dbeFbirthday", 10);
    binder.bind(birthday, S("BIRTHDAY"));
    birthRow->addWidget(birthday, 1);
    auto *pickBirth = new QToolButton;
    pickBirth->setObjectName(S("SpeedButton1"));
    pickBirth->setText(QStringLiteral("…"));
    birthRow->addWidget(pickBirth);
    auto *lunar = new QCheckBox(QStringLiteral("(음)"));
    lunar->setObjectName(S("dbcbFbirthdaychk"));
    // The two stored values agree with the grid hook above, which reads "-" as lunar. Changing one
    // place without the other would make the grid and the box disagree.
    binder.bindCheck(lunar, S("BIRTHCHK"), S("-"), S("+"));
    birthRow->addWidget(lunar);
    form->addWidget(new QLabel(QStringLiteral("생년월일")), 0, 2);
    form->addLayout(birthRow, 0, 3);
    QComboBox *relation = Combo("dbcConcern");
    relation->addItems(TFamilyTab::Relations());
    relation->setMaxVisibleItems(10);
    binder.bind(relation, S("CONCERN"));
    form->addWidget(new QLabel(QStringLiteral("관  계")), 1, 0);
    form->addWidget(relation, 1, 1);
    QLineEdit *phone = Edit("dbeFPhone", 14);
    binder.bind(phone, S("EXT1"));
    form->addWidget(new QLabel(QStringLiteral("휴대폰")), 1, 2);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(phone, 1);
    auto *sms = new QToolButton;
    sms->setObjectName(S("sbSms_family"));
    sms->setText(QStringLiteral("휴대폰\r\n문자발송"));
    // Decided once, while the page is built. The click handler asks for the service again, so it
    // also copes with having none.
    sms->setEnabled(MessageService() != nullptr);
    phoneRow->addWidget(sms);
    form->addLayout(phoneRow, 1, 3);
    auto *juminCaption = new QLabel(QStringLiteral("주민 No"));
    juminCaption->setObjectName(S("labFjuminno"));
    auto *jumin = new QLabel;
    jumin->setObjectName(S("dbtFjuminno"));
    jumin->setFrameShape(QFrame::StyledPanel);
    form->addWidget(juminCaption, 2, 0);
    form->addWidget(jumin, 2, 1);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(S("DBMemo2"));
    memo->setMaximumHeight(70);
    binder.bind(memo, S("MEMO"));
    form->addWidget(memo, 3, 0, 1, 4);
    v->addLayout(form);
    auto *commands = new QHBoxLayout;
    auto *allSms = Button(commands, "sbAllsms", QStringLiteral("가족 전체 발송"));
    allSms->setEnabled(MessageService() != nullptr);
    // A family member's mobile, or every member's, to the message window.
    connect(sms, &QToolButton::clicked, this, [this, name, phone] {
        if (IMessageService *messages = MessageService()) {
            // Name and number come from the edit fields, not from the stored row, so text typed
            // but not yet saved is what reaches the message window.
            messages->MessageTo(this, name->text().trimmed(), phone->text().trimmed(), false);
        }
    });
    connect(allSms, &QPushButton::clicked, this, [this, &rows] {
        IMessageService *messages = MessageService();
        if (!messages) {
            return;
        }
        // The row set may have fetched only part of its rows so far. Without this, rowCount()
        // could stop short and some family members would get no message.
        rows.fetchAll();
        QList<QPair<QString, QString>> family;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString number = rows.text(r, S("EXT1")).trimmed();
            // Members without a mobile number are left out. With three members of whom one has a
            // blank EXT1, two pairs go to the message window; with no numbers at all the list goes
            // over empty.
            if (!number.isEmpty()) {
                family.append({rows.text(r, S("NAME")).trimmed(), number});
            }
        }
        messages->MessageToAll(this, family, false);
    });
    commands->addStretch(1);
    QPushButton *append = Button(commands, "sbFappend", QStringLiteral("신규"));
    QPushButton *save = Button(commands, "sbFsave", QStringLiteral("저장"));
    QPushButton *remove = Button(commands, "sbFdelete", QStringLiteral("삭제"));
    v->addLayout(commands);

    // The label is not bound to the column, because a binder would show the stored number. The
    // text passes through the mask with the user's hiddenShow right, and is emptied when there is
    // no current row.
    auto showJumin = [this, jumin, &rows] {
        jumin->setText(rows.currentRow() >= 0 && !rows.isEmpty()
                ? MaskResidentNumber(rows.fieldText(S("JUMINNO")).trimmed(), m_env.settings.hiddenShow)
                : QString());
    };
    connect(&rows, &db::RowSet::currentRowChanged, jumin, showJumin);
    // A row move alone is not enough: a number entered on the same row changes the field without
    // moving, and the label has to follow that too.
    connect(&rows, &db::RowSet::fieldValueChanged, jumin, showJumin);
    connect(phone, &QLineEdit::editingFinished, this, [this, phone] {
        // editingFinished also fires when the focus merely leaves the field, so a row that is not
        // being edited must be left alone. The refresh afterwards brings the row's values back
        // into the fields.
        if (m_session->mayWrite() && m_family->rows().isEditing()) {
            m_family->PhoneLeft(phone->text());
            m_tabBinders[TEditPage::Family]->refresh();
        }
    });
    connect(birthday, &QLineEdit::editingFinished, this, [this, birthday] {
        db::RowSet &r = m_family->rows();
        const QString normal = TCustomerRowRules::CleanDate(birthday->text());
        // An empty result from CleanDate leaves the typed text as it is. The row and the field are
        // both written only if the cleaned form differs, so leaving an unchanged date does
        // nothing.
        if (r.isEditing() && !normal.isEmpty() && normal != birthday->text()) {
            r.setField(S("BIRTHDAY"), normal);
            birthday->setText(normal);
        }
    });
    connect(pickBirth, &QToolButton::clicked, this, [this, &rows] {
        QString picked;
        // PickDate returns 1 when a date was chosen; any other result ends here and the row is not
        // put into edit state.
        if (!m_session->mayWrite() || PickDate(this, rows.fieldText(S("BIRTHDAY")).trimmed(), picked) != 1) {
            return;
        }
        // A field can be set only on a row being edited. A pending edit is used as it is, an empty
        // family list gets a new row, and otherwise the current row is opened. If that is refused,
        // the picked date is dropped.
        if (rows.isEditing() || (rows.isEmpty() ? m_family->Append() : rows.edit())) {
            rows.setField(S("BIRTHDAY"), picked);
            m_tabBinders[TEditPage::Family]->refresh();
        }
    });
    auto enterJumin = [this] {
        // An inactive row set has not been loaded yet, so there is no row to take a number from or
        // give one to.
        if (!m_session->mayWrite() || m_family->rows().state() == db::RowSet::State::Inactive) {
            return;
        }
        // Only users who may see resident numbers whole get the stored number.
        QString stored = m_env.settings.hiddenShow ? m_family->rows().fieldText(S("JUMINNO")).trimmed() : QString();
        // The dialog works on the local copy, and the row is touched only after it was confirmed.
        // For a user without the hiddenShow right it opens empty, so the existing number is not
        // revealed.
        if (EditResidentNumber(this, stored, QStringLiteral("주민등록번호 입력"),
                QStringLiteral("주민등록번호를 입력해주세요."))) {
            m_family->SetResidentNumber(stored);
            m_tabBinders[TEditPage::Family]->refresh();
        }
    };
    // A QLabel has no clicked signal. The form therefore watches the events of both labels and
    // keeps the action for each in m_clickActions under the label's pointer.
    juminCaption->installEventFilter(this);
    jumin->installEventFilter(this);
    m_clickActions[juminCaption] = enterJumin;
    m_clickActions[jumin] = enterJumin;
    connect(append, &QPushButton::clicked, this, [this, name] {
        // The order matters and is shared by the append buttons of the memo and call tabs: store
        // the customer, hand the stored customer to the tab, load the row set if it is still
        // inactive, then append. A child row made earlier could lack its customer.
        if (postCustomerFirst()) {
            m_family->setCustomer(tabCustomer());
            if (m_family->rows().state() == db::RowSet::State::Inactive) {
                m_family->Load();
            }
            if (m_family->Append()) {
                name->setFocus();
            }
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // post() stores the pending row; if it is refused, the row set's reason is shown.
        if (!m_family->rows().post()) {
            say(m_family->rows().lastFailure());
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The right is tested again here and not just through the button state, and an empty list
        // leaves nothing to remove.
        if (!m_session->mayDelete() || m_family->rows().isEmpty()) {
            return;
        }
        // RemoveCurrent runs only after a yes, and its error is shown only if it failed. A
        // declined question ends without a message.
        if (ask(QStringLiteral("삭제된 자료는 복구가 불가능합니다. \n삭제 하시겠습니까 ?")) && !m_family->RemoveCurrent()) {
            say(m_family->lastError());
        }
    });
    // New and delete are locked while a row is being edited, so the user has to finish that row
    // first. Save works the other way round and is open just during an edit.
    m_tabStates[TEditPage::Family] = [this, append, save, remove, pickBirth] {
        const bool editing = m_family->rows().isEditing();
        append->setEnabled(!editing && m_session->mayWrite());
        remove->setEnabled(!editing && m_session->mayDelete());
        save->setEnabled(editing);
        pickBirth->setEnabled(m_session->mayWrite());
    };
    connect(&rows, &db::RowSet::stateChanged, this, [this] { tabButtons(TEditPage::Family); });
    // Without the write right the bound fields are only for reading. The handlers that can change
    // a row still check the right for themselves, because pickers and dialogs bypass the binder.
    binder.setReadOnly(!m_session->mayWrite());
    return page;
}

// ---- memos ---------------------------------------------------------------------------

QWidget *TfrmEditdata::buildMemoPage()
{
    // The page holds two pairs of kind and state boxes. Those in the search row are filters that
    // loadMemos reads by object name; those in the form below are bound to the current memo.
    // Renaming a filter widget breaks the lookup in loadMemos.
    db::RowSet &rows = m_memo->rows();
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *search = new QHBoxLayout;
    QLineEdit *seek = Edit("edSeekmemo", 60);
    seek->setPlaceholderText(QStringLiteral("제목/내용"));
    search->addWidget(seek, 1);
    auto *kindLabel = new QLabel(QStringLiteral("구분"));
    kindLabel->setObjectName(S("labMmgubun2"));
    search->addWidget(kindLabel);
    QComboBox *kind = Combo("cbMmgubun");
    kind->lineEdit()->setMaxLength(20);
    search->addWidget(kind);
    auto *stateLabel = new QLabel(QStringLiteral("진행상태"));
    stateLabel->setObjectName(S("labMmstate2"));
    search->addWidget(stateLabel);
    QComboBox *state = Combo("cbMmstate");
    state->lineEdit()->setMaxLength(20);
    search->addWidget(state);
    QPushButton *seekButton = Button(search, "bcmdSeekmemo", QStringLiteral("검색"));
    auto *sortGroup = new QButtonGroup(page);
    sortGroup->setObjectName(S("rgSortdate"));
    const char16_t *sorts[3] = { u"약속일", u"등록일", u"수정일" };
    // The button ids 0 to 2 are the values kept in memoSortIndex, so the order of these texts is
    // part of the stored setting.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(sorts[i]));
        r->setObjectName(QStringLiteral("rbSort%1").arg(i));
        sortGroup->addButton(r, i);
        search->addWidget(r);
    }
    // The index comes from saved settings and may lie outside the three buttons: 7 checks the last
    // one, -1 the first.
    if (QAbstractButton *b = sortGroup->button(std::clamp(m_env.memoSortIndex, 0, 2))) {
        b->setChecked(true);
    }
    auto *desc = new QCheckBox(QStringLiteral("역순"));
    desc->setObjectName(S("cbDesc"));
    desc->setChecked(m_env.memoSortDesc);
    search->addWidget(desc);
    QPushButton *print = Button(search, "bcmdPrintmemo", QStringLiteral("프린트"));
    v->addLayout(search);

    QTableView *grid = addTabGrid(TEditPage::Memo, rows,
        { S("TITLE"), S("WDATE"), S("NEXTDATE"), S("MMGUBUN"), S("MMSTATE"), S("DDNAME") },
        { QStringLiteral("제목"), QStringLiteral("등록일"), QStringLiteral("약속일"), QStringLiteral("구분"),
            QStringLiteral("진행상태"), QStringLiteral("작성자") });
    grid->setObjectName(S("dbcgMemo"));
    grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grid, 1);

    db::RowSetBinder &binder = tabBinder(TEditPage::Memo, rows);
    auto *form = new QGridLayout;
    QLineEdit *title = Edit("dbeTitle", 60);
    binder.bind(title, S("TITLE"));
    form->addWidget(new QLabel(QStringLiteral("제목")), 0, 0);
    form->addWidget(title, 0, 1, 1, 3);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(S("dbmmMemo"));
    LimitMemoChars(memo, kMemoDocChars);
    // The right is passed as a function rather than a value, so the menu can ask for it when it
    // needs it instead of keeping the state from the time the page was built.
    AddMemoMenu(memo, [this] { return m_session->mayWrite(); });
    binder.bind(memo, S("DOC"));
    form->addWidget(memo, 1, 0, 1, 4);
    auto *kindCaption = new QLabel(QStringLiteral("구분 ▼"));
    kindCaption->setObjectName(S("labMmgubun"));
    QComboBox *kindField = Combo("dbcbMmgubun");
    kindField->lineEdit()->setMaxLength(20);
    binder.bind(kindField, S("MMGUBUN"));
    form->addWidget(kindCaption, 2, 0);
    form->addWidget(kindField, 2, 1);
    auto *stateCaption = new QLabel(QStringLiteral("진행상태▼"));
    stateCaption->setObjectName(S("labMmstate"));
    QComboBox *stateField = Combo("dbcbMmstate");
    stateField->lineEdit()->setMaxLength(20);
    binder.bind(stateField, S("MMSTATE"));
    form->addWidget(stateCaption, 2, 2);
    form->addWidget(stateField, 2, 3);
    auto *nextRow = new QHBoxLayout;
    QLineEdit *next = Edit("dbeMmnextday", 10);
    binder.bind(next, S("NEXTDATE"));
    nextRow->addWidget(next, 1);
    auto *pickNext = new QToolButton;
    pickNext->setObjectName(S("rsbNextdate"));
    pickNext->setText(QStringLiteral("…"));
    nextRow->addWidget(pickNext);
    form->addWidget(new QLabel(QStringLiteral("약속일")), 3, 0);
    form->addLayout(nextRow, 3, 1);
    auto *stamps = new QLabel;
    stamps->setObjectName(S("labStamps"));
    form->addWidget(stamps, 3, 2, 1, 2);
    v->addLayout(form);
    auto *commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("매뉴이동은 탭(Tab)키를 이용해 주세요")));
    commands->addStretch(1);
    QPushButton *append = Button(commands, "sbMappend", QStringLiteral("신규"));
    QPushButton *save = Button(commands, "sbMsave", QStringLiteral("저장"));
    QPushButton *remove = Button(commands, "sbMdelete", QStringLiteral("삭제"));
    v->addLayout(commands);

    // Two code lists fill four boxes: list 1 the kinds, list 2 the states, each for the form field
    // and for the search filter. Run once here and again after a click on one of the captions, so
    // filter and field offer the same entries.
    auto fillCodes = [this, kind, state, kindField, stateField] {
        FillCodeList(m_env.ctx.db, kindField, 1);
        FillCodeList(m_env.ctx.db, stateField, 2);
        FillCodeList(m_env.ctx.db, kind, 1);
        FillCodeList(m_env.ctx.db, state, 2);
    };
    fillCodes();
    // Shows when the current memo was entered and last changed. The label is filled by hand
    // because it joins four columns into one text.
    auto showStamps = [stamps, &rows] {
        stamps->setText(rows.isEmpty() || rows.currentRow() < 0
                ? QString()
                : QStringLiteral("등록 %1 %2   수정 %3 %4")
                      .arg(rows.fieldText(S("WDATE")).trimmed(), rows.fieldText(S("WTIME")).trimmed(),
                          rows.fieldText(S("EDATE")).trimmed(), rows.fieldText(S("ETIME")).trimmed()));
    };
    connect(&rows, &db::RowSet::currentRowChanged, stamps, showStamps);
    // Storing a memo need not move to another row, so the label also listens to the state of the
    // row set.
    connect(&rows, &db::RowSet::stateChanged, stamps, showStamps);
    connect(seekButton, &QPushButton::clicked, this, &TfrmEditdata::loadMemos);
    connect(seek, &QLineEdit::returnPressed, this, &TfrmEditdata::loadMemos);
    connect(sortGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // The new order applies from the next build of the order (the reverse box).
        m_env.memoSortIndex = id;
        // The callback stores the three sort settings together, so the two that did not change are
        // passed along as well. It may be unset, and the choice then holds only for this form.
        if (m_env.saveSortChoices) {
            m_env.saveSortChoices(m_env.memoSortIndex, m_env.memoSortDesc, m_env.ctiSortDesc);
        }
    });
    // Rebuilds the order from the sort index chosen last, stores it and loads again. If the user
    // picks the third sort button, the list stays as it is; ticking this box then builds the order
    // from index 2 with descending on.
    connect(desc, &QCheckBox::toggled, this, [this](bool on) {
        m_env.memoSortDesc = on;
        m_memoOrder = MemoTabOrder(m_env.memoSortIndex, on);
        if (m_env.saveSortChoices) {
            m_env.saveSortChoices(m_env.memoSortIndex, m_env.memoSortDesc, m_env.ctiSortDesc);
        }
        loadMemos();
    });
    // Has to be set before the first load, since loadMemos passes m_memoOrder on and does not
    // build it.
    m_memoOrder = MemoTabOrder(m_env.memoSortIndex, m_env.memoSortDesc);
    connect(next, &QLineEdit::editingFinished, this, [this, next] {
        db::RowSet &r = m_memo->rows();
        const QString normal = TCustomerRowRules::CleanDate(next->text());
        if (r.isEditing() && !normal.isEmpty() && normal != next->text()) {
            r.setField(S("NEXTDATE"), normal);
            next->setText(normal);
        }
    });
    connect(pickNext, &QToolButton::clicked, this, [this, &rows] {
        QString picked;
        if (!m_session->mayWrite() || PickDate(this, rows.fieldText(S("NEXTDATE")).trimmed(), picked) != 1) {
            return;
        }
        // Unlike the birthday picker of the family tab, an empty memo list gets no new row here;
        // the picked date is then dropped.
        if (rows.isEditing() || (!rows.isEmpty() && rows.edit())) {
            rows.setField(S("NEXTDATE"), picked);
            m_tabBinders[TEditPage::Memo]->refresh();
        }
    });
    // The two captions in the form and the two in the search row act as buttons. Kind captions
    // lead to code list 1, state captions to list 2, the same numbers fillCodes uses.
    for (QLabel *caption : { kindCaption, stateCaption, kindLabel, stateLabel }) {
        caption->installEventFilter(this);
        const int code = caption == kindCaption || caption == kindLabel ? 1 : 2;
        m_clickActions[caption] = [this, code, fillCodes] {
            // Administrators get the editor for the code list. For other users a click only reads
            // the lists again, which picks up entries changed elsewhere.
            if (m_env.isAdmin) {
                TItemKind item;
                InitItemKind(item, code);
                EditItemKind(m_env.ctx.db, item, TGubunEditor::User { m_env.ctx.user, true }, this);
            }
            fillCodes();
        };
    }
    connect(append, &QPushButton::clicked, this, [this, title, desc] {
        if (!postCustomerFirst()) {
            return;
        }
        m_memo->setCustomer(tabCustomer());
        if (m_memo->rows().state() == db::RowSet::State::Inactive) {
            loadMemos();
        }
        // The tab is told whether the list runs in reverse order, as the check box shows it at
        // this moment.
        if (m_memo->Append(desc->isChecked())) {
            title->setFocus();
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (!m_memo->rows().post()) {
            say(m_memo->rows().lastFailure());
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!m_session->mayDelete() || m_memo->rows().isEmpty()) {
            return;
        }
        // The question comes first, and the error text is shown just when the removal was tried
        // and failed.
        if (ask(QStringLiteral("선택하신 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구할수 없습니다."))
            && !m_memo->RemoveCurrent()) {
            say(m_memo->lastError());
        }
    });
    connect(print, &QPushButton::clicked, this, [this] {
        // The service may be missing or may not offer this report, so both are checked at the
        // click as well as in the button state.
        if (IPrintService *service = PrintService(); service && service->Offers(IPrintService::Report::MemoList)) {
            const TTabCustomer c = tabCustomer();
            service->PrintMemoList(this, c.name, c.office, m_memo->rows());
        }
    });
    // Unlike the family tab there is also a print button; it is locked during an edit, so the
    // printed list holds no half-typed memo.
    m_tabStates[TEditPage::Memo] = [this, append, save, remove, print, pickNext] {
        const bool editing = m_memo->rows().isEditing();
        append->setEnabled(!editing && m_session->mayWrite());
        remove->setEnabled(!editing && m_session->mayDelete());
        IPrintService *service = PrintService();
        print->setEnabled(!editing && service && service->Offers(IPrintService::Report::MemoList));
        save->setEnabled(editing);
        pickNext->setEnabled(m_session->mayWrite());
    };
    connect(&rows, &db::RowSet::stateChanged, this, [this] { tabButtons(TEditPage::Memo); });
    binder.setReadOnly(!m_session->mayWrite());
    return page;
}

// Reads the filter from the search widgets, loads, and refreshes the bound fields. It is reached
// from the search button, Enter in the search field, the reverse box, loadGridPage and the append
// button, so the filter in the widgets applies in each of these cases.
void TfrmEditdata::loadMemos()
{
    m_memo->setCustomer(tabCustomer());
    TMemoFilter filter;
    filter.text = tabControl<QLineEdit>(S("edSeekmemo"))->text().trimmed();
    filter.kind = tabControl<QComboBox>(S("cbMmgubun"))->currentText().trimmed();
    filter.state = tabControl<QComboBox>(S("cbMmstate"))->currentText().trimmed();
    m_memo->Load(filter, m_memoOrder, m_env.memoSortDesc, m_locateMemoOid);
    // The memo to jump to counts for one load. If it stayed set, each later search would ask for
    // that same memo again.
    m_locateMemoOid.clear();
    if (auto it = m_tabBinders.find(TEditPage::Memo); it != m_tabBinders.end()) {
        it->second->refresh();
    }
}

// ---- cash ------------------------------------------------------------------------------

QWidget *TfrmEditdata::buildCashPage()
{
    // This page has no binder: rows are shown in the grid and changed in TfrmCashEdit, which
    // editCash opens. The search widgets are read by object name in loadCash, and the total labels
    // in showCashSums.
    db::RowSet &rows = m_cash->rows();
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *search = new QGridLayout;
    auto *start = new QDateEdit(QDate(2000, 1, 1));
    start->setObjectName(S("dtpStartcash"));
    start->setDisplayFormat(S("yyyy-MM-dd"));
    start->setCalendarPopup(true);
    auto *end = new QDateEdit(QDate::currentDate());
    end->setObjectName(S("dtpEndcash"));
    end->setDisplayFormat(S("yyyy-MM-dd"));
    end->setCalendarPopup(true);
    search->addWidget(new QLabel(QStringLiteral("기간 (일짜)")), 0, 0);
    search->addWidget(start, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("일 부터")), 0, 2);
    search->addWidget(end, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("일 까지")), 0, 4);
    QLineEdit *moneyStart = Edit("rxceMoneystart", 16);
    QLineEdit *moneyEnd = Edit("rxceMoneyend", 16);
    search->addWidget(new QLabel(QStringLiteral("금액 (원)")), 1, 0);
    search->addWidget(moneyStart, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("~")), 1, 2);
    search->addWidget(moneyEnd, 1, 3);
    auto *in = new QCheckBox(QStringLiteral("수입"));
    in->setObjectName(S("cbIn"));
    in->setChecked(true);
    auto *out = new QCheckBox(QStringLiteral("지출"));
    out->setObjectName(S("cbOut"));
    out->setChecked(true);
    search->addWidget(in, 0, 5);
    search->addWidget(out, 1, 5);
    QComboBox *payMode = Combo("cbPaymode");
    // The empty first entry is the one selected at the start, so the payment filter begins as an
    // empty text. Being editable, the box also takes a method that is not listed.
    payMode->addItems({ QString(), QStringLiteral("현금"), QStringLiteral("이체"), QStringLiteral("카드"),
        QStringLiteral("모바일"), QStringLiteral("기타") });
    payMode->lineEdit()->setMaxLength(20);
    search->addWidget(new QLabel(QStringLiteral("결제방법")), 0, 6);
    search->addWidget(payMode, 0, 7);
    QLineEdit *doc = Edit("edDoc", 26);
    search->addWidget(new QLabel(QStringLiteral("내역")), 1, 6);
    search->addWidget(doc, 1, 7);
    auto *searchButtons = new QVBoxLayout;
    QPushButton *seek = Button(searchButtons, "bcmdSeekcash", QStringLiteral("검색"));
    QPushButton *print = Button(searchButtons, "bcmdPrintcash", QStringLiteral("프린트"));
    QPushButton *excel = Button(searchButtons, "bcmdExcelcash", QStringLiteral("자료변환"));
    excel->setVisible(ExcelExportAllowed());
    search->addLayout(searchButtons, 0, 8, 2, 1);
    v->addLayout(search);
    QTableView *grid = addTabGrid(TEditPage::Cash, rows,
        { S("INOUTDAY"), S("INOUT"), S("CASH"), S("CASHITEM"), S("DOC"), S("INMONEY"), S("OUTMONEY"), S("DDNAME") },
        { QStringLiteral("일자"), QStringLiteral("구분"), QStringLiteral("결제"), QStringLiteral("항목"),
            QStringLiteral("내역"), QStringLiteral("수입"), QStringLiteral("지출"), QStringLiteral("담당") });
    grid->setObjectName(S("rdgCash"));
    grid->horizontalHeader()->setSectionsMovable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // Moves made by the program while it lays out the default or the stored order are not the
        // user's, and must not be written back to the placement file.
        if (!m_placingColumns) {
            saveCashPlacement();
        }
    });
    static_cast<TTabGridModel *>(grid->model())->display = [](int, const QString &column, const QVariant &value) {
        if (column == S("INMONEY") || column == S("OUTMONEY")) {
            // A row normally carries one of the two amounts, and the other side is left blank
            // rather than shown as 0. A null amount counts as 0 here and is blank too.
            return value.toDouble() == 0 ? QString() : Money(value);
        }
        return value.toString();
    };
    v->addWidget(grid, 1);
    auto *sums = new QHBoxLayout;
    // Creates one caption with its total label. The object name is the link to showCashSums and to
    // the printout, which look the label up by it; until the first load the label shows 0.
    auto sum = [&](const char *name, const QString &caption) {
        sums->addWidget(new QLabel(caption));
        auto *label = new QLabel(S("0"));
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(110);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        sums->addWidget(label);
    };
    sum("labInsum", QStringLiteral("수입 합계"));
    sum("labOutsum", QStringLiteral("지출 합계"));
    sum("labBalance", QStringLiteral("수입-지출"));
    sums->addStretch(1);
    QPushButton *income = Button(sums, "bcmdIncome", QStringLiteral("수입"));
    QPushButton *expense = Button(sums, "bcmdOutgo", QStringLiteral("지출"));
    QPushButton *change = Button(sums, "bcmdEditcash", QStringLiteral("수정"));
    QPushButton *remove = Button(sums, "bcmdDeletecash", QStringLiteral("삭제"));
    // Beside the tab's own commands: the customer's detail sheet, as the form's print.
    QPushButton *printDetail = Button(sums, "BitBtn2", QStringLiteral("프린트"));
    v->addLayout(sums);

    // The cash tab calls this back when its totals change, so the labels follow without the load
    // or delete code having to update them.
    m_cash->sumsChanged = [this] { showCashSums(); };
    connect(seek, &QPushButton::clicked, this, &TfrmEditdata::loadCash);
    // For a new entry the second argument says whether it is an expense. For a change it has no
    // effect, because editCash then takes the direction from the row.
    connect(income, &QPushButton::clicked, this, [this] { editCash(true, false); });
    connect(expense, &QPushButton::clicked, this, [this] { editCash(true, true); });
    connect(change, &QPushButton::clicked, this, [this] { editCash(false, false); });
    connect(grid, &QTableView::doubleClicked, this, [this] { editCash(false, false); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!m_session->mayDelete() || m_cash->rows().isEmpty()) {
            return;
        }
        if (ask(QStringLiteral("선택하신 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구할수 없습니다."))
            && !m_cash->RemoveCurrent()) {
            say(m_cash->lastError());
        }
    });
    connect(print, &QPushButton::clicked, this, [this, start, end] {
        if (IPrintService *service = PrintService(); service && service->Offers(IPrintService::Report::Cash)) {
            // The report gets the row set itself, so rows not fetched yet have to be brought in
            // first or they would be missing on paper. The totals go along as the label texts,
            // already formatted.
            m_cash->rows().fetchAll();
            const TCashReportInfo info { start->date(), end->date(), tabControl<QLabel>(S("labInsum"))->text(),
                tabControl<QLabel>(S("labOutsum"))->text(), tabControl<QLabel>(S("labBalance"))->text() };
            service->PrintCash(this, m_cash->rows(), info);
        }
    });
    connect(printDetail, &QPushButton::clicked, this, &TfrmEditdata::bcmdPrintClick);
    // The grid's pop-up menu: a message to the customer (a cash row has no
    // number of its own) and the customer's detail sheet, as the form's print.
    auto *cashMenu = new QMenu(grid);
    cashMenu->setObjectName(S("pmMenu"));
    QAction *cashSms = cashMenu->addAction(QStringLiteral("휴대폰 문자 발송"), this, &TfrmEditdata::sbSmsClick);
    cashMenu->addSeparator();
    QAction *cashPrint = cashMenu->addAction(QStringLiteral("인쇄"), this, &TfrmEditdata::bcmdPrintClick);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries are enabled anew at every opening, since the services and the customer in the
    // form can differ from those at the time the page was built.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, cashMenu, cashSms, cashPrint](const QPoint &at) {
        cashSms->setEnabled(MessageService() != nullptr && tabCustomer().present);
        cashPrint->setEnabled(PrintOffered(IPrintService::Report::CustomerDetail));
        // For a scroll area such as this grid, Qt reports the position relative to the viewport,
        // not to the grid with its header. Mapping from the viewport puts the menu under the
        // pointer.
        cashMenu->popup(grid->viewport()->mapToGlobal(at));
    });
    connect(excel, &QPushButton::clicked, this, [this, grid] {
        // Only the fields shown in the grid are offered for the export, as ShownGridFields finds
        // them.
        ShowExcelExport(grid, QStringLiteral("입출금 원장 리스트"), false, true, ShownGridFields(grid));
    });
    m_tabStates[TEditPage::Cash] = [this, income, expense, change, remove, print, printDetail] {
        const bool write = m_session->mayWrite();
        income->setEnabled(write);
        expense->setEnabled(write);
        // Change and delete depend on whether there are rows, not just on the state of the row
        // set. That is why loadCash calls tabButtons itself after each load.
        change->setEnabled(write && !m_cash->rows().isEmpty());
        remove->setEnabled(m_session->mayDelete() && !m_cash->rows().isEmpty());
        IPrintService *service = PrintService();
        print->setEnabled(service && service->Offers(IPrintService::Report::Cash));
        printDetail->setEnabled(service && service->Offers(IPrintService::Report::CustomerDetail));
    };
    connect(&rows, &db::RowSet::stateChanged, this, [this] { tabButtons(TEditPage::Cash); });
    return page;
}

// Turns the search widgets into a filter and loads the cash rows of the current customer. The
// buttons are set afterwards because a search can empty or fill the list.
void TfrmEditdata::loadCash()
{
    m_cash->setCustomer(tabCustomer());
    TCashFilter f;
    f.from = tabControl<QDateEdit>(S("dtpStartcash"))->date();
    f.to = tabControl<QDateEdit>(S("dtpEndcash"))->date();
    f.moneyStart = tabControl<QLineEdit>(S("rxceMoneystart"))->text().remove(QLatin1Char(',')).toDouble();
    f.moneyEnd = tabControl<QLineEdit>(S("rxceMoneyend"))->text().remove(QLatin1Char(',')).toDouble();
    f.income = tabControl<QCheckBox>(S("cbIn"))->isChecked();
    f.expense = tabControl<QCheckBox>(S("cbOut"))->isChecked();
    f.payMode = tabControl<QComboBox>(S("cbPaymode"))->currentText();
    f.doc = tabControl<QLineEdit>(S("edDoc"))->text();
    m_cash->Load(f);
    tabButtons(TEditPage::Cash);
}

// Writes income, expense and their difference in the same format as the grid amounts. With 50000
// in and 20000 out the third label stands for 30000.
void TfrmEditdata::showCashSums()
{
    const TCashSums &s = m_cash->sums();
    tabControl<QLabel>(S("labInsum"))->setText(FormatMoney("%16.0f", s.in));
    tabControl<QLabel>(S("labOutsum"))->setText(FormatMoney("%16.0f", s.out));
    tabControl<QLabel>(S("labBalance"))->setText(FormatMoney("%16.0f", s.balance()));
}

// Opens the entry dialog for a new row or for the current one. The right is tested first because a
// double-click in the grid also leads here, and that has no disabled state as the buttons have.
void TfrmEditdata::editCash(bool append, bool expense)
{
    if (!m_session->mayWrite()) {
        return;
    }
    db::RowSet &rows = m_cash->rows();
    if (append) {
        // A new expense is refused while the customer's data is unsaved, and the user is told to
        // save. A new income goes on, and postCustomerFirst stores the pending customer data.
        if (expense && m_session->rows().isEditing()) {
            say(QStringLiteral("고객의 신상정보가 저장 되지 않았습니다. 저장 후 이용해 주세요"));
            return;
        }
        if (!postCustomerFirst()) {
            return;
        }
        m_cash->setCustomer(tabCustomer());
        if (rows.state() == db::RowSet::State::Inactive) {
            loadCash();
        }
        // BeginEntry takes the opposite flag: true for income. If no row could be started there is
        // nothing to edit and the dialog does not open.
        if (!m_cash->BeginEntry(!expense)) {
            return;
        }
    } else {
        if (rows.isEmpty() || !rows.edit()) {
            return;
        }
        // The argument is replaced by what the row says. Anything other than the income word, a
        // blank included, is treated as an expense.
        expense = rows.fieldText(S("INOUT")).trimmed() != QStringLiteral("수입");
    }
    TfrmCashEdit editor(rows, expense, this);
    editor.exec();
    rows.cancel(); // closed without a save: nothing stays pending
}

// ---- calls and consultations ---------------------------------------------------------------

QWidget *TfrmEditdata::buildCallPage()
{
    // The search widgets at the top feed loadCalls by object name, the grid shows the calls found,
    // and the fields below the splitter are bound to the current call. Buttons and pop-up menu act
    // on that same row, apart from deletion, which can cover several.
    db::RowSet &rows = m_calls->rows();
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("검색범위")));
    auto *start = new QDateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)));
    start->setObjectName(S("dtpStart"));
    start->setDisplayFormat(S("yyyy-MM-dd HH:mm"));
    start->setCalendarPopup(true);
    // The default range runs to the last second of today, so calls made later on the same day
    // still fall inside it.
    auto *end = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    end->setObjectName(S("dtpEnd"));
    end->setDisplayFormat(S("yyyy-MM-dd HH:mm"));
    end->setCalendarPopup(true);
    search->addWidget(start);
    search->addWidget(end);
    search->addWidget(new QLabel(QStringLiteral("까지")));
    auto *kinds = new QButtonGroup(page);
    kinds->setObjectName(S("rgSubal"));
    // These texts are more than labels: loadCalls passes the text of the checked button on as the
    // filter value. Rewording a button changes what is searched for.
    const char16_t *kindTexts[5] = { u"전체", u"수신", u"걸기", u"일반", u"기타" };
    for (int i = 0; i < 5; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(kindTexts[i]));
        r->setObjectName(QStringLiteral("rbSubal%1").arg(i));
        kinds->addButton(r, i);
        search->addWidget(r);
    }
    kinds->button(0)->setChecked(true);
    QPushButton *seek = Button(search, "bcmdSeek", QStringLiteral("검색"));
    QPushButton *printCalls = Button(search, "bcmdPrintcti", QStringLiteral("프린트"));
    printCalls->setEnabled(PrintOffered(IPrintService::Report::CallLog));
    connect(printCalls, &QPushButton::clicked, this, [this, start, end] {
        if (IPrintService *service = PrintService(); service && service->Offers(IPrintService::Report::CallLog)) {
            const QString fmt = S("yyyy-MM-dd hh:mm:ss");
            // As with the cash report, the rows not fetched yet have to be in the row set before
            // it is handed to the print service.
            m_calls->rows().fetchAll();
            service->PrintCalls(this, m_calls->rows(),
                QStringLiteral("%1 부터 %2 까지").arg(start->dateTime().toString(fmt), end->dateTime().toString(fmt)));
        }
    });
    auto *desc = new QCheckBox(QStringLiteral("역순으로 정렬"));
    desc->setObjectName(S("cbCtisort"));
    desc->setChecked(m_env.ctiSortDesc);
    search->addWidget(desc);
    search->addStretch(1);
    v->addLayout(search);

    auto *split = new QSplitter(Qt::Vertical);
    QTableView *grid = addTabGrid(TEditPage::Cti, rows,
        { S("SUBAL"), S("GUBUN"), S("CSTIME"), S("TELNO"), S("STATE"), S("DOC"), S("DDNAME"), S("ASSTATE"),
            S("ASDDNAME"), S("ASPDATETIME"), S("ASDATETIME"), S("USERNAME") },
        { QStringLiteral("구분"), QStringLiteral("녹취"), QStringLiteral("시작"), QStringLiteral("전화번호"),
            QStringLiteral("접수구분"), QStringLiteral("주요내용"), QStringLiteral("상담자"), QStringLiteral("처리상태"),
            QStringLiteral("A/S 담당자"), QStringLiteral("방문예정일"), QStringLiteral("방문일자"),
            QStringLiteral("사용자") });
    grid->setObjectName(S("rdgCti"));
    // Replaces the single selection set by addTabGrid. deleteCalls needs it to collect several
    // marked rows; the bound fields still follow just the current one.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    split->addWidget(grid);
    auto *bottom = new QWidget;
    bottom->setObjectName(S("pnCtibottom"));
    db::RowSetBinder &binder = tabBinder(TEditPage::Cti, rows);
    auto *form = new QGridLayout(bottom);
    auto caption = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    QComboBox *state = Combo("dbclState");
    binder.bind(state, S("STATE"));
    QLabel *stateCaption = caption("labGubun", QStringLiteral("접수구분▼"));
    form->addWidget(stateCaption, 0, 0);
    form->addWidget(state, 0, 1);
    // Not editable, so a consultant can be picked only from the list that fillLists provides.
    QComboBox *consultant = Combo("dbclDamdang", false);
    binder.bind(consultant, S("DDNAME"));
    form->addWidget(new QLabel(QStringLiteral("상담자")), 0, 2);
    form->addWidget(consultant, 0, 3);
    QComboBox *content = Combo("dbclAsdoc");
    binder.bind(content, S("DOC"));
    QLabel *contentCaption = caption("labAsdoc", QStringLiteral("주요내용 ▼"));
    form->addWidget(contentCaption, 1, 0);
    form->addWidget(content, 1, 1, 1, 3);
    auto *received = new QPlainTextEdit;
    received->setObjectName(S("dbmmMemo1"));
    received->setMaximumHeight(80);
    binder.bind(received, S("MEMO1"));
    form->addWidget(new QLabel(QStringLiteral("접수내용")), 2, 0);
    form->addWidget(received, 2, 1, 1, 3);
    auto *result = new QPlainTextEdit;
    result->setObjectName(S("DBMemo3"));
    result->setMaximumHeight(80);
    binder.bind(result, S("MEMO2"));
    form->addWidget(new QLabel(QStringLiteral("처리결과")), 3, 0);
    form->addWidget(result, 3, 1, 1, 3);
    QComboBox *asState = Combo("dbclAsstate");
    binder.bind(asState, S("ASSTATE"));
    QLabel *asStateCaption = caption("labAsstate", QStringLiteral("처리상태 ▼"));
    form->addWidget(asStateCaption, 0, 4);
    form->addWidget(asState, 0, 5);
    QComboBox *asStaff = Combo("dbcbAsddname", false);
    binder.bind(asStaff, S("ASDDNAME"));
    form->addWidget(new QLabel(QStringLiteral("A/S 담당자")), 1, 4);
    form->addWidget(asStaff, 1, 5);
    // Builds one date line: a bound field and a picker button, returned so that the button states
    // can be set later. The click handler keeps the column pointer beyond this call, so the name
    // passed in must be a string literal or live as long.
    auto dateRow = [&](const char *name, const char *button, const char *column, const QString &text, int row) {
        auto *h = new QHBoxLayout;
        QLineEdit *e = Edit(name, 10);
        binder.bind(e, QLatin1String(column));
        h->addWidget(e, 1);
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(button));
        b->setText(QStringLiteral("…"));
        h->addWidget(b);
        form->addWidget(new QLabel(text), row, 4);
        form->addLayout(h, row, 5);
        connect(b, &QToolButton::clicked, this, [this, column] {
            db::RowSet &r = m_calls->rows();
            QString picked;
            if (!m_session->mayWrite() || PickDateTime(this, r.fieldText(QLatin1String(column)).trimmed(), picked) != 1) {
                return;
            }
            // The picked date goes into a pending edit or into the current call, which is opened
            // first. With no calls in the list nothing is written.
            if (r.isEditing() || (!r.isEmpty() && r.edit())) {
                r.setField(QLatin1String(column), picked);
                m_tabBinders[TEditPage::Cti]->refresh();
            }
        });
        return b;
    };
    QToolButton *planned = dateRow("dbeAspdatetime", "sbAspdatetime", "ASPDATETIME", QStringLiteral("방문예정일"), 2);
    QToolButton *visited = dateRow("dbeAsdatetime", "sbAsdatetime", "ASDATETIME", QStringLiteral("방문일자"), 3);
    auto moneyRow = [&](const char *name, const char *column, const QString &text, int row) {
        QLineEdit *e = Edit(name, 12);
        e->setAlignment(Qt::AlignRight);
        binder.bind(e, QLatin1String(column));
        form->addWidget(new QLabel(text), row, 6);
        form->addWidget(e, row, 7);
        return e;
    };
    moneyRow("rdbcAsmoney", "ASMONEY", QStringLiteral("발생금액"), 0);
    moneyRow("rdbcAsinmoney", "ASINMONEY", QStringLiteral("입금액"), 1);
    auto *owed = new QLabel;
    owed->setObjectName(S("dbtAsmisoomoney"));
    owed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    owed->setFrameShape(QFrame::StyledPanel);
    owed->setMaximumHeight(26);
    // The outstanding amount is bound to a label, so it is displayed but cannot be typed over.
    binder.bind(owed, S("ASMISOOMONEY"));
    form->addWidget(new QLabel(QStringLiteral("미수금")), 2, 6);
    form->addWidget(owed, 2, 7);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);
    auto *commands = new QHBoxLayout;
    QPushButton *dial = Button(commands, "sbHangup_log", QStringLiteral("걸기"));
    QPushButton *play = Button(commands, "sbPlay_volans", QStringLiteral("듣기"));
    auto *asSms = Button(commands, "sbSms_asddname", QStringLiteral("A/S 담당자 문자"));
    asSms->setEnabled(MessageService() != nullptr);
    commands->addStretch(1);
    QPushButton *remove = Button(commands, "bcmdCtidelete", QStringLiteral(" 삭제"));
    QPushButton *append = Button(commands, "bcmdCtiappend", QStringLiteral("추가"));
    QPushButton *save = Button(commands, "bcmdCtisave", QStringLiteral("저장"));
    v->addLayout(commands);

    // Pick lists: reception kinds 13, A/S states 17, main contents 18, the
    // staff for the consultant, the A/S staff for the A/S field.
    auto fillLists = [this, state, asState, content, consultant, asStaff] {
        FillCodeList(m_env.ctx.db, state, 13);
        FillCodeList(m_env.ctx.db, asState, 17);
        FillCodeList(m_env.ctx.db, content, 18);
        QStringList staff;
        QStringList asNames;
        // Both staff queries share one try block. If the first fails, the second is not run; the
        // error is logged and the boxes are filled with what was read until then.
        try {
            FillManagerList(m_env.ctx, staff, QString());
            FillListFromQuery(m_env.ctx, S("SELECT NAME FROM USERINFO"), SqlCondition { S("ISAS = 'T'"), {} },
                S("ORDER BY NAME"), false, QString(), asNames, S("NAME"));
        } catch (const db::Error &e) {
            qCInfo(lcEditdataTabs) << "staff lists not read:" << e.message();
        }
        consultant->clear();
        consultant->addItems(staff);
        asStaff->clear();
        asStaff->addItems(asNames);
    };
    fillLists();
    // Choosing another consultant is a right of its own, separate from the right to write.
    consultant->setEnabled(m_env.mayChangeManager);
    for (QLabel *c : { stateCaption, asStateCaption, contentCaption }) {
        c->installEventFilter(this);
        // The list numbers must be the same as in fillLists, or a click would edit a different
        // list from the one its box shows.
        const int code = c == stateCaption ? 13 : c == asStateCaption ? 17 : 18;
        m_clickActions[c] = [this, code, fillLists] {
            if (m_env.isAdmin) {
                TItemKind item;
                InitItemKind(item, code);
                EditItemKind(m_env.ctx.db, item, TGubunEditor::User { m_env.ctx.user, true }, this);
            }
            fillLists();
        };
    }
    connect(seek, &QPushButton::clicked, this, &TfrmEditdata::loadCalls);
    connect(kinds, &QButtonGroup::idClicked, this, [this] { loadCalls(); });
    connect(desc, &QCheckBox::toggled, this, [this](bool on) {
        m_env.ctiSortDesc = on;
        if (m_env.saveSortChoices) {
            m_env.saveSortChoices(m_env.memoSortIndex, m_env.memoSortDesc, m_env.ctiSortDesc);
        }
        loadCalls();
    });
    connect(append, &QPushButton::clicked, this, [this, content] {
        // Same order as in the other tabs: customer stored, customer handed over, row set loaded
        // if inactive, then the new row. The cursor goes to the main content field afterwards.
        if (!postCustomerFirst()) {
            return;
        }
        m_calls->setCustomer(tabCustomer());
        if (m_calls->rows().state() == db::RowSet::State::Inactive) {
            loadCalls();
        }
        if (m_calls->Append()) {
            content->setFocus();
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (!m_calls->rows().post()) {
            // The row set's own reason comes first. If it has none, the tab's error text is shown,
            // so a refused save does not end in an empty message.
            say(m_calls->rows().lastFailure().isEmpty() ? m_calls->lastError() : m_calls->rows().lastFailure());
        }
    });
    connect(remove, &QPushButton::clicked, this, &TfrmEditdata::deleteCalls);
    connect(asSms, &QPushButton::clicked, this, [this] {
        IMessageService *messages = MessageService();
        if (!messages) {
            return;
        }
        const db::RowSet &c = m_session->rows();
        const db::RowSet &call = m_calls->rows();
        // The message can go out without a call. The customer's part is then filled and the call's
        // part, including the staff name and number, stays empty.
        const bool hasCall = !call.isEmpty() && call.currentRow() >= 0;
        auto f = [](const db::RowSet &r, const char *column) { return r.fieldText(QLatin1String(column)).trimmed(); };
        // Joins two address parts with a space. The trim at the end removes that space when one
        // part is empty: "Seoul" and "" give "Seoul", and two empty parts give an empty text.
        auto joined = [&](const char *a, const char *b) { return QString(f(c, a) + u' ' + f(c, b)).trimmed(); };
        TAsStaffMessage m;
        m.name = f(c, "NAME");
        m.hphone = f(c, "HPHONE");
        m.tel1 = f(c, "TEL1");
        m.addrHome = joined("ADD11", "ADD12");
        m.addrOffice = joined("ADD21", "ADD22");
        m.tel2 = f(c, "TEL2");
        m.office = f(c, "OFFICE");
        m.tel3 = f(c, "TEL3");
        m.asDoc = hasCall ? f(call, "DOC") : QString();
        m.memo1 = hasCall ? call.fieldText(S("MEMO1")) : QString();
        m.staffName = hasCall ? f(call, "ASDDNAME") : QString();
        // The number is looked up through the staff name, so the query is skipped when no A/S
        // staff member is entered.
        m.staffPhone = m.staffName.isEmpty() ? QString() : UserPhoneByName(m_env.ctx.db, m.staffName);
        messages->MessageToAsStaff(this, m);
    });
    connect(dial, &QPushButton::clicked, this, [this] {
        IDialService *service = DialService();
        const TTabCustomer c = tabCustomer();
        if (service && service->CanDial() && c.present) {
            // The number is passed empty and the customer's key goes with it, so this dials for
            // the customer in the form and not for the number in the selected call row.
            service->DialCustomer(QString(), c.oid);
        }
    });
    // Used by the play button and the menu entry. The two messages tell apart a recording that
    // cannot be found and a file for which the desktop opened no program.
    auto playRecording = [this] {
        const QString file = m_calls->RecordingFileOfRow();
        if (file.isEmpty()) {
            say(QStringLiteral("녹취 파일을 찾을 수 없습니다."));
        } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
            say(QStringLiteral("연결된 프로그램이 없습니다."));
        }
    };
    connect(play, &QPushButton::clicked, this, playRecording);
    // The grid's pop-up menu.
    auto *menu = new QMenu(grid);
    menu->setObjectName(S("pmMenu"));
    QAction *menuPlay = menu->addAction(QStringLiteral("녹취 자료 듣기"), this, playRecording);
    QAction *menuSaveAs = menu->addAction(QStringLiteral("녹취 파일 다른이름으로 저장"), this, [this] {
        SaveRecordingAs(QString());
    });
    // The entry presses the dial button instead of repeating its code. Qt ignores click() on a
    // disabled button, so the button's state also holds for the menu.
    QAction *menuDial = menu->addAction(QStringLiteral("전화걸기"), dial, &QPushButton::click);
    QAction *menuSms = menu->addAction(QStringLiteral("휴대폰 문자 발송"), this, [this] {
        db::RowSet &r = m_calls->rows();
        if (IMessageService *messages = MessageService(); messages && !r.isEmpty() && r.currentRow() >= 0) {
            // Here the number is that of the selected call, unlike in the cash menu, where the
            // message goes to the customer.
            messages->MessageTo(this, r.fieldText(S("NAME")).trimmed(), r.fieldText(S("TELNO")).trimmed(), false);
        }
    });
    menu->addSeparator();
    QAction *menuDelete = menu->addAction(QStringLiteral("삭제"), this, &TfrmEditdata::deleteCalls);
    QAction *menuPrint = menu->addAction(QStringLiteral("인쇄"), this, &TfrmEditdata::bcmdPrintClick);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
        [this, grid, menu, menuPlay, menuSaveAs, menuDial, menuSms, menuDelete, menuPrint](const QPoint &at) {
            db::RowSet &r = m_calls->rows();
            // Entries that need a call are tied to a current row. Delete is also locked during an
            // edit, as the button is.
            const bool row = !r.isEmpty() && r.currentRow() >= 0;
            IDialService *service = DialService();
            menuPlay->setEnabled(row);
            menuSaveAs->setEnabled(row);
            menuDial->setEnabled(service && service->CanDial());
            menuSms->setEnabled(row && MessageService() != nullptr);
            menuDelete->setEnabled(row && m_session->mayDelete() && !r.isEditing());
            menuPrint->setEnabled(PrintOffered(IPrintService::Report::CustomerDetail));
            menu->popup(grid->viewport()->mapToGlobal(at));
        });
    m_tabStates[TEditPage::Cti] = [this, append, save, remove, dial, play, planned, visited] {
        db::RowSet &r = m_calls->rows();
        const bool editing = r.isEditing();
        append->setEnabled(!editing && m_session->mayWrite());
        remove->setEnabled(!editing && m_session->mayDelete());
        save->setEnabled(editing);
        IDialService *service = DialService();
        dial->setEnabled(service && service->CanDial());
        // The play button appears only for a call that has a recording file name or whose kind
        // says it was recorded. A row that meets neither hides it.
        const bool recorded = !r.isEmpty() && r.currentRow() >= 0
            && (!r.fieldText(S("RECFILE")).trimmed().isEmpty() || r.fieldText(S("GUBUN")).trimmed() == QStringLiteral("녹취"));
        play->setVisible(recorded);
        planned->setEnabled(m_session->mayWrite());
        visited->setEnabled(m_session->mayWrite());
    };
    connect(&rows, &db::RowSet::stateChanged, this, [this] { tabButtons(TEditPage::Cti); });
    // Whether there is a recording differs from row to row while the state of the row set stays
    // the same, so the buttons are also updated on every row move.
    connect(&rows, &db::RowSet::currentRowChanged, this, [this] { tabButtons(TEditPage::Cti); });
    binder.setReadOnly(!m_session->mayWrite());
    return page;
}

// Reads the search widgets, loads the calls and brings fields and grid back in step with the
// current row. Search button, kind buttons, sort box, append button and loadGridPage all come
// through here.
void TfrmEditdata::loadCalls()
{
    m_calls->setCustomer(tabCustomer());
    TCallFilter f;
    f.from = tabControl<QDateTimeEdit>(S("dtpStart"))->dateTime();
    f.to = tabControl<QDateTimeEdit>(S("dtpEnd"))->dateTime();
    // A QButtonGroup is an object but not a widget. It is a child of the page, so the form can
    // still find it by name. Without a checked button the kind filter stays empty.
    const auto *kinds = findChild<QButtonGroup *>(S("rgSubal"));
    f.subal = kinds && kinds->checkedButton() ? kinds->checkedButton()->text() : QString();
    f.desc = m_env.ctiSortDesc;
    m_calls->Load(f, m_locateCallOid);
    // The call to jump to applies to one load, as with the memos; a later search starts without
    // it.
    m_locateCallOid.clear();
    if (auto it = m_tabBinders.find(TEditPage::Cti); it != m_tabBinders.end()) {
        it->second->refresh();
    }
    if (!m_calls->rows().isEmpty() && m_calls->rows().currentRow() >= 0) {
        // Marks the current call in the grid after the load. The selection handler then finds the
        // row set already on this row and does not move it again.
        m_grids[TEditPage::Cti]->selectRow(m_calls->rows().currentRow());
    }
}

// Copies the recording of the current call. With a target given it copies there; with an empty
// one, as from the menu, it asks for a place. It returns true only if the copy was made.
bool TfrmEditdata::SaveRecordingAs(const QString &target)
{
    const QString file = m_calls->RecordingFileOfRow();
    if (file.isEmpty()) {
        say(QStringLiteral("다른 이름으로 저장 할 파일이 없습니다. (녹취 파일을 찾을 수 없습니다.)"));
        return false;
    }
    QString chosen = target;
    if (chosen.isEmpty()) {
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral("다른 이름으로 저장"),
            QDir(DefaultPickFolder()).filePath(S("record.wav")), QStringLiteral("Wave (*.wav);;모든 파일 (*)"));
        // Closing the file dialog is the user's choice, so it returns false without a message.
        if (chosen.isEmpty()) {
            return false;
        }
    }
    QString error;
    if (!CopyRecordingTo(file, chosen, &error)) {
        say(error);
        return false;
    }
    return true;
}

// Deletes the current call, the marked calls or all calls found. The wider scopes are offered only
// with a local database; otherwise it is the current call after a yes.
void TfrmEditdata::deleteCalls()
{
    db::RowSet &rows = m_calls->rows();
    if (!m_session->mayDelete() || rows.isEmpty()) {
        return;
    }
    TCallTab::DeleteScope scope = TCallTab::DeleteScope::Current;
    QStringList marked;
    if (m_env.localDatabase) {
        // The call log's delete-scope dialog: 0 current, 1 marked, 2 all found, -1 cancelled.
        const int choice = m_env.chooseDeleteScope
            ? m_env.chooseDeleteScope(this)
            : (ask(QStringLiteral("삭제한 자료는 다시 복구 할 수 없습니다.\n선택한 자료를 삭제하시겠습니까 ? ")) ? 0 : -1);
        switch (choice) {
        case 0:
            break;
        case 1: {
            for (const QModelIndex &index : m_grids[TEditPage::Cti]->selectionModel()->selectedRows()) {
                // The row numbers of the grid are those of the row set, since the proxy does not
                // reorder. Keys are collected before anything is deleted, because row numbers
                // shift as rows disappear while keys stay valid.
                marked << rows.key(index.row());
            }
            if (marked.isEmpty()) {
                say(QStringLiteral("작업이 완료 되었습니다."));
                return;
            }
            scope = TCallTab::DeleteScope::Marked;
            break;
        }
        case 2:
            scope = TCallTab::DeleteScope::AllFound;
            break;
        default:
            return;
        }
    } else if (!ask(QStringLiteral("삭제한 자료는 다시 복구 할 수 없습니다.\n선택한 자료를 삭제하시겠습니까 ? "))) {
        return;
    }
    const TDbWriteResult done = m_calls->DeleteCalls(scope, marked, m_env.localDatabase);
    // A failure is reported for each scope. Success is announced only for the marked and all-found
    // scopes; for a single call the vanished row is sign enough.
    if (!done.ok()) {
        say(done.message);
    } else if (scope != TCallTab::DeleteScope::Current) {
        say(QStringLiteral("자료 삭제를 완료 했습니다. "));
    }
    m_tabBinders[TEditPage::Cti]->refresh();
}

// ---- pictures and documents ------------------------------------------------------------------

QWidget *TfrmEditdata::buildPicPage()
{
    // The left side lists the attachments with their commands, the right side shows a preview.
    // showPicturePreview finds the image label, scroll area and zoom buttons by object name, so
    // these names belong together with that method.
    db::RowSet &rows = m_pics->rows();
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    QTableView *grid = addTabGrid(TEditPage::Pic, rows, { S("TITLE"), S("EXTNAME") },
        { QStringLiteral("내용"), QStringLiteral("유형") });
    grid->setObjectName(S("rdgPic"));
    grid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(grid, 1);
    left->addWidget(new QLabel(QStringLiteral("내용확인: 더블클릭")));
    auto *picname = new QLabel;
    picname->setObjectName(S("DBText7"));
    picname->setWordWrap(true);
    db::RowSetBinder &binder = tabBinder(TEditPage::Pic, rows);
    binder.bind(picname, S("PICNAME"));
    left->addWidget(picname);
    auto *titleRow = new QHBoxLayout;
    QLineEdit *title = Edit("dbePictitle", 80);
    binder.bind(title, S("TITLE"));
    titleRow->addWidget(title, 1);
    QPushButton *saveTitle = Button(titleRow, "bcmdPicsave", QStringLiteral("저장"));
    left->addLayout(titleRow);
    auto *commands = new QHBoxLayout;
    QPushButton *addPicture = Button(commands, "bcmdPicappend", QStringLiteral("사진 등록"));
    QPushButton *camera = Button(commands, "bcmdCamadd", QStringLiteral("캠촬영"));
    camera->setEnabled(false); // no camera capture in this version
    QPushButton *addDoc = Button(commands, "bcmdDocappend", QStringLiteral("문서 등록"));
    QPushButton *remove = Button(commands, "bcmdPicdelete", QStringLiteral(" 삭제"));
    left->addLayout(commands);
    h->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(S("scrView"));
    auto *view = new QLabel;
    view->setObjectName(S("imgView"));
    view->setAlignment(Qt::AlignCenter);
    scroll->setWidget(view);
    // The label then grows to fill the scroll area, which lets a small picture stand in the
    // middle. A picture larger than the area gets scroll bars.
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(320, 260);
    right->addWidget(scroll, 1);
    auto *zoomRow = new QHBoxLayout;
    auto *zooms = new QButtonGroup(page);
    zooms->setObjectName(S("rgZoom"));
    // The null entry marks the best-fit button, id 3. The ids 0 to 6 are also the indexes of the
    // factor table in showPicturePreview, so both arrays must change together.
    const char *labels[7] = { "-4.0", "-2.0", "-1.5", nullptr, "1.5", "2.0", "4.0" };
    for (int i = 0; i < 7; ++i) {
        auto *r = new QRadioButton(labels[i] ? QLatin1String(labels[i]) : QStringLiteral("최적"));
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        zooms->addButton(r, i);
        zoomRow->addWidget(r);
    }
    zooms->button(3)->setChecked(true);
    QPushButton *printView = Button(zoomRow, "sbImgView", QStringLiteral("프린트"));
    right->addLayout(zoomRow);
    h->addLayout(right, 1);

    connect(zooms, &QButtonGroup::idClicked, this, [this] { showPicturePreview(); });
    connect(&rows, &db::RowSet::currentRowChanged, this, [this, zooms] {
        // A new attachment starts at best fit again. Checking a button from code does not raise
        // idClicked, so the preview has to be called for explicitly.
        zooms->button(3)->setChecked(true);
        showPicturePreview();
    });
    connect(grid, &QTableView::doubleClicked, this, &TfrmEditdata::openAttachment);
    connect(printView, &QPushButton::clicked, this, [view] {
        if (!view->pixmap().isNull()) {
            // Passes on the picture as it is displayed, at the chosen zoom, and not the stored
            // file. With no picture in the label nothing happens.
            OpenImageCopy(view->pixmap().toImage());
        }
    });
    connect(saveTitle, &QPushButton::clicked, this, [this] {
        if (!m_pics->rows().post()) {
            say(m_pics->rows().lastFailure());
        }
    });
    connect(title, &QLineEdit::returnPressed, this, [this] {
        // Enter saves the title only when an existing row is being edited; in other states it does
        // nothing.
        if (m_pics->rows().state() == db::RowSet::State::Edit && !m_pics->rows().post()) {
            say(m_pics->rows().lastFailure());
        }
    });
    connect(addPicture, &QPushButton::clicked, this, [this] {
        const TTabCustomer c = tabCustomer();
        // The name is needed because AddPicture receives it. It is tested before the customer is
        // stored and before the file dialog opens, so the user does not choose a file in vain.
        if (c.name.isEmpty()) {
            say(QStringLiteral("이름을 먼져 입력하셔야 합니다."));
            return;
        }
        if (!postCustomerFirst()) {
            return;
        }
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("사진 선택( *.JPG )"),
            m_lastAttachFolder.isEmpty() ? QDir::homePath() : m_lastAttachFolder,
            QStringLiteral("JPEG Image File (*.jpg *.jpeg *.JPG)"));
        if (file.isEmpty()) {
            return;
        }
        // The extension alone proves nothing, so the file is decoded once. A file that is not a
        // readable image is refused before a row is made for it.
        if (QImage(file).isNull()) {
            say(QStringLiteral("그림 파일이 아닙니다: %1").arg(file));
            return;
        }
        // The customer is read again here, since postCustomerFirst may have stored the row after c
        // was taken.
        m_pics->setCustomer(tabCustomer());
        if (m_pics->rows().state() == db::RowSet::State::Inactive) {
            m_pics->Load();
        }
        if (!m_pics->AddPicture(file, c.name)) {
            say(m_pics->lastError());
        }
        // The next file dialog starts in this folder. It is remembered even if adding the picture
        // failed, so that the user can try another file from the same place.
        m_lastAttachFolder = QFileInfo(file).absolutePath();
        showPicturePreview();
    });
    connect(addDoc, &QPushButton::clicked, this, [this] {
        if (!postCustomerFirst()) {
            return;
        }
        TfrmOpen_document dialog(this);
        // Accepting the dialog without a file name counts as a cancel, so no attachment row is
        // made without a file.
        if (dialog.exec() != QDialog::Accepted || dialog.fileName().isEmpty()) {
            return;
        }
        m_pics->setCustomer(tabCustomer());
        if (m_pics->rows().state() == db::RowSet::State::Inactive) {
            m_pics->Load();
        }
        if (!m_pics->AddDocument({ dialog.fileName(), dialog.title(), dialog.password(), dialog.copy() })) {
            say(m_pics->lastError());
        }
        showPicturePreview();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!m_session->mayDelete() || m_pics->rows().isEmpty()) {
            return;
        }
        // This dialog serves as the confirmation and also asks what happens to the file:
        // deleteFile() decides whether it goes along with the row.
        TfrmCheck_delete dialog(this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        // An error text is shown even when the call returned true, so that a removal which left
        // something undone does not pass silently.
        if (!m_pics->RemoveAttachment(dialog.deleteFile()) || !m_pics->lastError().isEmpty()) {
            say(m_pics->lastError());
        }
        showPicturePreview();
    });
    // Adding is allowed by right alone, even during a title edit. Delete also needs a row, and the
    // save button for the title is open only during an edit.
    m_tabStates[TEditPage::Pic] = [this, addPicture, addDoc, remove, saveTitle] {
        const bool editing = m_pics->rows().isEditing();
        addPicture->setEnabled(m_session->mayWrite());
        addDoc->setEnabled(m_session->mayWrite());
        remove->setEnabled(m_session->mayDelete() && !m_pics->rows().isEmpty());
        saveTitle->setEnabled(editing);
    };
    connect(&rows, &db::RowSet::stateChanged, this, [this] { tabButtons(TEditPage::Pic); });
    binder.setReadOnly(!m_session->mayWrite());
    return page;
}

// Shows the current attachment in the image label at the chosen zoom. It ends in one of three
// ways: a picture, an empty label, or a text saying the picture cannot be read.
void TfrmEditdata::showPicturePreview()
{
    auto *view = tabControl<QLabel>(S("imgView"));
    auto *scroll = tabControl<QScrollArea>(S("scrView"));
    db::RowSet &rows = m_pics->rows();
    const QString name = rows.isEmpty() || rows.currentRow() < 0 ? QString() : rows.fieldText(S("PICNAME")).trimmed();
    const QString lower = name.toLower();
    if (!rows.isEmpty()
        && !(lower.contains(S(".jpg")) || lower.contains(S(".bmp")) || lower.contains(S(".gif"))
            || lower.contains(S(".png")))) {
        view->clear();
        return;
    }
    QString file = m_pics->ResolveFile(name);
    // A picture whose file cannot be found is replaced by the no-picture image from the system
    // folder.
    if (file.isEmpty()) {
        file = m_env.systemFolder + QStringLiteral("/noPicture_ext.jpg");
    }
    const QImage image(file);
    if (image.isNull()) {
        view->clear();
        view->setText(rows.isEmpty() ? QString() : QStringLiteral("그림을 읽을 수 없습니다."));
        return;
    }
    // Index 3 belongs to best fit and is not used as a factor; the branch for zoom 3 computes its
    // own size. The others scale the original: an 800 by 600 picture with id 1 becomes 400 by 300.
    static const double factors[7] = { 0.25, 0.5, 0.75, 0, 1.5, 2.0, 4.0 };
    const auto *zooms = findChild<QButtonGroup *>(S("rgZoom"));
    // checkedId() is -1 when no button is checked; the lower limit of 0 keeps the index inside the
    // table. Without the button group, best fit is used.
    const int zoom = zooms ? std::max(0, zooms->checkedId()) : 3;
    QPixmap picture = QPixmap::fromImage(image);
    if (zoom == 3) {
        const QSize room = scroll->viewport()->size() - QSize(4, 4);
        // Best fit only shrinks; small pictures keep their size. In a viewport of 800 by 600 the
        // room is 796 by 596, so a 1600 by 1200 picture becomes 794 by 596, with the height as the
        // tighter limit.
        if (picture.width() > room.width() || picture.height() > room.height()) {
            picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        picture = picture.scaled(picture.size() * factors[zoom], Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    view->setPixmap(picture);
}

// Opens the current attachment on a double-click. A name that leads to no file is tried as a web
// link. For a file, the password comes first, then the test for runnable files, and only then the
// desktop is asked to open it; keep this order.
void TfrmEditdata::openAttachment()
{
    db::RowSet &rows = m_pics->rows();
    if (rows.isEmpty() || rows.currentRow() < 0) {
        return;
    }
    const QString name = rows.fieldText(S("PICNAME")).trimmed();
    const QString file = m_pics->ResolveFile(name);
    if (file.isEmpty()) {
        QString link = name;
        // A name beginning with www has no scheme, and QUrl would take it for a relative path. The
        // comparison ignores case, while the address itself keeps its spelling.
        if (link.toLower().startsWith(S("www"))) {
            link.prepend(S("http://"));
        }
        // A link opens in the browser as one web address, nothing else.
        if (IsWebLink(link) && !QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode))) {
            say(QStringLiteral("연결된 프로그램이 없습니다."));
        }
        return;
    }
    const QString stored = rows.fieldText(S("PASSWD"));
    // A password of blanks alone counts as none. For the comparison the stored value is passed on
    // untrimmed, just as it was read.
    if (!stored.trimmed().isEmpty()) {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, QStringLiteral("확인"),
            QStringLiteral("문서 열람을 위한 비밀번호를 입력해주세요."), QLineEdit::Password, QString(), &ok);
        // Cancelling ends quietly, while a wrong entry gets a message. The ok flag tells a cancel
        // from an empty password, since both return an empty text.
        if (!ok) {
            return;
        }
        if (!DocPasswordMatches(stored, typed)) {
            say(QStringLiteral("문서 열람을 위한 비밀번호가 맞지 않습니다."));
            return;
        }
    }
    // Attachments are opened with a viewer; programs and scripts are never run.
    if (IsRunnableFile(file)) {
        say(QStringLiteral("실행 파일이나 스크립트는 열지 않습니다: %1").arg(QFileInfo(file).fileName()));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        say(QStringLiteral("연결된 프로그램이 없습니다."));
    }
}

// The cash grid's column order and widths, stored at every move.
void TfrmEditdata::saveCashPlacement()
{
    // Without a placement file nothing is stored and the grid simply starts in the default order.
    // A failed write is only logged, because it would otherwise interrupt the user at each column
    // move.
    const QString &file = m_env.cashPlacementFile;
    auto *grid = findChild<QTableView *>(S("rdgCash"));
    if (!file.isEmpty() && grid && !SaveGridPlacement(grid, file, S("NORMAL_DATA"), S("rdgCash_columns"))) {
        qCWarning(lcEditdataTabs) << "cash grid placement not stored:" << file;
    }
}

// Runs once, after the default order was laid on the first load. Section and key names must be the
// same as in saveCashPlacement, or the stored order would not be found.
void TfrmEditdata::restoreCashPlacement()
{
    const QString &file = m_env.cashPlacementFile;
    auto *grid = findChild<QTableView *>(S("rdgCash"));
    if (file.isEmpty() || !grid) {
        return;
    }
    // The caller has already cleared the flag, so it is set again here. Without it the first
    // column restored would trigger a save, writing a half-restored order over the stored one.
    m_placingColumns = true;
    RestoreGridPlacement(grid, file, S("NORMAL_DATA"), S("rdgCash_columns"));
    m_placingColumns = false;
}
