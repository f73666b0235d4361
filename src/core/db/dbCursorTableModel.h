#pragma once
// A grid model over an open cursor for every list of the product. Rows come
// in blocks as the view scrolls (canFetchMore/fetchMore), so a list of a
// million customers opens at once and holds only the blocks fetched so far:
// each block is one buffer of raw rows, decoded only when a cell is shown.
//
// The query runs in a read-committed, read-only transaction of the model's
// own that stays open while rows remain to fetch (it never blocks writers).

#include "dbDatabase.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>
#include <vector>

namespace db
{

class CursorTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CursorTableModel(QObject *parent = nullptr);
    ~CursorTableModel() override;

    // Runs the query and fetches the first block. Throws db::Error; the model
    // is then empty.
    void setQuery(const Database &db, const QString &sql, const Params &params = {});
    // Shows a query that a worker opened on an attachment of its own, with
    // the rows it fetched already (raw rows of the cursor's layout, as
    // Cursor::fetchBlock gives them); the model fetches on from the cursor.
    // `db` stays the connection that refresh() and the row set's writes use.
    void setOpenCursor(const Database &db, const QString &sql, const Params &params, Cursor cursor,
        QByteArray firstRows, int firstRowCount);
    // Runs the same query again. When keepKey is given, fetches on until that
    // row is found (at most as many rows as were fetched before, at least one
    // block) and returns its row; -1 when it is gone. Throws db::Error.
    int refresh(const QString &keepKey = {});
    void clear();
    bool isOpen() const { return m_open; }
    const QString &sql() const { return m_sql; }
    const Params &params() const { return m_params; }
    const Database &database() const { return m_db; }

    // Rows per block (default 200); applies from the next query.
    void setBlockSize(int rows);
    int blockSize() const { return m_blockSize; }
    // At most this many blocks of raw rows are held (0, the default: every
    // block); the least recently used one is let go, and fetched again when
    // one of its rows is asked for: by position within the same statement,
    // placed by the keys of its first and last rows when rows came or went
    // before it.
    // Only for a statement that does not limit its own rows (ROWS, FIRST).
    void setBlockWindow(int blocks);
    int heldBlocks() const;
    bool isComplete() const { return !m_cursor.isOpen(); }
    // Fetches every remaining row (printing, export of the whole list).
    void fetchAll();
    int fetchedRawRows() const { return m_rawRows; }

    int columnIndex(const QString &name) const; // case-blind; -1 when absent
    QString columnName(int column) const;
    QStringList columnNames() const;
    void setColumnTitle(const QString &name, const QString &title);
    void setColumnTitles(const QStringList &titles); // in column order
    QString columnTitle(int column) const;
    // The type value() gives for the column (QString for texts and text
    // blobs, Int/LongLong/Double, QDate, QTime, QDateTime, QByteArray).
    QMetaType::Type columnType(int column) const;
    // A text blob (a memo column): QString by columnType too.
    bool isTextBlobColumn(int column) const;

    void setKeyColumn(const QString &name) { m_keyColumn = name; } // default "OID"
    const QString &keyColumn() const { return m_keyColumn; }
    QString key(int row) const;
    int findKey(const QString &key, int fromRow = 0) const; // among the rows fetched so far

    QVariant value(int row, int column) const; // typed; NULL is a null QVariant
    QString text(int row, int column) const; // as Row::text
    QVariant value(int row, const QString &name) const { return value(row, columnIndex(name)); }
    QString text(int row, const QString &name) const { return text(row, columnIndex(name)); }

    // The last error met while fetching on the view's behalf (fetchMore
    // cannot throw); cleared by the next query.
    const std::optional<Error> &lastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    void fetchFailed(const QString &message);

protected:
    // A model row is a fetched raw row or a row of values held apart (rows
    // that the row set inserted or posted); raw rows are never rewritten.
    struct Slot {
        qint32 raw = -1;
        qint32 held = -1;
    };
    const std::vector<Slot> &slots() const { return m_slots; }
    const detail::RowLayout *layout() const { return m_layout.get(); }
    // Hands one row of values apart from the fetched blocks.
    int holdValues(QVariantList values);
    const QVariantList &heldValues(int held) const { return m_held[size_t(held)]; }
    void setSlotHeld(int row, int held) { m_slots[size_t(row)].held = held; }
    void insertSlot(int row, Slot slot);
    void removeSlot(int row);
    // A cell of a row as stored (not an edit in progress).
    QVariant storedValue(int row, int column) const;
    QString storedText(int row, int column) const;
    // Fetches one block; emits the row insertions. False on an error (kept in lastError).
    bool fetchBlock();
    virtual void queryReset() { }

private:
    void open();
    void reopen();
    // The raw row's bytes; null when its block could not be fetched again.
    const unsigned char *rawData(int raw) const;
    Row rawRow(const unsigned char *data) const;
    bool refetchBlock(size_t block) const;
    void keepWindow(size_t keep) const;
    std::pair<QString, QString> blockKeys(const QByteArray &rows) const; // first and last row's key

    Database m_db;
    QString m_sql;
    Params m_params;
    Cursor m_cursor;
    Cursor m_adopted; // handed over by setOpenCursor, taken by the next open()
    std::shared_ptr<const detail::RowLayout> m_layout;
    bool m_open = false;
    int m_blockSize = 200;
    int m_openBlockSize = 200;
    mutable std::vector<QByteArray> m_blocks; // an empty block was let go
    std::vector<std::pair<QString, QString>> m_blockKeys; // with a window: each block's first and last key
    mutable std::vector<quint64> m_blockUse;
    mutable quint64 m_useClock = 0;
    mutable int m_heldBlocks = 0;
    int m_blockWindow = 0;
    int m_rawRows = 0;
    std::vector<Slot> m_slots;
    std::vector<QVariantList> m_held;
    QStringList m_names;
    QHash<QString, QString> m_titles; // upper-case name -> title
    QString m_keyColumn = QStringLiteral("OID");
    std::optional<Error> m_lastError;
};

} // namespace db
