/*
 * Sends a number typed in the dial pad to the adapter or CTI server that the configured device
 * kind calls for, then has the call logged. DialFromPad first puts the pad's record into the
 * shared DialCall, then branches on device_offset; sent() or the server branch passes DialCall on
 * to LogOutgoingCall once the request is accepted. CanDial applies the same kind and link tests
 * without dialling. The remaining functions prepare a pad: they read a customer, copy it into the
 * call record and build the list of numbers to choose from.
 */
#include "unDialDispatch.h"

#include "unCidFrame.h"
#include "unSubfunction.h"

bool ServerModelDials(int model)
{
    return model == 16 || model == 15 || model == 1 || model == 2;
}

TDialDispatcher::TDialDispatcher(TTelephonyContext &ctx, TCallState &state, TOutgoingCallPath &outgoing,
    AdapterLookup adapters, IServerDialer *server)
    : m_ctx(ctx)
    , m_state(state)
    , m_outgoing(outgoing)
    , m_adapters(std::move(adapters))
    , m_server(server)
{
}

IDeviceAdapter *TDialDispatcher::dialAdapter() const
{
    // An empty std::function throws when called, so an unset lookup is treated as having no
    // adapter.
    return m_adapters ? m_adapters(m_ctx.cti.device_offset) : nullptr;
}

bool TDialDispatcher::CanDial() const
{
    const int kind = m_ctx.cti.device_offset;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 13:
    case 16: {
        // These kinds depend on the adapter's link alone; the server's model is not consulted for
        // them, even when a server dialer is set.
        IDeviceAdapter *a = dialAdapter();
        return a && a->IsUp();
    }
    case 15:
        return false;
    default:
        return m_server && ServerModelDials(m_state.ServerModel);
    }
}

TDialResult TDialDispatcher::sent(IDeviceAdapter *adapter, bool ok, const QString &boxText)
{
    if (!ok) {
        return { TDialOutcome::Failed, {}, QString::fromUtf16(kNotConnectedText) };
    }
    // A device that reports its own dial is left to produce the log row; writing one here as well
    // would record the call twice.
    if (!adapter || !adapter->ReportsOwnDial()) {
        m_outgoing.LogOutgoingCall(m_state.DialCall, boxText.trimmed());
    }
    return { TDialOutcome::Sent, {}, {} };
}

TDialResult TDialDispatcher::DialFromPad(
    const QString &boxText, TCallRecord padRecord, int chosenLine, const TUserItems *lines)
{
    if (boxText.size() < 3) {
        return { TDialOutcome::Refused, QStringLiteral("전화 번호를 다시 확인해 주세요 !  (최소 3자 이상 입력)"), {} };
    }
    const QString trimmed = boxText.trimmed();
    const QString stored = CleanNumber(PhoneDigits(trimmed), m_ctx.formatPhone).trimmed();
    padRecord.TELNO = Fit(stored, 30);
    // Stored before the switch because sent() and the server branch log from DialCall, not from
    // the parameter. It still holds this record when a branch refuses or fails.
    m_state.DialCall = padRecord;

    const int kind = m_ctx.cti.device_offset;
    IDeviceAdapter *adapter = dialAdapter();
    switch (kind) {
    case 4:
        // Kind 4 is the one branch that answers a missing link with Refused, so the pad stays
        // open; the other adapter kinds answer NotSent and the pad closes.
        if (!adapter || !adapter->IsUp()) {
            return { TDialOutcome::Refused,
                QStringLiteral("휴대폰을 통한 전화걸기 환경입니다\n휴대폰과의 연결을 확인해 주세요."), {} };
        }
        if (!adapter->Dial(ShortPhoneText(stored, 0))) {
            return { TDialOutcome::Failed, QStringLiteral("[전화 걸기 실패]\n휴대폰과의 연결을 확인해 주세요."), {} };
        }
        return sent(adapter, true, trimmed);
    case 13:
    case 16:
        if (!adapter || !adapter->IsUp()) {
            return { TDialOutcome::NotSent, {}, QString::fromUtf16(kNotConnectedText) };
        }
        return sent(adapter, adapter->Dial(PhoneDigits(trimmed)), trimmed);
    case 1:
    case 2: {
        if (!adapter || !adapter->IsUp()) {
            return { TDialOutcome::NotSent, {}, QString::fromUtf16(kNotConnectedText) };
        }
        // A second dial is not started while the adapter is ringing or talking. Both texts stay
        // empty, so the user sees no message.
        if (adapter->Ringing() || adapter->Talking()) {
            return { TDialOutcome::NotSent, {}, {} };
        }
        if (m_clearPanel) {
            m_clearPanel(m_ctx.phone(PhoneDigits(stored)));
        }
        // From here the pad's customer no longer goes into the log. LogOutgoingCall gets a record
        // with an empty CSTIME, initialises it afresh and, with no ADDROID in it, looks the
        // customer up by number.
        m_state.DialCall = TCallRecord {};
        // The range test must come before the indexing. A chosen line whose title is blank falls
        // through to the ordinary Dial below, so the call goes out on the own line.
        if (chosenLine >= 1 && chosenLine <= 5 && lines && !(*lines)[chosenLine].ext1Title.trimmed().isEmpty()) {
            QString message;
            if (!adapter->DialThroughLine((*lines)[chosenLine], stored, message)) {
                return { TDialOutcome::Failed, message, {} };
            }
            return sent(adapter, true, trimmed);
        }
        return sent(adapter, adapter->Dial(stored), trimmed);
    }
    case 3:
    case 7:
        if (!adapter || !adapter->IsUp()) {
            return { TDialOutcome::NotSent, {}, QString::fromUtf16(kNotConnectedText) };
        }
        return sent(adapter, adapter->Dial(DialDigits(trimmed)), trimmed);
    case 15:
        return { TDialOutcome::NotSent, {}, {} };
    default:
        if (m_server && ServerModelDials(m_state.ServerModel)) {
            // The server gets the text exactly as typed, while the log gets it trimmed. This
            // branch logs directly because there may be no adapter to ask about ReportsOwnDial().
            const bool ok = m_server->RequestServerDial(m_ctx.cti.cti_keyphoneno, boxText);
            if (!ok) {
                return { TDialOutcome::Failed, {}, QString::fromUtf16(kNotConnectedText) };
            }
            m_outgoing.LogOutgoingCall(m_state.DialCall, trimmed);
            return { TDialOutcome::Sent, {}, {} };
        }
        return { TDialOutcome::NotSent, {}, {} };
    }
}

std::optional<TDialCustomer> ReadDialCustomer(db::Database &db, const QString &oid)
{
    if (oid.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // The column order is tied to the positional initialiser below: column 0 fills OID and column
    // 10 fills TEL3. A column added or moved here needs the same change there and in
    // TDialCustomer.
    db::Cursor c = db.select(QStringLiteral("SELECT OID, NAME, OFFICE, BRANCH, CONCERN1, CONCERN2, JUMINNO, "
                                            "HPHONE, TEL1, TEL2, TEL3 FROM ADDR WHERE OID = ?"),
        { oid.trimmed() });
    if (!c.next()) {
        return std::nullopt;
    }
    const db::Row r = c.row();
    auto t = [&](int i) { return r.text(i).trimmed(); };
    return TDialCustomer { t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10) };
}

void FillCallRecordFromCustomer(TCallRecord &record, const TDialCustomer &c)
{
    record.NAME = Fit(c.NAME, 42);
    record.OFFICE = Fit(c.OFFICE, 82);
    record.BRANCH = Fit(c.BRANCH, 62);
    record.CONCERN1 = Fit(c.CONCERN1, 62);
    record.CONCERN2 = Fit(c.CONCERN2, 82);
    record.JUMINNO = Fit(c.JUMINNO, 16);
    // The key matters beyond display: TOutgoingCallPath::record skips its customer look-up when
    // ADDROID is filled, and so keeps the fields copied here.
    record.ADDROID = Fit(c.OID, 22);
}

QStringList DialPadNumbers(const QString &given, const TDialCustomer *customer)
{
    QStringList out;
    if (!given.isEmpty()) {
        out << given;
    }
    if (!customer) {
        return out;
    }
    const std::pair<const char16_t *, QString> columns[] = {
        { u"휴. ", customer->HPHONE },
        { u"집. ", customer->TEL1 },
        { u"회. ", customer->TEL2 },
        { u"회. ", customer->TEL3 },
    };
    // An HPHONE of "010-1234-5678" becomes "휴. 010-1234-5678". Duplicates are not removed, so a
    // given number that is also the customer's HPHONE is listed twice, once bare and once with its
    // prefix.
    for (const auto &[prefix, value] : columns) {
        if (!value.trimmed().isEmpty()) {
            out << QString::fromUtf16(prefix) + value.trimmed();
        }
    }
    return out;
}
