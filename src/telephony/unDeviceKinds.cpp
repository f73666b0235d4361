/*
 * Holds the table of device kinds and derives from a kind's code its model name, its connect
 * action and the shape of the phone panel. Look-ups go through one function that also answers for
 * codes outside the table. The panel shape is built in three steps whose order matters: the
 * general settings, then the kind, then the switch-off when autorun is not 1.
 */
#include "unDeviceKinds.h"

#include <array>

namespace
{

using A = TConnectAction;

// A row's position must equal its code, since look-ups index by code. The table is built on the
// first call and shared afterwards.
const std::array<TDeviceKindInfo, 19> &kinds()
{
    static const std::array<TDeviceKindInfo, 19> table { {
        { 0, QStringLiteral("Not DEVICE"), true, QStringLiteral("연결된 장치 없음"), A::UdpListener, false },
        { 1, QStringLiteral("LG_PHONE"), true, QStringLiteral("LG U+ 인터넷 전화"), A::LgLogin, false },
        { 2, QStringLiteral("LG_DCS"), false, {}, A::LgLogin, false },
        { 3, QStringLiteral("CTIWORLD_READ"), true, QStringLiteral("CTI WORLD 읽기전용"), A::SerialBox, false },
        { 4, QStringLiteral("Not ETC"), true, QStringLiteral("안드로이드 폰  (스마트폰) 연동"), A::AndroidProbe, false },
        { 5, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false },
        { 6, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false },
        { 7, QStringLiteral("CTIWORLD_PHONE"), false, {}, A::SerialBox, true },
        { 8, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false },
        { 9, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false },
        { 10, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false },
        { 11, QStringLiteral("SUNPO_READWRITE"), true, QStringLiteral("선포전자 수/발"), A::MultiCid, true },
        { 12, QStringLiteral("SUNPO_READ"), true, QStringLiteral("선포전자 수신"), A::MultiCid, false },
        { 13, QStringLiteral("Not ETC"), true, QStringLiteral(" VoIP Phone"), A::IpPhone, false },
        { 14, QStringLiteral("KT_OPENAPI"), false, {}, A::Nothing, false },
        { 15, QStringLiteral("VoLANs PBX"), false, {}, A::Nothing, false },
        { 16, QStringLiteral("VoIP PBX (*)"), true, QStringLiteral("VoIP - PBX (인터넷전화)"), A::Exchange, false },
        { 17, QStringLiteral("Not ETC"), false, {}, A::Nothing, false },
        { 18, QStringLiteral("VoIP Management system"), false, {}, A::UdpListener, false },
    } };
    return table;
}

} // namespace

TDeviceKindInfo DeviceKindInfo(int code)
{
    // Codes such as -1 or 19 fall through to a default entry that keeps the code and uses the UDP
    // listener.
    if (code >= 0 && code < int(kinds().size())) {
        return kinds()[code];
    }
    return { code, QStringLiteral("Not ETC"), false, {}, A::UdpListener, false };
}

QString ModelName(int code)
{
    return DeviceKindInfo(code).model;
}

// Covers the kinds whose connect action is SerialBox (3, 7) or MultiCid (11, 12).
bool IsSerialKind(int code)
{
    return code == 3 || code == 7 || code == 11 || code == 12;
}

TPhonePanelShape PhonePanelShape(const TPanelSettings &s)
{
    TPhonePanelShape p;
    const bool on = s.autorun == 1;
    if (on) {
        p.pnState = true;
        p.labSockets = s.is_autoip == 1 ? QStringLiteral("S◈C") : QString();
        // Position 0 selects the top view, any other value the caller info panel, never both.
        p.pnCallerinfo = s.cti_info_position != 0;
        p.pnCtiview_top = s.cti_info_position == 0;
        p.pnStateHeight = p.pnCallerinfo ? 50 : 27;
    }
    const bool phoneView = s.cti_phone_view > 0;
    p.pnStateHeight = 50;
    // The listed kinds turn pnState on even when autorun is off; the default branch leaves it as
    // the step above set it.
    switch (s.kind) {
    case 1:
    case 2:
        p.pnState = true;
        p.pnPhone = phoneView;
        p.labSubcmd = true;
        p.sbTelskip = true;
        p.sb3Way = false;
        p.sbMute = false;
        break;
    case 13:
        p.pnState = true;
        p.pnPhone = phoneView;
        p.labSubcmd = true;
        break;
    case 3:
    case 12:
    case 14:
        p.pnState = true;
        break;
    case 4:
        p.pnState = true;
        p.labSubcmd = true;
        break;
    case 7:
    case 11:
        p.pnState = true;
        p.sbPhonecall = p.sbRecord = p.rec = p.levelMeters = true;
        break;
    case 15:
    case 16:
        p.pnState = true;
        p.labSubcmd = true;
        p.sbPhonecall = p.sbRecord = p.rec = p.cgDownload = true;
        break;
    default:
        p.labSubcmd = true;
        // For the remaining kinds the server's model decides, not the kind: serverModel 16 gives
        // the call button, and the text names that model.
        p.sbPhonecall = s.serverModel == 16;
        p.ctiModelText = ModelName(s.serverModel);
        break;
    }
    // Must come after the switch, which sets these by kind alone. Kind 16 with autorun 0 keeps
    // pnState and labSubcmd but loses all four of these.
    if (!on) {
        p.rec = p.sbRecord = p.sbPhonecall = p.cgDownload = false;
    }
    return p;
}

QString ConnectAttemptText(int counter)
{
    return QStringLiteral("%1번째 장치와 연결을 시도합니다.").arg(counter);
}
