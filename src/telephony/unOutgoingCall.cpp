/*
 * Records outgoing calls from three sources: an exchange or plain dial, a dial pad's prepared
 * record, and the Android dial event. Each entry method readies a TCallRecord and passes it with
 * the dialled text to record(), which does the common work. That step names the line and the
 * customer, adds the history line, saves the row, fills the panel and finally replaces the shared
 * CurrentCall. Context, state and log writer are borrowed from the incoming-call engine, so both
 * directions share one history and one current call.
 */
#include "unOutgoingCall.h"

#include "unCallerLookup.h"
#include "unSubfunction.h"

QString StripOutsidePrefix(const QString &text, const QString &prenum)
{
    if (prenum.isEmpty()) {
        return text;
    }
    // The whole prefix is tried first. With prenum "9," the text "9,0212345678" loses two
    // characters here, while "90212345678" fails this test and loses only its "9" below; both give
    // "0212345678".
    if (text.startsWith(prenum)) {
        return text.mid(prenum.size());
    }
    if (!text.isEmpty() && text.at(0) == prenum.at(0)) {
        return text.mid(1);
    }
    return text;
}

TOutgoingCallPath::TOutgoingCallPath(TCallerIdEngine &engine, ICallerDisplay &display)
    : m_engine(engine)
    , m_display(display)
{
}

bool TOutgoingCallPath::ProcessOutgoingCall(const QString &dialled, const TExchangeDialEvent *event)
{
    TTelephonyContext &ctx = m_engine.context();
    TCallRecord r;
    InitCallRecord(r, QString::fromUtf16(kDirOutgoing), ctx.user, ctx.now(), ctx.localOid());
    if (event) {
        r.CALLER = Fit(CleanNumber(event->caller, ctx.formatPhone), 22);
        r.CALLEE = Fit(CleanNumber(event->callee, ctx.formatPhone), 22);
        r.CALLERSID = Fit(event->callerSid, 71);
        r.CALLEESID = Fit(event->calleeSid, 71);
        r.CALLERCHANNEL = Fit(event->callerChannel, 71);
        r.CALLEECHANNEL = Fit(event->calleeChannel, 71);
        r.TRUNKNUM = Fit(r.CALLER, 140);
    }
    record(r, dialled);
    return true;
}

void TOutgoingCallPath::LogOutgoingCall(TCallRecord r, const QString &dialled)
{
    TTelephonyContext &ctx = m_engine.context();
    // A CSTIME shorter than a date marks a record that was never initialised, such as the blank
    // one DialFromPad leaves for kinds 1 and 2. A prepared record keeps its own time and customer.
    if (r.CSTIME.size() < 10) {
        InitCallRecord(r, QString::fromUtf16(kDirOutgoing), ctx.user, ctx.now(), ctx.localOid());
    }
    record(r, dialled);
}

void TOutgoingCallPath::AndroidDialEvent(const QStringList &fields)
{
    TTelephonyContext &ctx = m_engine.context();
    TCallRecord r;
    InitCallRecord(r, QString::fromUtf16(kDirOutgoing), ctx.user, ctx.now(), ctx.localOid());
    // value() returns an empty string for a missing field, so a short event still produces a
    // record.
    const QString callId = PhoneDigits(fields.value(6));
    r.CALLERSID = Fit(callId, 71);
    r.CALLEESID = Fit(callId, 71);
    r.CALLER = Fit(ctx.phone(fields.value(4)), 22);
    r.CALLEE = Fit(ctx.phone(fields.value(5)), 22);
    r.TRUNKNUM = Fit(ctx.phone(fields.value(4)), 140);
    record(r, fields.value(5));
}

void TOutgoingCallPath::record(TCallRecord &r, const QString &dialled)
{
    TTelephonyContext &ctx = m_engine.context();
    TCallState &state = m_engine.state();
    if (ctx.lineTitle && !r.TRUNKNUM.isEmpty()) {
        r.TrunkTitle = Fit(ctx.lineTitle(r.TRUNKNUM), 82);
    }
    // "2024-03-05 14:07:00" becomes "05 14:07". A CSTIME in another format does not parse and
    // leaves the time empty.
    const QString when = QDateTime::fromString(r.CSTIME, QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             .toString(QStringLiteral("dd hh:mm"));
    // Measured as dialled: a prefix and a short number is still an extension.
    if (dialled.size() < 7) {
        // The prefix is not stripped for an extension, and no customer is searched: "9,1234" has
        // six characters and lands here.
        r.TELNO = Fit(CleanNumber(dialled, ctx.formatPhone), 30);
        state.History.add(TCallHistory::Outgoing,
            CallHistoryText(r.TELNO, QString::fromUtf16(kNameExtension)), when);
        r.NAME = QString::fromUtf16(kNameExtension);
    } else {
        r.TELNO = Fit(CleanNumber(StripOutsidePrefix(dialled, ctx.cti.cti_prenum), ctx.formatPhone), 30);
        // Without a customer key the look-up fills name, office and the rest. With one, these
        // fields stay as the pad filled them.
        if (r.ADDROID.isEmpty()) {
            TCallerInfo info;
            try {
                FindCustomersByCondition(ctx.db, QStringLiteral("ADDR"), PhoneColumnsCondition(r.TELNO), info);
            } catch (const db::Error &e) {
                ctx.debug(QStringLiteral("outgoing call look-up: %1").arg(e.what()));
                // Drops whatever the failed look-up had already filled in, so the call is recorded
                // as unknown with an empty key instead of with half a customer.
                info = TCallerInfo {};
                info.NAME = QString::fromUtf16(kNameUnknown);
            }
            r.NAME = Fit(info.NAME.isEmpty() ? QString::fromUtf16(kNameUnknown) : info.NAME, 42);
            r.OFFICE = Fit(info.OFFICE, 82);
            r.DDNAME = Fit(info.DDNAME, 42);
            r.SOSOCK = Fit(info.SOSOCK, 84);
            r.CONCERN1 = Fit(info.CONCERN1, 62);
            r.CONCERN2 = Fit(info.CONCERN2, 82);
            r.ADDROID = Fit(info.OID, 22);
        }
        state.History.add(TCallHistory::Outgoing, CallHistoryText(r.TELNO, r.NAME, r.OFFICE), when);
    }
    // A failed save is only logged, so the panel and CurrentCall below still show the call.
    try {
        m_engine.writer().SaveCallLog(r, TCallLogMode::NewCall);
    } catch (const db::Error &e) {
        ctx.debug(QStringLiteral("outgoing call row: %1").arg(e.what()));
    }
    m_display.ShowCallerPanel(QString::fromUtf16(kDirOutgoing), r);
    // Copied last, so that CurrentCall carries the number, title and customer found above.
    state.CurrentCall = r;
}
