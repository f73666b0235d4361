/*
 * Runs SQL text directly through Firebird's object API, with parameters packed by hand into the
 * message buffer the engine expects. One Impl holds the attachment, the status object passed to
 * the calls, a read-only transaction begun at the first fetch() or prepare(), and the statements
 * prepare() keeps. A call turns its byte strings into metadata and a buffer with bind(), opens a
 * cursor or executes, then releases what it took. Writes and plan() start and commit a transaction
 * of their own. run() and executeCommitted() take the index prepare() returned, so prepare() has
 * to come first.
 */
#include "barefb.h"

#include <firebird/Interface.h>

#include <stdexcept>
#include <vector>

using namespace Firebird;

struct BareFb::Impl {
    IMaster *master = fb_get_master_interface();
    IStatus *status = master->getStatus();
    // Turns an error status into a thrown FbException, which is why the API calls below have no
    // checks after them.
    ThrowStatusWrapper st{status};
    IAttachment *att = nullptr;
    ITransaction *readTx = nullptr;
    std::vector<IStatement *> prepared;

    // Order matters: statements and the transaction belong to the attachment, so they go before
    // the detach, and the status goes last because st wraps it. Each step has its own try, so one
    // failure neither skips the rest nor lets an exception leave the destructor.
    ~Impl()
    {
        for (IStatement *s : prepared) {
            try {
                s->free(&st);
            } catch (...) {
            }
        }
        if (readTx) {
            try {
                readTx->commit(&st);
            } catch (...) {
            }
        }
        if (att) {
            try {
                att->detach(&st);
            } catch (...) {
            }
        }
        status->dispose();
    }

    // Both kinds read the latest committed version of a row instead of waiting for a writer, and
    // nowait turns a lock conflict into an immediate error. Read committed also lets the long-held
    // read transaction see rows committed after it began.
    ITransaction *start(bool readOnly)
    {
        const unsigned char ro[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                    isc_tpb_rec_version, isc_tpb_nowait};
        const unsigned char rw[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                    isc_tpb_rec_version, isc_tpb_nowait};
        return readOnly ? att->startTransaction(&st, sizeof ro, ro) : att->startTransaction(&st, sizeof rw, rw);
    }

    // Text parameters as VARCHARs of the bytes given.
    struct Input {
        // Null when there are no parameters. Input has no destructor, so whoever called bind()
        // must release it.
        IMessageMetadata *meta = nullptr;
        std::vector<unsigned char> buffer;
    };
    Input bind(IStatement *stmt, const QList<QByteArray> &params)
    {
        Input in;
        if (params.isEmpty()) {
            return in;
        }
        IMetadataBuilder *b = master->getMetadataBuilder(&st, unsigned(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            // The odd type code marks the column as nullable, which goes with the null flag
            // written for it below.
            b->setType(&st, unsigned(i), SQL_VARYING + 1);
            // An empty string still gets a column one byte wide; its real length of 0 goes into
            // the buffer.
            b->setLength(&st, unsigned(i), unsigned(qMax(1, int(params[i].size()))));
            b->setCharSet(&st, unsigned(i), 0);
        }
        in.meta = b->getMetadata(&st);
        b->release();
        in.buffer.assign(in.meta->getMessageLength(&st), 0);
        for (int i = 0; i < params.size(); ++i) {
            unsigned char *p = in.buffer.data() + in.meta->getOffset(&st, unsigned(i));
            const auto len = static_cast<unsigned short>(params[i].size());
            // A VARCHAR in a message is a two-byte length followed by the bytes: "ABC" is stored
            // as the number 3, then A, B, C. Offsets come from the metadata because alignment may
            // leave gaps between fields.
            memcpy(p, &len, 2);
            memcpy(p + 2, params[i].constData(), len);
            *reinterpret_cast<short *>(in.buffer.data() + in.meta->getNullOffset(&st, unsigned(i))) = 0;
        }
        return in;
    }
};

BareFb::BareFb(const QString &database, const QString &user, const QString &password)
    : d(std::make_unique<Impl>())
{
    IXpbBuilder *dpb = d->master->getUtilInterface()->getXpbBuilder(&d->st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&d->st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&d->st, isc_dpb_password, password.toUtf8().constData());
    // With NONE the engine does not convert text to a client character set, so code-page bytes
    // travel as they are.
    dpb->insertString(&d->st, isc_dpb_lc_ctype, "NONE");
    IProvider *prov = d->master->getDispatcher();
    try {
        d->att = prov->attachDatabase(&d->st, database.toLocal8Bit().constData(), dpb->getBufferLength(&d->st),
                                      dpb->getBuffer(&d->st));
    } catch (const FbException &) {
        // The provider and the parameter block are given back on this path too. The Impl is
        // already built, so its destructor still runs after the throw and skips the detach because
        // att is null.
        prov->release();
        dpb->dispose();
        throw std::runtime_error("bare attach failed");
    }
    prov->release();
    dpb->dispose();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
BareFb::~BareFb() = default;

int BareFb::fetch(const QByteArray &sql, const QList<QByteArray> &params, int maxRows)
{
    // The product reads in a transaction its connection keeps: so does the
    // bare side, which then pays the prepare and the fetch, nothing else.
    if (!d->readTx) {
        d->readTx = d->start(true);
    }
    ITransaction *tx = d->readTx;
    // Length 0 tells the engine to read the text up to its terminating zero; 3 is the SQL dialect.
    IStatement *stmt = d->att->prepare(&d->st, tx, 0, sql.constData(), 3, 0);
    Impl::Input in = d->bind(stmt, params);
    IMessageMetadata *out = stmt->getOutputMetadata(&d->st);
    std::vector<unsigned char> row(out->getMessageLength(&d->st));
    IResultSet *rs = stmt->openCursor(&d->st, tx, in.meta, in.meta ? in.buffer.data() : nullptr, out, 0);
    int n = 0;
    // The limit is tested first, so no row past it is fetched: with maxRows 2 and five matches,
    // two fetches run and 2 is returned.
    while (n < maxRows && rs->fetchNext(&d->st, row.data()) == IStatus::RESULT_OK) {
        ++n;
    }
    // close() here and free() below also release their interfaces, so no release() follows them.
    rs->close(&d->st);
    out->release();
    if (in.meta) {
        in.meta->release();
    }
    stmt->free(&d->st);
    return n;
}

int BareFb::prepare(const QByteArray &sql)
{
    if (!d->readTx) {
        d->readTx = d->start(true);
    }
    d->prepared.push_back(d->att->prepare(&d->st, d->readTx, 0, sql.constData(), 3, 0));
    // Statements stay in the vector until destruction, so an index remains valid for the life of
    // the object.
    return int(d->prepared.size()) - 1;
}

int BareFb::run(int prepared, const QList<QByteArray> &params, int maxRows)
{
    // The index is used unchecked and must come from prepare(), which has also started the read
    // transaction used below.
    IStatement *stmt = d->prepared[size_t(prepared)];
    Impl::Input in = d->bind(stmt, params);
    IMessageMetadata *out = stmt->getOutputMetadata(&d->st);
    std::vector<unsigned char> row(out->getMessageLength(&d->st));
    IResultSet *rs = stmt->openCursor(&d->st, d->readTx, in.meta, in.meta ? in.buffer.data() : nullptr, out, 0);
    int n = 0;
    while (n < maxRows && rs->fetchNext(&d->st, row.data()) == IStatus::RESULT_OK) {
        ++n;
    }
    // The cursor has to be closed before the same statement can be opened again by the next run().
    rs->close(&d->st);
    out->release();
    if (in.meta) {
        in.meta->release();
    }
    return n;
}

void BareFb::insertCommitted(const QByteArray &sql, const QList<QByteArray> &params)
{
    ITransaction *tx = d->start(false);
    IStatement *stmt = d->att->prepare(&d->st, tx, 0, sql.constData(), 3, 0);
    Impl::Input in = d->bind(stmt, params);
    stmt->execute(&d->st, tx, in.meta, in.meta ? in.buffer.data() : nullptr, nullptr, nullptr);
    if (in.meta) {
        in.meta->release();
    }
    stmt->free(&d->st);
    tx->commit(&d->st);
}

void BareFb::executeCommitted(int prepared, const QList<QByteArray> &params)
{
    IStatement *stmt = d->prepared[size_t(prepared)];
    // The statement was prepared under the read-only transaction but is not tied to it; a write
    // needs this read-write one.
    ITransaction *tx = d->start(false);
    Impl::Input in = d->bind(stmt, params);
    stmt->execute(&d->st, tx, in.meta, in.meta ? in.buffer.data() : nullptr, nullptr, nullptr);
    if (in.meta) {
        in.meta->release();
    }
    tx->commit(&d->st);
}

qint64 BareFb::selectThenExecute(const QByteArray &select, const QList<QByteArray> &selectParams,
                                 const QList<QByteArray> &statements, const QList<QList<QByteArray>> &ownParams)
{
    ITransaction *tx = d->start(false);
    QList<QByteArray> row;
    {
        IStatement *stmt = d->att->prepare(&d->st, tx, 0, select.constData(), 3, 0);
        Impl::Input in = d->bind(stmt, selectParams);
        IMessageMetadata *out = stmt->getOutputMetadata(&d->st);
        std::vector<unsigned char> buffer(out->getMessageLength(&d->st));
        IResultSet *rs = stmt->openCursor(&d->st, tx, in.meta, in.meta ? in.buffer.data() : nullptr, out, 0);
        // Without a row, `row` stays empty and the statements below get just their own parameters.
        if (rs->fetchNext(&d->st, buffer.data()) == IStatus::RESULT_OK) {
            for (unsigned i = 0; i < out->getCount(&d->st); ++i) {
                const unsigned char *p = buffer.data() + out->getOffset(&d->st, i);
                // Clearing the lowest bit drops the nullable mark: 449 and 448 both compare equal
                // to SQL_VARYING, which is 448.
                if ((out->getType(&d->st, i) & ~1u) == SQL_VARYING) {
                    unsigned short len = 0;
                    memcpy(&len, p, 2);
                    row << QByteArray(reinterpret_cast<const char *>(p + 2), len);
                } else {
                    row << QByteArray(reinterpret_cast<const char *>(p), int(out->getLength(&d->st, i)));
                }
            }
        }
        rs->close(&d->st);
        out->release();
        if (in.meta) {
            in.meta->release();
        }
        stmt->free(&d->st);
    }
    qint64 changed = 0;
    for (int s = 0; s < statements.size(); ++s) {
        IStatement *stmt = d->att->prepare(&d->st, tx, 0, statements[s].constData(), 3, 0);
        // A row of A and B with own parameter C binds A, B, C in that order. value() gives an
        // empty list when ownParams is shorter than statements.
        Impl::Input in = d->bind(stmt, row + ownParams.value(s));
        stmt->execute(&d->st, tx, in.meta, in.meta ? in.buffer.data() : nullptr, nullptr, nullptr);
        changed += qint64(stmt->getAffectedRecords(&d->st));
        if (in.meta) {
            in.meta->release();
        }
        stmt->free(&d->st);
    }
    tx->commit(&d->st);
    return changed;
}

QString BareFb::plan(const QByteArray &sql)
{
    ITransaction *tx = d->start(true);
    IStatement *stmt = d->att->prepare(&d->st, tx, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_DETAILED_PLAN);
    // The statement is prepared but not executed, so parameter marks need no values. The plan text
    // is copied into the QString before the statement that holds it is freed.
    const QString p = QString::fromLatin1(stmt->getPlan(&d->st, false)).trimmed();
    stmt->free(&d->st);
    tx->commit(&d->st);
    return p;
}
