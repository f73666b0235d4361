#pragma once
// The small call window of a call that rings while the program sits in the
// tray: borderless, at the bottom right of the work area, stacked above the
// ones already open; it stands still for a while, then sinks out and frees
// itself.

#include "unCallRecord.h"
#include "unCallerDisplay.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

class TfrmCtiCallmini : public QWidget
{
    Q_OBJECT
public:
    // `workArea` empty: the primary screen's.
    explicit TfrmCtiCallmini(const TCtiPopupSettings &settings, const QRect &workArea = {});

    void fill(const TCallRecord &call);
    const TCallMiniPlace &place() const { return m_place; }
    QTimer &timTime() { return m_timTime; }
    // One slide step (the 100 ms timer).
    void timTimeTimer();

    // The small windows on the screen.
    static int openCount();

    QLabel *labTel, *labName, *labOffice, *labConcern1, *labConcern2, *labChannel;
    QToolButton *sbClose;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRect m_workArea;
    TCallMiniPlace m_place;
    QTimer m_timTime;
};
