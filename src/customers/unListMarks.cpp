/*
 * Keeps the grid's block selection as row keys, and marks or deletes ADDR rows by such keys. A
 * click turns row numbers into keys through keyAt; the set answers lookups while the list keeps
 * the order of choice, so both must change together. The two writes share one batching loop.
 */
#include "unListMarks.h"

namespace
{

constexpr int kKeysPerStatement = 200;

SqlCondition keyCondition(const QStringList &keys)
{
    QStringList marks;
    QVariantList params;
    for (const QString &k : keys) {
        marks << QStringLiteral("?");
        params << k;
    }
    return { QStringLiteral("OID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params };
}

// 450 keys go out as 200, 200 and 50. The first failure ends the loop and is returned with the row
// count of the batches before it.
template <typename Write> TDbWriteResult inBatches(const QStringList &keys, Write write)
{
    TDbWriteResult total;
    for (qsizetype at = 0; at < keys.size(); at += kKeysPerStatement) {
        const TDbWriteResult r = write(keyCondition(keys.mid(at, kKeysPerStatement)));
        if (!r.ok()) {
            TDbWriteResult failed = r;
            failed.rows = total.rows;
            return failed;
        }
        total.rows += r.rows;
    }
    return total;
}

} // namespace

void TBlockSelection::click(int row, bool shift, bool ctrl, const KeyAt &keyAt)
{
    // Shift without an anchor has no range and selects just this row. A plain click empties the
    // selection and sets the anchor, but does not select the row.
    if (!shift || m_anchor < 0) {
        if (ctrl) {
            const QString key = keyAt(row);
            contains(key) ? deselect(key) : select(key);
        } else if (!shift) {
            clear();
        } else {
            select(keyAt(row));
        }
        m_anchor = row;
        return;
    }
    if (row == m_anchor) {
        return;
    }
    const int step = row > m_anchor ? 1 : -1;
    // Anchor 5 and row 2 select 5, 4, 3, 2. An empty key ends the walk early, yet the anchor still
    // moves to the clicked row.
    for (int r = m_anchor;; r += step) {
        const QString key = keyAt(r);
        if (key.isEmpty()) {
            break;
        }
        select(key);
        if (r == row) {
            break;
        }
    }
    m_anchor = row;
}

void TBlockSelection::clear()
{
    m_keys.clear();
    m_order.clear();
}

void TBlockSelection::select(const QString &key)
{
    if (!key.isEmpty() && !m_keys.contains(key)) {
        m_keys.insert(key);
        m_order << key;
    }
}

void TBlockSelection::deselect(const QString &key)
{
    if (m_keys.remove(key)) {
        m_order.removeAll(key);
    }
}

QString ToggledMark(const QString &current)
{
    return current.trimmed() == QString::fromUtf16(kMarkText) ? QString() : QString::fromUtf16(kMarkText);
}

TDbWriteResult SetMarkByKeys(TDbContext &ctx, const QStringList &keys, const QString &value)
{
    return inBatches(keys, [&](const SqlCondition &c) {
        return UpdateRows(ctx, QStringLiteral("ADDR"), { QStringLiteral("SET SELEC = ?"), { value } }, c);
    });
}

TDbWriteResult DeleteByKeys(TDbContext &ctx, const QStringList &keys)
{
    return inBatches(keys, [&](const SqlCondition &c) { return DeleteRows(ctx, QStringLiteral("ADDR"), c); });
}
