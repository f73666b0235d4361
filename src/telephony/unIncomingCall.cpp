/*
 * Takes a caller-ID frame through the steps of an incoming call: filter, look-up, caller panel,
 * log row, sound, caller window and ring message. AndroidRingFrame builds such a frame from event
 * fields and joins the common path at OnIncomingCallerId. ProcessIncomingCall sends extension
 * calls down a shorter path without window or message. The look-up fills the shared CurrentCall,
 * which the later steps read, so it has to run before them.
 */
#include "unIncomingCall.h"

TCallerIdEngine::TCallerIdEngine(
    TTelephonyContext &ctx, TCallState &state, ICallerWindowState &windows, ICallerDisplay &display)
    : m_ctx(ctx)
    , m_state(state)
    , m_windows(windows)
    , m_display(display)
    , m_writer(ctx, state)
{
}

void TCallerIdEngine::OnIncomingCallerId(TCidFrame frame)
{
    NormalizeCidFrame(frame);
    // In mode 0 a frame naming another telephone is dropped before anything on screen changes. A
    // frame without a called number cannot be judged and is let through.
    if (m_ctx.cti.cti_keyphone_cid_mode == 0) {
        const QString called = DigitsOf(frame.text(cidf::CalledNumber));
        if (!called.isEmpty() && called != DigitsOf(m_ctx.cti.cti_keyphoneno)) {
            m_ctx.debug(QStringLiteral("call for %1 dropped: not this telephone").arg(called));
            return;
        }
    }
    m_display.ClearCallerPanel();
    // An error ends the remaining steps but undoes none: if saving the log row throws, the panel
    // is already filled, while sound, window and ring message are left out.
    try {
        ProcessIncomingCall(frame);
    } catch (const db::Error &e) {
        m_ctx.debug(QStringLiteral("incoming call: %1").arg(e.what()));
    } catch (const std::exception &e) {
        m_ctx.debug(QStringLiteral("incoming call: %1").arg(e.what()));
    }
}

void TCallerIdEngine::processExtension(const TCidFrame &frame)
{
    TCallerInfo caller;
    // The look-up demands a history; a throwaway one keeps extension calls out of the shared
    // History.
    TCallHistory unused;
    LookupCaller(m_ctx, unused, frame, caller, m_state.CurrentCall);
    m_state.CurrentCall.NAME = QString::fromUtf16(kNameExtension);
    m_display.ShowCallerPanel(QString::fromUtf16(kDirIncoming), m_state.CurrentCall);
    const TCtiInfo &cti = m_ctx.cti;
    // With is_autoip 0 and cti_is_in2in_skip 0 an extension call is saved even when is_info_save
    // is 0. Outside calls below depend on is_info_save alone.
    const bool skip = cti.cti_is_in2in_skip == 1 || (cti.is_autoip == 1 && cti.is_info_save == 0);
    if (!skip) {
        m_writer.SaveCallLog(m_state.CurrentCall, TCallLogMode::NewCall);
    }
    if (cti.cti_connect_sound == 1) {
        m_display.PlayRingSound(cti.cti_connect_sound_file);
    }
}

void TCallerIdEngine::ProcessIncomingCall(const TCidFrame &frame)
{
    const QString number = NumberFromFrame(frame, m_ctx.formatPhone);
    // Cleared first, because extension calls and switched-off messages never set it again, and the
    // previous call's decision would otherwise stand for this one.
    m_state.AutoSendDecision.clear();
    m_display.ClosePreviousPopups();
    if (IsExtensionNumber(number)) {
        processExtension(frame);
        return;
    }
    TCallerInfo caller;
    const std::optional<QStringList> further
        = LookupCaller(m_ctx, m_state.History, frame, caller, m_state.CurrentCall);
    // Known means that the optional holds a value; an empty list still counts as a known caller,
    // just one without further entries.
    const bool known = further.has_value();
    m_display.ShowCallerPanel(QString::fromUtf16(kDirIncoming), m_state.CurrentCall);
    const TCtiInfo &cti = m_ctx.cti;
    if (cti.is_info_save == 1) {
        m_writer.SaveCallLog(m_state.CurrentCall, TCallLogMode::NewCall);
    }
    if (cti.cti_connect_sound == 1) {
        m_display.PlayRingSound(known ? cti.cti_connect_sound_file : cti.cti_connect_sound_file2);
    }
    if (cti.cti_popup_mode > 0) {
        showCallerWindow(known, caller, further.value_or(QStringList {}));
    }
    sendRingMessage(number.trimmed());
}

void TCallerIdEngine::showCallerWindow(bool known, const TCallerInfo &caller, const QStringList &further)
{
    const TCallRecord &call = m_state.CurrentCall;
    if (m_windows.IsInTray() && !m_windows.IsListOpen()) {
        m_display.ShowCallMini(call);
        return;
    }
    // The pop-ups need the list open with no editor or new-number form over it. In the states left
    // after this block, only an open editor gets a reaction: it is raised, and its customer is not
    // replaced.
    if (m_windows.IsListOpen() && !m_windows.IsEditorOpen() && !m_windows.IsNewCallerFormOpen()) {
        if (!known) {
            m_display.ShowUnknownCallerPopup(call, caller);
        } else if (m_ctx.cti.maninfo_mode == 0) {
            m_display.ShowKnownCallerPopup(call, caller, further);
        } else if (m_ctx.cti.maninfo_mode == 1) {
            m_display.ShowCustomerByOid(caller.OID);
        }
        return;
    }
    if (m_windows.IsEditorOpen()) {
        m_display.RaiseEditor();
    }
}

void TCallerIdEngine::sendRingMessage(const QString &number)
{
    if (m_sms.autosend_callring != 1 && m_sms.autosend_ringafter != 1 && m_sms.autosend_callafter != 1) {
        return;
    }
    // Worked out even when only an after-ring or after-call message is on: the decision is kept in
    // the shared state, and just the sending below depends on autosend_callring.
    m_state.AutoSendDecision
        = IsRepeatCaller(m_ctx, number, m_sms.autosend_already_seek_mode, m_sms.autosend_already_seek_days);
    if (m_sms.autosend_callring != 1 || !m_messenger) {
        return;
    }
    // With autosend_firstcall 1 only a "NOTFOUND" decision lets the message out; with any other
    // value it goes out whatever the decision.
    if (m_state.AutoSendDecision == QLatin1String("NOTFOUND") || m_sms.autosend_firstcall != 1) {
        if (m_sms.SMS_CORPORATION_MODE == 0) {
            m_messenger->WebAutoSendOnRing(QStringLiteral("수신자"), number);
        } else {
            m_messenger->AutoSendOnRing(number);
        }
    }
}

void TCallerIdEngine::AndroidRingFrame(const QStringList &fields)
{
    // A short event gives empty text for its missing fields instead of an index out of range.
    auto field = [&](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    TCidFrame frame;
    // Eight digits without separators: 5 March, 14:07 becomes "03051407".
    frame.setRaw(cidf::Time, m_ctx.now().toString(QStringLiteral("MMddhhmm")).toLatin1());
    const QString digits = DigitsOf(field(4));
    // Fewer than three digits is not taken as a number: "12" puts "P" into the number field, while
    // NumberCopy below is still made from the digits.
    frame.setRaw(cidf::Number, digits.size() < 3 ? QByteArray("P") : digits.toLatin1(), ' ');
    frame.setText(cidf::NumberCopy, m_ctx.phone(digits));
    frame.setText(cidf::Trunk, m_ctx.phone(field(5)));
    frame.setText(cidf::CallerSid, m_ctx.phone(field(6)));
    frame.setText(cidf::CalleeSid, m_ctx.phone(field(6)));
    m_ctx.cti.cti_is_memory = 1;
    OnIncomingCallerId(frame);
}
