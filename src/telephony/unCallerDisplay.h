#pragma once
// The rules behind the caller windows, without a window: the pop-up settings
// of cti.ini, what the caller panel shows for a call, the photo of a known
// caller, the close timer, the placing and sliding of the small call window,
// the ready-to-talk prompt's cancel command, and the open-window state the
// incoming path asks (from the form slots of TDm).

#include "unCallRecord.h"
#include "unCtiInfo.h"
#include "unIncomingCall.h"
#include "unSettingsContext.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TPopupFont {
    QString family;
    int pointSize = 9;
    bool bold = false;

    friend bool operator==(const TPopupFont &, const TPopupFont &) = default;
};

// The keys of cti.ini (CTI_INFO) the pop-ups read.
struct TCtiPopupSettings {
    int top_show = 1;
    int view_time = 12; // seconds
    QString view_main_fontname = QStringLiteral("새굴림");
    int view_main_fontsize = 22;
    int view_main_fontbold = 1;
    QString view_sub_fontname = QStringLiteral("새굴림");
    int view_sub_fontsize = 9;
    int view_sub_fontbold = 0;
    int cti_connect_sound = 0;
    QString cti_connect_sound2_file; // absolute after loading
    int device_offset = 0;
    int device_offset_out = 0;

    bool stayOnTop() const { return top_show == 1; }
    // Bold exactly when the stored value is 1; a size below 1 takes the default.
    TPopupFont mainFont() const;
    TPopupFont subFont() const;
};

// The keys TCtiInfo holds come from it; the font and sound keys from the file.
TCtiPopupSettings LoadCtiPopupSettings(const TCtiInfo &cti, const TSettingsContext &ctx);

// The close timer of the caller pop-ups in milliseconds; 0: no timer, the
// pop-up stays until a button or the next call closes it.
int PopupCloseInterval(int viewTimeSeconds);

// "(외 %d명)" for further customers on the number; empty (label hidden) for none.
QString FurtherCustomersText(const QStringList &further);

// The photo of a known caller: <photo folder>/<picture>.JPG, else the
// program's System/NoPicture.JPG, else empty. Only the file-name part of the
// picture is used, so a stored name never reaches outside the photo folder.
QString CallerPhotoFile(const QString &photoFolder, const QString &picture, const TSettingsContext &ctx);

struct TRgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const TRgb &, const TRgb &) = default;
};
inline constexpr TRgb kRegisteredColor { 54, 120, 228 };
inline constexpr TRgb kUnregisteredColor { 181, 85, 28 };
inline constexpr TRgb kAqua { 0, 255, 255 };
inline constexpr TRgb kWhite { 255, 255, 255 };

// What the caller panel of the main window shows for one call.
struct TCallerPanelView {
    QString labTel, labName, labOffice, labDamdang, labTrunktitle, labDoc;
    QString labMode, labName2, labOffice2, labConcern1, labConcern2;
    QString telItem; // first item of cbTellist, selected
    QString labCti_time, labCti_tel, labCti_name, labCti_office, labCti_doc;
    QString inoutText; // pnCti_inout
    TRgb inoutColor;
    TRgb nameColor; // labCti_name
    QString viewCaption; // sbCti_view
    QString viewHint; // the customer key the button opens; empty: a new record
    bool registered = false;
};

// An outgoing call ("걸기") shows "걸기" in the direction box, on the colour
// of its customer state; incoming ones "수신" or "수신(미확인)".
TCallerPanelView CallerPanelView(const QString &direction, const TCallRecord &record, const QDateTime &now);

// The small call window: where it stands and how far it has slid.
struct TCallMiniPlace {
    int left = 0;
    int top = 0;
    int slide = 0;
};
inline constexpr QSize kCallMiniSize { 241, 124 };
inline constexpr int kCallMiniTickMs = 100;

// The n-th open small window (itself included) stands n panel heights above
// the bottom of the work area, at its right edge.
TCallMiniPlace CallMiniStart(const QRect &workArea, QSize panel, int openCount);
// One tick of the slide timer; false when the window has left the work area
// and must close.
bool CallMiniTick(TCallMiniPlace &place, const QRect &workArea);

// The ready-to-talk prompt's cancel: the box command it sends, if any.
struct TRingCancelCommand {
    bool outPort = false;
    char line = ' ';
    char letter = 'F';
    friend bool operator==(const TRingCancelCommand &, const TRingCancelCommand &) = default;
};
// Device kind 7: the in-port box, line blank. Otherwise, with the out-port
// box enabled and the kind a serial box (3), the out-port box, line '1'.
std::optional<TRingCancelCommand> RingCancelCommand(int deviceOffset, int deviceOffsetOut);

// The open windows from the form slots of TDm (no TDm: nothing is open).
class TDmWindowState : public ICallerWindowState
{
public:
    explicit TDmWindowState(std::function<bool()> inTray = {})
        : m_inTray(std::move(inTray))
    {
    }
    void setInTray(std::function<bool()> inTray) { m_inTray = std::move(inTray); }
    bool IsInTray() const override;
    bool IsListOpen() const override;
    bool IsEditorOpen() const override;
    bool IsNewCallerFormOpen() const override;

private:
    std::function<bool()> m_inTray;
};
