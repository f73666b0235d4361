/*
 * Serves query rows to Qt views from blocks of raw bytes, decoding a cell only when it is asked
 * for. Opening or refreshing a query resets the model through reopen(), and fetchBlock() then
 * appends rows. Each model row is a slot that points to a raw row or to values held apart, so
 * slots can come and go without renumbering the raw rows. When a block window is set, blocks used
 * longest ago are emptied, and rawData() reads them again on demand.
 */
#include "dbCursorTableModel.h"

#include "dbDetail.h"

#include <ibase.h>

namespace db
{

QMetaType::Type detail::columnMetaType(const RowColumn &c)
{
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
        // A negative scale marks a decimal stored as a scaled integer: 12.50 is kept as 1250 with
        // scale -2, so it needs a Double.
        return c.scale < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return c.scale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::Double;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    case SQL_BLOB:
        return c.subType == 1 ? QMetaType::QString : QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

bool detail::isTextBlob(const RowColumn &c)
{
    return c.type == SQL_BLOB && c.subType == 1;
}

CursorTableModel::CursorTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

CursorTableModel::~CursorTableModel() = default;

void CursorTableModel::setQuery(const Database &db, const QString &sql, const Params &params)
{
    m_db = db;
    m_sql = sql;
    m_params = params;
    reopen();
    fetchBlock();
    // reopen() throws by itself, but fetchBlock() only records its error, so a failure in the
    // first block is raised here.
    if (m_lastError) {
        throw *m_lastError;
    }
}

void CursorTableModel::setOpenCursor(const Database &db, const QString &sql, const Params &params,
    Cursor cursor, QByteArray firstRows, int firstRowCount)
{
    m_db = db;
    m_sql = sql;
    m_params = params;
    // Must be in place before reopen(), because open() takes this cursor instead of running the
    // statement.
    m_adopted = std::move(cursor);
    reopen();
    if (firstRowCount > 0) {
        // These rows become block 0. rawData() finds a block by dividing by m_openBlockSize, so
        // they must fill exactly one block unless the result ends with them: at 200 rows a block,
        // raw row 200 is looked up in block 1.
        beginInsertRows({}, 0, firstRowCount - 1);
        m_blockKeys.push_back(blockKeys(firstRows));
        m_blocks.push_back(std::move(firstRows));
        m_blockUse.push_back(++m_useClock);
        ++m_heldBlocks;
        for (int i = 0; i < firstRowCount; ++i) {
            m_slots.push_back(Slot { i, -1 });
        }
        m_rawRows = firstRowCount;
        endInsertRows();
    }
}

// Wraps open() in a model reset and calls queryReset() after it on both paths, so a derived class
// drops its row state even when the query fails.
void CursorTableModel::reopen()
{
    beginResetModel();
    try {
        open();
    } catch (...) {
        // A failed query leaves an empty model, and the row set its browse state.
        endResetModel();
        queryReset();
        throw;
    }
    endResetModel();
    queryReset();
}

void CursorTableModel::open()
{
    // The old cursor and all row state go before the new statement runs, so a throw from select()
    // leaves no rows or names of the previous query.
    m_cursor = Cursor();
    m_names.clear();
    m_blocks.clear();
    m_blockKeys.clear();
    m_blockUse.clear();
    m_heldBlocks = 0;
    m_slots.clear();
    m_held.clear();
    m_rawRows = 0;
    m_open = false;
    m_lastError.reset();
    m_layout.reset();
    // Fixed for the life of this query. A later setBlockSize() must not change the division that
    // maps raw rows to blocks.
    m_openBlockSize = m_blockSize;
    // A cursor with columns counts as handed over. It is used once and then cleared, so the next
    // refresh() runs the SQL on m_db.
    if (m_adopted.columnCount() > 0) {
        m_cursor = std::move(m_adopted);
        m_adopted = Cursor();
    } else {
        m_cursor = m_db.select(m_sql, m_params);
    }
    m_layout = m_cursor.layout();
    m_names = m_cursor.columnNames();
    m_open = true;
}

int CursorTableModel::refresh(const QString &keepKey)
{
    if (m_sql.isEmpty()) {
        return -1;
    }
    // The number of rows to fetch again while looking for the key, rounded up to whole blocks:
    // with 450 rows before and blocks of 200, the search ends at 600.
    const int before = std::max(m_rawRows, 1);
    reopen();
    int found = -1;
    int searched = 0; // rows looked at: each block once, however many are held
    // Without a key, one block is enough and the loop ends after its first pass.
    while (fetchBlock()) {
        if (!keepKey.isEmpty()) {
            found = findKey(keepKey, searched);
            searched = rowCount();
        }
        if (found >= 0 || keepKey.isEmpty() || m_rawRows >= before || isComplete()) {
            break;
        }
    }
    if (m_lastError) {
        throw *m_lastError;
    }
    return found;
}

// Also forgets the statement, so a later refresh() returns -1. Column titles and the key column
// stay for the next query.
void CursorTableModel::clear()
{
    beginResetModel();
    m_cursor = Cursor();
    m_layout.reset();
    m_blocks.clear();
    m_blockKeys.clear();
    m_blockUse.clear();
    m_heldBlocks = 0;
    m_slots.clear();
    m_held.clear();
    m_names.clear();
    m_rawRows = 0;
    m_open = false;
    m_sql.clear();
    m_params.clear();
    endResetModel();
    queryReset();
}

void CursorTableModel::setBlockSize(int rows)
{
    m_blockSize = std::max(1, rows);
}

void CursorTableModel::setBlockWindow(int blocks)
{
    m_blockWindow = std::max(0, blocks);
    // A smaller window takes effect at once, sparing the newest block. Zero or a negative number
    // lifts the limit.
    keepWindow(m_blocks.empty() ? 0 : m_blocks.size() - 1);
}

int CursorTableModel::heldBlocks() const
{
    return m_heldBlocks;
}

// Gives a pair of empty strings when there is no key column or a key cannot be read;
// refetchBlock() then goes by position alone.
std::pair<QString, QString> CursorTableModel::blockKeys(const QByteArray &rows) const
{
    const int c = columnIndex(m_keyColumn);
    if (c < 0 || rows.isEmpty() || !m_layout) {
        return {};
    }
    const auto key = [&](qsizetype offset) {
        return Row(m_layout.get(), reinterpret_cast<const unsigned char *>(rows.constData()) + offset, m_cursor.transaction())
            .text(c);
    };
    try {
        // The last row starts one row width before the end: 200 rows of 64 bytes make 12800 bytes,
        // so it is at 12736.
        return { key(0), key(rows.size() - m_layout->size) };
    } catch (const Error &) {
        return {};
    }
}

// Empties the blocks with the lowest use stamps until the window is met, but not `keep`, which the
// caller is about to use.
void CursorTableModel::keepWindow(size_t keep) const
{
    while (m_blockWindow > 0 && m_heldBlocks > m_blockWindow) {
        size_t oldest = m_blocks.size();
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            if (b != keep && !m_blocks[b].isEmpty() && (oldest == m_blocks.size() || m_blockUse[b] < m_blockUse[oldest])) {
                oldest = b;
            }
        }
        if (oldest == m_blocks.size()) {
            return;
        }
        // The entry stays in the vector as an empty array, because block numbers are derived from
        // raw row numbers.
        m_blocks[oldest] = QByteArray();
        --m_heldBlocks;
    }
}

// Reads a dropped block again with the same statement limited to a row range, and uses the keys to
// find where its rows are now. Returns false when the query fails or gives no rows. Raw row
// numbers do not change, even if the rows have moved in the result.
bool CursorTableModel::refetchBlock(size_t block) const
{
    const int size = m_openBlockSize;
    const int first = int(block) * size;
    const int count = std::min(size, m_rawRows - first);
    const qsizetype width = m_layout->size;
    const auto &[firstKey, lastKey] = m_blockKeys[block];
    const int keyColumn = columnIndex(m_keyColumn);
    const bool keyed = keyColumn >= 0 && !firstKey.isEmpty();
    // Rows that came or went before the block move it: look a block further
    // each way until its first row (or, when that one is gone, its last) is
    // found again with the whole block after it.
    for (int reach = 0; reach <= 2 * size; reach += size) {
        // For block 2 of 200 rows, `first` is 400: the first try reads rows 401 to 600, the second
        // 201 to 800 and the third 1 to 1000.
        const int from = std::max(0, first - reach);
        const int wantedRows = count + (first - from) + reach;
        QByteArray rows;
        try {
            Params params = m_params;
            // ROWS counts from 1 and includes both ends. Its two markers come last in the text, so
            // their values go after the statement's own.
            params << from + 1 << from + wantedRows;
            Database db = m_db; // a handle of the same connection
            Cursor c = db.select(m_sql + QStringLiteral(" ROWS ? TO ?"), params);
            rows.reserve(width * wantedRows);
            c.fetchBlock(rows, wantedRows);
        } catch (const Error &) {
            return false;
        }
        const int got = int(rows.size() / width);
        // Fewer rows than asked for means that the result ended inside this range.
        const bool atEnd = got < wantedRows;
        const auto find = [&](const QString &key) {
            for (int i = 0; keyed && i < got; ++i) {
                const auto *data = reinterpret_cast<const unsigned char *>(rows.constData()) + i * width;
                if (Row(m_layout.get(), data, m_cursor.transaction()).text(keyColumn) == key) {
                    return i;
                }
            }
            return -1;
        };
        int at = find(firstKey);
        if (at < 0) {
            const int last = find(lastKey);
            // Counts back from the last row's place: with 200 rows and the last key at index 250,
            // the block starts at 51.
            at = last >= 0 ? std::max(0, last - count + 1) : -1;
        }
        // Finding the start is not enough: the full block must follow it, unless the result ends
        // there.
        const bool whole = at >= 0 && (got - at >= count || atEnd);
        // A wider read helps only when there are keys to look for. Without them the first read is
        // taken as it is.
        if (!whole && keyed && reach < 2 * size) {
            continue;
        }
        if (at < 0) {
            at = std::min(first - from, std::max(0, got - count)); // both gone: the rows now at its place
        }
        QByteArray kept(rows.mid(at * width, count * width));
        // A block that came back short (rows deleted at the end) repeats its
        // last row, never left shorter than the slots that point into it.
        while (!kept.isEmpty() && kept.size() < count * width) {
            kept.append(kept.right(width));
        }
        if (kept.isEmpty()) {
            return false;
        }
        m_blocks[block] = std::move(kept);
        ++m_heldBlocks;
        return true;
    }
    return false;
}

// Raw row 450 with blocks of 200 is row 50 of block 2. The pointer leads into the block's buffer,
// so use it before the next call, which may let that block go.
const unsigned char *CursorTableModel::rawData(int raw) const
{
    const size_t b = size_t(raw / m_openBlockSize);
    if (m_blocks[b].isEmpty()) {
        if (!refetchBlock(b)) {
            return nullptr;
        }
        // The block still has its old use stamp here and could be the oldest, so it is named as
        // the one to keep.
        keepWindow(b);
    }
    m_blockUse[b] = ++m_useClock;
    return reinterpret_cast<const unsigned char *>(m_blocks[b].constData()) + qsizetype(raw % m_openBlockSize) * m_layout->size;
}

bool CursorTableModel::fetchBlock()
{
    if (!m_cursor.isOpen()) {
        return false;
    }
    QByteArray block;
    block.reserve(qsizetype(m_cursor.rowSize()) * m_openBlockSize);
    int got = 0;
    try {
        got = m_cursor.fetchBlock(block, m_openBlockSize);
    } catch (const Error &e) {
        // Views call this through fetchMore(), which cannot throw, so the error is kept and
        // signalled. Closing the cursor makes canFetchMore() false and stops the view from asking
        // again.
        m_lastError = e;
        m_cursor.close();
        Q_EMIT fetchFailed(e.userMessage());
        return false;
    }
    // Returns before beginInsertRows(), which needs at least one row.
    if (got == 0) {
        return false;
    }
    // Counted in slots, not raw rows: after 200 fetched rows and one inserted row, the next block
    // starts at model row 201 but at raw row 200.
    const int first = int(m_slots.size());
    beginInsertRows({}, first, first + got - 1);
    // Keys are collected only while a window is set. Blocks fetched before that are later found
    // again by position alone.
    m_blockKeys.push_back(m_blockWindow > 0 ? blockKeys(block) : std::pair<QString, QString>());
    m_blocks.push_back(std::move(block));
    m_blockUse.push_back(++m_useClock);
    ++m_heldBlocks;
    keepWindow(m_blocks.size() - 1);
    m_slots.reserve(m_slots.size() + size_t(got));
    for (int i = 0; i < got; ++i) {
        m_slots.push_back(Slot { m_rawRows + i, -1 });
    }
    m_rawRows += got;
    endInsertRows();
    return true;
}

void CursorTableModel::fetchAll()
{
    // Stops at the end of the result and also on an error, so check lastError() before taking the
    // list as complete.
    while (fetchBlock()) { }
}

Row CursorTableModel::rawRow(const unsigned char *data) const
{
    // The transaction goes along because blob contents are read through it.
    return Row(m_layout.get(), data, m_cursor.transaction());
}

int CursorTableModel::columnIndex(const QString &name) const
{
    return m_layout ? m_layout->indexOf(name) : -1;
}

QString CursorTableModel::columnName(int column) const
{
    return m_names.value(column);
}

QStringList CursorTableModel::columnNames() const
{
    return m_names;
}

void CursorTableModel::setColumnTitle(const QString &name, const QString &title)
{
    // Stored by upper-case name and not by position, so a title may be set before the query runs
    // and stays for later ones.
    m_titles.insert(name.toUpper(), title);
    const int c = columnIndex(name);
    if (c >= 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    }
}

// Pairs titles with the columns of the current query, so it has no effect before one is open.
// Surplus titles are ignored.
void CursorTableModel::setColumnTitles(const QStringList &titles)
{
    for (int i = 0; i < titles.size() && i < m_names.size(); ++i) {
        m_titles.insert(m_names[i].toUpper(), titles[i]);
    }
    if (!m_names.isEmpty()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_names.size()) - 1);
    }
}

QString CursorTableModel::columnTitle(int column) const
{
    const QString name = columnName(column);
    return m_titles.value(name.toUpper(), name);
}

QMetaType::Type CursorTableModel::columnType(int column) const
{
    if (!m_layout || column < 0 || column >= columnCount()) {
        return QMetaType::UnknownType;
    }
    return detail::columnMetaType(m_layout->columns[column]);
}

bool CursorTableModel::isTextBlobColumn(int column) const
{
    return m_layout && column >= 0 && column < columnCount() && detail::isTextBlob(m_layout->columns[column]);
}

QString CursorTableModel::key(int row) const
{
    const int c = columnIndex(m_keyColumn);
    return c < 0 ? QString() : text(row, c);
}

// Compares cell texts row by row. Under a block window this can read dropped blocks again, so
// continue from `fromRow` where an earlier search ended.
int CursorTableModel::findKey(const QString &key, int fromRow) const
{
    const int c = columnIndex(m_keyColumn);
    if (c < 0 || key.isEmpty()) {
        return -1;
    }
    for (int row = std::max(0, fromRow); row < rowCount(); ++row) {
        if (text(row, c) == key) {
            return row;
        }
    }
    return -1;
}

// The returned index stays valid until the next query or clear(), since entries are only appended
// until then.
int CursorTableModel::holdValues(QVariantList values)
{
    m_held.push_back(std::move(values));
    return int(m_held.size()) - 1;
}

void CursorTableModel::insertSlot(int row, Slot slot)
{
    beginInsertRows({}, row, row);
    m_slots.insert(m_slots.begin() + row, slot);
    endInsertRows();
}

// Only the slot goes. The raw bytes and held values stay, so the numbers in the other slots remain
// right.
void CursorTableModel::removeSlot(int row)
{
    beginRemoveRows({}, row, row);
    m_slots.erase(m_slots.begin() + row);
    endRemoveRows();
}

QVariant CursorTableModel::storedValue(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    const Slot &s = m_slots[size_t(row)];
    // Held values win over the raw row, so a slot may have both: the fetched row and the values
    // that now replace it.
    if (s.held >= 0) {
        return m_held[size_t(s.held)].value(column);
    }
    const unsigned char *data = rawData(s.raw);
    if (!data) {
        return {}; // a block that could not be read again shows empty
    }
    try {
        return rawRow(data).value(column);
    } catch (const Error &) {
        return {}; // a blob that can no longer be read shows empty
    }
}

QString CursorTableModel::storedText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    const Slot &s = m_slots[size_t(row)];
    if (s.held >= 0) {
        const QVariant v = m_held[size_t(s.held)].value(column);
        // Dates and times get a fixed form here, as QVariant's own text for a QDateTime has a "T"
        // and milliseconds: 2024-03-05 09:07:00 is shown instead.
        if (v.typeId() == QMetaType::QDate) {
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        }
        if (v.typeId() == QMetaType::QDateTime) {
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        return v.toString();
    }
    const unsigned char *data = rawData(s.raw);
    if (!data) {
        return {};
    }
    try {
        return rawRow(data).text(column);
    } catch (const Error &) {
        return {};
    }
}

QVariant CursorTableModel::value(int row, int column) const
{
    return storedValue(row, column);
}

QString CursorTableModel::text(int row, int column) const
{
    return storedText(row, column);
}

int CursorTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no children. The same test is in columnCount().
    return parent.isValid() ? 0 : int(m_slots.size());
}

int CursorTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant CursorTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    // Views show the formatted text, while editors get the typed value.
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        return value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return columnTitle(section);
}

bool CursorTableModel::canFetchMore(const QModelIndex &parent) const
{
    // False once the cursor is closed, whether at the end of the rows or after a failed fetch.
    return !parent.isValid() && m_cursor.isOpen();
}

void CursorTableModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid()) {
        fetchBlock();
    }
}

} // namespace db
