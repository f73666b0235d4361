#pragma once
// How the customer list, the record form and the call log place a call
// without depending on the telephony library: the telephony link registers
// its dial service at start-up (SetDialService) and the callers go through
// DialService(), which is null until then. A null service or one that cannot
// dial now greys the callers' dial commands.

#include <QString>

class IDialService
{
public:
    virtual ~IDialService() = default;
    // True while the configured device can place a call (a device kind with a
    // dial path, or an Android telephone whose link is up).
    virtual bool CanDial() const = 0;
    // Opens the dial pad on `number` (may be empty). With the customer's key
    // the pad also offers his telephone numbers and the outgoing call is tied
    // to him; an empty key dials an unknown number.
    virtual void DialCustomer(const QString &number, const QString &customerOid) = 0;

    // The model a CTI server reported (0 when none): without a device of its
    // own a PC dials through the server's.
    virtual int ServerModel() const { return 0; }
    // The main window shows its record and stop buttons for this device.
    virtual bool RecordButtonsShown() const { return false; }
    // The link records calls itself now; the callers' record and stop
    // buttons stay greyed otherwise.
    virtual bool CanRecord() const { return false; }
    virtual void StartRecording() {}
    virtual void StopRecording() {}
};

IDialService *DialService();
void SetDialService(IDialService *service);
