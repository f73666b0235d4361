#pragma once
// The record editor without its window: the row it edits (the customer
// list's current row, or a one-row set of its own over ADDR), the opening
// rules for a customer key and for a caller's number, save and cancel, the
// record buttons by state and the first page by mode. TfrmEditdata binds it.

#include "unCustomerEditorLink.h"
#include "unCustomerRow.h"

#include <QObject>

#include <memory>

// The pages of the record editor, in their order on the form.
enum class TEditPage { Data, Family, Memo, Cash, Cti, Pic };

// The page an opener's mode shows first: 1 the family, 11 and 12 the calls,
// any other mode the calls when a call key is given, else the customer.
TEditPage FirstPageForMode(int mode, const QString &callOid);

// Where a caller's number goes in a new record: the digits, and the formatted
// number in HPHONE (digits beginning "01") or TEL2; no field for one digit or none.
struct TCallerPrefill {
    QString digits;
    QString field;
    QString number;
};
TCallerPrefill PrefillForCaller(const QString &number, int telAutoform);

// What the record buttons allow in the row's state.
struct TRecordButtons {
    bool append = false;
    bool copy = false;
    bool remove = false;
    bool print = false;
    bool save = false;
    bool closeCancels = false; // the close button reads "취소(&X)"
};

class TCustomerEditSession : public QObject
{
    Q_OBJECT
public:
    // `shared`: the list's row set (its own rules stay and only the manager
    // change, change date and name check are added); null for a row set of
    // the editor's own.
    TCustomerEditSession(TDbContext ctx, TCustomerRowSettings settings, TNewCustomerCarry &carry,
        db::RowSet *shared = nullptr, QObject *parent = nullptr);
    ~TCustomerEditSession() override;

    db::RowSet &rows() { return *m_rows; }
    TCustomerRowRules &rules() { return m_rules; }
    bool isOwnBinding() const { return m_own != nullptr; }
    const TDbContext &context() const { return m_ctx; }
    TNewCustomerCarry &carry() { return m_carry; }
    bool mayWrite() const { return m_ctx.user.writeOk; }
    bool mayDelete() const { return m_ctx.user.deleteOk; }

    // The own row set on one customer: kNotFound for a key of 9 characters or
    // fewer or no such row, kFailed (lastError) when it could not be read.
    int OpenOid(const QString &oid);
    // The own row set on a new row for a caller (the call pair set to the digits).
    bool StartNewForCaller(const QString &number, const QString &name, const QString &office);
    const QString &lastError() const { return m_error; }

    // The save command: refused (lastError) without name and company; posts
    // the row and clears the call pair.
    bool Save();
    void Cancel();
    bool saved() const { return m_saved; }
    // Posts a pending edit when the customer page is left (EDATE today).
    bool LeaveDataPage();
    TRecordButtons buttons() const;

    // The record commands. New: a row before the current one (the bound
    // row set's new-row rules apply). Copy as new: the same with the
    // company-side columns of the current row; nothing on an empty set.
    bool AppendRow();
    bool CopyAsNew();
    enum class DeleteOutcome { Nothing, Refused, Cancelled, Deleted, Failed };
    // Deletes the current row (the delete right needed); a pending new or
    // changed row is only cancelled. Failed: lastError says why.
    DeleteOutcome DeleteRow();

private:
    TDbContext m_ctx;
    TCustomerRowSettings m_settings;
    TNewCustomerCarry &m_carry;
    TCustomerRowRules m_rules;
    std::unique_ptr<db::RowSet> m_own;
    db::RowSet *m_rows = nullptr;
    db::RowSetHooks m_sharedHooks; // the list's own hooks, put back at the end
    QString m_error;
    bool m_saved = false;
};
