#pragma once
// The telephony link of the running program: the caller-ID engine over the
// data module's connection and serial ports, the caller windows on the main
// window, and the device adapter for the configured kind. The main window
// starts it in its first show and stops it when it closes.

#include "unCallRecord.h"
#include "unCallerDisplay.h"
#include "unCallerDisplayUi.h"
#include "unIncomingCall.h"
#include "unSerialBox.h"
#include "unTelephonyContext.h"

#include <QObject>

#include <functional>
#include <memory>

class TDm;

class TTelephonyLink : public QObject, private IBoxUi {
    Q_OBJECT
public:
    // `panelArea` receives the caller panel; `inTray` tells whether the main
    // window sits in the tray.
    TTelephonyLink(TDm &dm, QWidget *mainWindow, QWidget *panelArea, std::function<bool()> inTray);
    ~TTelephonyLink() override;

    // Opens the device of the configured kind. False (and a Korean message in
    // lastError()) when it cannot be opened; the program goes on without it.
    bool start();
    void stop();
    bool isRunning() const { return m_box && m_box->DeviceReady(); }
    const QString &lastError() const { return m_lastError; }

    TCallerIdEngine &engine() { return m_engine; }
    TCallerDisplay &display() { return m_display; }
    TCallState &state() { return m_state; }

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

    TDm &m_dm;
    QWidget *m_mainWindow;
    TTelephonyContext m_ctx;
    TCallState m_state;
    TDmWindowState m_windows;
    TCallerDisplay m_display;
    TCallerIdEngine m_engine;
    std::unique_ptr<TSerialCidBox> m_box;
    QString m_lastError;
};
