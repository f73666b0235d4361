#pragma once
// The two ways of choosing customers in the list: the stored mark "☞" in
// ADDR.SELEC, and the grid's block selection (rows chosen with Ctrl and
// Shift), which lives only while the listing is shown. The block selection
// keeps row keys (OID), so a re-read of the rows keeps it valid.

#include "unDbFunctions.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr char16_t kMarkText[] = u"☞";
inline constexpr char16_t kMarkTitleOff[] = u"□";
inline constexpr char16_t kMarkTitleOn[] = u"■";

class TBlockSelection
{
public:
    using KeyAt = std::function<QString(int row)>;

    // A click on a row (not in the mark column). Without Shift the row
    // becomes the anchor: a plain click clears the selection, Ctrl toggles
    // the row. With Shift every row from the anchor to the clicked one,
    // both ends included, is selected and the clicked row becomes the anchor;
    // Shift on the anchor itself selects nothing new.
    void click(int row, bool shift, bool ctrl, const KeyAt &keyAt);
    void clear();
    // Keeps the anchor's key, forgets its position (a new listing).
    void resetAnchor() { m_anchor = -1; }

    bool contains(const QString &key) const { return m_keys.contains(key); }
    bool isEmpty() const { return m_order.isEmpty(); }
    int size() const { return int(m_order.size()); }
    // The selected keys in the order they were chosen.
    const QStringList &keys() const { return m_order; }
    int anchor() const { return m_anchor; }
    void select(const QString &key);
    void deselect(const QString &key);

private:
    QSet<QString> m_keys;
    QStringList m_order;
    int m_anchor = -1;
};

// The new SELEC value of a toggle: empty for a marked row, else "☞".
QString ToggledMark(const QString &current);

// Sets SELEC of the rows with these keys (access filter added), in
// statements of at most 200 keys each; rows counts them all.
TDbWriteResult SetMarkByKeys(TDbContext &ctx, const QStringList &keys, const QString &value);
// Deletes the rows with these keys (access filter added, DELETEOK tested).
TDbWriteResult DeleteByKeys(TDbContext &ctx, const QStringList &keys);
