/*
 * Shows memos in a searchable grid with an edit area for the current row, and registers the form
 * so that it can be created on demand. One row set, owned by m_list, feeds everything: the grid
 * reads it through a proxy model, m_binder ties the edit fields to it, and its signals drive the
 * selection, the customer label and the buttons. bcmdSeekClick gathers the search fields, runs the
 * search and refreshes whatever depends on the current row, while the model reset lays out the
 * columns. The constructor must connect the handlers before it runs the first search, because that
 * search already relies on them.
 */
#include "unListmemo.h"

#include "dbRowSetBinder.h"
#include "unDataToExcel.h"
#include "unEditdataDialogs.h"
#include "unGetOfficename.h"
#include "unGetdate.h"
#include "unGetgubun.h"
#include "unGridLook.h"
#include "unItems.h"
#include "unPrintService.h"
#include "unRowSetGridModel.h"
#include "unWorkFormHost.h"
#include "unWorkForms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QButtonGroup>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcListmemo, "vudovor.customers.listmemo")

namespace
{
// Converts Latin-1 text only, which suits object names, column names and keys. The Korean captions
// go through QStringLiteral or UTF-16 instead, as they would be garbled here.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Section and key are shared by RestoreGridPlacement and SaveGridPlacement; if the two calls used
// different values, a stored column order would not be found again.
constexpr char kPlacementSection[] = "NORMAL_DATA";
constexpr char kPlacementKey[] = "rdgMemo_columns";

// The order here is the default left-to-right order of the grid, and the titles in the modelReset
// handler are matched to it by position. A column added here needs a title at the same place
// there, or titles[at] runs past its end. Row set columns not listed are hidden but stay readable,
// as ADDROID is for the double click.
const QStringList kColumns { S("WDATE"), S("TITLE"), S("NAME"), S("MMGUBUN"), S("MMSTATE"), S("NEXTDATE"),
    S("DDNAME"), S("EDATE") };

// The grid's look: only the listed columns; the registration date on light
// green, the appointment in red.
class TMemoGridModel : public TRowSetGridModel
{
public:
    // Answers the special cases itself and passes the rest on. The cast holds only while the
    // source model is a db::RowSet, and index can be used on the source directly because an
    // identity proxy keeps rows and columns unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *rows = static_cast<db::RowSet *>(sourceModel());
        const QString column = rows->columnName(index.column()).toUpper();
        // Joins two fields into one cell: WDATE "2024-03-05" and WTIME "09:15:30" show as
        // "2024-03-05 09:15", since left(5) drops the seconds.
        if (role == Qt::DisplayRole && column == S("WDATE")) {
            return QStringLiteral("%1 %2").arg(rows->text(index.row(), S("WDATE")).trimmed(),
                rows->text(index.row(), S("WTIME")).trimmed().left(5));
        }
        if (role == Qt::BackgroundRole && column == S("WDATE")) {
            return QColor(225, 239, 207);
        }
        // Black is returned explicitly for the other columns, so the text colour of those cells
        // comes from here and not from the palette.
        if (role == Qt::ForegroundRole) {
            return column == S("NEXTDATE") ? QColor(Qt::red) : QColor(Qt::black);
        }
        // Calls the identity proxy directly, so a data() override in TRowSetGridModel would be
        // bypassed.
        return QIdentityProxyModel::data(index, role);
    }
};

// Creates a button without a parent; it gets one when its layout is installed in the form.
// Switching autoDefault off keeps Enter in an input field from pressing the button if the form
// sits inside a dialog.
QPushButton *Button(QBoxLayout *layout, const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}
} // namespace

// env is moved into m_env, so the later initialisers must read m_env and not env. Members are
// built in the order the class declares them, which therefore has to be m_env, m_list, m_binder:
// each one uses the one before.
TfrmListmemo::TfrmListmemo(TListmemoEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_list(std::make_unique<TMemoList>(m_env.ctx))
    , m_binder(std::make_unique<db::RowSetBinder>(&m_list->rows()))
{
    setObjectName(S("frmListmemo"));
    setWindowTitle(QStringLiteral("간편 메모"));
    // The value is used as a button id in sortGroup, which has ids 0 to 2. A stored 5 becomes 2;
    // without the clamp, button() would return null and setChecked would crash.
    m_sortIndex = std::clamp(m_env.sortIndex, 0, 2);
    db::RowSet &rows = m_list->rows();
    auto *v = new QVBoxLayout(this);
    auto *search = new QGridLayout;
    dtpStart = new QDateEdit;
    dtpStart->setObjectName(S("dtpStart"));
    dtpEnd = new QDateEdit;
    dtpEnd->setObjectName(S("dtpEnd"));
    for (QDateEdit *d : { dtpStart, dtpEnd }) {
        d->setDisplayFormat(S("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    search->addWidget(new QLabel(QStringLiteral("등록일")), 0, 0);
    search->addWidget(dtpStart, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("일 부터")), 0, 2);
    search->addWidget(dtpEnd, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("일 까지")), 0, 4);
    auto *nextLabel = new QLabel(QStringLiteral("약속일"));
    nextLabel->setObjectName(S("labNextdate"));
    search->addWidget(nextLabel, 1, 0);
    auto *nextRow = new QHBoxLayout;
    edNextdate = new QLineEdit;
    edNextdate->setObjectName(S("edNextdate"));
    edNextdate->setMaxLength(10);
    nextRow->addWidget(edNextdate);
    auto *sbNextdate = new QToolButton;
    sbNextdate->setObjectName(S("sbNextdate"));
    sbNextdate->setText(QStringLiteral("…"));
    nextRow->addWidget(sbNextdate);
    search->addLayout(nextRow, 1, 1);
    auto *kindLabel = new QLabel(QStringLiteral("구분▼"));
    kindLabel->setObjectName(S("labMmgubun"));
    cbMmgubun = new QComboBox;
    cbMmgubun->setObjectName(S("cbMmgubun"));
    auto *stateLabel = new QLabel(QStringLiteral("진행상태▼"));
    stateLabel->setObjectName(S("labMmstate"));
    cbMmstate = new QComboBox;
    cbMmstate->setObjectName(S("cbMmstate"));
    // setEditable has to come first, because a combo box has no line edit until it is editable.
    // Text that is not in the code list can then be typed, up to 20 characters.
    for (QComboBox *c : { cbMmgubun, cbMmstate }) {
        c->setEditable(true);
        c->lineEdit()->setMaxLength(20);
    }
    search->addWidget(kindLabel, 1, 2);
    search->addWidget(cbMmgubun, 1, 3);
    search->addWidget(stateLabel, 1, 4);
    search->addWidget(cbMmstate, 1, 5);
    edSeekmemo = new QLineEdit;
    edSeekmemo->setObjectName(S("edSeekmemo"));
    search->addWidget(new QLabel(QStringLiteral("제목/내용")), 0, 5);
    search->addWidget(edSeekmemo, 0, 6, 1, 2);
    auto *sbSeekuser = new QToolButton;
    sbSeekuser->setObjectName(S("sbSeekuser"));
    sbSeekuser->setText(QStringLiteral("고객☞"));
    labSeekname = new QLabel(QStringLiteral("고객정보"));
    labSeekname->setObjectName(S("labSeekname"));
    search->addWidget(sbSeekuser, 1, 6);
    search->addWidget(labSeekname, 1, 7);
    auto *sorts = new QHBoxLayout;
    sorts->addWidget(new QLabel(QStringLiteral("정렬")));
    auto *sortGroup = new QButtonGroup(this);
    const char16_t *texts[3] = { u"약속일", u"등록일", u"수정일" };
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(texts[i]));
        r->setObjectName(QStringLiteral("rbSort%1").arg(i));
        sortGroup->addButton(r, i);
        sorts->addWidget(r);
    }
    sortGroup->button(m_sortIndex)->setChecked(true);
    cbDesc = new QCheckBox(QStringLiteral("역순 정렬"));
    cbDesc->setObjectName(S("cbDesc"));
    // Set before the toggled handler is connected, so restoring the stored state neither saves it
    // again nor starts a search.
    cbDesc->setChecked(m_env.sortDesc);
    sorts->addWidget(cbDesc);
    sorts->addStretch(1);
    QPushButton *seek = Button(sorts, "bcmdSeek", QStringLiteral("검색"));
    QPushButton *clear = Button(sorts, "bcmdClear", QStringLiteral("검색 초기화"));
    QPushButton *print = Button(sorts, "bcmdPrint", QStringLiteral("프린트"));
    QPushButton *excel = Button(sorts, "bcmdExcel", QStringLiteral("자료저장"));
    v->addLayout(search);
    v->addLayout(sorts);

    rdgMemo = new QTableView;
    rdgMemo->setObjectName(S("rdgMemo"));
    rdgMemo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgMemo->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgMemo->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgMemo->verticalHeader()->hide();
    rdgMemo->horizontalHeader()->setSectionsMovable(true);
    rdgMemo->verticalHeader()->setDefaultSectionSize(22);
    auto *proxy = new TMemoGridModel;
    // A view does not take ownership of its model, so the proxy is given the grid as parent to be
    // deleted with it.
    proxy->setParent(rdgMemo);
    proxy->setSourceModel(&rows);
    rdgMemo->setModel(proxy);
    v->addWidget(rdgMemo, 1);

    auto *detail = new QGridLayout;
    auto *title = new QLineEdit;
    title->setObjectName(S("dbeTitle"));
    title->setMaxLength(60);
    m_binder->bind(title, S("TITLE"));
    detail->addWidget(new QLabel(QStringLiteral("제목")), 0, 0);
    detail->addWidget(title, 0, 1, 1, 3);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(S("dbmmMemo"));
    memo->setMaximumHeight(120);
    LimitMemoChars(memo, kMemoDocChars);
    // The write right is passed as a callable, so it is read from m_env when asked for and not
    // fixed at this point.
    AddMemoMenu(memo, [this] { return m_env.ctx.user.writeOk; });
    m_binder->bind(memo, S("DOC"));
    detail->addWidget(memo, 1, 0, 1, 4);
    dbcbMmgubun = new QComboBox;
    dbcbMmgubun->setObjectName(S("dbcbMmgubun"));
    dbcbMmstate = new QComboBox;
    dbcbMmstate->setObjectName(S("dbcbMmstate"));
    for (QComboBox *c : { dbcbMmgubun, dbcbMmstate }) {
        c->setEditable(true);
        c->lineEdit()->setMaxLength(20);
    }
    m_binder->bind(dbcbMmgubun, S("MMGUBUN"));
    m_binder->bind(dbcbMmstate, S("MMSTATE"));
    detail->addWidget(new QLabel(QStringLiteral("구분")), 2, 0);
    detail->addWidget(dbcbMmgubun, 2, 1);
    detail->addWidget(new QLabel(QStringLiteral("진행상태")), 2, 2);
    detail->addWidget(dbcbMmstate, 2, 3);
    auto *next = new QLineEdit;
    next->setObjectName(S("dbeMmnextday"));
    next->setMaxLength(10);
    m_binder->bind(next, S("NEXTDATE"));
    auto *pickNext = new QToolButton;
    pickNext->setObjectName(S("sbMarryday"));
    pickNext->setText(QStringLiteral("…"));
    auto *nextBox = new QHBoxLayout;
    nextBox->addWidget(next, 1);
    nextBox->addWidget(pickNext);
    detail->addWidget(new QLabel(QStringLiteral("약 속 일")), 3, 0);
    detail->addLayout(nextBox, 3, 1);
    labCustomer = new QLabel;
    labCustomer->setObjectName(S("labCustomer"));
    labCustomer->setFrameShape(QFrame::StyledPanel);
    labCustomer->setMinimumWidth(260);
    sbSeername2db = new QToolButton;
    sbSeername2db->setObjectName(S("sbSeername2db"));
    sbSeername2db->setText(QStringLiteral(".. ☞"));
    detail->addWidget(labCustomer, 0, 4, 3, 1);
    detail->addWidget(sbSeername2db, 3, 4);
    v->addLayout(detail);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    sbAppend = Button(commands, "sbAppend", QStringLiteral("신규"));
    sbEdit = Button(commands, "sbEdit", QStringLiteral("수정"));
    sbSave = Button(commands, "sbSave", QStringLiteral("저장"));
    sbDelete = Button(commands, "sbDelete", QStringLiteral("삭제"));
    v->addLayout(commands);

    fillCodes();
    // Returns false and leaves oid and name untouched when the dialog is cancelled or yields no
    // valid pick, so callers must test the result before using either. Both values are trimmed on
    // success.
    pickCustomer = [this](QString &oid, QString &name) {
        TfrmGetOfficename picker(m_env.ctx, this);
        if (picker.exec() != QDialog::Accepted || !picker.Picked.ok) {
            return false;
        }
        oid = picker.Picked.OID.trimmed();
        name = picker.Picked.NAME.trimmed();
        return true;
    };
    connect(&rows, &QAbstractItemModel::modelReset, this, [this, &rows] {
        // moveSection and the restore below emit sectionMoved just as a drag by the user does. The
        // flag keeps that handler from saving a half-built order over the stored one, and the
        // rollback object resets it on leaving the handler.
        const QScopedValueRollback placing(m_placing, true);
        for (int c = 0; c < rows.columnCount(); ++c) {
            rdgMemo->setColumnHidden(c, !kColumns.contains(rows.columnName(c).toUpper()));
        }
        const QStringList titles { QStringLiteral("등록"), QStringLiteral("제목"), QStringLiteral("고객"),
            QStringLiteral("구분"), QStringLiteral("진행상태"), QStringLiteral("약속일"), QStringLiteral("작성자"),
            QStringLiteral("수정일") };
        // Places columns from left to right. Each move takes a section from its present visual
        // position to slot at, so the slots already filled on its left do not shift. A column
        // missing from the result is skipped.
        for (int at = 0; at < kColumns.size(); ++at) {
            const int c = rows.columnIndex(kColumns[at]);
            if (c >= 0) {
                rows.setColumnTitle(rows.columnName(c), titles[at]);
                rdgMemo->horizontalHeader()->moveSection(rdgMemo->horizontalHeader()->visualIndex(c), at);
            }
        }
        // A search rebuilds the columns; the user's placement comes back over the default order.
        if (!m_env.placementFile.isEmpty()) {
            RestoreGridPlacement(rdgMemo, m_env.placementFile, S(kPlacementSection), S(kPlacementKey));
        }
    });
    connect(rdgMemo->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_placing) {
            nnSave_configClick();
        }
    });
    connect(&rows, &db::RowSet::currentRowChanged, this, [this](int row) {
        // The row can be -1 or lie outside what the grid's model holds, for instance with an empty
        // list; the label and buttons are still updated then.
        if (row >= 0 && row < rdgMemo->model()->rowCount()) {
            // Row set to grid: with the selection model's signals blocked, selecting the row does
            // not come back through the handler below as a request to change the current row.
            const QSignalBlocker block(rdgMemo->selectionModel());
            rdgMemo->selectRow(row);
        }
        showCustomer();
        updateButtons();
    });
    // Must be connected after setModel, which gives the view a new selection model.
    connect(rdgMemo->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this, &rows](const QModelIndex &current) {
            // Grid to row set: the comparison stops the exchange once both sides agree on the row.
            // If the row set refuses the change, its reason is shown.
            if (current.isValid() && current.row() != rows.currentRow() && !rows.setCurrentRow(current.row())) {
                say(rows.lastFailure());
            }
        });
    connect(&rows, &db::RowSet::stateChanged, this, &TfrmListmemo::updateButtons);
    connect(rdgMemo, &QTableView::doubleClicked, this, &TfrmListmemo::rdgMemoDblClick);
    connect(seek, &QPushButton::clicked, this, &TfrmListmemo::bcmdSeekClick);
    connect(edSeekmemo, &QLineEdit::returnPressed, this, &TfrmListmemo::bcmdSeekClick);
    connect(clear, &QPushButton::clicked, this, [this] {
        ResetSearch();
        bcmdSeekClick();
    });
    connect(sortGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // The new order applies from the next build of the order (the reverse box).
        m_env.sortIndex = id;
        if (m_env.saveSort) {
            m_env.saveSort(id, cbDesc->isChecked());
        }
    });
    connect(cbDesc, &QCheckBox::toggled, this, [this](bool on) {
        // Takes over the sort choice that the radio buttons put into m_env.sortIndex. Going from 0
        // to 2 there leaves m_sortIndex at 0, and searches keep the old order until this box is
        // toggled.
        m_sortIndex = std::clamp(m_env.sortIndex, 0, 2);
        if (m_env.saveSort) {
            m_env.saveSort(m_env.sortIndex, on);
        }
        bcmdSeekClick();
    });
    connect(sbNextdate, &QToolButton::clicked, this, [this] {
        QString picked;
        if (PickDate(this, edNextdate->text().trimmed(), picked) == 1) {
            edNextdate->setText(picked);
        }
    });
    connect(pickNext, &QToolButton::clicked, this, [this, &rows] {
        QString picked;
        // The picker is not opened without the write right, and any result other than 1 leaves the
        // record as it was.
        if (!m_env.ctx.user.writeOk || PickDate(this, rows.fieldText(S("NEXTDATE")).trimmed(), picked) != 1) {
            return;
        }
        // A field can be set only on a row being edited, so an open edit is used or a new one
        // started; an empty list has no row to edit. The value bypasses the input widget, hence
        // the refresh to show it.
        if (rows.isEditing() || (!rows.isEmpty() && rows.edit())) {
            rows.setField(S("NEXTDATE"), picked);
            m_binder->refresh();
        }
    });
    connect(sbSeekuser, &QToolButton::clicked, this, [this] {
        QString oid, name;
        if (pickCustomer(oid, name)) {
            m_pickedOid = oid;
            labSeekname->setText(name);
        }
        // Runs even when the picker was cancelled; m_pickedOid is unchanged then, so an earlier
        // pick keeps filtering.
        bcmdSeekClick();
    });
    connect(sbSeername2db, &QToolButton::clicked, this, [this] {
        QString oid, name;
        if (pickCustomer(oid, name) && m_list->LinkCustomer(oid, name)) {
            m_binder->refresh();
            showCustomer();
        }
    });
    connect(sbAppend, &QPushButton::clicked, this, [this, title] {
        if (m_list->Append(cbDesc->isChecked())) {
            // Failure without a text stays silent, so a message appears only when the row set
            // gives a reason.
            title->setFocus();
        } else if (!m_list->rows().lastFailure().isEmpty()) {
            say(m_list->rows().lastFailure());
        }
    });
    connect(sbEdit, &QPushButton::clicked, this, [this, title] {
        db::RowSet &r = m_list->rows();
        // An open edit is posted first, and if that fails edit() is not attempted, so the unsaved
        // input stays in place. An empty list passes both tests and only moves the focus.
        if ((r.isEditing() && !r.post()) || (!r.isEmpty() && !r.edit())) {
            say(r.lastFailure());
            return;
        }
        title->setFocus();
    });
    connect(sbSave, &QPushButton::clicked, this, [this] {
        if (!m_list->rows().post()) {
            say(m_list->rows().lastFailure());
        }
    });
    connect(sbDelete, &QPushButton::clicked, this, [this] {
        // updateButtons does not look at emptiness when it enables the button, so the empty list
        // has to be caught here.
        if (!m_env.ctx.user.deleteOk || m_list->rows().isEmpty()) {
            return;
        }
        const QString question = QStringLiteral("선택하신 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구할수 없습니다.");
        // When confirm is set, it answers in place of the message box; otherwise any answer but
        // Yes keeps the memo.
        const bool yes = confirm ? confirm(question)
                                 : QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
        if (yes && !m_list->RemoveCurrent()) {
            say(m_list->lastError());
        }
    });
    connect(print, &QPushButton::clicked, this, [this] {
        // The service is fetched again at each click and may be null, so the result of the check
        // made while building the form is not relied on.
        if (IPrintService *service = PrintService(); service && service->Offers(IPrintService::Report::MemoList)) {
            service->PrintMemoList(this, QString(), QString(), m_list->rows());
        }
    });
    IPrintService *service = PrintService();
    print->setEnabled(service && service->Offers(IPrintService::Report::MemoList));
    excel->setVisible(ExcelExportAllowed());
    // The grid's pop-up menu, with the keys of its items.
    auto *menu = new QMenu(rdgMemo);
    menu->setObjectName(S("pmMenu"));
    QAction *menuDelete = menu->addAction(QStringLiteral("삭제"), sbDelete, &QPushButton::click);
    menuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    QAction *menuPrint = menu->addAction(QStringLiteral("인쇄"), print, &QPushButton::click);
    menuPrint->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    menu->addAction(QStringLiteral("위치저장"), this, &TfrmListmemo::nnSave_configClick);
    for (QAction *a : { menuDelete, menuPrint }) {
        // With this context the keys work only while the grid or one of its children has the
        // focus. Delete pressed in the title or memo field therefore edits text and does not ask
        // to remove the record.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        rdgMemo->addAction(a);
    }
    rdgMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rdgMemo, &QWidget::customContextMenuRequested, this, [this, menu, menuDelete, menuPrint](const QPoint &at) {
        // The item states are worked out just before the menu opens, as the rights, the edit state
        // and the row count decide them together.
        menuDelete->setEnabled(sbDelete->isVisible() && sbDelete->isEnabled() && !m_list->rows().isEmpty());
        menuPrint->setEnabled(PrintOffered(IPrintService::Report::MemoList));
        menu->popup(rdgMemo->viewport()->mapToGlobal(at));
    });
    connect(excel, &QPushButton::clicked, this,
        [this] { ShowExcelExport(rdgMemo, QStringLiteral("메모 리스트"), false, false, ShownGridFields(rdgMemo)); });
    m_binder->setReadOnly(!m_env.ctx.user.writeOk);
    sbDelete->setVisible(m_env.ctx.user.deleteOk);
    // The search fields need their default dates before the first search reads them, and both
    // calls come last so that the layout and button handlers are already connected.
    ResetSearch();
    bcmdSeekClick();
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TfrmListmemo::~TfrmListmemo() = default;

// Does nothing when no placement file is configured. A failed save is only logged, because this
// also runs after every column drag and a message box would interrupt the user.
void TfrmListmemo::nnSave_configClick()
{
    if (!m_env.placementFile.isEmpty()
        && !SaveGridPlacement(rdgMemo, m_env.placementFile, S(kPlacementSection), S(kPlacementKey))) {
        qCWarning(lcListmemo) << "grid placement not stored:" << m_env.placementFile;
    }
}

void TfrmListmemo::fillCodes()
{
    // Reloads one box while keeping its text. A read error is logged and the box gets whatever was
    // read so far, possibly nothing, so the form still opens and the other boxes are still filled.
    auto fill = [this](QComboBox *box, int kind) {
        QStringList items;
        try {
            LoadItems(m_env.ctx.db, items, kind, QString());
        } catch (const db::Error &e) {
            qCInfo(lcListmemo) << "code list" << kind << "not read:" << e.message();
        }
        const QString current = box->currentText();
        box->clear();
        box->addItems(items);
        // Adding items to an emptied combo box selects the first one. Putting the old text back
        // keeps a blank box blank instead of showing the first code as if it had been chosen.
        box->setCurrentText(current);
    };
    fill(dbcbMmgubun, 1);
    fill(dbcbMmstate, 2);
    fill(cbMmgubun, 1);
    fill(cbMmstate, 2);
}

// Restores the default search values but does not search; callers run bcmdSeekClick afterwards.
// The sort settings are left alone.
void TfrmListmemo::ResetSearch()
{
    const QDate week = QDate::currentDate().addDays(-7);
    // Uses the later of the stored start date and one week ago. If today is 20 May, a stored 17
    // May is kept, while 1 May or an invalid date gives 13 May.
    dtpStart->setDate(m_env.startDate.isValid() && m_env.startDate > week ? m_env.startDate : week);
    dtpEnd->setDate(QDate::currentDate());
    cbMmgubun->setCurrentText(QString());
    cbMmstate->setCurrentText(QString());
    edNextdate->clear();
    edSeekmemo->clear();
    // The id is what filters and the label is what the user sees, so the two have to be reset
    // together.
    m_pickedOid.clear();
    labSeekname->setText(QStringLiteral("고객정보"));
}

void TfrmListmemo::bcmdSeekClick()
{
    TMemoListSearch s;
    s.from = dtpStart->date();
    s.to = dtpEnd->date();
    s.nextDate = edNextdate->text();
    s.kind = cbMmgubun->currentText();
    s.state = cbMmstate->currentText();
    s.text = edSeekmemo->text();
    s.customerOid = m_pickedOid;
    setCursor(Qt::WaitCursor);
    m_list->Search(s, MemoListOrder(m_sortIndex, cbDesc->isChecked()), cbDesc->isChecked());
    // The normal cursor is back before a possible message box opens.
    unsetCursor();
    if (!m_list->lastError().isEmpty()) {
        say(m_list->lastError());
    }
    // Done after a failed search as well, so that the fields, label and buttons match whatever the
    // row set now holds.
    m_binder->refresh();
    showCustomer();
    updateButtons();
}

void TfrmListmemo::showCustomer()
{
    const TMemoCustomer c = m_list->CurrentCustomer();
    // The multi-argument arg() replaces the markers in a single pass, so a customer name
    // containing "%2" is shown as it is and not filled in again.
    labCustomer->setText(c.found ? QStringLiteral("이  름: %1\n휴대폰: %2\n집전화: %3\n직  통: %4\n대  표: %5\n회  사: %6")
                                       .arg(c.name, c.hphone, c.tel1, c.tel2, c.tel3, c.office)
                                 : QString());
}

// Derives the button states from the row set and the user's rights, so it must run after each
// change of state or row. With the write right but no delete right, a non-empty list that is not
// being edited has sbAppend and sbEdit on, sbDelete and sbSave off.
void TfrmListmemo::updateButtons()
{
    const db::RowSet::State state = m_list->rows().state();
    const bool editing = m_list->rows().isEditing();
    const bool write = m_env.ctx.user.writeOk;
    sbAppend->setEnabled(!editing && write);
    sbEdit->setEnabled(!editing && write && !m_list->rows().isEmpty());
    sbDelete->setEnabled(!editing && m_env.ctx.user.deleteOk);
    sbSave->setEnabled(editing);
    // Linking a customer is offered only while a new memo is being inserted; in browse or edit
    // state the button disappears.
    sbSeername2db->setVisible(state == db::RowSet::State::Insert);
}

void TfrmListmemo::rdgMemoDblClick()
{
    db::RowSet &rows = m_list->rows();
    if (rows.isEmpty() || rows.currentRow() < 0) {
        return;
    }
    const QString customer = rows.fieldText(S("ADDROID")).trimmed();
    if (customer.isEmpty()) {
        say(QStringLiteral("연결된 고객정보가 없습니다."));
        return;
    }
    // An id of 10 characters opens the customer, while one of 9 or fewer is passed over without a
    // message, as is a missing callback.
    if (customer.size() > 9 && m_env.openCustomerAtMemo) {
        m_env.openCustomerAtMemo(customer, rows.key(rows.currentRow()).trimmed());
        try {
            // Reads the rows again after the callback returns, so memo changes made meanwhile
            // appear in the list. The error is caught here because exceptions must not escape from
            // a slot into Qt's event handling.
            rows.requery();
        } catch (const db::Error &e) {
            say(e.userMessage());
        }
    }
}

// Ignores empty text, so callers can pass a last failure without testing it. When showMessage is
// set it receives the text in place of the message box.
void TfrmListmemo::say(const QString &text)
{
    if (text.isEmpty()) {
        return;
    }
    if (showMessage) {
        showMessage(text);
    } else {
        QMessageBox::information(this, windowTitle(), text);
    }
}

void TfrmListmemo::closeEvent(QCloseEvent *event)
{
    // The list is closed before the start date is handed over, and the close request itself is not
    // refused here.
    m_list->Close();
    if (m_env.saveStartDate) {
        m_env.saveStartDate(dtpStart->date());
    }
    QWidget::closeEvent(event);
}

void RegisterMemoListForm(std::function<TListmemoEnv()> env)
{
    TWorkFormFactory factory;
    // env is captured by value because the factory outlives this call. It is called for each new
    // form, so a form gets the settings valid at the time it is opened.
    factory.create = [env](QWidget *parent) -> QWidget * { return new TfrmListmemo(env(), parent); };
    RegisterWorkForm(workform::kMemolist, factory);
}
