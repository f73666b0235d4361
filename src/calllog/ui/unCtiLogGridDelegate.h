#pragma once
// The call log grid's cells: the shared grid look, with the direction, the
// recorded calls and the open after-sales visits in their own colours.

#include "unGridLook.h"

class TCtiLogGridDelegate : public TGridCellDelegate
{
    Q_OBJECT
public:
    using TGridCellDelegate::TGridCellDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
