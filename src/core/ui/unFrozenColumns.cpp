/*
 * Keeps the first columns of a table in view by laying a second table view over the grid's left
 * edge. Both views share one model and one selection model, so data and selection need no copying,
 * while scroll position, column widths and row heights travel between them by signals. Setting the
 * count leads to a refresh, which adopts the grid's model and look, picks the columns, then sizes
 * and raises the overlay. A model newly set on the grid reaches the overlay at the next refresh.
 */
#include "unFrozenColumns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

TFrozenColumns::TFrozenColumns(QTableView *grid)
    : QObject(grid)
    , m_grid(grid)
{
    m_frozen = new QTableView(grid);
    m_frozen->setObjectName(grid->objectName() + QStringLiteral("_frozen"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    // Its pop-up menu is the grid's, at the same place.
    m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the overlay's viewport coordinates, so it goes through global
    // coordinates to become a point in the grid's viewport.
    connect(m_frozen, &QWidget::customContextMenuRequested, grid, [this](const QPoint &at) {
        if (m_grid) {
            Q_EMIT m_grid->customContextMenuRequested(
                m_grid->viewport()->mapFromGlobal(m_frozen->viewport()->mapToGlobal(at)));
        }
    });
    m_frozen->hide();

    // Rows scroll together, either way.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(),
        &QAbstractSlider::setValue);
    // The two-way link cannot loop: a scroll bar emits valueChanged only when its value really
    // changes, so the echo ends there.
    connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
        &QAbstractSlider::setValue);
    // Clicks on the fixed part are the grid's clicks.
    connect(m_frozen, &QAbstractItemView::pressed, grid, &QAbstractItemView::pressed);
    connect(m_frozen, &QAbstractItemView::clicked, grid, &QAbstractItemView::clicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, grid, &QAbstractItemView::doubleClicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, grid->horizontalHeader(),
        &QHeaderView::sectionClicked);
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        m_frozen->setColumnWidth(logical, size);
        place();
    });
    connect(header, &QHeaderView::sectionMoved, this, &TFrozenColumns::refresh);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int logical, int, int size) { m_frozen->setRowHeight(logical, size); });
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    m_frozen->viewport()->installEventFilter(this);
}

// The overlay is a child widget of the grid, which deletes it.
TFrozenColumns::~TFrozenColumns() = default;

void TFrozenColumns::adoptModel()
{
    if (!m_grid) {
        return;
    }
    if (m_frozen->model() != m_grid->model()) {
        m_frozen->setModel(m_grid->model());
        if (m_grid->model()) {
            // The zero timer puts the refresh off until the event loop runs again, after the views
            // have handled the reset themselves.
            connect(m_grid->model(), &QAbstractItemModel::modelReset, this,
                [this] { QTimer::singleShot(0, this, &TFrozenColumns::refresh); }, Qt::UniqueConnection);
            connect(m_grid->model(), &QAbstractItemModel::headerDataChanged, m_frozen->horizontalHeader(),
                [this] { m_frozen->horizontalHeader()->viewport()->update(); }, Qt::UniqueConnection);
        }
    }
    // This has to follow setModel, which gives the overlay a selection model of its own; a view
    // also refuses a selection model that belongs to a different model.
    if (m_frozen->selectionModel() != m_grid->selectionModel()) {
        m_frozen->setSelectionModel(m_grid->selectionModel());
    }
    m_frozen->setItemDelegate(m_grid->itemDelegate());
    m_frozen->setSelectionBehavior(m_grid->selectionBehavior());
    m_frozen->setSelectionMode(m_grid->selectionMode());
    m_frozen->setShowGrid(m_grid->showGrid());
    m_frozen->setFont(m_grid->font());
    m_frozen->setPalette(m_grid->palette());
    m_frozen->verticalHeader()->setDefaultSectionSize(m_grid->verticalHeader()->defaultSectionSize());
    // Equal header heights make the first row start at the same level in both views.
    m_frozen->horizontalHeader()->setFixedHeight(m_grid->horizontalHeader()->height());
}

void TFrozenColumns::setCount(int count)
{
    // A negative count becomes 0, which fixes no column and hides the overlay.
    m_count = qMax(0, count);
    refresh();
}

void TFrozenColumns::refresh()
{
    if (!m_grid) {
        return;
    }
    adoptModel();
    QHeaderView *header = m_grid->horizontalHeader();
    const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
    // The first `count` visible columns in the grid's visual order.
    QList<int> fixed;
    // Hidden columns are skipped without being counted: with count 2 and the visual order 3, 0
    // (hidden), 1, the list becomes 3, 1.
    for (int visual = 0; visual < header->count() && fixed.size() < m_count; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            fixed << logical;
        }
    }
    QHeaderView *own = m_frozen->horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        m_frozen->setColumnHidden(c, !fixed.contains(c));
        m_frozen->setColumnWidth(c, m_grid->columnWidth(c));
    }
    // Going from left to right, each move leaves the columns already placed where they are. For
    // the list 3, 1, column 3 goes to position 0, then column 1 to position 1.
    for (int i = 0; i < fixed.size(); ++i) {
        own->moveSection(own->visualIndex(fixed.at(i)), i);
    }
    // Visibility is set before place(), which returns early while the overlay is hidden.
    m_frozen->setVisible(!fixed.isEmpty());
    if (!fixed.isEmpty()) {
        m_frozen->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
        place();
        m_frozen->raise();
    }
}

void TFrozenColumns::place()
{
    // isVisibleTo asks only whether the overlay would show along with the grid, so it can be
    // positioned before the window itself is shown.
    if (!m_grid || !m_frozen->isVisibleTo(m_grid)) {
        return;
    }
    int width = 0;
    QHeaderView *own = m_frozen->horizontalHeader();
    for (int c = 0; c < own->count(); ++c) {
        if (!own->isSectionHidden(c)) {
            width += own->sectionSize(c);
        }
    }
    const int frame = m_grid->frameWidth();
    // With a frame of 1, a row header 30 wide and fixed columns of 80 and 120, the overlay starts
    // at x 31 and is 200 wide.
    const int left = frame + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    // The viewport's height leaves out the horizontal scroll bar, so that stays uncovered.
    m_frozen->setGeometry(left, frame, width, m_grid->viewport()->height() + m_grid->horizontalHeader()->height());
}

bool TFrozenColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && (watched == m_grid || watched == m_grid->viewport()) && event->type() == QEvent::Resize) {
        place();
    }
    // The wheel over the fixed part scrolls the grid's rows.
    if (m_grid && watched == m_frozen->viewport() && event->type() == QEvent::Wheel) {
        // The grid scrolls and its valueChanged signal brings the overlay along; returning true
        // keeps the overlay from handling the same wheel step again.
        QCoreApplication::sendEvent(m_grid->viewport(), event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
