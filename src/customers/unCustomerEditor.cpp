/*
 * Takes one customer row through opening, editing, saving, copying and deleting, without a window.
 * A session works either on the list's row set, whose hooks it extends for its lifetime, or on a
 * set of its own over ADDR; OpenOid() and StartNewForCaller() work only on the latter. Edits stay
 * pending in the row set until Save() or LeaveDataPage() posts them, and m_error takes the message
 * of the rules or the row set when that fails.
 */
#include "unCustomerEditor.h"

#include "unSubfunction.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCustomerEditor, "vudovor.customers.editor")

TEditPage FirstPageForMode(int mode, const QString &callOid)
{
    // Mode 1 is tested first, so it shows the family even when a call key is given.
    if (mode == 1) {
        return TEditPage::Family;
    }
    if (mode == 11 || mode == 12 || !callOid.trimmed().isEmpty()) {
        return TEditPage::Cti;
    }
    return TEditPage::Data;
}

TCallerPrefill PrefillForCaller(const QString &number, int telAutoform)
{
    TCallerPrefill p;
    p.digits = PhoneDigits(number);
    // The digits choose the column, but FormatPhone() gets the number as it came. Digits "0101234"
    // select HPHONE and "0212345" TEL2; a lone "0" leaves field and number empty.
    if (p.digits.size() > 1) {
        p.field
            = p.digits.startsWith(QStringLiteral("01")) ? QStringLiteral("HPHONE") : QStringLiteral("TEL2");
        p.number = FormatPhone(number, telAutoform);
    }
    return p;
}

// m_ctx and m_settings copy the parameters before m_rules moves from them, so these members must
// stay declared in that order.
TCustomerEditSession::TCustomerEditSession(TDbContext ctx, TCustomerRowSettings settings,
    TNewCustomerCarry &carry, db::RowSet *shared, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_settings(settings)
    , m_carry(carry)
    , m_rules(std::move(ctx), std::move(settings), carry)
{
    if (shared) {
        m_rows = shared;
        m_sharedHooks = shared->hooks();
        m_rules.installShared(*m_rows);
        return;
    }
    m_own = std::make_unique<db::RowSet>();
    m_rows = m_own.get();
    m_rows->setTable(QStringLiteral("ADDR"));
    m_rows->setUpdateKinds(CustomerUpdateKinds(m_ctx.user));
    m_rules.installOwn(*m_rows);
}

TCustomerEditSession::~TCustomerEditSession()
{
    // m_rules ends with this session while the list's row set lives on, so the hooks saved before
    // installShared() go back first.
    if (!m_own) {
        m_rows->setHooks(m_sharedHooks);
    }
}

int TCustomerEditSession::OpenOid(const QString &oid)
{
    m_error.clear();
    if (!m_own || oid.trimmed().size() <= 9) {
        return ICustomerRecordEditor::kNotFound;
    }
    try {
        m_rows->setQuery(m_ctx.db, QStringLiteral("SELECT * FROM ADDR WHERE OID = ?"), { oid.trimmed() });
    } catch (const db::Error &e) {
        m_error = e.message();
        qCWarning(lcCustomerEditor) << "customer" << oid << "not read:" << e.message();
        return ICustomerRecordEditor::kFailed;
    }
    if (m_rows->isEmpty()) {
        return ICustomerRecordEditor::kNotFound;
    }
    m_rows->setCurrentRow(0);
    return ICustomerRecordEditor::kOpened;
}

bool TCustomerEditSession::StartNewForCaller(
    const QString &number, const QString &name, const QString &office)
{
    m_error.clear();
    if (!m_own) {
        return false;
    }
    const TCallerPrefill prefill = PrefillForCaller(number, m_settings.telAutoform);
    try {
        // The key "new_data" is shorter than OpenOid() would accept; the query serves to open the
        // set on ADDR so that append() has columns to fill.
        m_rows->setQuery(
            m_ctx.db, QStringLiteral("SELECT * FROM ADDR WHERE OID = ?"), { QStringLiteral("new_data") });
    } catch (const db::Error &e) {
        m_error = e.message();
        qCWarning(lcCustomerEditor) << "new record for" << number << "not prepared:" << e.message();
        return false;
    }
    m_carry.clearCallLink();
    m_carry.telno = prefill.digits;
    // If the append is refused, the call link is cleared again, so this caller's number can't
    // reach a later record.
    if (!m_rows->append()) {
        m_error = QStringLiteral("신규 자료를 추가할 권한이 없습니다.");
        m_carry.clearCallLink();
        return false;
    }
    if (!prefill.field.isEmpty()) {
        m_rows->setField(prefill.field, prefill.number);
    }
    m_rows->setField(QStringLiteral("NAME"), name);
    m_rows->setField(QStringLiteral("OFFICE"), office);
    return true;
}

bool TCustomerEditSession::Save()
{
    m_error.clear();
    if (!m_rules.CheckNameOrOffice(*m_rows)) {
        m_error = m_rules.lastRefusal();
        return false;
    }
    // Without a pending edit nothing is posted, yet the command counts as saved and the call link
    // is cleared. A rule's refusal is reported ahead of the row set's own message.
    if (m_rows->isEditing() && !m_rows->post()) {
        m_error = m_rules.lastRefusal().isEmpty() ? m_rows->lastFailure() : m_rules.lastRefusal();
        return false;
    }
    m_saved = true;
    m_carry.clearCallLink();
    return true;
}

void TCustomerEditSession::Cancel()
{
    if (m_rows->isEditing()) {
        m_rows->cancel();
    }
}

bool TCustomerEditSession::LeaveDataPage()
{
    if (!m_rows->isEditing()) {
        return true;
    }
    // Reached only with an edit pending, so looking through a customer doesn't change the date.
    // Unlike Save(), this leaves saved() and the call link alone.
    m_rows->setField(QStringLiteral("EDATE"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (!m_rows->post()) {
        m_error = m_rules.lastRefusal().isEmpty() ? m_rows->lastFailure() : m_rules.lastRefusal();
        return false;
    }
    return true;
}

TRecordButtons TCustomerEditSession::buttons() const
{
    TRecordButtons b;
    if (m_rows->state() == db::RowSet::State::Inactive) {
        return b;
    }
    if (m_rows->isEditing()) {
        b.save = mayWrite();
        b.closeCancels = true;
        return b;
    }
    b.append = mayWrite();
    b.copy = mayWrite();
    b.print = true;
    b.remove = mayDelete() && !m_rows->isEmpty();
    return b;
}

bool TCustomerEditSession::AppendRow()
{
    return mayWrite() && m_rows->insert();
}

bool TCustomerEditSession::CopyAsNew()
{
    if (!mayWrite() || m_rows->isEmpty() || m_rows->isEditing()) {
        return false;
    }
    // The buffer is filled before insert(), which makes the blank new row the current one.
    StoreCopyBuffer(*m_rows, m_carry);
    if (!m_rows->insert()) {
        return false;
    }
    ApplyCopyBuffer(m_carry, *m_rows);
    return true;
}

TCustomerEditSession::DeleteOutcome TCustomerEditSession::DeleteRow()
{
    if (!mayDelete()) {
        return DeleteOutcome::Refused;
    }
    // Deleting during an edit takes back that edit alone; a stored row stays and needs a second
    // DeleteRow().
    if (m_rows->isEditing()) {
        m_rows->cancel();
        return DeleteOutcome::Cancelled;
    }
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return DeleteOutcome::Nothing;
    }
    if (!m_rows->remove()) {
        m_error = m_rows->lastFailure();
        return DeleteOutcome::Failed;
    }
    return DeleteOutcome::Deleted;
}
