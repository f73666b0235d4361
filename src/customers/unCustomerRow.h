#pragma once
// The rules of a customer row (ADDR) while the record editor enters and saves
// it: the defaults of a new row, the cleaning before every post, the tie of
// earlier calls after a post made for a caller, the manager change and the
// change date. Plain logic over a db::RowSet, so the record form and the
// tests use the same code; install() hangs it on a row set's hooks, keeping
// hooks that were there before (the customer list's own rules).

#include "dbRowSet.h"
#include "unCustomerListLink.h"
#include "unDbFunctions.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

// The user settings the rules read (section USER_INFO of TUserInfo).
struct TCustomerRowSettings {
    QString prnLabelDefault = QStringLiteral("집"); // prn_label_default
    QString jonchingDefault = QStringLiteral("귀하"); // prn_jonching_default
    QString sexDefault = QStringLiteral("+"); // sex_default
    int telAutoform = 1; // is_tel_autoform
    bool hiddenShow = false; // HIDDENSHOW
};

inline constexpr char16_t kMsgNameOrOffice[] = u"둘(이름과 회사명)중에 하나는 반드시 입력되어야 합니다.";

// What a user may do to customer rows: change and add with the write right,
// delete with the delete right.
inline db::UpdateKinds CustomerUpdateKinds(const TOwnerScope &user)
{
    db::UpdateKinds kinds;
    if (user.writeOk) {
        kinds |= db::UpdateKind::Modify | db::UpdateKind::Insert;
    }
    if (user.deleteOk) {
        kinds |= db::UpdateKind::Delete;
    }
    return kinds;
}

class TCustomerRowRules
{
public:
    // The call-log writer's LinkCallsToCustomer: the rows changed, -1 on failure.
    using CallLinker = std::function<qint64(const QString &oid, const QString &name, const QString &office,
        const QStringList &numbers, const QString &concern1, const QString &concern2)>;

    TCustomerRowRules(TDbContext ctx, TCustomerRowSettings settings, TNewCustomerCarry &carry);

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setCallLinker(CallLinker linker) { m_linkCalls = std::move(linker); }
    // Runs after calls were linked (the calls tab reloads).
    std::function<void()> callsLinked;
    // Shows a refusal of the post (the form's message box); tests read lastRefusal().
    std::function<void(const QString &)> showRefusal;
    const QString &lastRefusal() const { return m_refusal; }

    // The editor's own row set: defaults, cleaning, call tie, manager change
    // and change date.
    void installOwn(db::RowSet &rows);
    // A row set that keeps its owner's new-row, post and after-post rules (the
    // list's): only the manager change, the change date and the name check.
    void installShared(db::RowSet &rows);

    void NewRecord(db::RowSet &rows);
    // Never stops the post (bad dates are emptied); see CheckNameOrOffice.
    void BeforePost(db::RowSet &rows);
    void AfterPost(db::RowSet &rows);
    // NAME or OFFICE must hold something; false sets lastRefusal and shows it.
    bool CheckNameOrOffice(const db::RowSet &rows);
    // DDNAME changed: DDID and SOSOCK from the staff row of that name, and the
    // customer with its cash rows given to that member of staff at once.
    void ManagerChanged(db::RowSet &rows);
    // A typed date: the normal form when valid, else empty.
    static QString CleanDate(const QString &text);
    // What the customer tab shows for the resident number.
    QString JuminMask(const QString &stored) const;
    const QString &managerTeam() const { return m_managerTeam; }

private:
    void onFieldChanged(db::RowSet &rows, const QString &field);
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QString today() const { return now().date().toString(QStringLiteral("yyyy-MM-dd")); }

    TDbContext m_ctx;
    TCustomerRowSettings m_settings;
    TNewCustomerCarry &m_carry;
    CallLinker m_linkCalls;
    std::function<QDateTime()> m_clock;
    bool m_inRule = false;
    QString m_refusal;
    QString m_managerTeam;
};

// Copy as new: the company-side columns of the current row into the carry's
// buffer (cleared first, so an empty set leaves it empty), and from the
// buffer into the row being inserted. False when there was no row to copy.
bool StoreCopyBuffer(const db::RowSet &rows, TNewCustomerCarry &carry);
void ApplyCopyBuffer(TNewCustomerCarry &carry, db::RowSet &rows);
