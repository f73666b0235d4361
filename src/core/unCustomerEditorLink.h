#pragma once
// How the call log, the organizer and the caller pop-ups open the customer
// record editor without depending on the customers library: the editor
// registers itself at start-up (SetCustomerRecordEditor) and the callers go
// through CustomerRecordEditor(), which is null until then.

#include <QString>

class ICustomerRecordEditor
{
public:
    // Results of OpenCustomer.
    static constexpr int kFailed = -2; // the database could not be read (logged and shown)
    static constexpr int kAlreadyOpen = -1; // a record editor is open; nothing done
    static constexpr int kNotFound = 0; // key of 9 characters or fewer, or no such row
    static constexpr int kOpened = 1; // shown modally and closed again

    // Tab modes of OpenCustomer: 1 the family tab, 11 and 12 the calls tab,
    // any other the calls tab with a call key, else the customer tab.
    virtual ~ICustomerRecordEditor() = default;
    // Opens the record editor modally on that customer; `callOid` is the call
    // row the calls tab selects.
    virtual int OpenCustomer(const QString &customerOid, const QString &callOid, int mode) = 0;
    // Opens the record editor modally on a new customer for a caller: the
    // number goes to HPHONE (digits beginning "01") or TEL2, and the calls of
    // that number are tied to the customer once it is saved. False when an
    // editor is open already or the record could not be prepared.
    virtual bool NewCustomerFromPhone(const QString &number, const QString &name, const QString &office) = 0;
};

ICustomerRecordEditor *CustomerRecordEditor();
void SetCustomerRecordEditor(ICustomerRecordEditor *editor);
