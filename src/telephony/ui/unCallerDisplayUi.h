#pragma once
// TCallerDisplay: the windows of a call, as the caller-ID engine asks for
// them (ICallerDisplay): the caller panel of the main window, the small call
// window, the known- and unknown-caller pop-ups, and the two prompts. The
// program makes one beside the main window and hands it to the engine.

#include "unCallerDisplay.h"
#include "unCallerPanel.h"
#include "unCtiCallmini.h"
#include "unCtiNew.h"
#include "unFieldTitle.h"
#include "unIncomingCall.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class TfrmCtiViewManinfo;
class TfrmCtiViewNoManinfo;

class TCallerDisplay : public ICallerDisplay
{
public:
    // `mainWindow` owns the caller pop-ups (may be null in tests).
    TCallerDisplay(QWidget *mainWindow, TSettingsContext ctx);

    void setSettings(const TCtiPopupSettings &settings) { m_settings = settings; }
    const TCtiPopupSettings &settings() const { return m_settings; }
    void setPanel(TfrmCallerPanel *panel) { m_panel = panel; }
    // Empty: the photo folder of TDm's database paths.
    void setPhotoFolder(const QString &folder) { m_photoFolder = folder; }
    void setFieldTitles(const TFieldTitles *titles) { m_titles = titles; }
    void setPlaySound(std::function<void(const QString &)> play) { m_play = std::move(play); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The small call windows stand in this work area (empty: the primary screen's).
    void setWorkArea(const QRect &area) { m_workArea = area; }

    // ---- ICallerDisplay -------------------------------------------------------
    void ClearCallerPanel() override;
    void ClosePreviousPopups() override;
    void ShowCallerPanel(const QString &direction, const TCallRecord &record) override;
    void ShowCallMini(const TCallRecord &record) override;
    void ShowKnownCallerPopup(
        const TCallRecord &record, const TCallerInfo &caller, const QStringList &further) override;
    void ShowUnknownCallerPopup(const TCallRecord &record, const TCallerInfo &caller) override;
    void ShowCustomerByOid(const QString &oid) override;
    void RaiseEditor() override;
    void PlayRingSound(const QString &file) override;

    // ---- the prompts ----------------------------------------------------------
    // The ready-to-talk prompt; none while one is open (then null).
    TfrmCtiHangup_ring *ShowRingForm(TfrmCtiHangup_ring::TSendCommand send);
    void CloseRingForm();
    // The new-number prompt of the quick search, owned by the application.
    TfrmCtiNew *ShowNewNumberPrompt(const QString &number);

    TfrmCtiCallmini *lastCallMini() const { return m_lastMini; }

private:
    QString photoFolder() const;

    QPointer<QWidget> m_main;
    TSettingsContext m_ctx;
    TCtiPopupSettings m_settings;
    QPointer<TfrmCallerPanel> m_panel;
    QString m_photoFolder;
    const TFieldTitles *m_titles = nullptr;
    std::function<void(const QString &)> m_play;
    std::function<QDateTime()> m_clock;
    QRect m_workArea;
    QPointer<TfrmCtiCallmini> m_lastMini;
};
