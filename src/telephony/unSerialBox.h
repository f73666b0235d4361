#pragma once
// The serial caller-ID boxes (device kinds 3 and 7, a second box on an
// out-line port): frames cut from the byte stream, widened and dispatched by
// their command letter, the commands the PC sends, the line-state reports and
// the hook changes that start and end a call. The cutter, the command builder
// and the line-state reader are pure; TSerialCidBox only moves bytes.

#include "unCidFrame.h"
#include "unIncomingCall.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>

// Gathers received bytes and cuts frames from STX to ETX. The buffer never
// holds more than 1024 bytes: what cannot be a frame is dropped.
class TCidFrameCutter
{
public:
    static constexpr int kBufferSize = 1024;

    // Appends the bytes of one read (a zero byte ends what is seen of it) and
    // returns the whole frames found, in order. A frame split over reads comes
    // out once its ETX has arrived.
    QList<QByteArray> feed(QByteArrayView bytes);
    // Bytes thrown away so far (garbage, buffer resets, after a zero byte).
    qint64 dropped() const { return m_dropped; }
    qsizetype pending() const { return m_buffer.size(); }
    void clear() { m_buffer.clear(); }

private:
    void cut(QList<QByteArray> &frames);

    QByteArray m_buffer;
    qint64 m_dropped = 0;
};

// STX, line, letter, eight blanks in the long form, the text blank-padded to
// 18 bytes, ETX.
QByteArray BuildBoxCommand(char line, char letter, const QString &text, bool longForm);

struct TLineState {
    char letter = ' ';
    int code1 = 0;
    int value2 = 0;
    int value4 = 0;
    char char6 = ' ';
    int code7 = 0;
    int digit8 = 0;
    int digit9 = 0;
    char lines[4] = { '0', '0', '0', '0' };
    char hook = '0'; // '1' when any line is busy

    friend bool operator==(const TLineState &, const TLineState &) = default;
};

// The 18-character line-state report of a serial box.
TLineState ReadLineState(QByteArrayView text);
// The multi-CID form: only the four line flags, '-' keeps a line's flag.
TLineState ReadMultiCidLineState(const TLineState &current, QByteArrayView text);
// 3 headset in use, 4 headset down, 1 handset lifted, 2 handset down.
int LineStateIconCode(char letter, char hook);

// What the box adapter shows or asks; the main window implements it.
class IBoxUi
{
public:
    virtual ~IBoxUi() = default;
    virtual void ShowDialPadState(const QString &text) = 0;
    virtual void ShowRingForm() = 0;
    virtual void CloseRingForm() = 0;
    virtual void ReportHandsetState(int code) = 0;
    virtual void ShowPhoneStatus(const QString &text) = 0;
    virtual void ShowStateLabel(const QString &text) = 0;
    virtual void ShowMessage(const QString &text, const QString &title) = 0;
    virtual bool Ask(const QString &text, const QString &title) = 0;
    virtual bool IsRecordingRunning() const = 0;
    virtual void StartStopRecordingTimer() = 0;
};

// Applies the line settings of the boxes: 19200 baud, 8N1, no flow control,
// DTR and RTS off (a device that cannot set them, such as a pseudo-terminal,
// still counts as open).
void ApplyBoxLineSettings(QSerialPort &port);

class TSerialCidBox : public QObject
{
    Q_OBJECT
public:
    enum class Port { In, Out };

    TSerialCidBox(TCallerIdEngine &engine, QSerialPort &inPort, QSerialPort &outPort, IBoxUi &ui,
        QObject *parent = nullptr);

    bool OpenSerialDevice();
    bool OpenOutLineDevice();
    void Close();
    void OpenInLineBox();
    void OpenOutLineBox();
    // False when nothing was written (the reason was shown).
    bool SendBoxCommand(Port port, char line, const QString &text, char letter);

    // A box of this PC that dials: the in-line box of kind 7, or the out-line
    // box (device_offset_out 1) beside a read-only box of kind 3.
    bool CanDial() const;
    // Sends the dial command (letter 'A' or 'D' as pabx_mode says) with the
    // digits; false when no box dials or the command could not be sent.
    bool Dial(const QString &digits);

    void OnCidFrameIn(const TCidFrame &frame);
    char OnCidFrameOut(const QByteArray &raw);

    bool DeviceReady() const { return m_deviceReady; }
    const TLineState &LineState() const { return m_line; }
    const TLineState &PreviousLineState() const { return m_previous; }
    const TCidFrameCutter &inCutter() const { return m_inCutter; }

private:
    void ReadSerialFrames();
    void ReadOutLineFrames();
    void hookTransition();
    void OffHook();
    void HangUp();
    int kind() const;
    bool isBoxKind() const { return kind() == 3 || kind() == 7; }
    QString timing(int on, int off) const;

    TCallerIdEngine &m_engine;
    TTelephonyContext &m_ctx;
    TCallState &m_state;
    QSerialPort &m_in;
    QSerialPort &m_out;
    IBoxUi &m_ui;
    TCidFrameCutter m_inCutter;
    TCidFrameCutter m_outCutter;
    bool m_deviceReady = false;
    TLineState m_line;
    TLineState m_previous;
};
