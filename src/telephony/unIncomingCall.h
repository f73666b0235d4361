#pragma once
// The incoming-call path: what happens, in order, when any device reports a
// call. The windows it opens belong to the caller-display and customer-list
// code, reached through the interfaces below; the ring message belongs to
// messaging.

#include "unCallLog.h"
#include "unCallRecord.h"
#include "unCallerLookup.h"
#include "unTelephonyContext.h"

#include <QStringList>

// Which windows are open, as the choice of the caller window needs it.
class ICallerWindowState
{
public:
    virtual ~ICallerWindowState() = default;
    virtual bool IsInTray() const = 0; // the main window sits in the tray
    virtual bool IsListOpen() const = 0; // the customer list (ListForm)
    virtual bool IsEditorOpen() const = 0; // the record editor (EditForm)
    virtual bool IsNewCallerFormOpen() const = 0; // the new-number prompt (CtiNewForm)
};

// The windows of a call.
class ICallerDisplay
{
public:
    virtual ~ICallerDisplay() = default;
    virtual void ClearCallerPanel() = 0;
    // The known-caller, unregistered-caller and broadcast pop-ups of the last call.
    virtual void ClosePreviousPopups() = 0;
    virtual void ShowCallerPanel(const QString &direction, const TCallRecord &record) = 0;
    virtual void ShowCallMini(const TCallRecord &record) = 0;
    virtual void ShowKnownCallerPopup(
        const TCallRecord &record, const TCallerInfo &caller, const QStringList &further)
        = 0;
    virtual void ShowUnknownCallerPopup(const TCallRecord &record, const TCallerInfo &caller) = 0;
    // The list shows the customer of that key and opens it in the record editor.
    virtual void ShowCustomerByOid(const QString &oid) = 0;
    virtual void RaiseEditor() = 0;
    virtual void PlayRingSound(const QString &file) = 0;
};

// The automatic messages that follow a ring, and their settings (smsclient.ini).
struct TRingMessageSettings {
    int autosend_callring = 0;
    int autosend_callafter = 0;
    int autosend_ringafter = 0;
    int autosend_firstcall = 1;
    int autosend_already_seek_mode = 0;
    QString autosend_already_seek_days = QStringLiteral("60");
    int SMS_CORPORATION_MODE = 0; // 0: the message web service, else the gateway libraries
};

class IRingMessenger
{
public:
    virtual ~IRingMessenger() = default;
    virtual void WebAutoSendOnRing(const QString &name, const QString &number) = 0;
    virtual void AutoSendOnRing(const QString &number) = 0;
    // The end of a call on a line that reports it: after an answered call or
    // after one that only rang.
    virtual void AutoSendAfterCallEnd(const QString &number, bool answered) {}
};

class TCallerIdEngine
{
public:
    TCallerIdEngine(
        TTelephonyContext &ctx, TCallState &state, ICallerWindowState &windows, ICallerDisplay &display);

    void setMessenger(IRingMessenger *messenger, const TRingMessageSettings &settings)
    {
        m_messenger = messenger;
        m_sms = settings;
    }

    // The common entry: normalises, drops calls for another telephone, clears
    // the caller panel, then ProcessIncomingCall. Never lets an error out.
    void OnIncomingCallerId(TCidFrame frame);
    // The path proper, for a normalised frame. Database errors reach the caller.
    void ProcessIncomingCall(const TCidFrame &frame);
    // A frame from the Android telephone's ring event ([TEL] fields 4, 5, 6).
    void AndroidRingFrame(const QStringList &fields);

    TCallLogWriter &writer() { return m_writer; }
    TCallState &state() { return m_state; }
    TTelephonyContext &context() { return m_ctx; }

private:
    void processExtension(const TCidFrame &frame);
    void showCallerWindow(bool known, const TCallerInfo &caller, const QStringList &further);
    void sendRingMessage(const QString &number);

    TTelephonyContext &m_ctx;
    TCallState &m_state;
    ICallerWindowState &m_windows;
    ICallerDisplay &m_display;
    IRingMessenger *m_messenger = nullptr;
    TRingMessageSettings m_sms;
    TCallLogWriter m_writer;
};
