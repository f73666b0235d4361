/*
 * Makes a query result editable one row at a time. edit(), insert() and append() open a buffer
 * over the current row, setField() changes it, and post() writes the changed columns in a write
 * transaction of its own before the row takes the new values; cancel() drops the buffer. While an
 * edit is open, field() and data() answer from the buffer for that row. Moving to another row or
 * running requery() posts first, and a failed post stops the move. Hooks run around these steps,
 * and several can veto them.
 */
#include "dbRowSet.h"

#include "dbDetail.h"
#include "unCodepage.h"

#include <ibase.h>

#include <QRegularExpression>
#include <QSet>

namespace db
{

namespace
{

    // Quoted identifiers are case-sensitive, so the name must be exactly the engine's own. A quote
    // inside is doubled: A"B becomes "A""B".
    QString quoted(const QString &name)
    {
        QString q = name;
        q.replace(u'"', QStringLiteral("\"\""));
        return u'"' + q + u'"';
    }

    // Bytes a character takes at most in a column of this character set.
    int bytesPerChar(unsigned charSet)
    {
        // The low byte is the character set; the higher bits carry the collation, which has no
        // bearing on the size.
        switch (charSet & 0xFF) {
        case 3: // UNICODE_FSS
            return 3;
        case 4: // UTF8
            return 4;
        case 5: // SJIS_0208
        case 6: // EUCJ_0208
        case 44: // KSC_5601
        case 56: // BIG_5
        case 57: // GB_2312
        case 67: // GBK
        case 68: // CP943C
        case 69: // GB18030
            return 2;
        default:
            return 1; // NONE, OCTETS, ASCII, single-byte pages
        }
    }

} // namespace

RowSet::RowSet(QObject *parent)
    : CursorTableModel(parent)
{
    // The first block of a new query brings the current row.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // True only when the inserted block is the whole result; a later block starts at a row
        // above 0 and must not announce the current row again.
        if (first == 0 && last + 1 == rowCount() && m_state == State::Browse) {
            Q_EMIT currentRowChanged(currentRow());
        }
    });
}

RowSet::~RowSet() = default;

void RowSet::queryReset()
{
    // A new query drops an open edit: callers post or cancel before re-running.
    m_buffer.clear();
    m_changed.clear();
    m_current = 0;
    // setState() stays silent when the state does not change, so re-running a query while browsing
    // sends no stateChanged.
    setState(isOpen() ? State::Browse : State::Inactive);
}

// m_current may be out of date after rows have gone, so readers come through here: a stored 5 with
// 3 rows left gives 2, and an empty set gives -1.
int RowSet::currentRow() const
{
    const int n = rowCount();
    return n == 0 ? -1 : std::clamp(m_current, 0, n - 1);
}

bool RowSet::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    if (row == currentRow()) {
        return true;
    }
    // The open edit belongs to the row being left. If it cannot be saved, the current row stays
    // and the edit remains open.
    if (isEditing() && !post()) {
        return false;
    }
    // post() may have moved rows (an insert); the target row stays the same index.
    m_current = std::clamp(row, 0, rowCount() - 1);
    Q_EMIT currentRowChanged(m_current);
    return true;
}

void RowSet::setState(State state)
{
    if (m_state == state) {
        return;
    }
    // Set before the hook and the signal, so both already see the new state; the hook runs first.
    m_state = state;
    if (m_hooks.stateChanged) {
        m_hooks.stateChanged(*this);
    }
    Q_EMIT stateChanged(state);
}

void RowSet::emitRowChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

// Opens the current row for editing, or returns true if an edit is already open. Nothing is locked
// or written in the database; another program's change shows only when post() runs.
bool RowSet::edit()
{
    if (isEditing()) {
        return true;
    }
    const int row = currentRow();
    if (m_state != State::Browse || row < 0 || !m_kinds.testFlag(UpdateKind::Modify)) {
        return false;
    }
    if (m_hooks.beforeEdit && !m_hooks.beforeEdit(*this)) {
        return false;
    }
    // The buffer starts as a full copy of the stored row and no column marked, so an edit posted
    // without a setField() writes nothing.
    m_buffer.clear();
    for (int c = 0; c < columnCount(); ++c) {
        m_buffer.append(storedValue(row, c));
    }
    m_changed = QBitArray(columnCount());
    setState(State::Edit);
    if (m_hooks.afterEdit) {
        m_hooks.afterEdit(*this);
    }
    return true;
}

bool RowSet::insert()
{
    return beginNewRow(std::max(currentRow(), 0));
}

bool RowSet::append()
{
    return beginNewRow(rowCount());
}

// Shared by insert() and append(). An open edit is posted first, and both that post and
// beforeInsert can stop the new row before anything has changed.
bool RowSet::beginNewRow(int position)
{
    if (m_state == State::Inactive || !m_kinds.testFlag(UpdateKind::Insert)) {
        return false;
    }
    if (isEditing() && !post()) {
        return false;
    }
    if (m_hooks.beforeInsert && !m_hooks.beforeInsert(*this)) {
        return false;
    }
    // The caller worked out the position before the post and the hook ran, and either may have
    // altered the number of rows.
    position = std::clamp(position, 0, rowCount());
    QVariantList empty;
    for (int c = 0; c < columnCount(); ++c) {
        empty.append(QVariant());
    }
    m_buffer = empty;
    m_changed = QBitArray(columnCount());
    // The slot shows the new row in the views before it exists in the database; post() fills it
    // and cancel() takes it out again.
    insertSlot(position, Slot { -1, holdValues(empty) });
    m_current = position;
    setState(State::Insert);
    Q_EMIT currentRowChanged(position);
    // Runs with State::Insert already set, so the hook can give defaults through setField(). These
    // count as changed and go into the INSERT.
    if (m_hooks.newRecord) {
        m_hooks.newRecord(*this);
    }
    if (m_hooks.afterInsert) {
        m_hooks.afterInsert(*this);
    }
    return true;
}

void RowSet::cancel()
{
    if (!isEditing()) {
        return;
    }
    // Both are read before the state changes, because the clean-up below depends on what was open.
    const int row = currentRow();
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_changed.clear();
    setState(State::Browse);
    if (inserting) {
        removeSlot(row);
        // The row that moved up becomes current, or the last one when the cancelled row stood at
        // the end: row 4 with 4 rows left gives 3.
        m_current = std::min(row, std::max(rowCount() - 1, 0));
        Q_EMIT currentRowChanged(currentRow());
    } else {
        // The views were showing the buffer, so they must read the stored values again.
        emitRowChanged(row);
    }
    if (m_hooks.afterCancel) {
        m_hooks.afterCancel(*this);
    }
}

// Saves the open edit; with none open it succeeds at once. On failure the buffer, the marks and
// the state stay as they are, so the user can correct the values and post again, and m_failure
// holds the text to show.
bool RowSet::post()
{
    if (!isEditing()) {
        return true;
    }
    try {
        if (m_hooks.beforePost && !m_hooks.beforePost(*this)) {
            m_failure = QStringLiteral("저장하지 않았습니다.");
            return false;
        }
    } catch (const Error &e) {
        // A rule that reads the database (a new key) failed: nothing was saved.
        return fail(QStringLiteral("저장하지 못했습니다."), e);
    }
    // Taken after beforePost, since that hook may set further fields.
    const int row = currentRow();
    const bool inserting = m_state == State::Insert;
    const bool anyChange = m_changed.count(true) > 0;
    // A new row is written even if no field was set; an edit without changes skips the database.
    if (inserting || anyChange) {
        try {
            Transaction tx(database(), TxMode::Write);
            if (!(inserting ? writeInsert(tx) : writeUpdate(tx))) {
                return false; // the guard rolls back; the edit stays open
            }
            tx.commit();
        } catch (const Error &e) {
            return fail(QStringLiteral("저장하지 못했습니다."), e);
        }
    }
    if (anyChange || inserting) {
        // Done only after the commit. The row takes the buffer's values and is not read back, so
        // anything a trigger or column default filled in is not among them.
        setSlotHeld(row, holdValues(m_buffer));
    }
    m_buffer.clear();
    m_changed.clear();
    m_failure.clear();
    m_writeError.reset();
    // The state must leave editing before the row is announced, or data() would still look in the
    // emptied buffer.
    setState(State::Browse);
    emitRowChanged(row);
    if (m_hooks.afterPost) {
        m_hooks.afterPost(*this);
    }
    return true;
}

bool RowSet::requery()
{
    if (isEditing() && !post()) {
        return false;
    }
    // Position and key are noted before refresh(), as queryReset() sets m_current back to 0.
    const int before = currentRow();
    const QString key = before >= 0 ? this->key(before) : QString();
    const int found = refresh(key);
    // If the key is gone, the same position is kept as far as possible: row 7 of a result now 5
    // rows long becomes 4.
    m_current = found >= 0 ? found : std::min(std::max(before, 0), std::max(rowCount() - 1, 0));
    Q_EMIT currentRowChanged(currentRow());
    return true;
}

// Removing a row that was never posted is just a cancel(). With an edit open, the changes are
// dropped first and the stored row is then deleted.
bool RowSet::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit) {
        cancel();
    }
    const int row = currentRow();
    if (m_state != State::Browse || row < 0 || !m_kinds.testFlag(UpdateKind::Delete)) {
        return false;
    }
    if (m_hooks.beforeDelete && !m_hooks.beforeDelete(*this)) {
        return false;
    }
    try {
        Transaction tx(database(), TxMode::Write);
        if (!writeDelete(tx, row)) {
            return false;
        }
        tx.commit();
    } catch (const Error &e) {
        return fail(QStringLiteral("삭제하지 못했습니다."), e);
    }
    // The row leaves the model only once the delete is committed, so a failure leaves it in view.
    removeSlot(row);
    m_current = std::min(row, std::max(rowCount() - 1, 0));
    m_failure.clear();
    m_writeError.reset();
    Q_EMIT currentRowChanged(currentRow());
    if (m_hooks.afterDelete) {
        m_hooks.afterDelete(*this);
    }
    return true;
}

// Keeps the error and the user's text together, and returns false so that a caller can write
// "return fail(...)".
bool RowSet::fail(const QString &what, const Error &error)
{
    m_writeError = error;
    m_failure = what + u' ' + error.userMessage();
    return false;
}

QString RowSet::quotedTable() const
{
    // A table name cannot be bound as a parameter and goes into the SQL text itself, so anything
    // but a plain identifier throws. post() and remove() catch the error and report it through
    // fail().
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(m_table).hasMatch()) {
        throw Error(ErrorKind::Usage, QStringLiteral("row set has no valid target table: %1").arg(m_table));
    }
    // Returned without quotes, in the upper case to which the engine folds unquoted names.
    return m_table.toUpper();
}

// Tells whether a column may be written to the target table. Index -1 gives false, which lets
// callers pass the result of a failed look-up. The answer is worked out once and kept until the
// layout or the table changes.
bool RowSet::writable(int column) const
{
    if (!layout() || column < 0 || column >= columnCount()) {
        return false;
    }
    if (m_writableLayout != layout() || m_writableTable != m_table) {
        // A column is the table's own when the engine says it comes from the
        // table; when a self-join shows the same field twice, only the first
        // occurrence is the row's own.
        m_writableLayout = layout();
        m_writableTable = m_table;
        m_writable = QBitArray(columnCount());
        QSet<QString> seen;
        for (int c = 0; c < columnCount(); ++c) {
            const detail::RowColumn &col = layout()->columns[c];
            if (!col.field.isEmpty() && col.relation.compare(m_table, Qt::CaseInsensitive) == 0
                && !seen.contains(col.field)) {
                seen.insert(col.field);
                m_writable.setBit(c);
            }
        }
    }
    return m_writable.testBit(column);
}

// Names just the columns that were set, so the table's defaults apply to the others. A column set
// to null counts as set and sends NULL. With ID and NAME set the text ends in ("ID", "NAME")
// VALUES (?, ?), the values in the same order.
bool RowSet::writeInsert(Transaction &tx)
{
    QStringList names;
    QStringList marks;
    Params values;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_changed.testBit(c) && writable(c)) {
            names << quoted(layout()->columns[c].field);
            marks << QStringLiteral("?");
            values << m_buffer[c];
        }
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quotedTable(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    tx.execute(sql, values);
    return true;
}

bool RowSet::writeUpdate(Transaction &tx)
{
    const int key = columnIndex(keyColumn());
    // Also catches a key column missing from the query, whose index is -1.
    if (!writable(key)) {
        throw Error(
            ErrorKind::Usage, QStringLiteral("row set has no key column %1 of %2").arg(keyColumn(), m_table));
    }
    QStringList sets;
    Params values;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_changed.testBit(c) && writable(c)) {
            sets << quoted(layout()->columns[c].field) + QStringLiteral(" = ?");
            values << m_buffer[c];
        }
    }
    if (sets.isEmpty()) {
        return true; // only columns of other tables changed: nothing to write
    }
    // The key comes from the stored row, not the buffer, so changing the key itself works: from 5
    // to 8 the values are 8 for SET and 5 for WHERE. It is appended last because its mark comes
    // last.
    const QVariant oldKey = storedValue(currentRow(), key);
    values << oldKey;
    const QString sql
        = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
              .arg(quotedTable(), sets.join(QStringLiteral(", ")), quoted(layout()->columns[key].field));
    // Exactly one row must be hit. A null key could not match "= ?", and a count of 0 means the
    // row is no longer there under that key. No engine error exists here, so an older one is
    // cleared.
    if (oldKey.isNull() || tx.execute(sql, values) != 1) {
        m_writeError.reset();
        m_failure = QStringLiteral("저장하지 못했습니다. 다른 곳에서 삭제되었거나 바뀐 자료입니다.");
        return false;
    }
    return true;
}

bool RowSet::writeDelete(Transaction &tx, int row)
{
    const int key = columnIndex(keyColumn());
    if (!writable(key)) {
        throw Error(
            ErrorKind::Usage, QStringLiteral("row set has no key column %1 of %2").arg(keyColumn(), m_table));
    }
    // As in writeUpdate(), the stored key identifies the row and anything but one deleted row is a
    // failure; the caller then leaves without a commit.
    const QVariant oldKey = storedValue(row, key);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(quotedTable(), quoted(layout()->columns[key].field));
    if (oldKey.isNull() || tx.execute(sql, { oldKey }) != 1) {
        m_writeError.reset();
        m_failure = QStringLiteral("삭제하지 못했습니다. 이미 삭제된 자료입니다.");
        return false;
    }
    return true;
}

// Shortens text to what the column can hold, so that long input is cut as it is entered rather
// than refused by the engine at post(). Nulls, byte arrays and columns of other types pass
// unchanged.
QVariant RowSet::fitToColumn(int column, const QVariant &value) const
{
    const detail::RowColumn &c = layout()->columns[column];
    if ((c.type != SQL_TEXT && c.type != SQL_VARYING) || value.isNull()
        || value.typeId() == QMetaType::QByteArray) {
        return value;
    }
    const QString text = value.toString();
    // c.length is in bytes. A UTF8 column of 40 bytes therefore takes 40 / 4 = 10 characters,
    // while for NONE and OCTETS the byte count alone limits the text.
    const int bpc = bytesPerChar(c.charSet);
    if (bpc == 1 && (c.charSet & 0xFF) <= 1) {
        return cp949::cutText(text, qsizetype(c.length)); // NONE/OCTETS: bytes
    }
    // A multi-byte set holds length/bpc characters, each at most bpc bytes.
    return cp949::cutForColumn(text, qsizetype(c.length) / bpc, qsizetype(c.length));
}

// Reads the current row, from the buffer while an edit is open. An unknown name gives an invalid
// QVariant, the same as a NULL.
QVariant RowSet::field(const QString &name) const
{
    const int c = columnIndex(name);
    if (c < 0) {
        return {};
    }
    if (isEditing()) {
        return m_buffer.value(c);
    }
    return storedValue(currentRow(), c);
}

QString RowSet::fieldText(const QString &name) const
{
    const int c = columnIndex(name);
    if (c < 0) {
        return {};
    }
    if (!isEditing()) {
        return storedText(currentRow(), c);
    }
    const QVariant v = m_buffer.value(c);
    // Gives a buffered date the same form that detail::text() uses for a stored one.
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return v.toString();
}

bool RowSet::setField(const QString &name, const QVariant &value)
{
    const int c = columnIndex(name);
    if (c < 0 || !isEditing()) {
        return false;
    }
    const QVariant fitted = fitToColumn(c, value);
    // Skips only a column already marked as changed. The first assignment marks the column even if
    // the value is equal, so a value set on purpose reaches the INSERT or UPDATE. The early return
    // also ends the loop when a fieldChanged hook sets the same value again.
    if (m_buffer[c] == fitted && m_buffer[c].isNull() == fitted.isNull() && m_changed.testBit(c)) {
        return true;
    }
    m_buffer[c] = fitted;
    m_changed.setBit(c);
    // Buffer and mark are in place before anyone is told, so the view, the hook and the signal's
    // receivers read the new value.
    const int row = currentRow();
    Q_EMIT dataChanged(index(row, c), index(row, c));
    if (m_hooks.fieldChanged) {
        m_hooks.fieldChanged(*this, columnName(c));
    }
    Q_EMIT fieldValueChanged(columnName(c));
    return true;
}

bool RowSet::isFieldChanged(const QString &name) const
{
    const int c = columnIndex(name);
    return isEditing() && c >= 0 && m_changed.testBit(c);
}

bool RowSet::isFieldWritable(const QString &name) const
{
    return writable(columnIndex(name));
}

QVariant RowSet::data(const QModelIndex &index, int role) const
{
    // Covers the edited row alone; other rows and roles come from the base model.
    if (index.isValid() && isEditing() && index.row() == currentRow()
        && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QVariant v = m_buffer.value(index.column());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate) {
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        }
        return role == Qt::DisplayRole ? QVariant(v.toString()) : v;
    }
    return CursorTableModel::data(index, role);
}

bool RowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    // Typing into another row moves there first, which posts the open edit; if that fails, the new
    // value is refused.
    if (index.row() != currentRow() && !setCurrentRow(index.row())) {
        return false;
    }
    // With m_autoEdit the first change opens the edit by itself; otherwise edit() must have been
    // called.
    if (!isEditing() && !(m_autoEdit && edit())) {
        return false;
    }
    return setField(columnName(index.column()), value);
}

Qt::ItemFlags RowSet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = CursorTableModel::flags(index);
    // A row being inserted stays editable even where modifying existing rows is not allowed.
    // Columns of other tables are left as the base model reports them.
    if (index.isValid() && writable(index.column())
        && (m_kinds.testFlag(UpdateKind::Modify)
            || (m_state == State::Insert && index.row() == currentRow()))) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace db
