/*
 * Holds the rows shown beside a customer record (family, notes, cash entries, calls, attachments)
 * and a note list that is not tied to one customer. Each class wraps one row set over one table.
 * Its constructor hangs rules on the set's hooks, which fill new rows and adjust or refuse a post.
 * The customer tabs take their key from m_customer, so it has to be set before Load or Append.
 * Database errors caught here mostly end up in m_error, with a false or empty result for the
 * caller. Attachments and recordings also touch the disk, and there the order of file and row
 * steps matters.
 */
#include "unCustomerTabs.h"

#include "unCodepage.h"
#include "unCustomerRow.h"
#include "unPaths.h"
#include "unSubfunction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

Q_LOGGING_CATEGORY(lcCustomerTabs, "vudovor.customers.tabs")

namespace
{
// Latin-1 only: the Korean texts in this code go through QStringLiteral instead, because their
// bytes would come out wrong here.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Reads the current row, so the caller must have checked that there is one, as fromRow does, or be
// inside a hook that was handed the row.
QString Trimmed(const db::RowSet &rows, const char *field)
{
    return rows.fieldText(S(field)).trimmed();
}
} // namespace

// Takes a copy of the current row, so the tabs do not follow later moves in the customer's row
// set. Without a current row the result has present false and nothing else is read.
TTabCustomer TTabCustomer::fromRow(const db::RowSet &rows)
{
    TTabCustomer c;
    c.present = !rows.isEmpty() && rows.currentRow() >= 0;
    if (!c.present) {
        return c;
    }
    c.oid = Trimmed(rows, "OID");
    c.name = Trimmed(rows, "NAME");
    c.office = Trimmed(rows, "OFFICE");
    c.ddname = Trimmed(rows, "DDNAME");
    c.sosock = Trimmed(rows, "SOSOCK");
    // The order is a preference: a new call row takes the first of these numbers that is long
    // enough, so the mobile number wins over TEL2, TEL3 and TEL1.
    for (const char *f : { "HPHONE", "TEL2", "TEL3", "TEL1" }) {
        c.phones << Trimmed(rows, f);
    }
    return c;
}

// ---- the common tab ------------------------------------------------------------

TCustomerTab::TCustomerTab(TDbContext ctx, const QString &table)
    : m_ctx(std::move(ctx))
    , m_rows(std::make_unique<db::RowSet>())
{
    m_rows->setTable(table);
    // The user's rights are turned into allowed changes once, here; a user with neither the write
    // nor the delete right gets an empty set of kinds.
    m_rows->setUpdateKinds(CustomerUpdateKinds(m_ctx.user));
}

TCustomerTab::~TCustomerTab() = default;

void TCustomerTab::Close()
{
    m_rows->cancel();
    m_rows->clear();
}

// Replaces the rows with a new query. A pending edit is dropped first, not posted. On failure the
// set is cleared too, so rows of the previous customer are not left standing under the new one,
// and m_error holds the text to show.
bool TCustomerTab::open(const QString &sql, const QVariantList &params)
{
    m_rows->cancel();
    m_error.clear();
    try {
        m_rows->setQuery(m_ctx.db, sql, params);
        return true;
    } catch (const db::Error &e) {
        m_rows->clear();
        m_error = e.userMessage();
        return false;
    }
}

// All rows are fetched first, because the count has to cover the whole result before its last row
// can be named. For an empty result the position becomes -1, meaning no current row.
void TCustomerTab::goLast()
{
    m_rows->fetchAll();
    m_rows->setCurrentRow(m_rows->rowCount() - 1);
}

// An empty result is allowed: the new row starts without a key and the step added by keyAtPost
// asks again. That is why the failure is only logged and m_error stays untouched.
QString TCustomerTab::newKey()
{
    try {
        return NewOid(m_ctx.db, now());
    } catch (const db::Error &e) {
        // The connection is down: the key is taken when the row is posted.
        qCInfo(lcCustomerTabs) << "key generator unavailable:" << e.message();
        return {};
    }
}

// Wraps whatever beforePost hook is already set, so constructors call it last. A hook assigned to
// beforePost afterwards would replace the wrapper and with it the key step.
void TCustomerTab::keyAtPost()
{
    // Every tab's post takes a missing key from the generator first.
    db::RowSetHooks &h = m_rows->hooks();
    auto own = std::move(h.beforePost);
    h.beforePost = [this, own = std::move(own)](db::RowSet &rows) {
        // The tab's own rule runs first, and a refusal ends the post before a key is drawn. Tabs
        // without a rule of their own, such as cash and attachments, leave this function empty,
        // hence the test before the call.
        if (own && !own(rows)) {
            return false;
        }
        TakeKeyAtPost(rows, m_ctx.db, now());
        return true;
    };
}

// A missing right or a missing row gives false with an empty m_error; only a delete that the row
// set itself turned down leaves a text to show.
bool TCustomerTab::RemoveCurrent()
{
    m_error.clear();
    if (!m_ctx.user.deleteOk || m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return false;
    }
    if (!m_rows->remove()) {
        m_error = m_rows->lastFailure();
        return false;
    }
    return true;
}

// ---- family ------------------------------------------------------------------

TFamilyTab::TFamilyTab(TDbContext ctx, int telAutoform, bool hiddenShow)
    : TCustomerTab(std::move(ctx), S("FAMILY"))
    , m_telAutoform(telAutoform)
    , m_hiddenShow(hiddenShow)
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) {
        rows.setField(S("OID"), newKey());
        rows.setField(S("DDNAME"), m_ctx.user.name);
        rows.setField(S("SOSOCK"), m_ctx.user.team);
        // The hook reads m_customer when the row is made, not when the tab is built, so the new
        // member belongs to the customer shown at that moment.
        rows.setField(S("ADDROID"), m_customer.oid);
        rows.setField(S("BIRTHCHK"), S("+"));
    };
    h.beforePost = [this](db::RowSet &rows) {
        const QString phone = Trimmed(rows, "EXT1");
        const QString grouped = FormatPhoneParts(phone, 3, QString(), m_telAutoform);
        // The field is written only when the grouping changed something, so a number already in
        // its normal form is not touched by the post.
        if (grouped != phone) {
            rows.setField(S("EXT1"), grouped);
        }
        return true;
    };
    keyAtPost();
}

// The list is built once and handed out by reference. Its first entry is empty so that the
// relation can be left open.
const QStringList &TFamilyTab::Relations()
{
    static const QStringList list { QString(), QStringLiteral("부"), QStringLiteral("모"), QStringLiteral("처"),
        QStringLiteral("남편"), QStringLiteral("장남"), QStringLiteral("차남"), QStringLiteral("3 남"),
        QStringLiteral("4 남"), QStringLiteral("장녀"), QStringLiteral("차녀"), QStringLiteral("3 녀"),
        QStringLiteral("4 녀"), QStringLiteral("기타") };
    return list;
}

void TFamilyTab::Load()
{
    if (!m_customer.present) {
        Close();
        return;
    }
    open(S("SELECT * FROM FAMILY WHERE ADDROID = ? ORDER BY OID"), { m_customer.oid });
}

// A customer without a key is refused: the member's ADDROID would be empty and Load, which
// searches by ADDROID, could not find the row under its customer.
bool TFamilyTab::Append()
{
    if (!m_customer.present || m_customer.oid.isEmpty()) {
        return false;
    }
    return m_rows->append();
}

// Takes the number in its scrambled, stored form. It opens an edit itself when none is running: a
// new row if the set is empty, otherwise the current one. The change is left unposted for the
// caller.
bool TFamilyTab::SetResidentNumber(const QString &stored)
{
    db::RowSet &rows = *m_rows;
    if (!rows.isEditing() && !(rows.isEmpty() ? Append() : rows.edit())) {
        return false;
    }
    rows.setField(S("JUMINNO"), stored);
    // The birthday is derived only while the row is new; on an existing row it may have been
    // entered by hand and must not be replaced.
    if (rows.state() == db::RowSet::State::Insert) {
        // CleanDate returns an empty text for an impossible date, so a number that yields no valid
        // day leaves BIRTHDAY as it was.
        const QString birth = TCustomerRowRules::CleanDate(
            BirthDateFromResidentNumber(UnscrambleResidentNumber(stored), now().date()));
        if (!birth.isEmpty()) {
            rows.setField(S("BIRTHDAY"), birth);
        }
    }
    return true;
}

void TFamilyTab::PhoneLeft(const QString &typed)
{
    db::RowSet &rows = *m_rows;
    const QString formatted = FormatPhone(typed.trimmed(), m_telAutoform);
    // Compared before any edit begins, so passing through the phone box without a change neither
    // puts the row into edit state nor adds one to an empty set.
    if (formatted == Trimmed(rows, "EXT1")) {
        return;
    }
    if (!rows.isEditing() && !(rows.isEmpty() ? Append() : rows.edit())) {
        return;
    }
    rows.setField(S("EXT1"), formatted);
}

QString TFamilyTab::JuminMask(int row) const
{
    return MaskResidentNumber(m_rows->text(row, S("JUMINNO")).trimmed(), m_hiddenShow);
}

// Collects the numbers in row order, each one once. Rows are read by index, so the current row and
// a running edit stay where they are.
QStringList TFamilyTab::MobileNumbers()
{
    QStringList numbers;
    m_rows->fetchAll();
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const QString number = m_rows->text(r, S("EXT1")).trimmed();
        // The length counts every character of the stored text, separators included: 010-1234-5678
        // has 13 and is taken, while 1234-5678 has 9 and is left out.
        if (number.size() > 9 && !numbers.contains(number)) {
            numbers << number;
        }
    }
    return numbers;
}

// ---- memos -------------------------------------------------------------------

namespace
{
// Date and time column for each sort index. The first pair is not read, since both order functions
// deal with index 0 beforehand; it keeps the other two at their index.
const char *const kMemoSortColumns[3][2] = { { "nextdate", "" }, { "wdate", "wtime" }, { "edate", "etime" } };
}

// An index outside 0 to 2 is pulled to the nearest end. Descending turns only the date column:
// index 1 gives "ORDER BY wdate desc, wtime", so notes of one day still run from early to late.
// The column names come from the fixed table, never from the caller.
QString MemoTabOrder(int sortIndex, bool desc)
{
    sortIndex = std::clamp(sortIndex, 0, 2);
    if (sortIndex == 0) {
        return desc ? S("ORDER BY nextdate desc, wdate, wtime") : S("ORDER BY nextdate, wdate, wtime");
    }
    const QString date = QLatin1String(kMemoSortColumns[sortIndex][0]);
    const QString time = QLatin1String(kMemoSortColumns[sortIndex][1]);
    return desc ? QStringLiteral("ORDER BY %1 desc, %2").arg(date, time)
                : QStringLiteral("ORDER BY %1, %2").arg(date, time);
}

// Differs from MemoTabOrder only for a descending sort by index 1 or 2, where the time is turned
// as well: index 1 gives "ORDER BY wdate desc, wtime desc".
QString MemoListOrder(int sortIndex, bool desc)
{
    sortIndex = std::clamp(sortIndex, 0, 2);
    if (sortIndex == 0 || !desc) {
        return MemoTabOrder(sortIndex, desc);
    }
    const QString date = QLatin1String(kMemoSortColumns[sortIndex][0]);
    const QString time = QLatin1String(kMemoSortColumns[sortIndex][1]);
    return QStringLiteral("ORDER BY %1 desc, %2 desc").arg(date, time);
}

// Shared by the memo tab and the memo list, so notes from both carry the same columns. Both pairs
// of stamps come from the one now value and start out equal. The key may be empty; it is then
// filled at the post.
void MemoNewRow(db::RowSet &rows, const QString &key, const TOwnerScope &user, const QDateTime &now,
    const QString &addrOid, const QString &name)
{
    rows.setField(S("OID"), key);
    rows.setField(S("ADDROID"), addrOid);
    rows.setField(S("NAME"), name);
    rows.setField(S("DDID"), user.userId);
    rows.setField(S("DDNAME"), user.name);
    // A team-limited user sees the notes of his team, wherever they were made.
    rows.setField(S("SOSOCK"), user.team);
    const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.time().toString(QStringLiteral("hh:mm:ss"));
    rows.setField(S("WDATE"), date);
    rows.setField(S("EDATE"), date);
    rows.setField(S("WTIME"), time);
    rows.setField(S("ETIME"), time);
}

// Moves only the EDATE and ETIME stamps; WDATE and WTIME keep the moment the row was begun. It
// runs for a new row too, so the two pairs can already differ after the first post.
void MemoBeforePost(db::RowSet &rows, const QDateTime &now)
{
    rows.setField(S("EDATE"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
    rows.setField(S("ETIME"), now.time().toString(QStringLiteral("hh:mm:ss")));
}

TMemoTab::TMemoTab(TDbContext ctx)
    : TCustomerTab(std::move(ctx), S("ADDRMEMO"))
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) {
        MemoNewRow(rows, newKey(), m_ctx.user, now(), m_customer.oid, m_customer.name);
    };
    h.beforePost = [this](db::RowSet &rows) {
        MemoBeforePost(rows, now());
        return true;
    };
    keyAtPost();
}

// Empty filter parts add no condition. The filter values are bound as parameters, while order goes
// into the statement as it is and therefore has to come from code such as MemoTabOrder, not from
// typed text.
void TMemoTab::Load(const TMemoFilter &filter, const QString &order, bool desc, const QString &locateOid)
{
    SqlCondition where { S("ADDROID = ?"), { m_customer.oid } };
    if (!filter.text.isEmpty()) {
        const QString like = QLatin1Char('%') + filter.text + QLatin1Char('%');
        where &= SqlCondition { S("TITLE LIKE ? OR DOC LIKE ?"), { like, like } };
    }
    if (!filter.kind.isEmpty()) {
        where &= SqlCondition { S("MMGUBUN = ?"), { filter.kind } };
    }
    if (!filter.state.isEmpty()) {
        where &= SqlCondition { S("MMSTATE = ?"), { filter.state } };
    }
    if (!open(S("SELECT * FROM ADDRMEMO") + where.whereClause() + order, where.params)) {
        return;
    }
    // desc does not sort anything; it only says at which end of the result the latest note lies.
    // It must agree with the direction in order, or the wrong end becomes current.
    if (desc) {
        m_rows->setCurrentRow(0);
    } else {
        goLast();
    }
    // A wanted note overrides the position chosen above. The remaining rows are fetched first so
    // that one far down is found as well; if the key is not there, the position above stays.
    if (!locateOid.isEmpty()) {
        m_rows->fetchAll();
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            if (m_rows->key(r).trimmed().compare(locateOid.trimmed(), Qt::CaseInsensitive) == 0) {
                m_rows->setCurrentRow(r);
                break;
            }
        }
    }
}

bool TMemoTab::Append(bool insertHere)
{
    if (!m_customer.present) {
        return false;
    }
    return insertHere ? m_rows->insert() : m_rows->append();
}

// ---- cash ----------------------------------------------------------------------

SqlCondition CashCondition(const QString &addrOid, const TCashFilter &f)
{
    // Both days belong to the range. They are compared in the yyyy-MM-dd form in which new entries
    // store INOUTDAY.
    SqlCondition where { S("ADDROID = ? AND INOUTDAY BETWEEN ? AND ?"),
        { addrOid, f.from.toString(QStringLiteral("yyyy-MM-dd")), f.to.toString(QStringLiteral("yyyy-MM-dd")) } };
    double lower = f.moneyStart;
    double upper = f.moneyEnd;
    // The two amounts are put in order only when both are given: 50000 to 10000 is read as 10000
    // to 50000. With one of them 0 there is nothing to swap, since 0 means no limit on that side.
    if (lower > 0 && upper > 0) {
        lower = std::min(f.moneyStart, f.moneyEnd);
        upper = std::max(f.moneyStart, f.moneyEnd);
    }
    // Fractions are cut off, so an amount below 1 becomes 0 and sets no limit.
    const qint64 lo = qint64(lower);
    const qint64 hi = qint64(upper);
    // An entry normally fills one money column and leaves the other 0. For a range or a lower
    // limit it is enough that either column fits. For an upper limit alone both must fit: with a
    // limit of 30000, an income of 900000 has OUTMONEY 0, and an OR would let it through.
    if (lo >= 1 && hi >= 1) {
        where &= SqlCondition { S("(INMONEY BETWEEN ? AND ?) OR (OUTMONEY BETWEEN ? AND ?)"), { lo, hi, lo, hi } };
    } else if (lo > 0) {
        where &= SqlCondition { S("INMONEY >= ? OR OUTMONEY >= ?"), { lo, lo } };
    } else if (hi > 0) {
        where &= SqlCondition { S("INMONEY <= ? AND OUTMONEY <= ?"), { hi, hi } };
    }
    // Both boxes set or both clear mean no choice, so INOUT is tested only when exactly one of
    // them is set.
    if (f.income != f.expense) {
        where &= SqlCondition { S("INOUT = ?"), { f.income ? QStringLiteral("수입") : QStringLiteral("지출") } };
    }
    if (!f.payMode.trimmed().isEmpty()) {
        where &= SqlCondition { S("CASH = ?"), { f.payMode.trimmed() } };
    }
    if (!f.doc.trimmed().isEmpty()) {
        where &= SqlCondition { S("DOC LIKE ?"), { QString(QLatin1Char('%') + f.doc.trimmed() + QLatin1Char('%')) } };
    }
    return where;
}

TCashTab::TCashTab(TDbContext ctx)
    : TCustomerTab(std::move(ctx), S("CASH"))
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) {
        rows.setField(S("OID"), newKey());
        rows.setField(S("USERID"), m_ctx.user.userId);
        rows.setField(S("OFFICEID"), m_ctx.user.officeId);
        rows.setField(S("DDNAME"), m_ctx.user.name);
        rows.setField(S("SOSOCK"), m_ctx.user.team);
        rows.setField(S("INOUTDAY"), today());
        rows.setField(S("CASHDAY"), QString());
        rows.setField(S("PRICE"), 0.0);
        rows.setField(S("EA"), 1);
        rows.setField(S("ITEMUNIT"), QString());
        // Zero instead of no value: in SQL a comparison with NULL is not true, so an entry with an
        // empty money column would fail the upper limit test of CashCondition.
        rows.setField(S("INMONEY"), 0.0);
        rows.setField(S("OUTMONEY"), 0.0);
        rows.setField(S("ADDROID"), m_customer.oid);
        rows.setField(S("NAME"), m_customer.name);
        rows.setField(S("OFFICE"), m_customer.office);
    };
    // The sums follow only what was written, and only the entries the filter finds.
    h.afterPost = [this](db::RowSet &) { SumCash(); };
    // A delete changes the sums just as a post does, so it runs the same query again.
    h.afterDelete = [this](db::RowSet &) { SumCash(); };
    keyAtPost();
}

// Keeps the condition in m_where, because the sums are queried with it now and again after later
// posts and deletes. SumCash runs on every path, so a missing customer or a failed query does not
// leave the former sums on show.
void TCashTab::Load(const TCashFilter &filter)
{
    if (!m_customer.present) {
        Close();
        m_where = {};
        SumCash();
        return;
    }
    m_where = CashCondition(m_customer.oid, filter);
    if (open(S("SELECT * FROM CASH") + m_where.whereClause() + S("ORDER BY inoutday, oid "), m_where.params)) {
        goLast();
    }
    SumCash();
}

// The database adds up over the whole filter, so rows not yet fetched into the set are counted as
// well. The sums are reset first: after a failed query they are zero and m_error tells why. The
// listener is called in either case.
void TCashTab::SumCash()
{
    m_sums = {};
    if (m_rows->isOpen() && !m_where.isEmpty()) {
        try {
            db::Cursor c = m_ctx.db.select(
                S("SELECT SUM(inmoney) AS sumIn, SUM(outmoney) AS sumOut FROM CASH") + m_where.whereClause(),
                m_where.params);
            if (c.next()) {
                m_sums.in = c.row().number(0);
                m_sums.out = c.row().number(1);
            }
        } catch (const db::Error &e) {
            m_error = e.userMessage();
        }
    }
    if (sumsChanged) {
        sumsChanged();
    }
}

bool TCashTab::BeginEntry(bool income)
{
    if (!m_customer.present || !m_rows->append()) {
        return false;
    }
    // These are the two words CashCondition compares INOUT with; a change in one place has to be
    // made in the other.
    m_rows->setField(S("INOUT"), income ? QStringLiteral("수입") : QStringLiteral("지출"));
    return true;
}

// ---- calls and consultations ------------------------------------------------------

TCallTab::TCallTab(TDbContext ctx, int telAutoform, QString recordingFolder,
    std::function<QString(const QString &name)> recordingPath)
    : TCustomerTab(std::move(ctx), S("CTI"))
    , m_telAutoform(telAutoform)
    , m_recordingFolder(std::move(recordingFolder))
    , m_recordingPath(std::move(recordingPath))
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) {
        // Keeps onFieldChanged quiet while the defaults are written. Otherwise setting DDNAME
        // would look up the staff row and write DDID and SOSOCK a second time.
        m_inRule = true;
        rows.setField(S("OID"), newKey());
        rows.setField(S("USERID"), m_ctx.user.userId);
        rows.setField(S("USERNAME"), m_ctx.user.name);
        rows.setField(S("DDID"), m_ctx.user.userId);
        rows.setField(S("DDNAME"), m_ctx.user.name);
        rows.setField(S("SOSOCK"), m_ctx.user.team);
        rows.setField(S("SUBAL"), QStringLiteral("일반"));
        rows.setField(S("GUBUN"), QString());
        rows.setField(S("NAME"), m_customer.name);
        rows.setField(S("OFFICE"), m_customer.office);
        rows.setField(S("ADDROID"), m_customer.oid);
        rows.setField(S("RECFILE"), QString());
        // Load selects calls by CSTIME, so a row without a start time would not be found again.
        rows.setField(S("CSTIME"), now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        rows.setField(S("CETIME"), QString());
        for (const QString &phone : m_customer.phones) {
            // Takes the first number with at least 7 characters: from "", "02-123" and
            // "031-555-0100" it is the third. If none is long enough, TELNO is not set.
            if (phone.trimmed().size() >= 7) {
                rows.setField(S("TELNO"), FormatPhone(phone.trimmed(), m_telAutoform));
                break;
            }
        }
        m_inRule = false;
    };
    // The telephony link may finish a call while the user edits it: the
    // call's own times, kind and recording are never written from here.
    h.beforePost = [this](db::RowSet &rows) {
        // The values are copied by index, so this list and the SELECT below must name the same
        // columns in the same order.
        static const QStringList owned { S("SUBAL"), S("GUBUN"), S("CSTIME"), S("CETIME"), S("RSTIME"),
            S("RETIME"), S("RFSIZE"), S("RECFILE") };
        try {
            db::Cursor c = m_ctx.db.select(
                S("SELECT SUBAL, GUBUN, CSTIME, CETIME, RSTIME, RETIME, RFSIZE, RECFILE FROM CTI WHERE OID = ?"),
                { Trimmed(rows, "OID") });
            // A call that is not in the table yet gives no row, and the defaults of the new record
            // stand.
            if (c.next()) {
                m_inRule = true;
                for (int i = 0; i < owned.size(); ++i) {
                    rows.setField(owned[i], c.row().value(i));
                }
                m_inRule = false;
            }
        } catch (const db::Error &e) {
            // The post is refused when the current values can't be read, since going on would
            // write back the possibly older ones held by the row set.
            m_error = e.userMessage();
            return false;
        }
        return true;
    };
    h.fieldChanged = [this](db::RowSet &, const QString &field) { onFieldChanged(field); };
    keyAtPost();
}

void TCallTab::onFieldChanged(const QString &field)
{
    if (m_inRule) {
        return;
    }
    // Writes made by a rule must not start another one. The flag is reset only at the end of the
    // function, so a branch that returned early would leave the rules off for good.
    m_inRule = true;
    db::RowSet &rows = *m_rows;
    if (field == S("ASMONEY") || field == S("ASINMONEY")) {
        // The open amount is the charge less what was paid: 50000 and 20000 give 30000. It is
        // worked out anew when either amount changes, and turns negative when more was paid than
        // charged.
        rows.setField(S("ASMISOOMONEY"),
            rows.field(S("ASMONEY")).toLongLong() - rows.field(S("ASINMONEY")).toLongLong());
    } else if (field == S("DOC") && rows.isEditing()) {
        const QString doc = Trimmed(rows, "DOC");
        QStringList lines = rows.fieldText(S("MEMO1")).split(QRegularExpression(S("\r?\n")));
        // MEMO1 gathers the texts that DOC has held, newest on top, and a text that is already a
        // line of its own is not added again. With MEMO1 holding the lines a and b, DOC c gives c,
        // a, b, while DOC b changes nothing.
        if (!doc.isEmpty() && !lines.contains(doc)) {
            const QString memo = rows.fieldText(S("MEMO1"));
            rows.setField(S("MEMO1"), memo.isEmpty() ? doc : doc + S("\r\n") + memo);
        }
    } else if (field == S("DDNAME")) {
        const QString name = Trimmed(rows, "DDNAME");
        // Both stay empty for a blank or unknown name and after a failed read, and are written all
        // the same. The id and team of the former manager therefore never remain beside a new
        // name.
        QString id, team;
        if (!name.isEmpty()) {
            try {
                db::Cursor c = m_ctx.db.select(S("SELECT USERID, SOSOCK FROM USERINFO WHERE NAME = ?"), { name });
                if (c.next()) {
                    id = c.row().text(0).trimmed();
                    team = c.row().text(1).trimmed();
                }
            } catch (const db::Error &e) {
                qCInfo(lcCustomerTabs) << "staff row not read:" << e.message();
            }
        }
        rows.setField(S("DDID"), id);
        rows.setField(S("SOSOCK"), team);
    }
    m_inRule = false;
}

void TCallTab::Load(const TCallFilter &filter, const QString &locateOid)
{
    const QString fmt = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Without a customer the query still runs, with a text in place of the key that is not meant
    // to match, so the tab shows an empty result instead of being closed. The condition is kept
    // because DeleteCalls uses it for all found calls.
    m_where = SqlCondition { S("CSTIME BETWEEN ? AND ? AND ADDROID = ?"),
        { filter.from.toString(fmt), filter.to.toString(fmt),
            m_customer.present ? m_customer.oid : S("Not found data") } };
    // The word for "all" in the kind box counts as no filter, like an empty one.
    if (!filter.subal.isEmpty() && filter.subal != QStringLiteral("전체")) {
        m_where &= SqlCondition { S("SUBAL = ?"), { filter.subal } };
    }
    const QString order = filter.desc ? S(" ORDER BY cstime desc") : S(" ORDER BY cstime");
    if (!open(S("SELECT * FROM CTI") + m_where.whereClause() + order, m_where.params)) {
        return;
    }
    // A call that is found becomes current and ends the load; otherwise the latest call is chosen,
    // which is the first row when descending and the last one when ascending.
    if (!locateOid.isEmpty()) {
        m_rows->fetchAll();
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            if (m_rows->key(r).trimmed().compare(locateOid.trimmed(), Qt::CaseInsensitive) == 0) {
                m_rows->setCurrentRow(r);
                return;
            }
        }
    }
    if (filter.desc) {
        m_rows->setCurrentRow(0);
    } else {
        goLast();
    }
}

bool TCallTab::Append()
{
    if (!m_customer.present || m_customer.oid.isEmpty()) {
        return false;
    }
    return m_rows->append();
}

// Returns the real path of a recording, or an empty text when the name, the place or the file does
// not fit. Playing and deleting both depend on this check.
QString TCallTab::safeRecording(const QString &name) const
{
    const QString bare = name.trimmed();
    // A stored name is a bare file name; anything that could lead out of the
    // recording folder names no file.
    if (bare.isEmpty() || bare.contains(QLatin1Char('/')) || bare.contains(QLatin1Char('\\'))
        || bare.contains(S("..")) || bare.contains(QChar(0)) || m_recordingFolder.isEmpty()) {
        return {};
    }
    // The resolver is optional; without it the file is looked for directly in the folder. Whatever
    // path comes back still has to pass the test on real paths below.
    const QString path = m_recordingPath ? m_recordingPath(bare) : QDir(m_recordingFolder).filePath(bare);
    const QFileInfo info(path);
    const QString folder = QFileInfo(m_recordingFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // Both paths have their symbolic links resolved before the comparison, and a missing folder or
    // file gives an empty path. The slash after the folder matters: without it /rec would also
    // accept /rec2/a.wav.
    if (!info.isFile() || folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/'))) {
        return {};
    }
    return real;
}

QString TCallTab::RecordingFileOfRow() const
{
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return {};
    }
    return safeRecording(m_rows->fieldText(S("RECFILE")));
}

// Deletes calls and, on request, their recordings. An empty selection returns a default result
// without touching the database. The row set is queried again at the end, so any pending edit in
// the tab is lost.
TDbWriteResult TCallTab::DeleteCalls(DeleteScope scope, const QStringList &markedKeys, bool withFiles)
{
    if (!m_ctx.user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    SqlCondition target;
    switch (scope) {
    case DeleteScope::Current:
        if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
            return {};
        }
        target = SqlCondition { S("OID = ?"), { m_rows->key(m_rows->currentRow()) } };
        break;
    case DeleteScope::Marked: {
        if (markedKeys.isEmpty()) {
            return {};
        }
        // One placeholder for each key, so three keys give OID IN (?,?,?) and the keys themselves
        // are bound as values.
        QStringList marks;
        QVariantList keys;
        for (const QString &k : markedKeys) {
            marks << S("?");
            keys << k;
        }
        target = SqlCondition { S("OID IN (%1)").arg(marks.join(QLatin1Char(','))), keys };
        break;
    }
    case DeleteScope::AllFound:
        // This is the condition of the last Load, which already names the customer. It is applied
        // afresh, so a call that came in since then and fits the filter is deleted as well, even
        // if it is not on the screen.
        target = m_where;
        break;
    }
    // Only rows of this customer, and of those only what the user may see.
    if (scope != DeleteScope::AllFound) {
        target &= SqlCondition { S("ADDROID = ?"), { m_customer.oid } };
    }
    const SqlCondition where = AccessFilter(m_ctx.user, target);
    m_rows->cancel();
    QStringList files;
    TDbWriteResult result;
    try {
        db::Transaction tx(m_ctx.db, db::TxMode::Write);
        {
            // The file names have to be read before their rows are gone, with the same condition
            // and in the same transaction. The inner block ends the cursor before the DELETE runs.
            db::Cursor c = tx.open(S("SELECT RECFILE FROM CTI") + where.whereClause(), where.params);
            while (c.next()) {
                files << c.row().text(0).trimmed();
            }
        }
        result.rows = tx.execute(S("DELETE FROM CTI") + where.whereClause(), where.params);
        tx.commit();
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
    // Files go only after the commit, because a rollback could not bring them back. The list has
    // one entry for each row read, empty names included, so a different count means the deleted
    // rows are not exactly those read; then all files are kept.
    if (withFiles && result.rows == files.size()) {
        for (const QString &name : files) {
            const QString path = safeRecording(name);
            if (!path.isEmpty() && !QFile::remove(path)) {
                qCWarning(lcCustomerTabs) << "recording not deleted:" << path;
            }
        }
    }
    try {
        m_rows->requery();
    } catch (const db::Error &e) {
        // The calls are already deleted at this point, so a failed reload sets m_error but does
        // not turn the result into a failure.
        m_error = e.userMessage();
    }
    return result;
}

// ---- pictures and documents ---------------------------------------------------------

QString PhotoStem(const QString &name, const QDateTime &when)
{
    QString cut = CutText(name, 8);
    // Padding counts code-page bytes, as the stored stems always did.
    const qsizetype bytes = cp949::byteLength(cut);
    // A Korean syllable takes two bytes in this code page: a name of three has 6 and gets 4 blanks
    // to reach 10. The lower bound of 0 keeps a longer text from giving a negative count.
    cut += QString(std::max<qsizetype>(0, 10 - bytes), QLatin1Char(' '));
    return cut + when.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + when.toString(QStringLiteral("hhmmss"));
}

namespace
{
constexpr char kDigestMark[] = "#";

// The hash gives 43 characters without padding, of which both callers keep the first 15. Changing
// the order of salt and text, the encoding or that length would make stored passwords fail to
// match.
QString Digest(const QString &salt, const QString &plain)
{
    const QByteArray hash = QCryptographicHash::hash((salt + plain).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

// An empty password stays empty, which DocPasswordMatches reads as no password. Otherwise a fresh
// salt is drawn, so the same password gives different stored values.
QString ProtectDocPassword(const QString &plain)
{
    if (plain.isEmpty()) {
        return {};
    }
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString salt;
    for (int i = 0; i < 4; ++i) {
        // The bound is the length of the alphabet: bounded(62) yields 0 to 61, so the closing zero
        // byte is never picked. A changed alphabet needs a changed number.
        salt += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
    }
    // "#" + 4 salt characters + 15 digest characters = the 20 the column holds.
    return QLatin1String(kDigestMark) + salt + Digest(salt, plain).left(15);
}

bool DocPasswordMatches(const QString &stored, const QString &typed)
{
    const QString value = TrimRightText(stored);
    if (value.isEmpty()) {
        return true;
    }
    // The stored form is taken apart by position: the mark at 0, the salt at 1 to 4, the digest
    // from 5 on. The lengths must stay in step with ProtectDocPassword. Trimming above can't
    // shorten such a value, as none of its characters is a blank.
    if (value.size() == 20 && value.startsWith(QLatin1String(kDigestMark))) {
        const QString salt = value.mid(1, 4);
        return value.mid(5) == Digest(salt, typed).left(15);
    }
    return value == typed; // a plain value written before passwords were protected
}

bool IsRunnableFile(const QString &path)
{
    static const QSet<QString> runnable { S("exe"), S("com"), S("bat"), S("cmd"), S("msi"), S("scr"), S("pif"),
        S("vbs"), S("vbe"), S("js"), S("jse"), S("wsf"), S("wsh"), S("ps1"), S("lnk"), S("hta"), S("cpl"),
        S("sh"), S("bash"), S("csh"), S("zsh"), S("py"), S("pl"), S("rb"), S("php"), S("jar"), S("desktop"),
        S("appimage"), S("run"), S("bin"), S("elf"), S("deb"), S("rpm") };
    const QFileInfo info(path);
    // The suffix is what follows the last dot, so report.pdf.exe counts as exe. This test needs no
    // file on disk and holds on systems where the name alone decides how a file is opened.
    if (runnable.contains(info.suffix().toLower())) {
        return true;
    }
    // Catches programs without a telling suffix by their execute permission. The isFile test is
    // needed because folders commonly carry that permission as well.
    return info.isFile() && info.isExecutable();
}

// Accepts only a complete http or https address with a host. A bare host name has no scheme and is
// refused.
bool IsWebLink(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == S("http") || scheme == S("https")) && !url.host().isEmpty();
}

QString UniqueFileName(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!dir.exists(fileName)) {
        return fileName;
    }
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int i = 1;; ++i) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(stem).arg(i).arg(suffix);
        if (!dir.exists(candidate)) {
            return candidate;
        }
    }
}

TPicTab::TPicTab(TDbContext ctx, QString photoFolder, QString docFolder)
    : TCustomerTab(std::move(ctx), S("PIC"))
    , m_photoFolder(std::move(photoFolder))
    , m_docFolder(std::move(docFolder))
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) {
        rows.setField(S("OID"), newKey());
        rows.setField(S("ADDROID"), m_customer.oid);
        rows.setField(S("USERID"), m_ctx.user.userId);
        rows.setField(S("OFFICEID"), m_ctx.user.officeId);
        // Manager and team come from the customer, not from the signed-in user as in the other
        // tabs.
        rows.setField(S("DDNAME"), m_customer.ddname);
        rows.setField(S("SOSOCK"), m_customer.sosock);
        rows.setField(S("TITLE"), QStringLiteral("사진 %1").arg(rows.rowCount()));
    };
    keyAtPost();
}

void TPicTab::Load()
{
    if (!m_customer.present) {
        Close();
        return;
    }
    if (open(S("SELECT * FROM PIC WHERE ADDROID = ? ORDER BY OID"), { m_customer.oid })) {
        goLast();
    }
}

bool TPicTab::Append()
{
    if (!m_customer.present || m_customer.oid.isEmpty()) {
        return false;
    }
    return m_rows->append();
}

// Turns a stored PICNAME into the real path of an existing file inside the photo or document
// folder. Web links, empty names and files elsewhere give an empty text.
QString TPicTab::ResolveFile(const QString &picname) const
{
    const QString name = picname.trimmed();
    if (name.isEmpty() || IsWebLink(name) || name.contains(QChar(0))) {
        return {};
    }
    const QStringList folders { m_photoFolder, m_docFolder };
    // Symbolic links are resolved on both sides before the comparison, and the slash keeps a
    // folder from matching a neighbour whose name merely starts the same. A folder that is not set
    // or does not exist is passed over.
    auto inside = [&](const QString &path) {
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || !QFileInfo(real).isFile()) {
            return QString();
        }
        for (const QString &folder : folders) {
            const QString base = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
            if (!base.isEmpty() && real.startsWith(base + QLatin1Char('/'))) {
                return real;
            }
        }
        return QString();
    };
    // A full path written by an earlier version counts only inside the two folders.
    if (QDir::isAbsolutePath(name)) {
        // A full path that fails here is not given up: its bare file name is tried below, so a
        // file since moved into one of the two folders is still found.
        if (const QString real = inside(name); !real.isEmpty()) {
            return real;
        }
    }
    const QString bare = FileNameOf(name);
    if (bare.isEmpty() || bare == S("..") || bare == S(".")) {
        return {};
    }
    // The photo folder is searched first and wins when both folders hold a file of that name.
    for (const QString &folder : folders) {
        const QString candidate = PathInsideFolder(folder, bare);
        if (!candidate.isEmpty()) {
            if (const QString real = inside(candidate); !real.isEmpty()) {
                return real;
            }
        }
    }
    return {};
}

// The file is copied before the row is made, so a posted row has its picture in place. If the row
// can't be added or posted, the copy is removed again.
bool TPicTab::AddPicture(const QString &source, const QString &customerName)
{
    m_error.clear();
    if (!QDir(m_photoFolder).exists() && !QDir().mkpath(m_photoFolder)) {
        m_error = QStringLiteral("사진 폴더를 만들 수 없습니다: %1").arg(m_photoFolder);
        return false;
    }
    // The stem goes down to the second, so two pictures of one customer within the same second are
    // told apart by the added number.
    const QString name = UniqueFileName(m_photoFolder, PhotoStem(customerName, now()) + S(".jpg"));
    const QString target = QDir(m_photoFolder).filePath(name);
    if (!QFile::copy(source, target)) {
        m_error = QStringLiteral("사진 파일을 사진 폴더로 복사하지 못했습니다: %1").arg(source);
        return false;
    }
    if (!Append()) {
        QFile::remove(target);
        return false;
    }
    // Only the bare name is stored; ResolveFile looks it up in the photo folder, so the folder can
    // move without changing the rows.
    m_rows->setField(S("PICNAME"), name);
    m_rows->setField(S("EXTNAME"), S("JPG"));
    if (!m_rows->post()) {
        m_error = m_rows->lastFailure();
        // The unposted row is dropped before the copy is removed; otherwise the tab would stay in
        // an insert whose file is gone.
        m_rows->cancel();
        QFile::remove(target);
        return false;
    }
    return true;
}

bool TPicTab::AddDocument(const TDocumentInput &input)
{
    m_error.clear();
    QString path = input.file.trimmed();
    QString kind;
    if (path.toLower().startsWith(S("http"))) {
        kind = S("URL");
    } else {
        // A file's kind is its suffix in capitals with the dot, so report.pdf gives .PDF, and a
        // name without a suffix gives an empty kind. AddPicture writes JPG without a dot.
        kind = QFileInfo(path).suffix().isEmpty() ? QString() : QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    }
    // Stays empty unless a copy was made here. The clean-up below goes by it, so a failed post
    // deletes only that copy and never the user's own file.
    QString copied;
    if (kind != S("URL") && input.copy) {
        const QString fail
            = QStringLiteral("원본자료를 문서 저장 폴더로 복사 하는데 실패했습니다.문서 저장 경로를 확인해 주세요%1")
                  .arg(m_docFolder);
        if (m_docFolder.isEmpty() || !QDir(m_docFolder).exists()) {
            m_error = fail;
            return false;
        }
        // A document of the same name, of this customer or another, is never overwritten.
        const QString name = UniqueFileName(m_docFolder, QFileInfo(path).fileName());
        copied = QDir(m_docFolder).filePath(name);
        if (!QFile::copy(path, copied)) {
            m_error = fail;
            return false;
        }
        // From here on the row refers to the copy by its full path, unlike a picture, which is
        // stored by name alone.
        path = copied;
    }
    if (!Append()) {
        if (!copied.isEmpty()) {
            QFile::remove(copied);
        }
        return false;
    }
    m_rows->setField(S("PICNAME"), path);
    m_rows->setField(S("TITLE"), input.title);
    m_rows->setField(S("EXTNAME"), kind);
    m_rows->setField(S("PASSWD"), ProtectDocPassword(input.password));
    if (!m_rows->post()) {
        m_error = m_rows->lastFailure();
        m_rows->cancel();
        if (!copied.isEmpty()) {
            QFile::remove(copied);
        }
        return false;
    }
    return true;
}

// Deletes by statement instead of through the row set, so that the access filter applies and the
// number of deleted rows tells whether anything was removed.
bool TPicTab::RemoveAttachment(bool withFile)
{
    m_error.clear();
    if (!m_ctx.user.deleteOk || m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return false;
    }
    // The file and the key are read while the row is still current; after the delete and the new
    // query the position may belong to another attachment.
    const QString file = withFile ? CurrentFile() : QString();
    const QString key = m_rows->key(m_rows->currentRow());
    qint64 deleted = 0;
    try {
        const SqlCondition where = AccessFilter(m_ctx.user, SqlCondition { S("OID = ?"), { key } });
        deleted = m_ctx.db.execute(S("DELETE FROM PIC") + where.whereClause(), where.params);
    } catch (const db::Error &e) {
        m_error = e.userMessage();
        return false;
    }
    // With no row deleted the file is left alone, since another user's row may still refer to it.
    if (deleted == 0) {
        m_error = QStringLiteral("삭제할 자료가 없습니다. 다른 사용자가 이미 삭제했거나 권한이 없습니다.");
    } else if (!file.isEmpty() && !QFile::remove(file)) {
        qCWarning(lcCustomerTabs) << "attachment file not deleted:" << file;
    }
    try {
        m_rows->requery();
    } catch (const db::Error &e) {
        m_error = e.userMessage();
    }
    // The result speaks of the row only: a file that could not be deleted is just logged, and a
    // failed reload sets m_error although this returns true.
    return deleted > 0;
}

// ---- the memo list -----------------------------------------------------------------------

SqlCondition MemoListCondition(const TMemoListSearch &s)
{
    SqlCondition where { S("WDATE BETWEEN ? AND ?"),
        { s.from.toString(QStringLiteral("yyyy-MM-dd")), s.to.toString(QStringLiteral("yyyy-MM-dd")) } };
    // Adds an equality test only for a value that is not blank, so each empty search box leaves
    // its column free. The column names are literals from the calls below; the values are bound.
    auto equal = [&where](const char *column, const QString &value) {
        if (!value.trimmed().isEmpty()) {
            where &= SqlCondition { QLatin1String(column) + S(" = ?"), { value.trimmed() } };
        }
    };
    equal("NEXTDATE", s.nextDate);
    equal("MMGUBUN", s.kind);
    equal("MMSTATE", s.state);
    if (!s.text.trimmed().isEmpty()) {
        const QString like = QLatin1Char('%') + s.text.trimmed() + QLatin1Char('%');
        where &= SqlCondition { S("TITLE LIKE ? OR DOC LIKE ?"), { like, like } };
    }
    equal("ADDROID", s.customerOid);
    return where;
}

TMemoList::TMemoList(TDbContext ctx)
    : TCustomerTab(std::move(ctx), S("ADDRMEMO"))
{
    db::RowSetHooks &h = m_rows->hooks();
    // Notes made here carry the writer's id and team like those of the memo
    // tab, so a team-limited user finds his own notes again.
    h.newRecord = [this](db::RowSet &rows) { MemoNewRow(rows, newKey(), m_ctx.user, now(), QString(), QString()); };
    h.beforePost = [this](db::RowSet &rows) {
        MemoBeforePost(rows, now());
        return true;
    };
    // The list stands for no single customer, so present is set by hand while the key and name
    // stay empty. New notes begin without a customer until LinkCustomer fills one in.
    m_customer.present = true;
    keyAtPost();
}

void TMemoList::Search(const TMemoListSearch &search, const QString &order, bool desc)
{
    // The search is narrowed to the notes the user may see before it reaches the database, so the
    // row set never holds the others.
    const SqlCondition where = AccessFilter(m_ctx.user, S("ADDRMEMO"), MemoListCondition(search));
    if (!open(S("SELECT * FROM ADDRMEMO") + where.whereClause() + order, where.params)) {
        return;
    }
    if (desc) {
        m_rows->setCurrentRow(0);
    } else {
        goLast();
    }
}

bool TMemoList::Append(bool insertHere)
{
    // Rows can be added only once a Search has opened the set, even if it found nothing.
    if (m_rows->state() == db::RowSet::State::Inactive) {
        return false;
    }
    return insertHere ? m_rows->insert() : m_rows->append();
}

// Works only on a note that is still being inserted, so a note already saved is not moved to
// another customer this way. The fields are set but not posted.
bool TMemoList::LinkCustomer(const QString &oid, const QString &name)
{
    if (m_rows->state() != db::RowSet::State::Insert) {
        return false;
    }
    m_rows->setField(S("ADDROID"), oid);
    m_rows->setField(S("NAME"), name);
    return true;
}

TMemoCustomer TMemoList::CurrentCustomer()
{
    TMemoCustomer c;
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return c;
    }
    c.oid = Trimmed(*m_rows, "ADDROID");
    // A key shorter than 20 characters is not looked up. The caller gets it back with found false,
    // the same answer as for a customer that no longer exists.
    if (c.oid.size() < 20) {
        return c;
    }
    try {
        db::Cursor cur = m_ctx.db.select(
            S("SELECT NAME, HPHONE, TEL1, TEL2, TEL3, OFFICE FROM ADDR WHERE OID = ?"), { c.oid });
        if (cur.next()) {
            c.found = true;
            c.name = cur.row().text(0).trimmed();
            c.hphone = cur.row().text(1).trimmed();
            c.tel1 = cur.row().text(2).trimmed();
            c.tel2 = cur.row().text(3).trimmed();
            c.tel3 = cur.row().text(4).trimmed();
            c.office = cur.row().text(5).trimmed();
        }
    } catch (const db::Error &e) {
        // A failed read also leaves found false, so m_error is what tells it apart from a missing
        // customer.
        m_error = e.userMessage();
    }
    return c;
}
