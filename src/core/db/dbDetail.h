#pragma once
// Internal state behind the handles of dbDatabase.h. Not for callers outside
// the layer: it exposes the Firebird interfaces.

#include "dbDatabase.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QVector>

#include <atomic>
#include <vector>

namespace db::detail
{

Firebird::IMaster *master();
Firebird::IUtil *util();

// Raises db::Error from an engine status (kind from its codes).
[[noreturn]] void raise(const Firebird::IStatus *status, const QString &sql);
[[noreturn]] void raiseUsage(const QString &message, const QString &sql = {});

// A status object for one call sequence; check() turns errors into db::Error.
class Status
{
public:
    Status();
    ~Status();
    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    const Firebird::IStatus *status() const { return m_status; }
    bool failed() const;
    void check(const QString &sql = {});
    // As check(), and marks the connection lost when the error says so.
    void check(AttachmentState &att, const QString &sql);
    void clear() { m_wrapper.clearException(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

struct AttachmentState {
    ~AttachmentState();

    Firebird::IAttachment *att = nullptr;
    ConnectParams params;
    quint64 epoch = 0; // raised at every attach: statements prepared earlier prepare again
    quint64 prepares = 0;
    bool lost = false;
    bool remote = false; // through a server (calls are bounded), not the embedded engine
    int boundDepth = 0; // CallBound nesting on the thread using the connection
    std::atomic<bool> timedOut { false }; // the watchdog closed the socket
    std::function<void(const Error &)> lostHandler;
    std::vector<std::weak_ptr<TxState>> transactions;

    // Throws when there is no usable connection.
    void ensureUsable(const QString &sql = {}) const;
    // The error goes on to the caller; a lost connection is noted first.
    [[noreturn]] void fail(const Firebird::IStatus *status, const QString &sql);
    void markLost(const Error &error);
    void endTransactions() noexcept;
    void releaseAttachment(bool detachFirst) noexcept;
};

struct TxState {
    ~TxState();

    std::shared_ptr<AttachmentState> att;
    Firebird::ITransaction *tx = nullptr;
    quint64 epoch = 0;
    TxMode mode = TxMode::ReadOnly;
    std::vector<std::weak_ptr<CursorState>> cursors;

    bool active() const { return tx && att && att->epoch == epoch && !att->lost; }
    Firebird::ITransaction *handle(const QString &sql) const; // throws when ended
    void closeCursors() noexcept;
    void end(bool commit); // throws on a failed commit
    void drop() noexcept; // rollback, errors ignored
};

struct RowColumn {
    QString name; // alias, upper case as the engine reports it
    QString field;
    QString relation;
    unsigned type = 0; // SQL_xxx without the nullable bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// The type Row::value gives for a column; text blobs are the memo columns.
QMetaType::Type columnMetaType(const RowColumn &c);
bool isTextBlob(const RowColumn &c);

struct RowLayout {
    explicit RowLayout(Firebird::IMessageMetadata *meta); // takes a reference
    ~RowLayout();
    RowLayout(const RowLayout &) = delete;
    RowLayout &operator=(const RowLayout &) = delete;

    int indexOf(const QString &name) const;

    Firebird::IMessageMetadata *meta = nullptr;
    unsigned size = 0;
    QVector<RowColumn> columns;
    QHash<QString, int> byName; // upper-case name -> first column of that name
};

struct StatementState {
    ~StatementState();

    std::shared_ptr<AttachmentState> att;
    QString sql;
    QByteArray sqlBytes;
    Firebird::IStatement *stmt = nullptr;
    quint64 epoch = 0;
    Firebird::IMessageMetadata *inMeta = nullptr;
    std::shared_ptr<RowLayout> outLayout; // null when the statement returns no columns
    bool hasCursor = false;
    std::weak_ptr<CursorState> lastCursor; // an engine statement has one open cursor at a time

    bool cursorOpen() const;

    void prepare(Firebird::ITransaction *tx); // again when the connection was renewed
    void releaseHandles() noexcept;
};

struct CursorState {
    ~CursorState();

    std::shared_ptr<StatementState> stmt; // keeps the statement alive while fetching
    std::shared_ptr<TxState> tx;
    std::shared_ptr<TxState> ownedTx; // a transaction of the cursor's own (Database::select)
    std::shared_ptr<const RowLayout> layout;
    Firebird::IResultSet *rs = nullptr;
    QByteArray row; // current row
    bool singleton = false; // a statement that returns one row without a cursor
    bool singletonPending = false;
    bool open = false;

    void close() noexcept;
};

// What the handles of one connection share beside it (see Database::m_cache).
struct ConnectionCache {
    std::shared_ptr<TxState> readTx;
    QHash<QString, std::shared_ptr<StatementState>> statements;
};

// Binds the parameters into a message of our own types; the engine converts.
struct InputMessage {
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage &) = delete;
    InputMessage &operator=(const InputMessage &) = delete;

    Firebird::IMessageMetadata *meta = nullptr;
    QByteArray buffer;
};
void bindParams(StatementState &st, TxState &tx, const Params &params, InputMessage &out);

std::shared_ptr<CursorState> openCursor(
    const std::shared_ptr<StatementState> &st, const std::shared_ptr<TxState> &tx, const Params &params);
// The rows changed, or -1 without `count` (asking costs a round trip on a server).
qint64 executeStatement(StatementState &st, TxState &tx, const Params &params, bool count = true);
std::shared_ptr<StatementState> prepareStatement(
    const std::shared_ptr<AttachmentState> &att, const QString &sql, Firebird::ITransaction *tx);

// Blob access inside a transaction.
QByteArray readBlob(const TxState &tx, const ISC_QUAD &id);
ISC_QUAD writeBlob(TxState &tx, const QByteArray &bytes);

// Values of a raw row.
bool isNull(const RowLayout &layout, const unsigned char *row, int column);
QVariant value(const RowLayout &layout, const unsigned char *row, int column, const TxState *tx);
QString text(const RowLayout &layout, const unsigned char *row, int column, const TxState *tx);

} // namespace db::detail
