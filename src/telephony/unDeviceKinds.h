#pragma once
// The telephone device kinds (device_offset of cti.ini, and the model a CTI
// server reports): the model text, what the connect tick starts, whether
// calls are recorded through the sound card, and the shape of the caller,
// state and soft-phone panels for a kind and its settings.

#include <QString>

enum class TConnectAction {
    UdpListener, // the listening UDP socket on main_port (notices of other programs)
    LgLogin, // LG U+ login
    SerialBox, // serial caller-ID box
    AndroidProbe, // Android telephone probe, repeated every 10 s
    MultiCid, // multi-CID box
    IpPhone, // IP telephone registration
    Exchange, // Asterisk manager link
    Nothing,
};

struct TDeviceKindInfo {
    int code = 0;
    QString model; // ModelName
    bool offered = false; // offered by the settings dialog
    QString caption; // its radio button's caption there
    TConnectAction connect = TConnectAction::UdpListener;
    bool localRecording = false;
};

// Any code; kinds without an entry give "Not ETC" and the listening socket.
TDeviceKindInfo DeviceKindInfo(int code);
QString ModelName(int code);
// 3, 7 (serial boxes), 11, 12 (multi-CID boxes).
bool IsSerialKind(int code);

struct TPanelSettings {
    int kind = 0;
    int autorun = 0;
    int is_autoip = 0;
    int cti_info_position = 1;
    int cti_phone_view = 1;
    int serverModel = 0;
};

struct TPhonePanelShape {
    bool pnState = false;
    int pnStateHeight = 27;
    QString labSockets;
    bool pnCallerinfo = false; // the caller panel
    bool pnCtiview_top = false; // the one-line caller bar
    bool pnPhone = false; // the soft-phone panel
    bool labSubcmd = false;
    bool sbPhonecall = false;
    bool sbRecord = false;
    bool rec = false; // the recording label and the stop button
    bool levelMeters = false;
    bool cgDownload = false;
    bool sbTelskip = true;
    bool sb3Way = true;
    bool sbMute = true;
    bool sbCticonfig = true;
    // Shown on the status line with the tag "CTI-MODEL" (the CTI server's model).
    QString ctiModelText;

    friend bool operator==(const TPhonePanelShape &, const TPhonePanelShape &) = default;
};

TPhonePanelShape PhonePanelShape(const TPanelSettings &s);

// The text of the connect tick: "%d번째 장치와 연결을 시도합니다.".
QString ConnectAttemptText(int counter);
// The attempt counter after one more tick: 1, 2 ... 19, 0, 1 ...
inline int NextConnectAttempt(int counter) { return (counter + 1) % 20; }
