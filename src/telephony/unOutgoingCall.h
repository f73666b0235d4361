#pragma once
// The outgoing-call path: a call that a telephone of the office places (the
// exchange's or the Android telephone's dial event) or that the program dials
// itself is recorded at once: the outside-line prefix stripped, the number
// looked up among the customers (never for an extension), the call-log row
// written, the history line added, the caller panel filled and the call kept
// as CurrentCall.

#include "unCallRecord.h"
#include "unIncomingCall.h"

#include <QStringList>

// The exchange's dial event (device kind 16).
struct TExchangeDialEvent {
    QString caller, callee;
    QString callerSid, calleeSid;
    QString callerChannel, calleeChannel;
};

// The text without the outside-line prefix: the whole prefix when the text
// begins with it, else its first character when only that one matches.
QString StripOutsidePrefix(const QString &text, const QString &prenum);

class TOutgoingCallPath
{
public:
    TOutgoingCallPath(TCallerIdEngine &engine, ICallerDisplay &display);

    // Records one outgoing call of the dialled text (as dialled: prefix and
    // blanks still in it); true. With the exchange's event its numbers and
    // call ids go into the record. Database errors are logged, the call still
    // becomes CurrentCall.
    bool ProcessOutgoingCall(const QString &dialled, const TExchangeDialEvent *event = nullptr);
    // The same for a record prepared by a dial pad (its customer already
    // filled in when the pad was opened on one): a record with a customer
    // key is not looked up again.
    void LogOutgoingCall(TCallRecord record, const QString &dialled);
    // The Android telephone's DIAL event: field 4 its own number, 5 the
    // dialled number, 6 the call identifier.
    void AndroidDialEvent(const QStringList &fields);

private:
    void record(TCallRecord &r, const QString &dialled);

    TCallerIdEngine &m_engine;
    ICallerDisplay &m_display;
};
