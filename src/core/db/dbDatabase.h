#pragma once
// A thin RAII layer over the Firebird 3 client (the OO API of fbclient).
//
//   db::Database db;                         // a handle; copies share the connection
//   db.attach({.database = path, .password = pw});
//   db.execute("UPDATE ADDR SET NAME = ? WHERE OID = ?", {name, oid}); // own short write transaction
//   db::Cursor c = db.select("SELECT OID, NAME FROM ADDR WHERE DDNAME = ?", {user});
//   while (c.next()) { use(c.row().text("NAME")); }
//
//   db::Transaction tx(db, db::TxMode::Write);   // rolls back unless committed
//   tx.execute(...); tx.execute(...); tx.commit();
//
// Conventions of the layer (the product's data-access layer had the same):
// - The attachment character set is NONE; every text crosses the boundary as
//   code page 949 bytes (QString in, QString out).
// - CHAR values come back with their blank padding trimmed on the right;
//   VARCHAR and text blobs come back exactly as stored.
// - Parameters are positional ('?'), given as QVariant: QString (code page
//   949), QByteArray (bytes as they are), integers, double, bool (as 0/1),
//   QDate, QTime, QDateTime; a null QVariant and an invalid date or time are
//   SQL NULL, an empty QString is ''. A text given for a BLOB parameter is
//   written into a new blob. (Wrap a QStringBuilder sum in QString(...): a
//   QVariant cannot hold one.)
// - Every failure is a db::Error. A lost connection marks the handle lost,
//   calls the lost-connection handler once, and every later call fails with a
//   lost-connection error at once until reconnect() succeeds.

#include "dbError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace db
{

namespace detail
{
    struct AttachmentState;
    struct TxState;
    struct StatementState;
    struct CursorState;
    struct RowLayout;
    struct ConnectionCache;
} // namespace detail

using Params = QVariantList;

struct ConnectParams {
    // A local path opens the file with the embedded engine; "host/port:path"
    // (or "host:path") goes to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    // The longest a call on a server connection may wait for the server's
    // answer (connecting included); then the connection counts as lost.
    // 0: no bound. Local files are not bounded.
    int callTimeoutMs = 15000;
};

struct CreateOptions {
    int pageSize = 8192;
    // The database's default character set for columns declared without one;
    // empty leaves the engine's default (NONE).
    QString defaultCharacterSet;
};

enum class TxMode {
    ReadOnly, // read committed, read-only: lists and look-ups; never blocks a writer
    Write, // read committed, read-write, no wait: a conflicting row fails at once
    Snapshot, // one consistent view (backups, reports), read-only
};

class Cursor;
class Transaction;
class Statement;

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = default;
    Database &operator=(const Database &) = default;

    void attach(const ConnectParams &params);
    void create(const ConnectParams &params, const CreateOptions &options = {});
    // Ends open transactions (rolled back) and closes the connection; nothing
    // when not attached. Never throws.
    void detach() noexcept;
    // Detaches and deletes the database file.
    void drop();
    // Drops the dead connection and attaches again with the last parameters.
    void reconnect();

    bool isAttached() const; // attached and not lost
    bool isLost() const;
    const ConnectParams &params() const;

    // Called once each time the connection is found lost (on the caller's thread).
    void setLostConnectionHandler(std::function<void(const Error &)> handler);

    // One statement in a short write transaction of its own, committed at
    // once (rolled back on error): the scratch query. Returns the rows changed.
    qint64 execute(const QString &sql, const Params &params = {});
    // A cursor over a statement prepared for this call. ReadOnly runs in the
    // connection's read transaction (below); Snapshot in a transaction of the
    // cursor's own, ended with it. TxMode::Write is refused, since that
    // transaction is never committed (write through execute() or a Transaction).
    Cursor select(const QString &sql, const Params &params = {}, TxMode mode = TxMode::ReadOnly);
    // The first column of the first row, null when there is no row.
    QVariant selectValue(const QString &sql, const Params &params = {});

    // The hot paths (caller lookup, key generator, call-log writes, rows by
    // key): statements prepared once for the connection, kept while a handle
    // of it lives and prepared again after a reconnect.
    Statement prepared(const QString &sql);
    // select() over prepared(sql): no prepare and no transaction start per call.
    Cursor lookup(const QString &sql, const Params &params = {});
    QVariant lookupValue(const QString &sql, const Params &params = {});
    // execute() over prepared(sql).
    qint64 executePrepared(const QString &sql, const Params &params = {});
    // Statements prepared on this connection so far (every prepare of the layer).
    quint64 prepareCount() const;

    // Asks the engine to stop the statement running on this connection (it
    // fails with an error). The one call that may come from another thread
    // than the one using the connection.
    void cancelOperation() noexcept;

    std::shared_ptr<detail::AttachmentState> state() const { return m_state; }

private:
    friend class Statement;
    // The connection's long-lived read-only read-committed transaction, made
    // at first use and again after a reconnect. The engine starts such a
    // transaction pre-committed, so it holds back no garbage collection.
    std::shared_ptr<detail::TxState> readTransaction() const;

    std::shared_ptr<detail::AttachmentState> m_state;
    // The connection's read transaction and prepared statements; owned by the
    // handles (not the connection), so they never keep a connection alive.
    std::shared_ptr<detail::ConnectionCache> m_cache;
};

// A transaction guard: rolls back when it ends without commit().
class Transaction
{
public:
    Transaction(const Database &db, TxMode mode);
    ~Transaction();
    Transaction(Transaction &&) noexcept;
    Transaction &operator=(Transaction &&) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    // Commits and keeps the transaction open (the cursors stay usable).
    void commitRetaining();
    void rollback() noexcept;
    bool isActive() const;

    qint64 execute(const QString &sql, const Params &params = {});
    Cursor open(const QString &sql, const Params &params = {});

    std::shared_ptr<detail::TxState> state() const { return m_state; }
    // Hands the open transaction over (to a cursor that ends it); the guard
    // is empty afterwards.
    std::shared_ptr<detail::TxState> takeState() { return std::move(m_state); }

private:
    std::shared_ptr<detail::TxState> m_state;
};

// A prepared statement, prepared once and run many times (in any transaction
// of its database). Copies share it. After a reconnect it prepares itself again.
class Statement
{
public:
    Statement(const Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = default;
    Statement &operator=(const Statement &) = default;

    qint64 execute(Transaction &tx, const Params &params = {});
    // execute() without asking how many rows changed: on a server that
    // answer is one more round trip, which a hot insert does not need.
    void run(Transaction &tx, const Params &params = {});
    Cursor open(Transaction &tx, const Params &params = {});
    const QString &sql() const;

private:
    friend class Database;
    explicit Statement(std::shared_ptr<detail::StatementState> state);
    std::shared_ptr<detail::StatementState> m_state;
};

// A view of one fetched row: valid until the cursor moves or the buffer it
// looks at changes. Columns by index (from 0) or by name (case-blind; the
// column's alias as the select list names it).
class Row
{
public:
    Row(const detail::RowLayout *layout, const unsigned char *data, const detail::TxState *tx)
        : m_layout(layout)
        , m_data(data)
        , m_tx(tx)
    {
    }

    int columnCount() const;
    QString columnName(int column) const;
    int indexOf(const QString &name) const; // -1 when there is no such column
    int index(const QString &name) const; // throws Usage when there is no such column

    bool isNull(int column) const;
    // The value as text: numbers in decimal, dates "yyyy-MM-dd", timestamps
    // "yyyy-MM-dd hh:mm:ss", blobs read and decoded; NULL gives "".
    QString text(int column) const;
    qint64 int64(int column) const; // texts are parsed; NULL or bad text gives 0
    int integer(int column) const { return int(int64(column)); }
    double number(int column) const;
    QDate date(int column) const;
    QDateTime dateTime(int column) const;
    QByteArray bytes(int column) const; // the stored bytes of a text, binary or blob column
    QVariant value(int column) const; // typed; NULL is a null QVariant

    bool isNull(const QString &name) const { return isNull(index(name)); }
    QString text(const QString &name) const { return text(index(name)); }
    qint64 int64(const QString &name) const { return int64(index(name)); }
    int integer(const QString &name) const { return integer(index(name)); }
    double number(const QString &name) const { return number(index(name)); }
    QDate date(const QString &name) const { return date(index(name)); }
    QDateTime dateTime(const QString &name) const { return dateTime(index(name)); }
    QByteArray bytes(const QString &name) const { return bytes(index(name)); }
    QVariant value(const QString &name) const { return value(index(name)); }

private:
    const detail::RowLayout *m_layout;
    const unsigned char *m_data;
    const detail::TxState *m_tx;
};

// An open result set. Holds its statement and transaction alive.
class Cursor
{
public:
    Cursor();
    explicit Cursor(std::shared_ptr<detail::CursorState> state);
    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Moves to the next row; false at the end (the cursor is then closed).
    bool next();
    Row row() const;
    bool isOpen() const;
    void close() noexcept;

    int columnCount() const;
    QString columnName(int column) const;
    QStringList columnNames() const;
    int indexOf(const QString &name) const;
    // As CursorTableModel::columnType and isTextBlobColumn.
    QMetaType::Type columnType(int column) const;
    bool isTextBlobColumn(int column) const;

    // Appends up to maxRows raw rows to `buffer` (rowSize() bytes each) and
    // returns how many came; fewer than asked means the end was reached.
    int fetchBlock(QByteArray &buffer, int maxRows);
    int rowSize() const;
    std::shared_ptr<const detail::RowLayout> layout() const;
    const detail::TxState *transaction() const;

private:
    std::shared_ptr<detail::CursorState> m_state;
};

} // namespace db
