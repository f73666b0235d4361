#pragma once
// Paints the cells of the customer grid: block-selected rows, the mark column,
// the coloured columns in their striped colour pairs, the birthday by sex,
// the current cell in the selection colours, and a resident number that the
// user may not read drawn unreadable.

#include "unGridLayout.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

struct TListCellColors {
    TColor text;
    TColor back;
    friend bool operator==(const TListCellColors &, const TListCellColors &) = default;
};

// The colour rules apart from painting (the order of the tests is the rule).
struct TListColorRules {
    TGridLook look;
    // NAME, CONCERN1, OFFICE, HPHONE, TEL1, TEL2: their colour pairs.
    QHash<QString, TListCellColors> pairs;
    TColor buttonFace = RgbColor(240, 240, 240);
    bool hiddenShow = false;

    // recordNumber counts from 1; sex is the row's SEX.
    TListCellColors colors(const QString &field, int recordNumber, const QString &sex, bool blockSelected,
        bool current) const;
};

class TListGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TListGridDelegate(TListColorRules rules, QObject *parent = nullptr);
    void setRules(const TListColorRules &rules) { m_rules = rules; }
    const TListColorRules &rules() const { return m_rules; }
    // Whether a row (by its key) is in the block selection.
    std::function<bool(int row)> isBlockSelected;
    std::function<QString(int row)> sexOf;
    std::function<int()> currentRow;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TListColorRules m_rules;
};
