/*
 * Runs SQL against Firebird: a statement is prepared, its parameters are packed into one binary
 * message, and it is executed or opened as a cursor whose rows land in raw buffers described by a
 * shared RowLayout. Statement and Cursor are thin handles over shared StatementState and
 * CursorState objects, so a cursor keeps its statement, layout and transaction state alive after
 * the handles are gone. Execution takes the transaction handle, prepares, binds and then calls the
 * engine, in that order, because binding reads the metadata that preparing fetched. Handles belong
 * to one epoch of the attachment; when the epoch moves on, the next use prepares again.
 */
#include "dbDetail.h"
#include "dbWatch.h"

#include "unCodepage.h"

#include <ibase.h>

#include <cstring>

using namespace Firebird;

namespace db
{
namespace detail
{

    // --- prepared statements ------------------------------------------------------

    StatementState::~StatementState()
    {
        releaseHandles();
    }

    // Leaves the state as if never prepared, so both the destructor and a renewed prepare() can
    // call it. Having no handles at all is fine.
    void StatementState::releaseHandles() noexcept
    {
        if (inMeta) {
            inMeta->release();
            inMeta = nullptr;
        }
        // Gives up just this share of the layout; a cursor opened earlier holds its own and can
        // still read its rows.
        outLayout.reset();
        if (stmt) {
            // The server is asked to free the statement only when the handle belongs to the
            // present epoch and the connection is not lost. Otherwise the local interface is
            // released without a call to the server.
            if (att && att->epoch == epoch && !att->lost) {
                CallBound bound(*att);
                Status st;
                stmt->free(&st);
                if (!st.failed()) {
                    // A successful free() has already given up the interface, so releasing it as
                    // well would be one release too many. After a failed free() the reference is
                    // still ours and falls through to release().
                    stmt = nullptr;
                    return;
                }
            }
            stmt->release();
            stmt = nullptr;
        }
    }

    // Does nothing while the handle matches the attachment's epoch, so the execute paths call it
    // each time at little cost. Otherwise old handles go first, then the text is prepared and the
    // input metadata, row layout and cursor flag are read anew.
    void StatementState::prepare(ITransaction *tx)
    {
        if (stmt && epoch == att->epoch) {
            return;
        }
        releaseHandles();
        att->ensureUsable(sql);
        CallBound bound(*att);
        Status st;
        ++att->prepares;
        // The length passed is that of the encoded bytes, not of the QString: a Hangul syllable is
        // one QChar but two bytes in CP949.
        IStatement *s = att->att->prepare(&st, tx, unsigned(sqlBytes.size()), sqlBytes.constData(), 3,
            IStatement::PREPARE_PREFETCH_METADATA);
        st.check(*att, sql);
        stmt = s;
        epoch = att->epoch;
        inMeta = stmt->getInputMetadata(&st);
        st.check(*att, sql);
        IMessageMetadata *out = stmt->getOutputMetadata(&st);
        st.check(*att, sql);
        // A statement without output columns keeps a null outLayout, which openCursor() takes as
        // the sign that there is nothing to fetch.
        if (out->getCount(&st) > 0) {
            outLayout = std::make_shared<RowLayout>(out);
        }
        out->release();
        // Tells a SELECT-like statement from one that hands back a single row on execute. It
        // decides how openCursor() runs the statement and whether bindParams() shortens long
        // texts.
        hasCursor = (stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
        st.check(*att, sql);
    }

    // Knows just the cursor opened last, through a weak pointer: once that cursor is destroyed the
    // lock yields null and the answer is false.
    bool StatementState::cursorOpen() const
    {
        const auto c = lastCursor.lock();
        return c && c->open;
    }

    std::shared_ptr<StatementState> prepareStatement(
        const std::shared_ptr<AttachmentState> &att, const QString &sql, ITransaction *tx)
    {
        auto st = std::make_shared<StatementState>();
        st->att = att;
        st->sql = sql;
        st->sqlBytes = cp949::encode(sql);
        st->prepare(tx);
        return st;
    }

    // --- blobs ----------------------------------------------------------------------

    QByteArray readBlob(const TxState &tx, const ISC_QUAD &id)
    {
        ITransaction *t = tx.handle({});
        CallBound bound(*tx.att);
        // openBlob() takes a pointer to a non-const id, hence the copy.
        ISC_QUAD blobId = id;
        Status st;
        IBlob *blob = tx.att->att->openBlob(&st, t, &blobId, 0, nullptr);
        st.check(*tx.att, {});
        QByteArray out;
        char buffer[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means the segment was larger than the buffer and more of it follows,
            // so it is a success like RESULT_OK. Anything else ends the loop, whether end of blob
            // or error; the status check below tells the two apart.
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
                out.append(buffer, qsizetype(got));
                continue;
            }
            break;
        }
        if (st.failed()) {
            // Released before fail(), which does not come back here.
            blob->release();
            tx.att->fail(st.status(), {});
        }
        // All bytes have been read by now, so a failed close costs nothing but the handle: it is
        // released and the content is still returned.
        blob->close(&st);
        if (st.failed()) {
            blob->release();
        }
        return out;
    }

    // Stores the bytes as a new blob in the given transaction and returns its id, which the caller
    // must still put into a row. Empty input writes no segment and gives an empty blob, not NULL.
    ISC_QUAD writeBlob(TxState &tx, const QByteArray &bytes)
    {
        ITransaction *t = tx.handle({});
        CallBound bound(*tx.att);
        ISC_QUAD id {};
        Status st;
        IBlob *blob = tx.att->att->createBlob(&st, t, &id, 0, nullptr);
        st.check(*tx.att, {});
        // Goes out in pieces of at most 32768 bytes, as a segment's length is limited: 70000 bytes
        // become 32768, 32768 and 4464. The first failed piece stops the loop.
        for (qsizetype pos = 0; pos < bytes.size() && !st.failed(); pos += 32768) {
            const qsizetype n = std::min<qsizetype>(32768, bytes.size() - pos);
            blob->putSegment(&st, unsigned(n), bytes.constData() + pos);
        }
        // The id is handed out only after a successful close, which also gives up the interface. A
        // failure in a segment or in the close ends at the release and fail() below.
        if (!st.failed()) {
            blob->close(&st);
            if (!st.failed()) {
                return id;
            }
        }
        blob->release();
        tx.att->fail(st.status(), {});
    }

    // --- parameters -----------------------------------------------------------------

    InputMessage::~InputMessage()
    {
        if (meta) {
            meta->release();
        }
    }

    namespace
    {

        // The form in which a value travels in the message, chosen from the QVariant's type and
        // the parameter's server type together.
        enum class Kind { Null, Text, Bytes, Int, Double, Date, Time, Stamp, Bool, Blob };

        // Picks the form by the value's own type; the server type matters for blobs and booleans.
        // Invalid dates and times become NULL. The server type must come without its nullable bit,
        // or the comparisons with SQL_BLOB and SQL_BOOLEAN miss.
        Kind kindOf(const QVariant &v, unsigned serverType)
        {
            // A null QString or QByteArray is let through on purpose of this test and is bound as
            // empty text or zero bytes. To store NULL, pass an invalid QVariant.
            if (v.isNull() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray) {
                return Kind::Null;
            }
            if (!v.isValid()) {
                return Kind::Null;
            }
            const bool blob = serverType == SQL_BLOB;
            switch (v.typeId()) {
            case QMetaType::QString:
                return blob ? Kind::Blob : Kind::Text;
            case QMetaType::QByteArray:
                return blob ? Kind::Blob : Kind::Bytes;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                return Kind::Int;
            case QMetaType::Double:
            case QMetaType::Float:
                return Kind::Double;
            case QMetaType::QDate:
                return v.toDate().isValid() ? Kind::Date : Kind::Null;
            case QMetaType::QTime:
                return v.toTime().isValid() ? Kind::Time : Kind::Null;
            case QMetaType::QDateTime:
                return v.toDateTime().isValid() ? Kind::Stamp : Kind::Null;
            case QMetaType::Bool:
                // For a parameter that is not BOOLEAN, such as a SMALLINT flag, true travels as 1
                // and false as 0.
                return serverType == SQL_BOOLEAN ? Kind::Bool : Kind::Int;
            default:
                // Types not listed go through QVariant::toString() in bytesOf(), and the engine
                // converts the text.
                return blob ? Kind::Blob : Kind::Text;
            }
        }

        QByteArray bytesOf(const QVariant &v)
        {
            return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : cp949::encode(v.toString());
        }

        // A query's text for a CHAR/VARCHAR parameter of `maxBytes` bytes
        // (the engine refuses more, whatever the character set): a search
        // pattern first loses its outer wildcards (a "contains" text as long
        // as the column can still equal a whole value), then the text is cut
        // on a character boundary. A search text longer than its column so
        // finds nothing instead of failing the statement.
        QByteArray fitQueryText(QString text, qsizetype maxBytes)
        {
            QByteArray bytes = cp949::encode(text);
            if (bytes.size() <= maxBytes) {
                return bytes;
            }
            // For a limit of 5 bytes, "%abcde%" (7) loses the first sign and is still 6 bytes
            // long, so the last one goes too and "abcde" fits. "%abcd%" (6) fits after the first
            // step and keeps its trailing wildcard.
            if (text.startsWith(u'%')) {
                text.remove(0, 1);
            }
            if (cp949::encode(text).size() > maxBytes && text.endsWith(u'%')) {
                text.chop(1);
            }
            return cp949::encode(cp949::cutText(text, maxBytes));
        }

        ISC_TIME encodeTime(QTime t)
        {
            // Firebird counts fractions of a second in units of 1/10000, so milliseconds are
            // multiplied by ten: 250 ms becomes 2500.
            return util()->encodeTime(
                unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
        }

        ISC_DATE encodeDate(QDate d)
        {
            return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        }

    } // namespace

    namespace
    {

        // Our own type for one parameter; the engine converts it to the
        // parameter's declared type (and checks that it fits).
        void describeParam(
            IMetadataBuilder *b, Status &s, unsigned i, Kind kind, unsigned serverType, qsizetype textBytes)
        {
            // The added 1 in each type is the nullable bit. The builder starts from the server's
            // metadata, so whatever is not set here keeps the parameter's declared value, such as
            // the character set of a CHAR/VARCHAR parameter.
            switch (kind) {
            case Kind::Null:
                b->setType(&s, i, serverType | 1);
                break;
            case Kind::Text:
            case Kind::Bytes:
                b->setType(&s, i, SQL_VARYING | 1);
                // Empty text is still declared one byte long; its real length, 0, stands in the
                // prefix that writeParam() puts before the bytes.
                b->setLength(&s, i, unsigned(std::max<qsizetype>(1, textBytes)));
                if (kind == Kind::Bytes || (serverType != SQL_TEXT && serverType != SQL_VARYING)) {
                    b->setCharSet(&s, i, 0); // NONE: bytes as they are
                }
                break;
            case Kind::Blob:
                b->setType(&s, i, SQL_BLOB | 1);
                break;
            case Kind::Int:
                b->setType(&s, i, SQL_INT64 | 1);
                b->setLength(&s, i, sizeof(ISC_INT64));
                // The declared scale must be cleared, as the value is sent whole: with the -2 of a
                // NUMERIC(9,2) left in place, 5 would be read as 0.05.
                b->setScale(&s, i, 0);
                break;
            case Kind::Double:
                b->setType(&s, i, SQL_DOUBLE | 1);
                b->setLength(&s, i, sizeof(double));
                b->setScale(&s, i, 0);
                break;
            case Kind::Date:
                b->setType(&s, i, SQL_TYPE_DATE | 1);
                b->setLength(&s, i, sizeof(ISC_DATE));
                break;
            case Kind::Time:
                b->setType(&s, i, SQL_TYPE_TIME | 1);
                b->setLength(&s, i, sizeof(ISC_TIME));
                break;
            case Kind::Stamp:
                b->setType(&s, i, SQL_TIMESTAMP | 1);
                b->setLength(&s, i, sizeof(ISC_TIMESTAMP));
                break;
            case Kind::Bool:
                b->setType(&s, i, SQL_BOOLEAN | 1);
                b->setLength(&s, i, 1);
                break;
            }
        }

        // Copies bytes instead of assigning through a cast pointer, so it needs no particular
        // alignment of the target.
        template <typename T> void put(unsigned char *p, const T &v)
        {
            std::memcpy(p, &v, sizeof v);
        }

        // Fills one parameter's place in the message, which must have the type and length that
        // describeParam() declared for the same kind and bytes. NULL writes nothing, since the
        // indicator set by bindParams() carries it.
        void writeParam(unsigned char *p, Kind kind, const QVariant &v, const QByteArray &bytes, TxState &tx)
        {
            switch (kind) {
            case Kind::Null:
                break;
            case Kind::Text:
            case Kind::Bytes:
                // A VARYING value is a two-byte length followed by the bytes, without a
                // terminator.
                put(p, ISC_USHORT(bytes.size()));
                std::memcpy(p + sizeof(ISC_USHORT), bytes.constData(), size_t(bytes.size()));
                break;
            case Kind::Blob:
                // The content is sent to the server now, before the statement runs; the message
                // holds just the id of the new blob.
                put(p, writeBlob(tx, bytes));
                break;
            case Kind::Int:
                put(p, ISC_INT64(v.toLongLong()));
                break;
            case Kind::Double:
                put(p, v.toDouble());
                break;
            case Kind::Date:
                put(p, encodeDate(v.toDate()));
                break;
            case Kind::Time:
                put(p, encodeTime(v.toTime()));
                break;
            case Kind::Stamp: {
                const QDateTime dt = v.toDateTime();
                put(p, ISC_TIMESTAMP { encodeDate(dt.date()), encodeTime(dt.time()) });
                break;
            }
            case Kind::Bool:
                *p = v.toBool() ? 1 : 0;
                break;
            }
        }

    } // namespace

    // Builds the input message in two passes: first each value's kind and encoded bytes, then
    // metadata made from their lengths, since the offsets depend on them. The statement must be
    // prepared already. With no parameters `out` keeps its null metadata, and the callers then
    // pass no message.
    void bindParams(StatementState &st, TxState &tx, const Params &params, InputMessage &out)
    {
        Status s;
        IMessageMetadata *server = st.inMeta;
        const unsigned count = server->getCount(&s);
        if (unsigned(params.size()) != count) {
            raiseUsage(
                QStringLiteral("statement takes %1 parameters, %2 given").arg(count).arg(params.size()),
                st.sql);
        }
        if (count == 0) {
            return;
        }
        std::vector<Kind> kinds(count);
        std::vector<QByteArray> bytes(count);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &v = params[int(i)];
            // The lowest bit of a server type is the nullable flag; it is masked off so that the
            // type equals the plain SQL_ constants.
            const unsigned serverType = server->getType(&s, i) & ~1u;
            kinds[i] = kindOf(v, serverType);
            // Only a query's values are fitted: a write that does not fit still fails.
            if (st.hasCursor && kinds[i] == Kind::Text && (serverType == SQL_TEXT || serverType == SQL_VARYING)) {
                bytes[i] = fitQueryText(v.toString(), qsizetype(server->getLength(&s, i)));
            } else if (kinds[i] == Kind::Text || kinds[i] == Kind::Bytes || kinds[i] == Kind::Blob) {
                bytes[i] = bytesOf(v);
            }
            // 32765 bytes is the most a VARCHAR can hold. Blobs are exempt, as their bytes travel
            // apart from the message; for numbers and dates the array is empty.
            if (kinds[i] != Kind::Blob && bytes[i].size() > 32765) {
                raiseUsage(QStringLiteral("text parameter %1 is too long").arg(i + 1), st.sql);
            }
        }
        IMetadataBuilder *b = server->getBuilder(&s);
        s.check(st.sql);
        for (unsigned i = 0; i < count; ++i) {
            describeParam(b, s, i, kinds[i], server->getType(&s, i) & ~1u, bytes[i].size());
        }
        out.meta = b->getMetadata(&s);
        // The builder is released before the check, so an error from getMetadata() does not leak
        // it.
        b->release();
        s.check(st.sql);
        // Zero-filled, so the place of a NULL value holds defined bytes though writeParam() skips
        // it.
        out.buffer = QByteArray(qsizetype(out.meta->getMessageLength(&s)), '\0');
        unsigned char *buf = reinterpret_cast<unsigned char *>(out.buffer.data());
        for (unsigned i = 0; i < count; ++i) {
            // Each parameter has a two-byte indicator apart from its value: -1 for NULL, 0 for a
            // value.
            short *null = reinterpret_cast<short *>(buf + out.meta->getNullOffset(&s, i));
            *null = kinds[i] == Kind::Null ? -1 : 0;
            writeParam(buf + out.meta->getOffset(&s, i), kinds[i], params[int(i)], bytes[i], tx);
        }
        s.check(st.sql);
    }

    // --- execution ------------------------------------------------------------------

    qint64 executeStatement(StatementState &st, TxState &tx, const Params &params, bool count)
    {
        ITransaction *t = tx.handle(st.sql);
        CallBound bound(*tx.att);
        st.prepare(t);
        InputMessage in;
        bindParams(st, tx, params, in);
        Status s;
        QByteArray outBuf;
        IMessageMetadata *outMeta = nullptr;
        // A statement such as INSERT ... RETURNING delivers its row during execute and needs a
        // buffer for it. The row is dropped here; openCursor() is the way to read it.
        if (st.outLayout && !st.hasCursor) {
            outMeta = st.outLayout->meta;
            outBuf = QByteArray(qsizetype(st.outLayout->size), '\0');
        }
        st.stmt->execute(
            &s, t, in.meta, in.meta ? in.buffer.data() : nullptr, outMeta, outMeta ? outBuf.data() : nullptr);
        s.check(*st.att, st.sql);
        if (!count) {
            return -1;
        }
        const ISC_UINT64 n = st.stmt->getAffectedRecords(&s);
        s.check(*st.att, st.sql);
        return qint64(n);
    }

    std::shared_ptr<CursorState> openCursor(
        const std::shared_ptr<StatementState> &st, const std::shared_ptr<TxState> &tx, const Params &params)
    {
        ITransaction *t = tx->handle(st->sql);
        CallBound bound(*tx->att);
        st->prepare(t);
        if (!st->outLayout) {
            raiseUsage(QStringLiteral("statement returns no columns"), st->sql);
        }
        InputMessage in;
        bindParams(*st, *tx, params, in);
        auto c = std::make_shared<CursorState>();
        c->stmt = st;
        c->tx = tx;
        // The cursor's own share of the layout: a later prepare() of the statement replaces
        // outLayout, while these rows must still be read by the old one.
        c->layout = st->outLayout;
        c->row = QByteArray(qsizetype(st->outLayout->size), '\0');
        Status s;
        if (st->hasCursor) {
            c->rs = st->stmt->openCursor(
                &s, t, in.meta, in.meta ? in.buffer.data() : nullptr, st->outLayout->meta, 0);
            s.check(*st->att, st->sql);
        } else {
            // EXECUTE PROCEDURE, INSERT ... RETURNING: one row, no cursor.
            st->stmt->execute(
                &s, t, in.meta, in.meta ? in.buffer.data() : nullptr, st->outLayout->meta, c->row.data());
            s.check(*st->att, st->sql);
            c->singleton = true;
            // The row is already in c->row; the flag lets next() hand it out exactly once.
            c->singletonPending = true;
        }
        // Set only after the engine call succeeded, so a cursor that failed to open never counts
        // as open.
        c->open = true;
        st->lastCursor = c;
        // The transaction holds its cursors weakly. Entries of destroyed ones are swept out at
        // each open, so the list does not grow with every query run in a long transaction.
        tx->cursors.erase(
            std::remove_if(tx->cursors.begin(), tx->cursors.end(), [](const auto &w) { return w.expired(); }),
            tx->cursors.end());
        tx->cursors.push_back(c);
        return c;
    }

    CursorState::~CursorState()
    {
        // The cursor goes before the transaction it owns: close() can close the result set on the
        // server only while that transaction is active.
        close();
        if (ownedTx) {
            ownedTx->drop();
        }
    }

    // May be called repeatedly, and for single-row results, which have no result set. With the
    // transaction gone, or after a failed close, the interface is released locally; after a
    // successful close it must not be, as the close has done so.
    void CursorState::close() noexcept
    {
        open = false;
        singletonPending = false;
        if (!rs) {
            return;
        }
        if (tx && tx->active()) {
            CallBound bound(*tx->att);
            Status st;
            rs->close(&st);
            if (!st.failed()) {
                rs = nullptr;
                return;
            }
        }
        rs->release();
        rs = nullptr;
    }

} // namespace detail

// --- public statement and cursor ------------------------------------------------

Statement::Statement(const Database &db, const QString &sql)
    : m_state(std::make_shared<detail::StatementState>())
{
    m_state->att = db.state();
    m_state->sql = sql;
    m_state->sqlBytes = cp949::encode(sql);
    // The remote protocol prepares only inside a transaction.
    m_state->prepare(db.readTransaction()->handle(sql));
}

// Shares a state made elsewhere, prepared or not; the execute paths prepare it when needed.
Statement::Statement(std::shared_ptr<detail::StatementState> state)
    : m_state(std::move(state))
{
}

Statement::~Statement() = default;

qint64 Statement::execute(Transaction &tx, const Params &params)
{
    if (!tx.state()) {
        detail::raiseUsage(QStringLiteral("transaction is not active"), m_state->sql);
    }
    return detail::executeStatement(*m_state, *tx.state(), params);
}

void Statement::run(Transaction &tx, const Params &params)
{
    if (!tx.state()) {
        detail::raiseUsage(QStringLiteral("transaction is not active"), m_state->sql);
    }
    detail::executeStatement(*m_state, *tx.state(), params, false);
}

// The returned cursor shares the statement's state and the transaction's, so this Statement may be
// destroyed while rows are still being read.
Cursor Statement::open(Transaction &tx, const Params &params)
{
    if (!tx.state()) {
        detail::raiseUsage(QStringLiteral("transaction is not active"), m_state->sql);
    }
    return Cursor(detail::openCursor(m_state, tx.state(), params));
}

const QString &Statement::sql() const
{
    return m_state->sql;
}

Cursor::Cursor() = default;
Cursor::Cursor(std::shared_ptr<detail::CursorState> state)
    : m_state(std::move(state))
{
}
Cursor::~Cursor() = default;
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;

// Reads one row into the cursor's buffer, over the one before it. At the end the cursor closes
// itself, so isOpen() turns false and further calls answer false without reaching the server.
bool Cursor::next()
{
    if (!m_state || !m_state->open) {
        return false;
    }
    auto &c = *m_state;
    if (c.singleton) {
        // The first call finds the flag set and answers true; the second finds it cleared, closes
        // the cursor and answers false.
        const bool had = c.singletonPending;
        c.singletonPending = false;
        c.open = had;
        return had;
    }
    c.tx->handle(c.stmt->sql);
    detail::CallBound bound(*c.tx->att);
    detail::Status st;
    const int rc = c.rs->fetchNext(&st, c.row.data());
    st.check(*c.tx->att, c.stmt->sql);
    if (rc == IStatus::RESULT_OK) {
        return true;
    }
    c.close();
    return false;
}

// The Row is handed plain pointers to the layout, the row buffer and the transaction, none of
// which gives it a share in their ownership. A cursor without a state raises a usage error.
Row Cursor::row() const
{
    if (!m_state) {
        detail::raiseUsage(QStringLiteral("cursor is not open"));
    }
    return Row(m_state->layout.get(), reinterpret_cast<const unsigned char *>(m_state->row.constData()),
        m_state->tx.get());
}

bool Cursor::isOpen() const
{
    return m_state && m_state->open;
}

void Cursor::close() noexcept
{
    if (m_state) {
        m_state->close();
    }
}

int Cursor::columnCount() const
{
    return m_state ? int(m_state->layout->columns.size()) : 0;
}

QString Cursor::columnName(int column) const
{
    return m_state && column >= 0 && column < columnCount() ? m_state->layout->columns[column].name
                                                            : QString();
}

QStringList Cursor::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i) {
        names.append(columnName(i));
    }
    return names;
}

int Cursor::indexOf(const QString &name) const
{
    return m_state ? m_state->layout->indexOf(name) : -1;
}

QMetaType::Type Cursor::columnType(int column) const
{
    return m_state && column >= 0 && column < columnCount()
        ? detail::columnMetaType(m_state->layout->columns[column])
        : QMetaType::UnknownType;
}

bool Cursor::isTextBlobColumn(int column) const
{
    return m_state && column >= 0 && column < columnCount() && detail::isTextBlob(m_state->layout->columns[column]);
}

// Appends up to maxRows raw rows of rowSize() bytes each to `buffer`, keeping what it already
// holds, and returns how many came. Fewer than asked means the end was reached and the cursor
// closed. A full block leaves it open, even if no row follows; the next call then returns 0.
int Cursor::fetchBlock(QByteArray &buffer, int maxRows)
{
    if (!m_state || !m_state->open || maxRows <= 0) {
        return 0;
    }
    auto &c = *m_state;
    const qsizetype size = rowSize();
    if (c.singleton) {
        if (!next()) {
            return 0;
        }
        buffer.append(c.row.constData(), size);
        return 1;
    }
    c.tx->handle(c.stmt->sql);
    detail::CallBound bound(*c.tx->att);
    // Rows land straight in the block: one allocation per block, none per row.
    const qsizetype start = buffer.size();
    // Room for the full block is made first and cut back afterwards: with 40-byte rows and maxRows
    // 100 the buffer grows by 4000 bytes, and if 30 rows arrive, 1200 of them stay.
    buffer.resize(start + size * maxRows);
    int got = 0;
    detail::Status st;
    while (got < maxRows) {
        const int rc = c.rs->fetchNext(&st, buffer.data() + start + size * got);
        if (st.failed()) {
            // Trimmed before check() raises the error, so the caller's buffer ends after the last
            // complete row and not in unfilled space.
            buffer.resize(start + size * got);
            st.check(*c.tx->att, c.stmt->sql);
        }
        if (rc != IStatus::RESULT_OK) {
            c.close();
            break;
        }
        ++got;
    }
    buffer.resize(start + size * got);
    if (got > 0) {
        // The fetches went past the cursor's own row buffer; copying the last one there makes
        // row() show the latest row, as it does after next().
        std::memcpy(c.row.data(), buffer.constData() + start + size * (got - 1), size_t(size));
    }
    return got;
}

int Cursor::rowSize() const
{
    return m_state ? int(m_state->layout->size) : 0;
}

std::shared_ptr<const detail::RowLayout> Cursor::layout() const
{
    return m_state ? m_state->layout : nullptr;
}

// A borrowed pointer, null without a state; it stays valid as long as something still shares the
// transaction's state, as this cursor does.
const detail::TxState *Cursor::transaction() const
{
    return m_state ? m_state->tx.get() : nullptr;
}

} // namespace db
