/*
 * Chooses a text and background colour pair for a grid cell and then draws the cell by hand from
 * that pair. The colour choices depend only on field name, value and row state, so they can be
 * called without a painter; the two paint methods collect those arguments and do the drawing.
 * TListGridDelegate reads the field name from the header and asks its callbacks about the row,
 * while TDetailGridDelegate asks the cursor model for the column name and takes the current state
 * from the style option. The colour rules count records from 1, so both paint methods add 1 to the
 * model row.
 */
#include "unListGridDelegate.h"

#include "dbCursorTableModel.h"
#include "unGridLook.h"
#include "unSubfunction.h"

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
        // Block selection hides the pair, birthday and stripe colours, but the mark column keeps
        // its button face so it still looks like a control.
        c.back = mark ? buttonFace : kMultiSelectColor;
    } else if (mark) {
        c.back = buttonFace;
    } else if (pairs.contains(field)) {
        const TListCellColors pair = pairs.value(field);
        // Only the background is striped; the pair's text colour is the same on every row.
        c = { pair.text, StripedCellColor(recordNumber, pair.back) };
    } else if (field == QLatin1String("BIRTHDAY")) {
        const QString s = sex.trimmed();
        // "여" and "-" give orange; any other value, an empty one included, gives blue.
        c.back = s == u"여" || s == u"-" ? kLightOrange : kPaleBlue;
    } else {
        c.back = RowStripeColor(recordNumber, look.rowlineBColor);
    }
    if (current) {
        c = { look.selectFColor, look.selectBColor };
    }
    // This test has to stay last. Equal text and background colours hide the number, and an
    // earlier place would let the current-cell colours make it readable again.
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

void TListGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString field
        = index.model()->headerData(index.column(), Qt::Horizontal, kFieldNameRole).toString();
    const int row = index.row();
    // Calling an empty std::function throws, so each callback is tested first; without them a row
    // counts as not selected, not current and of no known sex.
    const bool chosen = isBlockSelected && isBlockSelected(row);
    const bool current = currentRow && currentRow() == row;
    const TListCellColors c = m_rules.colors(field, row + 1, sexOf ? sexOf(row) : QString(), chosen, current);
    painter->fillRect(option.rect, ToQColor(c.back));
    // The option is const, so a copy receives the text and font that belong to this index.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    painter->setPen(ToQColor(c.text));
    painter->setFont(opt.font);
    // Three pixels stay free on each side: a cell 100 wide leaves 94 for the text, and longer text
    // ends in an ellipsis.
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->setPen(QColor(220, 220, 220));
    // Only the bottom and right edges are drawn; the neighbouring cells supply the other two, so
    // grid lines are not doubled.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

namespace
{

constexpr TColor kLightBlue = RgbColor(195, 234, 255);

void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QString &text, TListCellColors c,
    Qt::Alignment align)
{
    painter->fillRect(option.rect, ToQColor(c.back));
    painter->save();
    painter->setPen(ToQColor(c.text));
    const QRect r = option.rect.adjusted(3, 0, -3, 0);
    painter->drawText(
        r, Qt::AlignVCenter | align, option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
    painter->setPen(QColor(220, 220, 220));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

bool isZero(const QString &value)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    return !ok || v == 0;
}

} // namespace

TListCellColors CashCellColors(const QString &field, const QString &value, bool current)
{
    if (current) {
        // A zero amount is hidden by drawing it in its background colour, so on the current row it
        // has to turn light blue along with the background.
        const bool hiddenZero = (field == u"INMONEY" || field == u"OUTMONEY") && isZero(value);
        return { hiddenZero ? kLightBlue : kColorBlack, kLightBlue };
    }
    if (field == u"INOUT") {
        return { kColorWhite, value.trimmed() == u"수입" ? RgbColor(81, 162, 103) : RgbColor(255, 128, 0) };
    }
    if (field == u"INMONEY") {
        return { isZero(value) ? kColorWhite : RgbColor(0, 0, 255), kColorWhite };
    }
    if (field == u"OUTMONEY") {
        return { isZero(value) ? kColorWhite : RgbColor(255, 0, 0), kColorWhite };
    }
    return { kColorBlack, kColorWhite };
}

TListCellColors CallCellColors(
    const QString &field, const QString &value, int recordNumber, bool chosen, bool current, TColor stripe)
{
    if (current || chosen) {
        return { kColorBlack, kLightBlue };
    }
    const QString v = value.trimmed();
    // Every SUBAL value returns inside this branch, so the column is never striped; an unknown
    // direction is plain white.
    if (field == u"SUBAL") {
        if (v == u"수신") {
            return { kColorBlack, RgbColor(255, 255, 128) };
        }
        if (v == u"저장") {
            return { kColorBlack, RgbColor(192, 192, 192) };
        }
        if (v == u"걸기") {
            return { kColorBlack, RgbColor(0, 217, 0) };
        }
        return { kColorBlack, kColorWhite };
    }
    if (field == u"GUBUN" && v == u"녹취") {
        return { RgbColor(255, 0, 0), kColorWhite };
    }
    return { kColorBlack, RowStripeColor(recordNumber, stripe) };
}

TDetailGridDelegate::TDetailGridDelegate(Kind kind, TColor stripe, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
    , m_stripe(stripe)
{
}

// Only floating-point values in the cash grid are formatted as money, without decimals; integers,
// strings and the calls grid keep the standard text.
QString TDetailGridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (m_kind == Kind::Cash && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
        return FormatMoney("%.0f", value.toDouble());
    }
    return QStyledItemDelegate::displayText(value, locale);
}

void TDetailGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // With another kind of model the field name stays empty and the colour functions fall through
    // to their defaults.
    const auto *model = qobject_cast<const db::CursorTableModel *>(index.model());
    const QString field = model ? model->columnName(index.column()) : QString();
    const QVariant value = index.data(Qt::DisplayRole);
    const bool current = option.state & QStyle::State_Selected;
    const TListCellColors c = m_kind == Kind::Cash
        ? CashCellColors(field, value.toString(), current)
        : CallCellColors(field, value.toString(), index.row() + 1, false, current, m_stripe);
    // Alignment follows the stored type, so a number held as text is aligned left.
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong;
    paintCell(painter, option, displayText(value, option.locale), c, number ? Qt::AlignRight : Qt::AlignLeft);
}
