/*
 * Draws grid cells in the grid's own colours and carries column settings between a grid and its
 * stored form. SetupGrid installs TGridCellDelegate, whose paint asks cellColors for the colours
 * of a cell and then draws the grid lines itself. The column functions go by field name through
 * GridFieldName, so placement, visibility, stretching and sort marks do not depend on column
 * numbers.
 */
#include "unGridLook.h"

#include "unIniFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>

TGridCellDelegate::TGridCellDelegate(const TGridLook &look, QObject *parent)
    : QStyledItemDelegate(parent), m_look(look), m_rowLines(look.rowLines), m_colLines(look.colLines)
{
}

void TGridCellDelegate::setMode(Mode mode, TColor text, TColor back)
{
    m_mode = mode;
    m_text = text;
    m_back = back;
}

void TGridCellDelegate::setLines(bool rowLines, bool colLines)
{
    m_rowLines = rowLines;
    m_colLines = colLines;
}

void TGridCellDelegate::setCurrentCellColors(TColor text, TColor back)
{
    m_current = Colors{text, back};
}

// Later rules override earlier ones: the stripe, then the mode or the chosen row, then the current
// cell. Row 0 counts as record 1 for the stripe. Striped mode ignores a chosen row, and its
// current cell keeps the stripe unless setCurrentCellColors was called. In Colored mode m_text and
// m_back reach the current cell only; the rest of a chosen row gets m_multiSelect.
TGridCellDelegate::Colors TGridCellDelegate::cellColors(int row, bool rowChosen, bool current) const
{
    const int recordNumber = row + 1;
    Colors c{kColorBlack, RowStripeColor(recordNumber, m_look.rowlineBColor)};
    if (m_mode == Mode::Striped) {
        c = {m_text, StripedCellColor(recordNumber, m_back)};
    } else if (rowChosen) {
        c = {kColorBlack, m_multiSelect};
    }
    if (current) {
        if (m_current) {
            c = *m_current;
        } else if (m_mode == Mode::Colored) {
            c = {m_text, m_back};
        } else if (m_mode == Mode::Normal) {
            c = {m_look.selectFColor, m_look.selectBColor};
        }
    }
    return c;
}

void TGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool current = view && view->currentIndex() == index;
    // The current cell is usually selected as well; taking it out here leaves it to the
    // current-cell rules.
    const bool chosen = (option.state & QStyle::State_Selected) && !current;
    const Colors colors = cellColors(index.row(), chosen, current);

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Without this the style would paint its own highlight and focus frame over the colours. The
    // brush is set after initStyleOption, which can fill it from the model.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = ToQColor(colors.back);
    opt.palette.setColor(QPalette::Text, ToQColor(colors.text));
    opt.palette.setColor(QPalette::HighlightedText, ToQColor(colors.text));
    const QString field = index.model()->headerData(index.column(), Qt::Horizontal, kFieldNameRole).toString();
    if (field == QLatin1String("SELEC")) {
        opt.font.setFamily(QStringLiteral("굴림"));
    }
    painter->fillRect(opt.rect, opt.backgroundBrush);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // Drawn after the item so that its background does not cover the lines; save and restore keep
    // the pen from reaching the next cell.
    painter->save();
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    if (m_rowLines) {
        painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    }
    if (m_colLines) {
        painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    }
    painter->restore();
}

TGridCellDelegate *SetupGrid(QTableView *grid, const TGridLook &look, bool applyLines)
{
    // A grid set up before keeps its delegate object, so pointers returned earlier stay valid. A
    // new one is parented to the grid, because setItemDelegate does not take ownership.
    auto *delegate = qobject_cast<TGridCellDelegate *>(grid->itemDelegate());
    if (!delegate) {
        delegate = new TGridCellDelegate(look, grid);
        grid->setItemDelegate(delegate);
    } else {
        delegate->setLook(look);
    }
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setMinimumSectionSize(16);
    // The delegate draws the lines, each kind on its own.
    grid->setShowGrid(false);
    if (applyLines) {
        ApplyGridLines(grid, look);
    }
    ApplyGridFont(grid, look);
    return delegate;
}

void ApplyGridLines(QTableView *grid, const TGridLook &look)
{
    // Does nothing for a grid without this delegate. Changing the flags does not repaint by
    // itself, hence the update.
    if (auto *delegate = qobject_cast<TGridCellDelegate *>(grid->itemDelegate())) {
        delegate->setLines(look.rowLines, look.colLines);
        grid->viewport()->update();
    }
}

void ApplyGridFont(QTableView *grid, const TGridLook &look)
{
    QFont f = grid->font();
    // An empty name or a size of 0 keeps what the grid has; bold is always taken from the look.
    if (!look.fontName.isEmpty()) {
        f.setFamily(look.fontName);
    }
    if (look.fontSize > 0) {
        f.setPointSize(look.fontSize);
    }
    f.setBold(look.fontBold);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
}

QString GridFieldName(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model) {
        return {};
    }
    const QVariant field = model->headerData(column, Qt::Horizontal, kFieldNameRole);
    if (field.isValid()) {
        return field.toString();
    }
    // Without a field name the title stands in, minus its sort mark, so the name stays the same
    // while the column is sorted.
    return StripSortMark(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

int GridColumnOf(const QTableView *grid, const QString &fieldName, Qt::CaseSensitivity cs)
{
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        if (GridFieldName(grid, c).compare(fieldName, cs) == 0) {
            return c;
        }
    }
    return -1;
}

// Follows the visual order, not the model's: NAME 120 wide shown before QTY 60 wide gives
// "NAME:120,QTY:60". Columns without a name are left out.
QString GridPlacement(const QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    QStringList order;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const QString field = GridFieldName(grid, c);
        if (!field.isEmpty()) {
            order << field + QLatin1Char(':') + QString::number(grid->columnWidth(c));
        }
    }
    return order.join(QLatin1Char(','));
}

void ApplyGridPlacement(QTableView *grid, const QString &placement)
{
    QHeaderView *header = grid->horizontalHeader();
    int visual = 0;
    // Reading "QTY:60,NAME:120" moves QTY to place 0 and NAME to place 1; columns not listed end
    // up behind them. An unknown name is skipped without using up a place. visualIndex is asked
    // anew each time because a move can shift other columns.
    for (const QString &entry : placement.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int c = GridColumnOf(grid, entry.section(QLatin1Char(':'), 0, 0));
        if (c < 0) {
            continue;
        }
        header->moveSection(header->visualIndex(c), visual++);
        // A hidden column is stored with no width; a damaged value never
        // makes a column vanish or swallow the grid.
        const int width = entry.section(QLatin1Char(':'), 1, 1).toInt();
        if (width > 0 && width < 2000) {
            grid->setColumnWidth(c, width);
        }
    }
}

bool SaveGridPlacement(const QTableView *grid, const QString &file, const QString &section, const QString &key)
{
    TIniFile ini(file);
    ini.writeString(section, key, GridPlacement(grid));
    return ini.updateFile();
}

void RestoreGridPlacement(QTableView *grid, const QString &file, const QString &section, const QString &key)
{
    const TIniFile ini(file);
    ApplyGridPlacement(grid, ini.readString(section, key));
}

bool LoadGridLayout(QTableView *grid, const QString &path)
{
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    QList<TGridColumnState> columns;
    for (int c = 0; c < count; ++c) {
        columns.append({GridFieldName(grid, c), !grid->isColumnHidden(c)});
    }
    // The overload for lists works on the visible flags in place; the loop below relies on columns
    // keeping the model's order.
    if (!LoadGridLayout(columns, path)) {
        return false;
    }
    for (int c = 0; c < count; ++c) {
        grid->setColumnHidden(c, !columns.at(c).visible);
    }
    return true;
}

void StretchColumn(QTableView *grid, const QString &fieldName)
{
    const int column = GridColumnOf(grid, fieldName.toUpper());
    if (column < 0) {
        return;
    }
    QList<int> widths;
    const int count = grid->model()->columnCount();
    for (int c = 0; c < count; ++c) {
        // A hidden column takes no room, so it counts as 0.
        widths.append(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    }
    if (const auto width = StretchedWidth(widths, column, grid->viewport()->width())) {
        grid->setColumnWidth(column, *width);
    }
}

void MarkSortColumn(QTableView *grid, const QString &column, bool descending)
{
    QAbstractItemModel *model = grid->model();
    if (!model) {
        return;
    }
    const int count = model->columnCount();
    QStringList titles;
    QStringList fields;
    for (int c = 0; c < count; ++c) {
        titles.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        fields.append(GridFieldName(grid, c));
    }
    const QStringList before = titles;
    ::MarkSortColumn(titles, fields, column, descending);
    for (int c = 0; c < count; ++c) {
        // Writes back only changed titles, so the model is not told about columns that kept
        // theirs.
        if (titles.at(c) != before.at(c)) {
            model->setHeaderData(c, Qt::Horizontal, titles.at(c), Qt::DisplayRole);
        }
    }
}

QString SortClause(QTableView *grid, TSortState &state, const QString &clicked)
{
    const QString clause = ::SortClause(state, clicked);
    // state is read after the call, which may change it; an empty clause leaves the marks as they
    // were.
    if (!clause.isEmpty()) {
        MarkSortColumn(grid, state.column, state.descending);
    }
    return clause;
}
