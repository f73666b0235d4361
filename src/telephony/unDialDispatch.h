#pragma once
// Where a dial request goes, by device kind and link state: the serial box
// that dials, the adapter of the kind, the CTI server for a PC fed by one,
// or nowhere. Every request that went out and that the device does not
// record itself becomes an outgoing call-log row.

#include "unCallRecord.h"
#include "unDeviceAdapter.h"
#include "unOutgoingCall.h"
#include "unTelephonyContext.h"

#include <QString>

#include <functional>
#include <optional>

// A CTI server's dial request (kinds without a dial path of their own while
// the server reports model 16, 15, 1 or 2).
class IServerDialer
{
public:
    virtual ~IServerDialer() = default;
    virtual bool RequestServerDial(const QString &keyphoneno, const QString &number) = 0;
};

enum class TDialOutcome {
    Refused, // the pad stays open (too short a number, the telephone's link down)
    Sent, // the request went out; the pad closes
    NotSent, // nothing to dial through; the pad closes
    Failed, // the request could not be sent; the pad closes
};

struct TDialResult {
    TDialOutcome outcome = TDialOutcome::NotSent;
    QString message; // shown in a box when not empty
    QString status; // shown on the status line when not empty
};

inline constexpr char16_t kNotConnectedText[] = u"장치가 연결되어 있지 않습니다.";

class TDialDispatcher
{
public:
    using AdapterLookup = std::function<IDeviceAdapter *(int kind)>;

    TDialDispatcher(TTelephonyContext &ctx, TCallState &state, TOutgoingCallPath &outgoing, AdapterLookup adapters,
        IServerDialer *server = nullptr);

    void setServerDialer(IServerDialer *server) { m_server = server; }
    // Blanks the caller panel and puts the number into the typed-number box
    // (the LG U+ path).
    void setClearPanel(std::function<void(const QString &typed)> clear) { m_clearPanel = std::move(clear); }

    // The adapter that dials for the configured kind, when one is there.
    IDeviceAdapter *dialAdapter() const;
    // A dial request would go somewhere now.
    bool CanDial() const;

    // The dial pad's "걸기": `boxText` as typed, `padRecord` the pad's own
    // outgoing record (its customer), `chosenLine` 0 the own line or 1..5 one
    // of the user's other LG U+ lines.
    TDialResult DialFromPad(
        const QString &boxText, TCallRecord padRecord, int chosenLine = 0, const TUserItems *lines = nullptr);

private:
    TDialResult sent(IDeviceAdapter *adapter, bool ok, const QString &boxText);

    TTelephonyContext &m_ctx;
    TCallState &m_state;
    TOutgoingCallPath &m_outgoing;
    AdapterLookup m_adapters;
    IServerDialer *m_server;
    std::function<void(const QString &)> m_clearPanel;
};

// The server models for which a PC without a dial path asks the CTI server.
bool ServerModelDials(int model);

// The customer fields the dial pad takes from the customer it dials.
struct TDialCustomer {
    QString OID, NAME, OFFICE, BRANCH, CONCERN1, CONCERN2, JUMINNO;
    QString HPHONE, TEL1, TEL2, TEL3;
};
// The customer of that key; nullopt when there is none. Throws db::Error.
std::optional<TDialCustomer> ReadDialCustomer(db::Database &db, const QString &oid);
// Copies the customer into the call record, each field cut to its width.
void FillCallRecordFromCustomer(TCallRecord &record, const TDialCustomer &customer);
// The pad's number list: the given number first, then "휴. " HPHONE, "집. "
// TEL1, "회. " TEL2 and TEL3, each only when not empty.
QStringList DialPadNumbers(const QString &given, const TDialCustomer *customer);
