#include "unListGridDelegate.h"

#include "unGridLook.h"

#include <QPainter>

namespace
{

constexpr TColor kLightOrange = RgbColor(253, 221, 143);
constexpr TColor kPaleBlue = RgbColor(200, 242, 254);

} // namespace

TListCellColors TListColorRules::colors(
    const QString &field, int recordNumber, const QString &sex, bool blockSelected, bool current) const
{
    TListCellColors c { kColorBlack, kColorWhite };
    const bool mark = field == QLatin1String("SELEC");
    if (blockSelected) {
        c.back = mark ? buttonFace : kMultiSelectColor;
    } else if (mark) {
        c.back = buttonFace;
    } else if (pairs.contains(field)) {
        const TListCellColors pair = pairs.value(field);
        c = { pair.text, StripedCellColor(recordNumber, pair.back) };
    } else if (field == QLatin1String("BIRTHDAY")) {
        const QString s = sex.trimmed();
        c.back = s == u"여" || s == u"-" ? kLightOrange : kPaleBlue;
    } else {
        c.back = RowStripeColor(recordNumber, look.rowlineBColor);
    }
    if (current) {
        c = { look.selectFColor, look.selectBColor };
    }
    if (field == QLatin1String("JUMINNO") && !hiddenShow) {
        c = { kMultiSelectColor, kMultiSelectColor };
    }
    return c;
}

TListGridDelegate::TListGridDelegate(TListColorRules rules, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rules(std::move(rules))
{
}

void TListGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString field = index.model()->headerData(index.column(), Qt::Horizontal, kFieldNameRole).toString();
    const int row = index.row();
    const bool chosen = isBlockSelected && isBlockSelected(row);
    const bool current = currentRow && currentRow() == row;
    const TListCellColors c = m_rules.colors(field, row + 1, sexOf ? sexOf(row) : QString(), chosen, current);
    painter->fillRect(option.rect, ToQColor(c.back));
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    painter->setPen(ToQColor(c.text));
    painter->setFont(opt.font);
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->setPen(QColor(220, 220, 220));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}
