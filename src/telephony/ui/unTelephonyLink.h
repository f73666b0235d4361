#pragma once
// The telephony link of the running program: the caller-ID engine over the
// data module's connection and serial ports, the caller and telephone panels
// of the main window, the connect timer that tries the configured device,
// the device adapters by kind, the dial pad and the dial service of the
// list, the record form and the call log. The main window starts it in its
// first show and releases it when it closes.

#include "unCallRecord.h"
#include "unCallerDisplay.h"
#include "unCallerDisplayUi.h"
#include "unDeviceAdapter.h"
#include "unDeviceKinds.h"
#include "unDialDispatch.h"
#include "unDialService.h"
#include "unIncomingCall.h"
#include "unOutgoingCall.h"
#include "unPhoneList.h"
#include "unSerialBox.h"
#include "unSerialBoxAdapter.h"
#include "unSoftPhone.h"
#include "unTelephonyContext.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QDialog;
class TDm;
class TfrmCallerPanel;
class TfrmCtiHangup;
class TfrmPhonePanel;

class TTelephonyLink : public QObject, private IBoxUi, public IDialService
{
    Q_OBJECT
public:
    // `panelArea` receives the caller and telephone panels; `inTray` tells
    // whether the main window sits in the tray.
    TTelephonyLink(TDm &dm, QWidget *mainWindow, QWidget *panelArea, std::function<bool()> inTray);
    ~TTelephonyLink() override;

    // ---- lifecycle ----------------------------------------------------------------
    // Stops, reloads cti.ini and the user's lines, starts the connect timer
    // when autorun is 1.
    void StartTelephony();
    // Closes every device link and saves the call history.
    void StopTelephony();
    void ConnectTick(); // timeCtiConnecting
    // StartTelephony and one connect attempt at once, whatever autorun says;
    // false when the device could not be opened (or has no adapter here).
    bool start();
    void stop() { StopTelephony(); }
    void ShowPhonePanelByDevice();
    // The settings command: stop, the settings window, the line titles
    // reloaded, the panels shaped again, start.
    void SettingsCommand();
    // An adapter of a kind that has none built in (not owned; null removes it).
    void setAdapter(int kind, IDeviceAdapter *adapter);
    IDeviceAdapter *adapter(int kind) const;
    void setServerDialer(IServerDialer *server) { m_dispatch.setServerDialer(server); }

    // ---- what the adapters report through ----------------------------------------
    void ShowPhoneStatus(const QString &text, const QColor &color);
    void ShowCtiMessage(const QString &tag, const QString &text, const QColor &color);
    void ShowDeviceIcon(const QString &picture, const QColor &color);
    void ClearCallerPanel(bool keepTyped);

    // ---- dialling -----------------------------------------------------------------
    bool CanDial() const override;
    void DialCustomer(const QString &number, const QString &customerOid) override;
    int ServerModel() const override { return m_state.ServerModel; }
    bool RecordButtonsShown() const override;
    // The dial pad with these numbers (the `selected` one chosen), shown modally.
    void ShowDialPad(const QStringList &numbers, int selected, const std::optional<TDialCustomer> &customer,
        const QString &name = {}, const QString &office = {});

    // The extension phone book, modal (the soft-phone panel and the main menu).
    void ShowPhonebook();

    // ---- for the program and tests ------------------------------------------------
    // Runs a modal window (exec() in the program).
    void setDialogRunner(std::function<int(QDialog &)> run) { m_runDialog = std::move(run); }
    void setRingPlayer(IRingPlayer *player) { m_player = player; }
    // Message boxes (information and yes/no) of the link.
    void setMessageBoxes(std::function<void(const QString &)> show, std::function<bool(const QString &)> ask)
    {
        m_showMessage = std::move(show);
        m_askMessage = std::move(ask);
    }
    void setSettingsDialog(std::function<void()> dialog) { m_settingsDialog = std::move(dialog); }
    // The message window on one recipient (the messaging library sets it; null
    // greys the phone book's SMS button).
    using SmsOpener = std::function<void(const QString &name, const QString &mobile, QWidget *owner)>;
    void setSmsOpener(SmsOpener open) { m_openSms = std::move(open); }

    bool isRunning() const { return m_box && m_box->DeviceReady(); }
    const QString &lastError() const { return m_lastError; }
    TCallerIdEngine &engine() { return m_engine; }
    TCallerDisplay &display() { return *m_display; }
    TCallState &state() { return m_state; }
    TTelephonyContext &context() { return m_ctx; }
    TDialDispatcher &dispatcher() { return m_dispatch; }
    TOutgoingCallPath &outgoing() { return m_outgoing; }
    TfrmPhonePanel *phonePanel() const { return m_phonePanel; }
    TfrmCallerPanel *callerPanel() const { return m_callerPanel; }
    QTimer &connectTimer() { return m_connectTimer; }
    int connectAttempt() const { return m_attempt; }
    const TPhoneList &phoneList() const { return m_phoneList; }
    const TUserItems &lgLines() const { return m_lines; }
    QString historyFile() const;

    // The call history box follows the history.
    void refreshHistory();

    // Caller shortcuts of the history box and the soft-phone panel.
    void sbGoClick();
    void nnCti_hangupClick();
    void sbGo_telClick();
    void sbTelcloseClick();
    void keypadClick(int tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // IBoxUi: the serial box's screen actions.
    void ShowDialPadState(const QString &text) override;
    void ShowRingForm() override;
    void CloseRingForm() override;
    void ReportHandsetState(int code) override;
    void ShowPhoneStatus(const QString &text) override;
    void ShowStateLabel(const QString &text) override;
    void ShowMessage(const QString &text, const QString &title) override;
    bool Ask(const QString &text, const QString &title) override;
    bool IsRecordingRunning() const override { return false; }
    void StartStopRecordingTimer() override {}

    TPanelSettings panelSettings() const;
    void ConnectSerialDevice();
    void DeviceLost();
    void connectAdapter(int kind);
    void bindPanel();
    void loadSettings();
    void reloadPhoneList();
    void saveHistory();
    QString typedNumber() const;
    void setTypedNumber(const QString &text);
    void softPhoneResult(TPhoneAction action);
    void message(const QString &text);
    bool ask(const QString &text);
    int runDialog(QDialog &dialog);

    TDm &m_dm;
    QWidget *m_mainWindow;
    QWidget *m_area;
    TTelephonyContext m_ctx;
    TCallState m_state;
    TDmWindowState m_windows;
    std::unique_ptr<TCallerDisplay> m_display;
    TCallerIdEngine m_engine;
    TOutgoingCallPath m_outgoing;
    TDialDispatcher m_dispatch;
    std::unique_ptr<TSerialCidBox> m_box;
    std::unique_ptr<TSerialBoxAdapter> m_boxAdapter;
    QHash<int, IDeviceAdapter *> m_adapters;
    std::unique_ptr<IRingPlayer> m_ownPlayer;
    IRingPlayer *m_player = nullptr;
    TPhoneList m_phoneList;
    TUserItems m_lines {};
    TfrmCallerPanel *m_callerPanel = nullptr;
    TfrmPhonePanel *m_phonePanel = nullptr;
    QTimer m_connectTimer;
    int m_attempt = 0;
    QString m_lastError;
    std::function<int(QDialog &)> m_runDialog;
    std::function<void(const QString &)> m_showMessage;
    std::function<bool(const QString &)> m_askMessage;
    std::function<void()> m_settingsDialog;
    SmsOpener m_openSms;
};

inline constexpr char16_t kDeviceLostText[]
    = u"발신자 표시 장치와의 연결이 끊어졌습니다. 장치를 확인한 후 [환경]-[발신자 표시 (녹취) 환경설정]을 다시 저장해 주세요.";
inline constexpr char16_t kSerialOpenFailedText[]
    = u"발신자 표시(녹취) 장치를 초기화 하지 못했습니다!\n장치가 연결되어 있지 않다면 먼져 연결을 한 후\n"
      u"[환경]-[발신자 표시 (녹취) 환경설정]에서 \n(COM 포트:자동찾기) 및 (사용자 지역번호)를 확인해 주세요 !";
