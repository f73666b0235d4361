#pragma once
// Fixed (frozen) left columns of a grid: the first visible columns, in the
// grid's visual order, stay at the left edge while the rest scroll sideways.
// A second view over the same model and selection lies on the grid's left
// edge; it follows the grid's rows, column widths, order and hidden columns,
// and hands its clicks to the grid.

#include <QObject>
#include <QPointer>

class QTableView;

class TFrozenColumns : public QObject
{
    Q_OBJECT
public:
    explicit TFrozenColumns(QTableView *grid);
    ~TFrozenColumns() override;

    // 0 removes the fixed part.
    void setCount(int count);
    int count() const { return m_count; }
    // The view that shows the fixed columns (hidden when the count is 0).
    QTableView *frozenView() const { return m_frozen; }
    // The grid's columns changed (shown, hidden, moved) in a way the view
    // cannot see: take them again.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void adoptModel();

    QPointer<QTableView> m_grid;
    QTableView *m_frozen = nullptr;
    int m_count = 0;
};
