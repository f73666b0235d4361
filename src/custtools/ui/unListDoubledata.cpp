/*
 * Finds customers who share a name or mobile number and lets the user edit or delete them. The
 * left grid lists values with their counts, and the right grid shows the customers behind the
 * current value, with the memo of the current one below. A search runs as a background job that
 * reads all the values, then showValues fills the left grid; from there row changes lead to
 * OpenRows and on to showCurrentMemo. m_search carries the chosen column, mode, dates, manager and
 * order, and OpenRows uses its column again for the right grid's query.
 */
#include "unListDoubledata.h"

#include "unCustomerEditorLink.h"
#include "unDataToExcel.h"
#include "unGetdate.h"
#include "unGridLook.h"
#include "unWorkFormHost.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Counting a million rows by value may take longer than an ordinary call may wait.
constexpr int kCountCallTimeoutMs = 10 * 60 * 1000;

// The order here is the order of the columns on screen; OpenRows hides each field that is not
// listed.
const struct {
    const char *field;
    const char16_t *title;
} kRowColumns[] = { { "NAME", u"이름" }, { "OFFICE", u"업체명" }, { "HPHONE", u"휴대폰" }, { "TEL1", u"전화번호" },
    { "WDATE", u"등록일" }, { "EDATE", u"수정일" }, { "DDNAME", u"담당자" }, { "CONCERN1", u"분류(대)" },
    { "CONCERN2", u"분류(소)" } };

QString countText(int n)
{
    return QStringLiteral("검색: %1건").arg(n);
}

QTableView *grid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

} // namespace

// Under its own role a horizontal header answers with the field name, so a column can be found by
// field whatever title it shows. Other requests go to the base model.
QVariant TFieldNamedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == kFieldNameRole && orientation == Qt::Horizontal) {
        return columnName(section);
    }
    return db::CursorTableModel::headerData(section, orientation, role);
}

TfrmListDoubledata::TfrmListDoubledata(TListDoubledataEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmListDoubledata"));
    setWindowTitle(QStringLiteral("중복자료 관리"));
    auto *v = new QVBoxLayout(this);
    buildInputs(v);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    labState_main = new QLabel(QStringLiteral("0"), left);
    labState_main->setObjectName(QStringLiteral("labState_main"));
    rdgMain = grid(left, "rdgMain");
    rdgMain->setModel(&m_values);
    lv->addWidget(labState_main);
    lv->addWidget(rdgMain, 1);
    BitBtn1 = new QPushButton(QStringLiteral("엑셀저장"), left);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lv->addWidget(BitBtn1);

    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    labState_sub = new QLabel(QStringLiteral("0"), right);
    labState_sub->setObjectName(QStringLiteral("labState_sub"));
    rdgSub = grid(right, "rdgSub");
    rdgSub->setModel(&m_rows);
    rdgSub->setContextMenuPolicy(Qt::CustomContextMenu);
    rv->addWidget(labState_sub);
    rv->addWidget(rdgSub, 3);
    auto *memoRow = new QHBoxLayout;
    auto *memoHead = new QLabel(QStringLiteral("M\nE\nM\nO"), right);
    memoHead->setAlignment(Qt::AlignCenter);
    dbmMemo = new QPlainTextEdit(right);
    dbmMemo->setObjectName(QStringLiteral("dbmMemo"));
    dbmMemo->setReadOnly(true);
    dbmMemo->setMaximumHeight(110);
    memoRow->addWidget(memoHead);
    memoRow->addWidget(dbmMemo, 1);
    rv->addLayout(memoRow);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("자료 보기/편집"), this, &TfrmListDoubledata::nnEditClick)
        ->setObjectName(QStringLiteral("nnEdit"));
    QAction *del = m_menu->addAction(QStringLiteral("자료 삭제"), this, &TfrmListDoubledata::nnDeleteClick);
    del->setObjectName(QStringLiteral("nnDelete"));
    // The disabled entry is a convenience; nnDeleteClick tests the same right again before it
    // deletes.
    del->setEnabled(m_env.ctx.user.deleteOk);
    connect(rdgSub, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_menu->exec(rdgSub->viewport()->mapToGlobal(at)); });
    connect(rdgSub, &QTableView::doubleClicked, this, &TfrmListDoubledata::nnEditClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmListDoubledata::BitBtn1Click);

    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    confirm = [this](const QString &text) {
        // No is the default button, so a stray Enter does not delete a customer.
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // Sets the starting inputs without searching; the first search waits for showEvent.
    sbAllClearClick();
}

TfrmListDoubledata::~TfrmListDoubledata() = default;

// Fills the input bar from left to right and ends by setting the order, which colours the two
// arrow labels and so needs them to exist.
void TfrmListDoubledata::buildInputs(QBoxLayout *into)
{
    auto *bar = new QHBoxLayout;
    const auto radios = [&](const char16_t *a, const char16_t *b, QRadioButton *&ra, QRadioButton *&rb) {
        auto *box = new QGroupBox(this);
        auto *h = new QHBoxLayout(box);
        ra = new QRadioButton(QString::fromUtf16(a), box);
        rb = new QRadioButton(QString::fromUtf16(b), box);
        h->addWidget(ra);
        h->addWidget(rb);
        // Each pair has its own group, so choosing the column does not uncheck the mode.
        auto *group = new QButtonGroup(box);
        group->addButton(ra);
        group->addButton(rb);
        // Choosing another column or mode searches at once.
        connect(group, &QButtonGroup::buttonClicked, this, [this] { sbSeekClick(); });
        bar->addWidget(box);
    };
    radios(u"이름", u"휴대폰", rbName, rbMobile);
    rbName->setObjectName(QStringLiteral("rbSeekName"));
    rbMobile->setObjectName(QStringLiteral("rbSeekMobile"));
    radios(u"전체자료", u"중복자료", rbAllValues, rbDuplicates);
    rbAllValues->setObjectName(QStringLiteral("rbAllData"));
    rbDuplicates->setObjectName(QStringLiteral("rbDoubleData"));

    bar->addWidget(new QLabel(QStringLiteral("등록일"), this));
    // Makes a date field with its picker button and returns the field. The tag merely selects the
    // button's object name: 0 for the start of the range, otherwise the end.
    const auto dateEdit = [&](const char *name, int tag) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(10);
        edit->setFixedWidth(90);
        auto *pick = new QToolButton(this);
        pick->setObjectName(tag == 0 ? QStringLiteral("sbWdates") : QStringLiteral("sbWdatee"));
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this, [this, edit] {
            QString picked;
            if (PickDate(this, edit->text(), picked) == QDialog::Accepted) {
                edit->setText(picked);
            }
        });
        bar->addWidget(edit);
        bar->addWidget(pick);
        return edit;
    };
    edWdates = dateEdit("edWdates", 0);
    bar->addWidget(new QLabel(QStringLiteral("~"), this));
    edWdatee = dateEdit("edWdatee", 1);

    bar->addWidget(new QLabel(QStringLiteral("관리담당자"), this));
    clbDdname = new QComboBox(this);
    clbDdname->setObjectName(QStringLiteral("clbDdname"));
    // Editable, so a name that is not in the staff list can be searched as well.
    clbDdname->setEditable(true);
    clbDdname->lineEdit()->setMaxLength(20);
    clbDdname->setMinimumWidth(110);
    QStringList staff;
    try {
        FillManagerList(m_env.ctx, staff, QString());
    } catch (const db::Error &) {
        // Without the staff list the box keeps one empty entry, which sbAllClearClick relies on as
        // item 0, and a name can still be typed.
        staff = QStringList { QString() };
    }
    clbDdname->addItems(staff);
    bar->addWidget(clbDdname);

    labOrderbyDown = new QLabel(QStringLiteral("▼"), this);
    labOrderbyDown->setObjectName(QStringLiteral("labOrderbyDown"));
    labOrderbyDown->setToolTip(QStringLiteral("정렬 (역순)"));
    labOrderbyUp = new QLabel(QStringLiteral("▲"), this);
    labOrderbyUp->setObjectName(QStringLiteral("labOrderbyUp"));
    labOrderbyUp->setToolTip(QStringLiteral("정렬"));
    for (QLabel *l : { labOrderbyDown, labOrderbyUp }) {
        l->setCursor(Qt::PointingHandCursor);
        // Labels have no clicked signal, so eventFilter watches their mouse presses.
        l->installEventFilter(this);
        bar->addWidget(l);
    }
    sbSeek = new QPushButton(QStringLiteral("  검색"), this);
    sbSeek->setObjectName(QStringLiteral("sbSeek"));
    sbAllClear = new QPushButton(QStringLiteral("초기화"), this);
    sbAllClear->setObjectName(QStringLiteral("sbAllClear"));
    bar->addWidget(sbSeek);
    bar->addWidget(sbAllClear);
    bar->addStretch();
    into->addLayout(bar);
    connect(sbSeek, &QPushButton::clicked, this, &TfrmListDoubledata::sbSeekClick);
    connect(sbAllClear, &QPushButton::clicked, this, &TfrmListDoubledata::sbAllClearClick);
    setOrderDescending(true);
}

// The grid set-up and the first search happen on the first show alone; coming back to the form
// keeps the earlier result and selection.
void TfrmListDoubledata::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
    SetupGrid(rdgMain, m_env.look);
    SetupGrid(rdgSub, m_env.look);
    sbSeekClick();
}

bool TfrmListDoubledata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == labOrderbyDown || watched == labOrderbyUp)) {
        // The label that was hit gives the direction, and the search runs again because the order
        // is part of the statement.
        setOrderDescending(watched == labOrderbyDown);
        sbSeekClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Stores the direction and colours the arrows, the active one red. It does not search; a caller
// that wants the new order on screen must call sbSeekClick.
void TfrmListDoubledata::setOrderDescending(bool descending)
{
    m_search.descending = descending;
    const QString red = QStringLiteral("color: red; font-weight: bold;");
    const QString white = QStringLiteral("color: #b0b0b0;");
    labOrderbyDown->setStyleSheet(descending ? red : white);
    labOrderbyUp->setStyleSheet(descending ? white : red);
}

// Resets the inputs to mobile numbers and duplicates, but keeps the sort order and the rows on
// screen until the next search.
void TfrmListDoubledata::sbAllClearClick()
{
    edWdates->clear();
    edWdatee->clear();
    clbDdname->setCurrentIndex(0);
    // Typed text can differ from the list while item 0 is still current; selecting item 0 again
    // would then leave it standing, so the text is set as well.
    clbDdname->setEditText(clbDdname->itemText(0));
    rbMobile->setChecked(true);
    rbDuplicates->setChecked(true);
}

// Copies the inputs into m_search, builds the statement and starts the job. The worker fetches the
// rows and returns a function that updates the widgets, keeping the long read apart from the
// display.
void TfrmListDoubledata::sbSeekClick()
{
    m_search.column = rbName->isChecked() ? TDupSearch::Column::Name : TDupSearch::Column::Mobile;
    m_search.duplicatesOnly = rbDuplicates->isChecked();
    m_search.dateFrom = edWdates->text();
    m_search.dateTo = edWdatee->text();
    m_search.manager = clbDdname->currentText().trimmed();
    const TListStatement statement = DupValuesStatement(m_env.ctx.user, m_search);
    db::ConnectParams params = m_env.ctx.db.params();
    // Raises the limit for this job's copy of the parameters: 30,000 ms becomes 600,000 ms, while
    // a longer setting stays. The form's own connection keeps its limit.
    params.callTimeoutMs = qMax(params.callTimeoutMs, kCountCallTimeoutMs);
    labState_main->setText(QStringLiteral("검색 중..."));
    // Both outcomes must enable the button again: showValues after a good read, the error handler
    // after a failed one.
    sbSeek->setEnabled(false);
    m_jobs.start(
        params,
        [this, statement](db::Database &own) -> std::function<void()> {
            // Held by shared pointer because std::function needs a lambda that can be copied;
            // showValues finally moves the cursor out.
            auto cursor = std::make_shared<db::Cursor>(own.select(statement.sql, statement.params));
            // Every value here: the count shows them all, and a list of many
            // single values is read off the interface thread too.
            auto rows = std::make_shared<QByteArray>();
            constexpr int kBlock = 4096;
            int got = 0;
            // A full block means there may be more. For 10,000 rows the fetches give 4096, 4096
            // and 1808, and the short one ends the loop with got at 10,000. With exactly 4096 rows
            // a second fetch gives 0 and ends it.
            for (int n = kBlock; n == kBlock; got += n) {
                n = cursor->fetchBlock(*rows, kBlock);
            }
            return [this, statement, cursor, rows, got] {
                showValues(statement, std::move(*cursor), std::move(*rows), got);
            };
        },
        [this](const db::Error &e) {
            sbSeek->setEnabled(true);
            // Both grids are emptied, so rows of an earlier search do not stand beside the new
            // inputs as if they matched.
            m_values.clear();
            m_rows.clear();
            labState_main->setText(countText(0));
            inform(e.userMessage());
        });
}

// Takes over the cursor and the rows already read, along with the statement they came from, and
// then opens the customers of the first value.
void TfrmListDoubledata::showValues(const TListStatement &statement, db::Cursor cursor, QByteArray rows, int count)
{
    sbSeek->setEnabled(true);
    m_values.setOpenCursor(m_env.ctx.db, statement.sql, statement.params, std::move(cursor), std::move(rows), count);
    m_values.setColumnTitles({ DupTitle(m_search.column), QStringLiteral("건") });
    labState_main->setText(countText(m_values.rowCount()));
    rdgMain->resizeColumnToContents(0);
    rdgMain->horizontalHeader()->setStretchLastSection(true);
    // This line runs after every search; the unique connection keeps OpenRows from being attached
    // again each time. That check works for member functions, not for lambdas.
    connect(rdgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TfrmListDoubledata::OpenRows, Qt::UniqueConnection);
    if (m_values.rowCount() > 0) {
        rdgMain->setCurrentIndex(m_values.index(0, 0));
    }
    // Called directly because an empty result moves no current row and so sends no signal, yet the
    // right grid must still be cleared.
    OpenRows();
}

QString TfrmListDoubledata::currentValue() const
{
    // Without a current cell the row is -1, which gives an empty text here and in currentOid.
    const int row = rdgMain->currentIndex().row();
    return row >= 0 && row < m_values.rowCount() ? m_values.text(row, 0) : QString();
}

QString TfrmListDoubledata::currentOid() const
{
    const int row = rdgSub->currentIndex().row();
    return row >= 0 && row < m_rows.rowCount() ? m_rows.text(row, QStringLiteral("OID")).trimmed() : QString();
}

// Reads the customers of the current value on the form's own connection and arranges their
// columns. The memo is cleared first, so an early return for no values or an error leaves no text
// of a former customer.
void TfrmListDoubledata::OpenRows()
{
    dbmMemo->clear();
    if (m_values.rowCount() == 0) {
        m_rows.clear();
        labState_sub->setText(countText(0));
        return;
    }
    const TListStatement s = DupRowsStatement(m_env.ctx.user, m_search.column, currentValue());
    try {
        m_rows.setQuery(m_env.ctx.db, s.sql, s.params);
        showRowCount();
    } catch (const db::Error &e) {
        m_rows.clear();
        labState_sub->setText(countText(0));
        inform(e.userMessage());
        return;
    }
    const QStringList names = m_rows.columnNames();
    for (int c = 0; c < names.size(); ++c) {
        // All columns are hidden first and the listed ones shown again, so helper fields such as
        // OID and MEMO stay readable by name without appearing.
        rdgSub->setColumnHidden(c, true);
    }
    int at = 0;
    for (const auto &col : kRowColumns) {
        const int c = m_rows.columnIndex(QLatin1String(col.field));
        if (c >= 0) {
            rdgSub->setColumnHidden(c, false);
            m_rows.setColumnTitle(QLatin1String(col.field), QString::fromUtf16(col.title));
            // A column's model index and its place on screen differ once sections move, so the
            // present place is looked up each time. If NAME is model column 3, it moves from place
            // 3 to 0, and the next field found goes to 1. A missing field uses up no place.
            rdgSub->horizontalHeader()->moveSection(rdgSub->horizontalHeader()->visualIndex(c), at++);
        }
    }
    rdgSub->resizeColumnsToContents();
    StretchColumn(rdgSub, QStringLiteral("OFFICE"));
    connect(rdgSub->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TfrmListDoubledata::showCurrentMemo, Qt::UniqueConnection);
    if (m_rows.rowCount() > 0) {
        // The cell is set in NAME, a column made visible above, since the first model column may
        // be hidden.
        rdgSub->setCurrentIndex(m_rows.index(0, m_rows.columnIndex(QStringLiteral("NAME"))));
    }
    showCurrentMemo();
}

// While the model has not loaded everything, its row count is too low: with 200 of 350 rows loaded
// it would say 200, so the database is asked. Either read may throw db::Error, so calls belong
// inside a try block, as they are now.
void TfrmListDoubledata::showRowCount()
{
    int n = m_rows.rowCount();
    if (!m_rows.isComplete()) {
        const TListStatement c = DupRowsCountStatement(m_env.ctx.user, m_search.column, currentValue());
        n = m_env.ctx.db.selectValue(c.sql, c.params).toInt();
    }
    labState_sub->setText(countText(n));
}

void TfrmListDoubledata::showCurrentMemo()
{
    const int row = rdgSub->currentIndex().row();
    dbmMemo->setPlainText(row >= 0 && row < m_rows.rowCount() ? m_rows.text(row, QStringLiteral("MEMO")) : QString());
}

// Serves the menu and the double click. Nothing happens without a current customer or an editor
// callback, and the rows are read again only if the editor reports that it opened.
void TfrmListDoubledata::nnEditClick()
{
    const QString oid = currentOid();
    if (oid.isEmpty() || !m_env.editCustomer) {
        return;
    }
    // Remembered before the editor runs, because after the refresh the customer may no longer be
    // among the rows.
    const int row = rdgSub->currentIndex().row();
    if (m_env.editCustomer(oid) == ICustomerRecordEditor::kOpened) {
        // Show what the editor saved, on the same row.
        try {
            // A result of 0 or more is the customer's new row. Otherwise, say when the edit
            // changed the shared number, the selection goes to whatever now stands at the old
            // position, if that position still exists.
            const int again = m_rows.refresh(oid);
            if (again >= 0) {
                rdgSub->setCurrentIndex(m_rows.index(again, m_rows.columnIndex(QStringLiteral("NAME"))));
            } else if (row < m_rows.rowCount()) {
                rdgSub->setCurrentIndex(m_rows.index(row, m_rows.columnIndex(QStringLiteral("NAME"))));
            }
            showRowCount();
        } catch (const db::Error &e) {
            inform(e.userMessage());
        }
        showCurrentMemo();
    }
}

// Checks the right, asks, deletes, then reads the rows again. A refused or failed deletion returns
// before the grid is touched.
void TfrmListDoubledata::nnDeleteClick()
{
    const QString oid = currentOid();
    if (oid.isEmpty() || !m_env.ctx.user.deleteOk) {
        return;
    }
    if (!confirm(QString::fromUtf16(kMsgDupDelete))) {
        return;
    }
    const TDbWriteResult r = DeleteDupRow(m_env.ctx, oid);
    if (!r.ok()) {
        inform(r.message);
        return;
    }
    // The value's count stays as it was until the next search.
    try {
        m_rows.refresh();
        showRowCount();
    } catch (const db::Error &e) {
        inform(e.userMessage());
    }
    showCurrentMemo();
}

void TfrmListDoubledata::BitBtn1Click()
{
    // Exports the left grid, the values with their counts, not the customers behind them.
    ShowExcelExport(rdgMain, QStringLiteral("중북자료 리스트"));
}

void RegisterDuplicateFinderForm(std::function<TListDoubledataEnv()> env)
{
    TWorkFormFactory factory;
    // The environment is asked for each time a form is created, not once at registration, so a
    // form opened later gets the values current at that moment.
    factory.create = [env](QWidget *parent) -> QWidget * { return new TfrmListDoubledata(env(), parent); };
    RegisterWorkForm(workform::kDoubledata, factory);
}
