#pragma once
// The openers of the record form: a customer by key, a new customer for a
// caller (ICustomerRecordEditor, for the call log, organizer and caller
// pop-ups) and the customer list's current row (ICustomerEditor). Each
// shows the form modally and frees it; only one form exists at a time.

#include "unCustomerList.h"
#include "unEditdata.h"

#include "unSessionUser.h"
#include "unUserInfo.h"

#include <QPointer>

#include <functional>

// The form's settings and rights from the logged-in user's records.
TEditdataEnv EditdataEnvFrom(const TDbContext &ctx, const TUserInfo &info, const TSessionUser &user);
// The open list's row set (Dm->ListForm), null while no list is open.
db::RowSet *OpenListRows();

class TCustomerEditorService : public ICustomerRecordEditor, public ICustomerEditor
{
public:
    // `env` is read at each opening (settings and rights of the moment);
    // `listRows` answers the open list's row set, null while no list is open
    // (OpenListRows when not given).
    TCustomerEditorService(std::function<TEditdataEnv()> env, std::function<db::RowSet *()> listRows);

    // The modal run of a made form (exec by default; tests look and close).
    std::function<void(TfrmEditdata &)> run;
    // Failures of an opener (a message box by default).
    std::function<void(const QString &)> showError;

    int OpenCustomer(const QString &customerOid, const QString &callOid, int mode) override;
    bool NewCustomerFromPhone(const QString &number, const QString &name, const QString &office) override;
    // The memo list's double click: the customer on his memo tab with that note selected.
    int OpenCustomerAtMemo(const QString &customerOid, const QString &memoOid);

    bool isOpen() const override;
    void bringToFront() override;
    void editCurrentRow(Page page, const QString &callOid) override;

private:
    void runForm(TfrmEditdata &form);
    int openAt(const QString &customerOid, const std::function<void(TfrmEditdata &)> &place);
    void fail(const QString &what, const QString &detail);

    std::function<TEditdataEnv()> m_env;
    std::function<db::RowSet *()> m_listRows;
    QPointer<TfrmEditdata> m_form;
};
