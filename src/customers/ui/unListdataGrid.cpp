// The grid of the customer list: its columns, marks, block selection,
// title sorting, index tabs, pop-up menu and stored placement.
#include "unListdata.h"

#include "unFieldinfo.h"
#include "unFrozenColumns.h"
#include "unSmallTools.h"
#include "unGridLook.h"
#include "unIniFile.h"
#include "unListGridDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// The grid's columns as the form defines them, with the titles it sets.
struct GridColumn {
    const char *field;
    const char16_t *title;
};
// The order here is the default order of the columns on screen, and the field names are also the
// list the export accepts. Titles are starting values, since setupColumns applies the user's field
// titles over them. A field the row set does not have is skipped.
const GridColumn kGridColumns[] = {
    { "SELEC", u"□" },
    { "NAME", u"이름" },
    { "OFFICE", u"회사명" },
    { "HPHONE", u"휴대폰" },
    { "TEL1", u"집전화" },
    { "TEL2", u"직통" },
    { "TEL3", u"대표전화" },
    { "TEL301", u"내선" },
    { "NAMECODE", u"관리번호" },
    { "CONCERN1", u"관계(1)" },
    { "CONCERN2", u"관계(2)" },
    { "ZIP1", u"우편(집)" },
    { "ADD11", u"집주소" },
    { "ADD12", u"ADD12" },
    { "BRANCH", u"BRANCH" },
    { "DUTY", u"DUTY" },
    { "UPMOO", u"담당업무" },
    { "ZIP2", u"우편(회)" },
    { "ADD21", u"회사주소" },
    { "ADD22", u"ADD22" },
    { "FAX2", u"팩스" },
    { "PRN_ADR", u"우편발송" },
    { "JONCHING", u"존칭" },
    { "MEMO", u"MEMO" },
    { "EMAIL", u"EMAIL" },
    { "HPAGE", u"HPAGE" },
    { "PICTURE", u"PICTURE" },
    { "EDATE", u"수정일" },
    { "WDATE", u"등록일" },
    { "EXT1", u"사용자지정 1" },
    { "EXT2", u"사용자지정 2" },
    { "SEX", u"성" },
    { "SEEKSTR", u"검색어" },
    { "JUMINMASK", u"주민No" },
    { "BIRTHDAY", u"BIRTHDAY" },
    { "IPIN", u"I/My-PIN" },
    { "BIRTHCHK", u"BIRTHCHK" },
    { "MARRYDAY", u"MARRYDAY" },
    { "MARRDCHK", u"+-" },
    { "EXTSTR1", u"..." },
    { "EXTSTR2", u"..." },
    { "EXTSTR3", u"..." },
    { "EXTSTR4", u"..." },
    { "EXTSTR5", u"..." },
    { "DDNAME", u"담당자" },
    { "SOSOCK", u"소속팀" },
};

// Saving and restoring must name the same section, or a stored placement is not found again.
constexpr char kPlacementSection[] = "NORMAL_DATA";

} // namespace

QStringList GridColumnFields()
{
    QStringList fields;
    for (const GridColumn &g : kGridColumns) {
        fields << QLatin1String(g.field);
    }
    return fields;
}

// Binds the grid to the list's own row set and keeps the two current rows in step. The block
// selection is not Qt's: the view selects a single row, while the delegate asks the list which
// rows are in the block. Needs m_list and the form's layout to exist.
void TfrmListdata::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("rdgData"));
    m_grid->setModel(&m_list->rows());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->installEventFilter(this);
    SetupGrid(m_grid, m_env.look, true);

    TListColorRules rules;
    rules.look = m_env.look;
    rules.hiddenShow = m_env.hiddenShow;
    const TUserInfo &u = m_env.userInfo;
    auto pair = [](int f, int b) { return TListCellColors { TColor(f), TColor(b) }; };
    rules.pairs.insert(QStringLiteral("NAME"), pair(u.NAME_FCOLOR, u.NAME_BCOLOR));
    rules.pairs.insert(QStringLiteral("CONCERN1"), pair(u.CONCERN_FCOLOR, u.CONCERN_BCOLOR));
    rules.pairs.insert(QStringLiteral("OFFICE"), pair(u.OFFICE_FCOLOR, u.OFFICE_BCOLOR));
    rules.pairs.insert(QStringLiteral("HPHONE"), pair(u.HPHONE_FCOLOR, u.HPHONE_BCOLOR));
    rules.pairs.insert(QStringLiteral("TEL1"), pair(u.TELH_FCOLOR, u.TELH_BCOLOR));
    rules.pairs.insert(QStringLiteral("TEL2"), pair(u.TELO_FCOLOR, u.TELO_BCOLOR));
    const QColor face = QApplication::palette().color(QPalette::Button);
    rules.buttonFace = RgbColor(face.red(), face.green(), face.blue());
    m_delegate = new TListGridDelegate(rules, m_grid);
    TListRowSet *rows = &m_list->rows();
    // Asked by customer key and not by row number, so a selected customer stays selected when his
    // row moves.
    m_delegate->isBlockSelected
        = [this, rows](int row) { return m_list->selection().contains(rows->key(row)); };
    m_delegate->sexOf = [rows](int row) { return rows->text(row, QStringLiteral("SEX")); };
    m_delegate->currentRow = [rows] { return rows->currentRow(); };
    m_grid->setItemDelegate(m_delegate);

    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmListdata::onTitleClicked);
    // Reached by the user's dragging only; setupColumns blocks the header's signals while it moves
    // sections itself.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        m_columnsMoved = true;
        saveGridPlacement();
    });
    connect(m_grid, &QTableView::pressed, this, &TfrmListdata::onCellPressed);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { EditCurrent(); });
    // One half of the two-way link between grid and row set. Each side passes a change on only if
    // the other differs: a click on row 7 sets the row set to 7, whose signal finds the grid
    // already there and stops.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            if (current.isValid() && current.row() != m_list->rows().currentRow()) {
                m_list->rows().setCurrentRow(current.row());
            }
        });
    connect(rows, &db::RowSet::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row) {
            // Keeps the column the user was in. With no current cell the column is -1, and qMax
            // turns it into 0 so that the index is valid.
            m_grid->setCurrentIndex(m_list->rows().index(row, qMax(0, m_grid->currentIndex().column())));
        }
        onCurrentRowChanged();
    });
    // A new listing resets the model, and with it the titles and the columns shown have to be set
    // up again.
    connect(rows, &QAbstractItemModel::modelReset, this, &TfrmListdata::setupColumns);
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] {
        // Without a separate record count, the number of rows fetched so far is shown and grows as
        // more arrive.
        if (!m_list->settings().askRecordCount) {
            showCount(QString::fromUtf16(kFetchCountTitle), m_list->rows().rowCount());
        }
    });
    layout()->addWidget(m_grid);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tsIndex"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setUsesScrollButtons(true);
    for (const QString &caption : IndexTabCaptions()) {
        m_tabs->addTab(caption);
    }
    // Connected after the tabs are added, because the first addTab already makes a tab current and
    // would start a listing while the form is still being built.
    connect(m_tabs, &QTabBar::currentChanged, this, &TfrmListdata::onIndexTabChanged);
    layout()->addWidget(m_tabs);
}

// Prepares the header for a fresh listing in layers, where the later ones win: the built-in order
// and titles, the user's field titles, the first widths, the stored placement and finally the
// layout file. A reset without columns leaves the header alone.
void TfrmListdata::setupColumns()
{
    TListRowSet &rows = m_list->rows();
    if (rows.columnCount() == 0) {
        return;
    }
    QHeaderView *header = m_grid->horizontalHeader();
    // Holds until the method returns. Without it the first moveSection would run the sectionMoved
    // handler, which saves the placement, and the half-built order would overwrite the stored one
    // before restoreGridPlacement has read it.
    const QSignalBlocker block(header);
    for (int c = 0; c < rows.columnCount(); ++c) {
        m_grid->setColumnHidden(c, true);
    }
    int visual = 0;
    for (const GridColumn &g : kGridColumns) {
        const QString field = QLatin1String(g.field);
        const int c = rows.columnIndex(field);
        if (c < 0) {
            continue;
        }
        rows.setColumnTitle(field, QString::fromUtf16(g.title));
        m_grid->setColumnHidden(c, false);
        // The position advances only for fields that exist: with SELEC present and NAME missing,
        // OFFICE takes position 1.
        header->moveSection(header->visualIndex(c), visual++);
    }
    ApplyFieldTitles(rows, m_env.userInfo.FieldTitles, u"SELEC");
    // Set after the user's titles, so the column's heading shows the marking state whatever those
    // titles are.
    rows.setColumnTitle(
        QStringLiteral("SELEC"), QString::fromUtf16(m_markTitleOn ? kMarkTitleOn : kMarkTitleOff));
    // Done once, and only when there are rows to measure; an empty first listing leaves it for a
    // later one.
    if (!m_widthsSet && rows.rowCount() > 0) {
        // Widths from the first screen's texts until the user stores a placement.
        m_widthsSet = true;
        // Limits how many rows are measured, so a long listing does not slow the opening.
        header->setResizeContentsPrecision(40);
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (!m_grid->isColumnHidden(c)) {
                const bool memo = rows.columnName(c) == QLatin1String("MEMO");
                if (!memo) {
                    m_grid->resizeColumnToContents(c);
                }
                // Text width plus 8, held between 40 and 220: a measured 30 becomes 40, 100
                // becomes 108 and 300 becomes 220. The memo can be very long, so it is not
                // measured and gets a fixed 150.
                m_grid->setColumnWidth(c, memo ? 150 : qBound(40, m_grid->columnWidth(c) + 8, 220));
            }
        }
    }
    // Comes after the general pass, which would have made the mark column at least 40 wide.
    m_grid->setColumnWidth(rows.columnIndex(QStringLiteral("SELEC")), 26);
    restoreGridPlacement();
    LoadGridLayout(m_grid, columnFilePath());
    // The titles were rewritten above, so the sort mark has to be put on again.
    ShowSortMark();
    if (m_fixed) {
        m_fixed->refresh();
    }
}

void TfrmListdata::ShowSortMark()
{
    MarkSortColumn(m_grid, m_list->sort().column, m_list->sort().descending);
}

QString TfrmListdata::secondColumnField() const
{
    // The column the user sees second (the first after the mark column).
    QHeaderView *header = m_grid->horizontalHeader();
    int seen = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (m_grid->isColumnHidden(logical)) {
            continue;
        }
        // With mark, OFFICE and NAME visible in this order the answer is OFFICE. Hidden columns do
        // not count, and with fewer than two visible ones NAME is used.
        if (++seen == 2) {
            return GridFieldName(m_grid, logical);
        }
    }
    return QStringLiteral("NAME");
}

// Lists the customers of the chosen index tab, going by the column the user sees second. While
// m_blockTabSignal is set the tab can change without a new listing. Every tab except the search
// tab first empties the quick-search bar, so its inputs do not appear to belong to the new
// listing.
void TfrmListdata::onIndexTabChanged(int tab)
{
    if (m_blockTabSignal) {
        return;
    }
    if (tab != kTabSearch) {
        ClearQuickSearch();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_list->SelectIndexTab(tab, secondColumnField());
    // The wait cursor goes before the message box, which would otherwise open under it.
    QApplication::restoreOverrideCursor();
    if (!ok && inform) {
        inform(m_list->lastError());
    }
}

// A title click means one of three things: the mark column marks or unmarks all rows, other
// columns sort, and a click while m_columnsMoved is set stores the placement instead of sorting.
// The mask column and sections without a field name do nothing.
void TfrmListdata::onTitleClicked(int section)
{
    const QString field = GridFieldName(m_grid, section);
    if (field.isEmpty() || field == TListRowSet::maskColumnName()) {
        return;
    }
    if (field == QLatin1String("SELEC")) {
        m_markTitleOn = !m_markTitleOn;
        m_list->MarkAll(m_markTitleOn);
        m_columnsMoved = false;
        return;
    }
    if (!m_columnsMoved && field.size() > 2) {
        // The sort order is stored only after the sort succeeded, and it is taken from the list,
        // which knows the resulting direction.
        if (m_list->SortByColumn(field)) {
            TIniFile ini(UserInfoIniPath(m_env.settings));
            SaveSortOrder(ini, GridKey(QStringLiteral("TfrmListdata"), QStringLiteral("rdgData")),
                m_list->sort().column, m_list->sort().descending);
            ini.updateFile();
        }
    } else if (m_columnsMoved) {
        saveGridPlacement();
    }
    m_columnsMoved = false;
}

void TfrmListdata::onCellPressed(const QModelIndex &index)
{
    // Qt reports a press for every mouse button, so the left one is checked here; a right click
    // for the menu must not change the block selection.
    if (!index.isValid() || m_list->rows().isEmpty() || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        return;
    }
    if (GridFieldName(m_grid, index.column()) == QLatin1String("SELEC")) {
        // ToggleMark takes no row, so the pressed row has to be the current one first. The early
        // return leaves the block selection as it was.
        m_list->rows().setCurrentRow(index.row());
        toggleMarkCommand();
        return;
    }
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    TListRowSet *rows = &m_list->rows();
    // The selection works with keys and asks for them by row number; a number outside the list
    // gives an empty key instead of reading past the end.
    m_list->selection().click(index.row(), mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
        [rows](int row) { return row >= 0 && row < rows->rowCount() ? rows->key(row) : QString(); });
    // The block colours come from the delegate, and the view has no notice of the change, so it
    // must be told to repaint.
    m_grid->viewport()->update();
}

void TfrmListdata::toggleMarkCommand()
{
    const TDbWriteResult r = m_list->ToggleMark();
    if (!r.ok() && inform) {
        inform(r.message);
    }
    m_grid->viewport()->update();
}

// Reports success as well as failure, unlike the toggle of one row, because marking everything may
// take a while.
void TfrmListdata::markAllCommand(bool mark)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDbWriteResult r = m_list->MarkAll(mark);
    QApplication::restoreOverrideCursor();
    if (inform) {
        inform(r.ok() ? QStringLiteral("작업을 완료 했습니다. ") : r.message);
    }
}

// Runs after buildCommands: the entries trigger the shared actions and copy their visibility and
// shortcut texts here, once.
void TfrmListdata::buildMenu()
{
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addAction(
        QStringLiteral("현재 자료 선택/해제 (Space Key)"), this, &TfrmListdata::toggleMarkCommand);
    pmMain->addAction(QStringLiteral("전체 자료 선택"), this, [this] { markAllCommand(true); });
    pmMain->addAction(QStringLiteral("전체 자료 선택해제"), this, [this] { markAllCommand(false); });
    pmMain->addSeparator();
    // The commands under the captions of the pop-up menu.
    // The keys are the shared actions' own; the menu only names them.
    auto item = [this](QAction *shared, const QString &caption, const QString &key = {}) {
        // The edit action has no shortcut of its own, so its key name is passed in. The tab
        // character makes QMenu show the text in the shortcut column without registering the key a
        // second time, which would make it ambiguous.
        const QString shown = key.isEmpty() ? shared->shortcut().toString(QKeySequence::NativeText) : key;
        QAction *a = pmMain->addAction(
            shown.isEmpty() ? caption : caption + QLatin1Char('\t') + shown, shared, &QAction::trigger);
        a->setVisible(shared->isVisible());
        connect(pmMain, &QMenu::aboutToShow, a, [a, shared] { a->setEnabled(shared->isEnabled()); });
        return a;
    };
    item(acAppend, QStringLiteral("등록"));
    item(acCopy, QStringLiteral("복사(신규) "));
    item(acEdit, QStringLiteral("수정"), QStringLiteral("Enter"));
    item(acDelete, QStringLiteral("삭제"));
    pmMain->addSeparator();
    item(acSeek, QStringLiteral("검색"));
    // The bar is emptied first; the other way round the search would still run with the old
    // inputs.
    pmMain->addAction(QStringLiteral("모두보기"), this, [this] {
        ClearQuickSearch();
        RunQuickSearch();
    });
    item(acPrint, QStringLiteral("인쇄"));
    pmMain->addSeparator();
    item(acSms, QStringLiteral("휴대폰 문자 보내기"));
    item(acFax, QStringLiteral("팩스 보내기"));
    item(acExport, QStringLiteral("Ms Excel 파일로 자료 저장"));
    item(acDial, QStringLiteral("전화 걸기"));
    pmMain->addSeparator();
    pmMain->addAction(QStringLiteral("필드 정보 설정( 숨김/보이기)"), this, &TfrmListdata::ShowFieldInfo);
    pmMain->addAction(QStringLiteral("리스트 왼쪽 고정 컬럼 설정"), this, &TfrmListdata::ChooseFixedColumnsCommand);
    pmMain->addAction(QStringLiteral("위치저장"), this, &TfrmListdata::saveGridPlacement);
    connect(pmMain, &QMenu::aboutToShow, this, &TfrmListdata::updateCommands, Qt::DirectConnection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives this position in viewport coordinates, so the viewport does the mapping;
    // mapping through the grid would shift the menu by the header's height.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { pmMain->popup(m_grid->viewport()->mapToGlobal(at)); });
}

int TfrmListdata::fixedColumns() const
{
    return m_fixed ? m_fixed->count() : 0;
}

// The helper for frozen columns is made at first use, so m_fixed stays null until then and every
// other user of it has to check.
void TfrmListdata::setFixedColumns(int count)
{
    if (!m_fixed) {
        m_fixed = new TFrozenColumns(m_grid);
    }
    m_fixed->setCount(count);
}

void TfrmListdata::ChooseFixedColumnsCommand()
{
    setFixedColumns(ChooseFixedColumns(this, fixedColumns()));
}

void TfrmListdata::ShowFieldInfo()
{
    // The leading colons pick the free function; without them the name would resolve to this
    // method. On true the layout file is loaded again, and the frozen columns are refreshed after
    // it to match.
    if (::ShowFieldInfo(m_grid, columnFilePath(), this)) {
        LoadGridLayout(m_grid, columnFilePath());
        if (m_fixed) {
            m_fixed->refresh();
        }
    }
}

// The placement store: the visual order and widths of the grid's columns by
// field name, in system/griddata.ini.
void TfrmListdata::saveGridPlacement()
{
    SaveGridPlacement(m_grid, m_env.settings.systemFile(QStringLiteral("griddata.ini")),
        QLatin1String(kPlacementSection), QStringLiteral("rdgData_columns"));
}

void TfrmListdata::restoreGridPlacement()
{
    // Uses the same file, section and key as saveGridPlacement; the three must be changed
    // together.
    RestoreGridPlacement(m_grid, m_env.settings.systemFile(QStringLiteral("griddata.ini")),
        QLatin1String(kPlacementSection), QStringLiteral("rdgData_columns"));
}
