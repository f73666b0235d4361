#pragma once
// The colours the call log gives a cell by its row: the direction, a recorded
// call and an after-sales visit planned and not yet made stand out.

#include "unGridLayout.h"

#include <QString>

#include <optional>

struct TCtiCellColors {
    TColor text;
    TColor back;
    friend bool operator==(const TCtiCellColors &, const TCtiCellColors &) = default;
};

struct TCtiRowLook {
    QString subal;
    QString gubun;
    QString recfile;
    QString aspdatetime;
    QString asdatetime;
};

// The colours of the field's cell, or nullopt for the row stripe.
std::optional<TCtiCellColors> CtiCellColors(const QString &field, const TCtiRowLook &row);
