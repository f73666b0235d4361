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
    TListCellColors colors(
        const QString &field, int recordNumber, const QString &sex, bool blockSelected, bool current) const;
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

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TListColorRules m_rules;
};

// The income/expense grid of the detail area: INOUT white on green for
// "수입", else on orange; INMONEY blue and OUTMONEY red when not 0, white
// (unreadable) when 0; amounts with thousands separators.
TListCellColors CashCellColors(const QString &field, const QString &value, bool current);
// The calls grid: chosen rows light blue; SUBAL by direction, GUBUN "녹취" red,
// other columns striped.
TListCellColors CallCellColors(
    const QString &field, const QString &value, int recordNumber, bool chosen, bool current, TColor stripe);

class TDetailGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Kind { Cash, Calls };
    TDetailGridDelegate(Kind kind, TColor stripe, QObject *parent = nullptr);
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    Kind m_kind;
    TColor m_stripe;
};
