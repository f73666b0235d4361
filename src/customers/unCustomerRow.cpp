/*
 * Applies the rules of a customer row as hooks on a row set: defaults for a new row, the
 * name-or-office check and tidying before a post, linking of earlier calls after it, and follow-up
 * changes when a field is edited. One row set can take the whole set of hooks, while another keeps
 * its own and gains only the check and the field rule. The rules write fields through the same row
 * set that reports field changes, so the flag m_inRule is raised around their own writes to keep
 * them from triggering the field rule again. The carry object brings the caller's number and the
 * copied columns from one step to the next.
 */
#include "unCustomerRow.h"

#include "sunDate_.h"
#include "unSubfunction.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCustomerRow, "vudovor.customers.row")

namespace
{
QString S(const char *name)
{
    return QString::fromLatin1(name);
}

// Chains a hook after the one already installed.
template <typename F, typename G> F chainAfter(F first, G then)
{
    // With no earlier hook the new one is installed alone, since calling an empty std::function
    // would throw.
    if (!first) {
        return F(then);
    }
    return [first, then](auto &...args) {
        first(args...);
        then(args...);
    };
}
} // namespace

TCustomerRowRules::TCustomerRowRules(TDbContext ctx, TCustomerRowSettings settings, TNewCustomerCarry &carry)
    : m_ctx(std::move(ctx))
    , m_settings(std::move(settings))
    , m_carry(carry)
{
}

// Replaces these four hooks outright. The lambdas capture this, so the rules object must outlive
// the hooks' use by the row set.
void TCustomerRowRules::installOwn(db::RowSet &rows)
{
    db::RowSetHooks &h = rows.hooks();
    h.newRecord = [this](db::RowSet &r) { NewRecord(r); };
    h.beforePost = [this](db::RowSet &r) {
        // The check comes first, so a refused row is neither tidied nor given a key.
        if (!CheckNameOrOffice(r)) {
            return false;
        }
        BeforePost(r);
        TakeKeyAtPost(r, m_ctx.db, now());
        return true;
    };
    h.afterPost = [this](db::RowSet &r) { AfterPost(r); };
    h.fieldChanged = [this](db::RowSet &r, const QString &field) { onFieldChanged(r, field); };
}

// Keeps the hooks already present: the name check runs ahead of the existing beforePost, which is
// skipped on refusal, and the field rule runs after the existing fieldChanged.
void TCustomerRowRules::installShared(db::RowSet &rows)
{
    db::RowSetHooks &h = rows.hooks();
    auto before = h.beforePost;
    h.beforePost = [this, before](db::RowSet &r) { return CheckNameOrOffice(r) && (!before || before(r)); };
    h.fieldChanged = chainAfter(
        h.fieldChanged, [this](db::RowSet &r, const QString &field) { onFieldChanged(r, field); });
}

void TCustomerRowRules::NewRecord(db::RowSet &rows)
{
    m_inRule = true;
    QString oid;
    try {
        oid = NewOid(m_ctx.db, now());
    } catch (const db::Error &e) {
        // The connection is down: the key is taken when the row is posted.
        qCInfo(lcCustomerRow) << "key generator unavailable:" << e.message();
    }
    rows.setField(S("OID"), oid);
    rows.setField(S("OFFICEID"), m_ctx.user.officeId);
    rows.setField(S("USERID"), m_ctx.user.userId);
    // The flag is lowered for this one write so that onFieldChanged reacts to DDNAME and calls
    // ManagerChanged.
    m_inRule = false;
    // The manager change fills DDID from the staff row of that name.
    rows.setField(S("DDNAME"), m_ctx.user.name);
    m_inRule = true;
    // Must follow the DDNAME write, because ManagerChanged also sets SOSOCK from the staff
    // look-up; the logged-in user's team wins here.
    rows.setField(S("SOSOCK"), m_ctx.user.team);
    rows.setField(S("WDATE"), today());
    rows.setField(S("EDATE"), today());
    rows.setField(S("PRN_ADR"), m_settings.prnLabelDefault);
    rows.setField(S("JONCHING"), m_settings.jonchingDefault);
    rows.setField(S("SEX"), m_settings.sexDefault);
    rows.setField(S("BIRTHCHK"), S("+"));
    rows.setField(S("MARRDCHK"), S("+"));
    rows.setField(S("MARRYCHK"), S("F"));
    rows.setField(S("CONCERN1"), QString());
    rows.setField(S("CONCERN2"), QString());
    rows.setField(S("MEMO"), QString());
    m_inRule = false;
}

// Returns the trimmed text if the calendar accepts it, otherwise an empty string, so an invalid
// date is blanked and does not block the post.
QString TCustomerRowRules::CleanDate(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    const sunDate_ calendar;
    return calendar.IsValidDate(t) ? t : QString();
}

// Either field is enough, and blanks alone count as empty. A refusal keeps its message in
// m_refusal, which the next passing check clears.
bool TCustomerRowRules::CheckNameOrOffice(const db::RowSet &rows)
{
    if (!rows.fieldText(S("NAME")).trimmed().isEmpty() || !rows.fieldText(S("OFFICE")).trimmed().isEmpty()) {
        m_refusal.clear();
        return true;
    }
    m_refusal = QString::fromUtf16(kMsgNameOrOffice);
    if (showRefusal) {
        showRefusal(m_refusal);
    }
    return false;
}

void TCustomerRowRules::BeforePost(db::RowSet &rows)
{
    m_inRule = true;
    for (const auto &[column, bytes] : { std::pair { "NAME", 40 }, std::pair { "OFFICE", 80 },
             std::pair { "CONCERN1", 60 }, std::pair { "CONCERN2", 80 } }) {
        rows.setField(S(column), CutText(rows.fieldText(S(column)), bytes));
    }
    for (const char *column : { "HPHONE", "TEL1", "TEL2", "TEL3", "FAX2" }) {
        rows.setField(S(column), FormatPhone(rows.fieldText(S(column)).trimmed(), m_settings.telAutoform));
    }
    rows.setField(S("EDATE"), today());
    rows.setField(S("BIRTHDAY"), CleanDate(rows.fieldText(S("BIRTHDAY"))));
    const QString marryDay = CleanDate(rows.fieldText(S("MARRYDAY")));
    rows.setField(S("MARRYDAY"), marryDay);
    // Derived from the cleaned date, so a wedding day that fails the check gives "F" just as an
    // empty one does.
    rows.setField(S("MARRYCHK"), marryDay.isEmpty() ? S("F") : S("T"));
    rows.setField(S("EXT1"), CleanDate(rows.fieldText(S("EXT1"))));
    rows.setField(S("EXT2"), CleanDate(rows.fieldText(S("EXT2"))));
    m_inRule = false;
}

void TCustomerRowRules::AfterPost(db::RowSet &rows)
{
    // Needs at least 7 characters: a 6-character number links nothing.
    if (m_carry.telno.size() > 6 && m_linkCalls) {
        const QStringList numbers { rows.fieldText(S("HPHONE")), rows.fieldText(S("TEL1")),
            rows.fieldText(S("TEL2")), rows.fieldText(S("TEL3")), QString() };
        const qint64 linked
            = m_linkCalls(rows.fieldText(S("OID")), rows.fieldText(S("NAME")), rows.fieldText(S("OFFICE")),
                numbers, rows.fieldText(S("CONCERN1")), rows.fieldText(S("CONCERN2")));
        // A negative result is only logged; the row is already posted, and callsLinked still runs.
        if (linked < 0) {
            qCWarning(lcCustomerRow) << "earlier calls were not tied to" << rows.fieldText(S("OID"));
        }
        if (callsLinked) {
            callsLinked();
        }
    }
    // Runs whether or not calls were linked, so this caller's number does not carry over to the
    // next row posted.
    m_carry.clearCallLink();
}

// Looks up the staff row by name and copies its id and team into the row. With an empty name, no
// match or a failed query, both stay empty and overwrite the old values.
void TCustomerRowRules::ManagerChanged(db::RowSet &rows)
{
    m_inRule = true;
    const QString name = rows.fieldText(S("DDNAME")).trimmed();
    const QString oid = rows.fieldText(S("OID")).trimmed();
    QString id;
    QString team;
    if (!name.isEmpty()) {
        try {
            db::Cursor found = m_ctx.db.select(
                QStringLiteral("SELECT FIRST 1 USERID, SOSOCK FROM USERINFO WHERE NAME = ?"), { name });
            if (found.next()) {
                const db::Row row = found.row();
                id = row.text(S("USERID")).trimmed();
                team = row.text(S("SOSOCK")).trimmed();
            }
        } catch (const db::Error &e) {
            qCInfo(lcCustomerRow) << "staff look-up failed:" << e.message();
        }
    }
    rows.setField(S("DDID"), id);
    rows.setField(S("SOSOCK"), team);
    m_managerTeam = team;
    // An empty manager hands the row back to its owner's id.
    const QString assignId = name.isEmpty() ? rows.fieldText(S("USERID")).trimmed() : id;
    // The reassignment is issued at once, not at the post, and a failure is only logged while the
    // row keeps its new field values.
    if (m_ctx.db.isAttached()) {
        const TDbWriteResult r = ReassignRecord(m_ctx, oid, assignId, name, team);
        if (!r) {
            qCInfo(lcCustomerRow) << "reassignment not written:" << r.message;
        }
    }
    m_inRule = false;
}

void TCustomerRowRules::onFieldChanged(db::RowSet &rows, const QString &field)
{
    // Writes made by the rules themselves end here; otherwise setting EDATE below would call this
    // hook again.
    if (m_inRule) {
        return;
    }
    if (field.compare(S("DDNAME"), Qt::CaseInsensitive) == 0) {
        ManagerChanged(rows);
    }
    // An edit of EDATE itself is left as entered, though BeforePost stamps today's date anyway.
    if (field.compare(S("EDATE"), Qt::CaseInsensitive) != 0) {
        m_inRule = true;
        rows.setField(S("EDATE"), today());
        m_inRule = false;
    }
}

QString TCustomerRowRules::JuminMask(const QString &stored) const
{
    return MaskResidentNumber(stored, m_settings.hiddenShow);
}

bool StoreCopyBuffer(const db::RowSet &rows, TNewCustomerCarry &carry)
{
    // Cleared before the row check, so a false return leaves no columns from an earlier copy
    // behind.
    carry.clearCopyBuffer();
    if (rows.isEmpty() || rows.currentRow() < 0) {
        return false;
    }
    for (const QString &column : TNewCustomerCarry::copyColumns()) {
        carry.setCopyField(column, rows.fieldText(column));
    }
    return true;
}

// Expects a buffer that StoreCopyBuffer has filled: each column's value is dereferenced without a
// test for its presence.
void ApplyCopyBuffer(TNewCustomerCarry &carry, db::RowSet &rows)
{
    for (const QString &column : TNewCustomerCarry::copyColumns()) {
        rows.setField(column, *carry.copyField(column));
    }
}
