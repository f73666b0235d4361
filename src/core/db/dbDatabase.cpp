/*
 * Implements connections and transactions over the Firebird client interfaces. The public handles
 * share state objects: an attachment keeps weak links to its transactions, and a transaction to
 * its cursors, so closing runs from cursors to transactions to the attachment. Each successful
 * connect raises an epoch number, by which transactions of an earlier connection are told apart.
 * Errors met on an open attachment go through AttachmentState::fail(), which marks a broken
 * connection as lost; from then on handles are released without calls to the server.
 */
#include "dbDetail.h"
#include "dbWatch.h"

#include "unCodepage.h"

#include <ibase.h>

#include <QFile>

#include <optional>

using namespace Firebird;

namespace db
{
namespace detail
{

    IMaster *master()
    {
        static IMaster *m = fb_get_master_interface();
        return m;
    }

    IUtil *util()
    {
        static IUtil *u = master()->getUtilInterface();
        return u;
    }

    Status::Status()
        : m_status(master()->getStatus())
        , m_wrapper(m_status)
    {
    }

    Status::~Status()
    {
        m_status->dispose();
    }

    bool Status::failed() const
    {
        // Only the error bit counts; a status that holds just warnings passes.
        return (m_status->getState() & IStatus::STATE_ERRORS) != 0;
    }

    // Only throws. Calls on an open attachment use the overload below, which can also mark the
    // connection as lost.
    void Status::check(const QString &sql)
    {
        if (failed()) {
            raise(m_status, sql);
        }
    }

    void Status::check(AttachmentState &att, const QString &sql)
    {
        if (failed()) {
            att.fail(m_status, sql);
        }
    }

    // Turns a status vector into an Error with its engine codes, its text and its SQL code. The
    // kind is chosen from all the codes in the vector, not just the first.
    static Error makeError(const IStatus *status, const QString &sql)
    {
        const ISC_STATUS *v = const_cast<IStatus *>(status)->getErrors();
        QVector<int> codes;
        for (const ISC_STATUS *p = v; *p != isc_arg_end;) {
            const ISC_STATUS arg = *p++;
            if (arg == isc_arg_gds) {
                codes.append(int(*p));
            }
            // Most entries are a tag and one value, but a counted string has a tag, a length and a
            // pointer. For gds, code, cstring, length, text, end the walk moves by 2 and then by 3
            // and collects one code.
            if (arg == isc_arg_cstring) {
                p += 2;
            } else {
                ++p;
            }
        }
        char buffer[2048];
        const unsigned n = util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
        // Messages carry values (key values, names) in the attachment's bytes.
        const QString message
            = cp949::decode(QByteArrayView(buffer, qsizetype(std::min<unsigned>(n, sizeof buffer))));
        const int sqlCode = int(isc_sqlcode(v));
        return Error(classifyCodes(codes), message.trimmed(), sql, codes, sqlCode);
    }

    void raise(const IStatus *status, const QString &sql)
    {
        throw makeError(status, sql);
    }

    void raiseUsage(const QString &message, const QString &sql)
    {
        throw Error(ErrorKind::Usage, message, sql);
    }

    // --- attachment -------------------------------------------------------------

    AttachmentState::~AttachmentState()
    {
        // Transactions end first, because the engine refuses to detach while one is open.
        endTransactions();
        releaseAttachment(!lost);
    }

    void AttachmentState::ensureUsable(const QString &sql) const
    {
        // Tested before the handle: after a failed reconnect there is no handle either, and
        // callers must still see a lost connection and not a usage error.
        if (lost) {
            throw Error(ErrorKind::LostConnection, QStringLiteral("connection lost"), sql);
        }
        if (!att) {
            throw Error(ErrorKind::Usage, QStringLiteral("database is not connected"), sql);
        }
    }

    // Throws on every path. A lost connection is recorded before the throw, so the caller's
    // cleanup already works without the server.
    void AttachmentState::fail(const IStatus *status, const QString &sql)
    {
        Error error = makeError(status, sql);
        // Once a call has timed out, whatever error the engine gave is reported as a lost
        // connection, with its message and codes kept.
        if (timedOut.load() && !error.isLostConnection()) {
            error = Error(ErrorKind::LostConnection, error.message(), sql, error.gdsCodes(), error.sqlCode());
        }
        if (error.isLostConnection()) {
            markLost(error);
        }
        throw error;
    }

    void AttachmentState::markLost(const Error &error)
    {
        // The handler runs once per loss. The flag is set before it is called, so database calls
        // made inside the handler fail as lost.
        if (lost) {
            return;
        }
        lost = true;
        // From here on nothing of this connection goes to the server: a
        // server that killed the attachment may never answer again.
        forceClose(*this);
        if (lostHandler) {
            lostHandler(error);
        }
    }

    void AttachmentState::endTransactions() noexcept
    {
        // Copy first: dropping a transaction may run cursor destructors.
        const auto list = transactions;
        for (const auto &w : list) {
            if (auto tx = w.lock()) {
                tx->drop();
            }
        }
        transactions.clear();
    }

    // With detachFirst false nothing is sent to the server. A failed detach keeps the handle, so
    // it falls through to the plain release.
    void AttachmentState::releaseAttachment(bool detachFirst) noexcept
    {
        if (!att) {
            return;
        }
        if (detachFirst) {
            CallBound bound(*this);
            Status st;
            att->detach(&st);
            if (!st.failed()) {
                att = nullptr; // detach released it
                return;
            }
        }
        att->release();
        att = nullptr;
    }

    // --- transaction ------------------------------------------------------------

    TxState::~TxState()
    {
        drop();
    }

    ITransaction *TxState::handle(const QString &sql) const
    {
        if (!att) {
            raiseUsage(QStringLiteral("transaction has no database"), sql);
        }
        att->ensureUsable(sql);
        // A transaction begun in epoch 1 is refused after a reconnect has raised the epoch to 2,
        // instead of using a handle of the closed connection.
        if (!tx || att->epoch != epoch) {
            raiseUsage(QStringLiteral("transaction is not active"), sql);
        }
        return tx;
    }

    // Works on a copy of the list and passes over cursors that are already gone.
    void TxState::closeCursors() noexcept
    {
        const auto list = cursors;
        for (const auto &w : list) {
            if (auto c = w.lock()) {
                c->close();
            }
        }
        cursors.clear();
    }

    // Commits or rolls back, and on failure always throws with the transaction over. Callers
    // cannot retry a failed commit on the same object.
    void TxState::end(bool commit)
    {
        ITransaction *t = handle({});
        CallBound bound(*att);
        // Cursors live inside the transaction, so they are closed before it ends.
        closeCursors();
        Status st;
        if (commit) {
            t->commit(&st);
        } else {
            t->rollback(&st);
        }
        if (!st.failed()) {
            tx = nullptr; // a successful commit or rollback releases the handle
            return;
        }
        // The connection is marked lost first, so that ending the
        // transaction below makes no round trip to a server that is gone.
        const Error error = makeError(st.status(), {});
        if (error.isLostConnection() || att->timedOut.load()) {
            att->markLost(error);
        }
        // A failed commit leaves the transaction open: roll it back so nothing
        // half-done is kept, then tell the caller.
        Status st2;
        if (commit && !att->lost) {
            t->rollback(&st2);
        }
        // A rollback that worked has released the handle already. It is released here only when no
        // rollback was made or the rollback failed.
        if (!commit || att->lost || st2.failed()) {
            t->release();
        }
        tx = nullptr;
        // Uses the status of the first failure, so the caller learns why the commit failed and not
        // how the rollback went.
        att->fail(st.status(), {});
    }

    // The quiet end used by destructors: errors are swallowed, and a second call does nothing
    // because tx is null by then.
    void TxState::drop() noexcept
    {
        if (!tx) {
            return;
        }
        // Optional because a state whose transaction was never started has no attachment.
        std::optional<CallBound> bound;
        if (att) {
            bound.emplace(*att);
        }
        closeCursors();
        // The rollback is sent only on the connection that began the transaction, and only while
        // it is usable. Otherwise the handle is just released.
        if (att && att->epoch == epoch && !att->lost) {
            Status st;
            tx->rollback(&st);
            if (!st.failed()) {
                tx = nullptr;
                return;
            }
        }
        tx->release();
        tx = nullptr;
    }

} // namespace detail
} // namespace db

// --- public handles -----------------------------------------------------------

namespace db
{

using detail::AttachmentState;
using detail::Status;
using detail::TxState;

namespace
{

    // Builds the parameter block for attaching or creating a database. The builder owns the buffer
    // that data() returns, so the object must live until the connect call is done.
    class Dpb
    {
    public:
        Dpb()
        {
            Status st;
            m_xpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
            st.check();
        }
        ~Dpb() { m_xpb->dispose(); }
        void text(unsigned char tag, const QString &value)
        {
            // An empty value is left out of the block, so an unset user, password or role is not
            // sent at all.
            if (value.isEmpty()) {
                return;
            }
            Status st;
            m_xpb->insertString(&st, tag, cp949::encode(value).constData());
            st.check();
        }
        void number(unsigned char tag, int value)
        {
            Status st;
            m_xpb->insertInt(&st, tag, value);
            st.check();
        }
        const unsigned char *data()
        {
            Status st;
            return m_xpb->getBuffer(&st);
        }
        unsigned size()
        {
            Status st;
            return m_xpb->getBufferLength(&st);
        }

    private:
        IXpbBuilder *m_xpb = nullptr;
    };

    void fillConnect(Dpb &dpb, const ConnectParams &p)
    {
        dpb.text(isc_dpb_user_name, p.user);
        dpb.text(isc_dpb_password, p.password);
        dpb.text(isc_dpb_sql_role_name, p.role);
        // With NONE the engine does not convert text, so this code encodes and decodes it as code
        // page 949 itself.
        dpb.text(isc_dpb_lc_ctype, QStringLiteral("NONE"));
        dpb.number(isc_dpb_sql_dialect, 3);
    }

    // "host/port:path" or "host:path"; a local path has no ':' before its first '/'.
    bool isServerPath(const QString &database)
    {
        const qsizetype colon = database.indexOf(u':');
        // "host:/data/a.fdb" has its colon at 4 and is remote; "/data/a:b.fdb" starts with a slash
        // and is local.
        return colon > 0 && !database.startsWith(u'/') && !database.startsWith(u'.');
    }

    // Closes whatever was open and then attaches or creates. On failure the state has no
    // attachment but keeps the new parameters, which reconnect() needs.
    void openConnection(AttachmentState &s, const ConnectParams &params, const CreateOptions *create)
    {
        s.endTransactions();
        // Must come before `lost` is cleared, since the flag decides whether the old connection
        // may still be detached properly.
        s.releaseAttachment(!s.lost);
        s.lost = false;
        s.timedOut.store(false);
        s.params = params;
        s.remote = isServerPath(params.database);

        Dpb dpb;
        fillConnect(dpb, params);
        if (s.remote && params.callTimeoutMs > 0) {
            // The engine takes whole seconds, so milliseconds are rounded up: 1 gives 1, 1500
            // gives 2 and 2000 gives 2.
            dpb.number(isc_dpb_connect_timeout, std::max(1, (params.callTimeoutMs + 999) / 1000));
        }
        if (create) {
            dpb.number(isc_dpb_page_size, create->pageSize);
            dpb.text(isc_dpb_set_db_charset, create->defaultCharacterSet);
        }
        const QByteArray name = QFile::encodeName(params.database);
        IProvider *provider = detail::master()->getDispatcher();
        Status st;
        IAttachment *att = create ? provider->createDatabase(&st, name.constData(), dpb.size(), dpb.data())
                                  : provider->attachDatabase(&st, name.constData(), dpb.size(), dpb.data());
        // Released before the check, so a failed connect does not leak the provider.
        provider->release();
        // The plain check is used, so a failed connect does not call the lost-connection handler.
        st.check();
        s.att = att;
        // Raised only after success, which makes every transaction of an earlier connection stale.
        ++s.epoch;
    }

} // namespace

// Copies of a Database share the state and the cache, so attaching or losing the connection
// through one shows in all of them.
Database::Database()
    : m_state(std::make_shared<AttachmentState>())
    , m_cache(std::make_shared<detail::ConnectionCache>())
{
}

Database::~Database() = default;

void Database::attach(const ConnectParams &params)
{
    openConnection(*m_state, params, nullptr);
}

void Database::create(const ConnectParams &params, const CreateOptions &options)
{
    openConnection(*m_state, params, &options);
}

void Database::detach() noexcept
{
    m_state->endTransactions();
    m_state->releaseAttachment(!m_state->lost);
    // A deliberate detach is not a loss: isLost() is false afterwards, and later calls fail with a
    // usage error.
    m_state->lost = false;
    ++m_state->epoch; // statements prepared on the closed connection prepare again
}

void Database::drop()
{
    m_state->ensureUsable();
    // Open transactions would keep the engine from dropping the database.
    m_state->endTransactions();
    detail::CallBound bound(*m_state);
    Status st;
    m_state->att->dropDatabase(&st);
    if (st.failed()) {
        m_state->fail(st.status(), {});
    }
    m_state->att = nullptr; // dropDatabase released it
}

void Database::reconnect()
{
    if (m_state->params.database.isEmpty()) {
        detail::raiseUsage(QStringLiteral("no database to reconnect to"));
    }
    // Copied because openConnection() assigns to the state's own params. Transactions of the old
    // connection do not come back and must be started again.
    const ConnectParams params = m_state->params;
    try {
        openConnection(*m_state, params, nullptr);
    } catch (const Error &) {
        // Still lost: calls keep failing as lost (quietly) until a later attempt works.
        m_state->lost = true;
        throw;
    }
}

bool Database::isAttached() const
{
    return m_state->att && !m_state->lost;
}

bool Database::isLost() const
{
    return m_state->lost;
}

const ConnectParams &Database::params() const
{
    return m_state->params;
}

void Database::setLostConnectionHandler(std::function<void(const Error &)> handler)
{
    m_state->lostHandler = std::move(handler);
}

qint64 Database::execute(const QString &sql, const Params &params)
{
    // If the statement or the commit throws, the guard's destructor leaves nothing half-done.
    Transaction tx(*this, TxMode::Write);
    const qint64 n = tx.execute(sql, params);
    tx.commit();
    return n;
}

Cursor Database::select(const QString &sql, const Params &params, TxMode mode)
{
    if (mode == TxMode::Write) {
        detail::raiseUsage(QStringLiteral("select runs read-only; write in a transaction"), sql);
    }
    // Read-only cursors share the connection's kept read transaction. A snapshot needs one of its
    // own, because it must see the data as of its own start.
    if (mode == TxMode::ReadOnly) {
        const auto tx = readTransaction();
        auto st = detail::prepareStatement(m_state, sql, tx->handle(sql));
        return Cursor(detail::openCursor(st, tx, params));
    }
    Transaction tx(*this, mode);
    auto st = detail::prepareStatement(m_state, sql, tx.state()->handle(sql));
    auto cursor = detail::openCursor(st, tx.state(), params);
    // takeState() empties the guard, so its destructor does not roll back the transaction the
    // cursor still reads from.
    cursor->ownedTx = tx.takeState(); // the cursor's own: ends when the cursor goes
    return Cursor(cursor);
}

QVariant Database::selectValue(const QString &sql, const Params &params)
{
    Cursor c = select(sql, params);
    // No row gives a null QVariant, just as a NULL in the first column does, so callers cannot
    // tell the two apart.
    if (!c.next() || c.columnCount() == 0) {
        return {};
    }
    return c.row().value(0);
}

// Starts a new transaction when the kept one is no longer active, for example after a reconnect.
// It can stay open for long because read committed still sees what others commit later.
std::shared_ptr<detail::TxState> Database::readTransaction() const
{
    auto &tx = m_cache->readTx;
    if (!tx || !tx->active()) {
        Transaction fresh(*this, TxMode::ReadOnly);
        tx = fresh.takeState();
    }
    return tx;
}

// Keeps statements by their exact SQL text. Put changing values in parameters: written into the
// text, each would take an entry of its own.
Statement Database::prepared(const QString &sql)
{
    auto &kept = m_cache->statements;
    auto it = kept.constFind(sql);
    if (it == kept.constEnd()) {
        auto st = detail::prepareStatement(m_state, sql, readTransaction()->handle(sql));
        // Bounded: only the fixed statements of the hot paths come here.
        if (kept.size() >= 256) {
            kept.clear();
        }
        it = kept.insert(sql, std::move(st));
    }
    return Statement(*it);
}

Cursor Database::lookup(const QString &sql, const Params &params)
{
    const auto tx = readTransaction();
    Statement st = prepared(sql);
    if (st.m_state->cursorOpen()) {
        // The kept statement still has a cursor open (a lookup inside a walk
        // over an earlier one): this call gets one of its own.
        return Cursor(detail::openCursor(detail::prepareStatement(m_state, sql, tx->handle(sql)), tx, params));
    }
    return Cursor(detail::openCursor(st.m_state, tx, params));
}

QVariant Database::lookupValue(const QString &sql, const Params &params)
{
    Cursor c = lookup(sql, params);
    if (!c.next() || c.columnCount() == 0) {
        return {};
    }
    return c.row().value(0);
}

// The kept statement was prepared under the read transaction but runs in a write transaction;
// Firebird does not bind a statement to the transaction it was prepared in.
qint64 Database::executePrepared(const QString &sql, const Params &params)
{
    Statement st = prepared(sql);
    Transaction tx(*this, TxMode::Write);
    const qint64 n = st.execute(tx, params);
    tx.commit();
    return n;
}

quint64 Database::prepareCount() const
{
    return m_state->prepares;
}

// Meant to be called from another thread while a statement runs; that statement then fails with an
// error in its own thread. The status is ignored, since there may be nothing to cancel.
void Database::cancelOperation() noexcept
{
    if (IAttachment *att = m_state->att) {
        Status st;
        att->cancelOperation(&st, fb_cancel_raise);
    }
}

// --- transaction guard --------------------------------------------------------

namespace
{

    // No mode waits for locks, so a conflict with another writer fails at once. Read committed
    // with record versions reads the last committed row even while someone is changing it; the
    // snapshot sees the database as of its start.
    QByteArray tpbFor(TxMode mode)
    {
        QByteArray tpb;
        tpb.append(char(isc_tpb_version3));
        switch (mode) {
        case TxMode::ReadOnly:
            tpb.append(char(isc_tpb_read));
            tpb.append(char(isc_tpb_read_committed));
            tpb.append(char(isc_tpb_rec_version));
            tpb.append(char(isc_tpb_nowait));
            break;
        case TxMode::Write:
            tpb.append(char(isc_tpb_write));
            tpb.append(char(isc_tpb_read_committed));
            tpb.append(char(isc_tpb_rec_version));
            tpb.append(char(isc_tpb_nowait));
            break;
        case TxMode::Snapshot:
            tpb.append(char(isc_tpb_read));
            tpb.append(char(isc_tpb_concurrency));
            tpb.append(char(isc_tpb_nowait));
            break;
        }
        return tpb;
    }

} // namespace

Transaction::Transaction(const Database &db, TxMode mode)
    : m_state(std::make_shared<TxState>())
{
    auto att = db.state();
    att->ensureUsable();
    const QByteArray tpb = tpbFor(mode);
    detail::CallBound bound(*att);
    Status st;
    ITransaction *t = att->att->startTransaction(
        &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
    st.check(*att, {});
    // Filled in only after the start has succeeded. The shared pointer keeps the attachment alive
    // as long as the transaction, and the epoch ties it to this connection.
    m_state->att = att;
    m_state->tx = t;
    m_state->epoch = att->epoch;
    m_state->mode = mode;
    // Forget transactions that ended, so a long run does not collect them.
    auto &list = att->transactions;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const auto &w) { return w.expired(); }), list.end());
    // Held weakly: closing the connection can end the transaction, but the list does not keep it
    // alive.
    list.push_back(m_state);
}

Transaction::~Transaction()
{
    // Does nothing after a commit or a move, so only unfinished work is rolled back.
    rollback();
}

Transaction::Transaction(Transaction &&) noexcept = default;
Transaction &Transaction::operator=(Transaction &&other) noexcept
{
    if (this != &other) {
        // The transaction held so far is rolled back before the other one is taken over.
        rollback();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Transaction::commit()
{
    if (!m_state) {
        detail::raiseUsage(QStringLiteral("transaction is not active"));
    }
    m_state->end(true);
}

// Makes the work so far permanent and keeps the transaction and its cursors open. Unlike commit(),
// a failure does not roll back, so the caller must still end the transaction.
void Transaction::commitRetaining()
{
    if (!m_state) {
        detail::raiseUsage(QStringLiteral("transaction is not active"));
    }
    ITransaction *t = m_state->handle({});
    detail::CallBound bound(*m_state->att);
    Status st;
    t->commitRetaining(&st);
    st.check(*m_state->att, {});
}

void Transaction::rollback() noexcept
{
    if (m_state) {
        m_state->drop();
    }
}

bool Transaction::isActive() const
{
    return m_state && m_state->active();
}

// Prepares the statement anew on each call; for one that is repeated often, a kept statement saves
// that round trip. The change is kept only once commit() succeeds.
qint64 Transaction::execute(const QString &sql, const Params &params)
{
    if (!m_state) {
        detail::raiseUsage(QStringLiteral("transaction is not active"), sql);
    }
    auto st = detail::prepareStatement(m_state->att, sql, m_state->handle(sql));
    return detail::executeStatement(*st, *m_state, params);
}

// The cursor reads inside this transaction, so read its rows before commit() or rollback(), which
// close it.
Cursor Transaction::open(const QString &sql, const Params &params)
{
    if (!m_state) {
        detail::raiseUsage(QStringLiteral("transaction is not active"), sql);
    }
    auto st = detail::prepareStatement(m_state->att, sql, m_state->handle(sql));
    return Cursor(detail::openCursor(st, m_state, params));
}

} // namespace db
