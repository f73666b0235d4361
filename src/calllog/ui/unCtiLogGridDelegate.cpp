/*
 * Paints call log cells in colours that CtiCellColors() picks from the column name and five fields
 * of the row, and leaves the others to TGridCellDelegate.
 */
#include "unCtiLogGridDelegate.h"

#include "dbCursorTableModel.h"
#include "unCtiLogLook.h"

#include <QPainter>

void TCtiLogGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const db::CursorTableModel *>(index.model());
    // A selected cell goes to the base class, so the selection stays visible over the row colours.
    const bool chosen = option.state & QStyle::State_Selected;
    if (!model || chosen) {
        TGridCellDelegate::paint(painter, option, index);
        return;
    }
    // Reads a field of the same row by name, since a cell's colour can depend on other columns.
    auto cell = [&](const char *name) {
        return model->data(model->index(index.row(), model->columnIndex(QLatin1String(name)))).toString();
    };
    const TCtiRowLook row { cell("SUBAL"), cell("GUBUN"), cell("RECFILE"), cell("ASPDATETIME"), cell("ASDATETIME") };
    const auto colors = CtiCellColors(model->columnName(index.column()), row);
    if (!colors) {
        TGridCellDelegate::paint(painter, option, index);
        return;
    }
    // The view shares one painter among its cells, so pen and font are put back afterwards.
    painter->save();
    painter->fillRect(option.rect, ToQColor(colors->back));
    painter->setPen(ToQColor(colors->text));
    painter->setFont(option.font);
    const QVariant align = index.data(Qt::TextAlignmentRole);
    painter->drawText(option.rect.adjusted(3, 0, -3, 0),
        align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter), index.data().toString());
    painter->restore();
}
