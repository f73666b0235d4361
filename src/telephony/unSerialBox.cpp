/*
 * Cuts the bytes of two serial ports into frames, acts on the command letter of each frame, and
 * builds the commands sent back. Opening a port sends the probe 'P' to a suitable box, and its 'P'
 * reply is answered with the set-up commands. Line state reports from both ports go into the same
 * m_line and m_previous; a change of the hook flag between them leads to OffHook or HangUp, which
 * update or close the current call. Commands go out through SendBoxCommand, which also deals with
 * a closed port.
 */
#include "unSerialBox.h"

#include "unCodepage.h"

namespace
{

// The most the buffer holds, as the text buffer of the box kept one byte for
// its terminator.
constexpr qsizetype kBufferLimit = TCidFrameCutter::kBufferSize - 1;

// Reads a fixed-width number. A non-digit or a missing position counts as 0 but keeps its place: "
// 5" gives 5, while a lone "5" read with count 2 gives 50.
int digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = i < text.size() ? text.at(i) : '0';
        value = value * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0);
    }
    return value;
}

char charAt(QByteArrayView text, qsizetype i)
{
    return i < text.size() ? text.at(i) : ' ';
}

} // namespace

// ---- cutter -------------------------------------------------------------------

QList<QByteArray> TCidFrameCutter::feed(QByteArrayView bytes)
{
    QList<QByteArray> frames;
    // A zero byte ends the chunk: it and what follows are dropped, while the bytes before it are
    // still cut into frames.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) {
        m_dropped += bytes.size() - zero;
        bytes = bytes.first(zero);
    }
    while (!bytes.isEmpty()) {
        // After cut() the buffer is empty or starts with an unfinished frame. If that frame has
        // filled the buffer, it has no room left to end, so it is given up.
        if (m_buffer.size() >= kBufferLimit) {
            m_dropped += m_buffer.size();
            m_buffer.clear();
        }
        // Taking no more than the free room lets a chunk of any size through in pieces, with
        // frames cut out between them.
        const qsizetype take = std::min(kBufferLimit - m_buffer.size(), bytes.size());
        m_buffer.append(bytes.first(take));
        bytes = bytes.sliced(take);
        cut(frames);
    }
    return frames;
}

void TCidFrameCutter::cut(QList<QByteArray> &frames)
{
    for (;;) {
        const qsizetype stx = m_buffer.indexOf(kStx);
        if (stx < 0) {
            m_dropped += m_buffer.size();
            m_buffer.clear();
            return;
        }
        if (stx > 0) {
            m_dropped += stx;
            m_buffer.remove(0, stx);
        }
        qsizetype etx = m_buffer.indexOf(kEtx, 1);
        // The unfinished frame stays in the buffer and is completed by a later feed().
        if (etx < 0) {
            return;
        }
        // A frame cut short by a new STX: the later frame is the whole one.
        const qsizetype last = m_buffer.lastIndexOf(kStx, etx);
        // For STX x STX I ETX, last is 2 and etx is 4: two bytes are dropped, etx becomes 2 and
        // the frame is STX I ETX.
        if (last > 0) {
            m_dropped += last;
            m_buffer.remove(0, last);
            etx -= last;
        }
        frames << m_buffer.left(etx + 1);
        m_buffer.remove(0, etx + 1);
    }
}

// ---- commands and line states ------------------------------------------------------

QByteArray BuildBoxCommand(char line, char letter, const QString &text, bool longForm)
{
    // The short form has 22 bytes: STX, line, letter, 18 bytes of text and ETX. The long form puts
    // 8 blanks before the text and has 30.
    QByteArray out;
    out.append(kStx).append(line).append(letter);
    if (longForm) {
        out.append(8, ' ');
    }
    // Cut as encoded bytes, so the padding count below cannot go negative and the frame length
    // stays fixed.
    QByteArray body = cp949::cutBytes(cp949::encode(text), 18);
    out.append(body).append(18 - body.size(), ' ').append(kEtx);
    return out;
}

TLineState ReadLineState(QByteArrayView text)
{
    // Fields sit at fixed positions. A short text is no error: missing characters read as blanks
    // and missing digits as 0.
    TLineState s;
    s.letter = charAt(text, 0);
    s.code1 = static_cast<unsigned char>(charAt(text, 1));
    s.value2 = digitsAt(text, 2, 2);
    s.value4 = digitsAt(text, 4, 2);
    s.char6 = charAt(text, 6);
    s.code7 = static_cast<unsigned char>(charAt(text, 7));
    s.digit8 = digitsAt(text, 8, 1);
    s.digit9 = digitsAt(text, 9, 1);
    // The hook flag is derived, not read: one '1' among the four lines is enough, so "0010" at
    // positions 10 to 13 gives '1'.
    s.hook = '0';
    for (int i = 0; i < 4; ++i) {
        s.lines[i] = charAt(text, 10 + i);
        if (s.lines[i] == '1') {
            s.hook = '1';
        }
    }
    return s;
}

TLineState ReadMultiCidLineState(const TLineState &current, QByteArrayView text)
{
    // Starts from the state before, because a '-' means that the line is unchanged. Lines "0100"
    // with the report "--1-" become "0110". The other fields, the letter included, are carried
    // over.
    TLineState s = current;
    s.hook = '0';
    for (int i = 0; i < 4; ++i) {
        const char c = charAt(text, 10 + i);
        if (c != '-') {
            s.lines[i] = c;
        }
        // Tested after the merge, so a line kept from before still holds the hook at '1'.
        if (s.lines[i] == '1') {
            s.hook = '1';
        }
    }
    return s;
}

int LineStateIconCode(char letter, char hook)
{
    if (letter == 'E') {
        return hook == '1' ? 3 : 4;
    }
    return hook == '1' ? 1 : 2;
}

void ApplyBoxLineSettings(QSerialPort &port)
{
    port.setBaudRate(QSerialPort::Baud19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setReadBufferSize(2048);
    // The modem lines can be set on an open port only, which is why callers apply the settings
    // both before and after opening.
    if (port.isOpen()) {
        // Pseudo-terminals and some adapters have no modem lines.
        port.setDataTerminalReady(false);
        port.setRequestToSend(false);
        // Clears a failure of the two calls above, so that it is not taken for an error of the
        // port later.
        port.clearError();
    }
}

// ---- the adapter ---------------------------------------------------------------------

TSerialCidBox::TSerialCidBox(
    TCallerIdEngine &engine, QSerialPort &inPort, QSerialPort &outPort, IBoxUi &ui, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_ctx(engine.context())
    , m_state(engine.state())
    , m_in(inPort)
    , m_out(outPort)
    , m_ui(ui)
{
    connect(&m_in, &QSerialPort::readyRead, this, &TSerialCidBox::ReadSerialFrames);
    connect(&m_out, &QSerialPort::readyRead, this, &TSerialCidBox::ReadOutLineFrames);
}

int TSerialCidBox::kind() const
{
    return m_ctx.cti.device_offset;
}

QString TSerialCidBox::timing(int on, int off) const
{
    // Two digits for each value, zero-filled: 7 and 12 give "0712". The width is a minimum, so a
    // value above 99 would lengthen the text and shift the second part.
    return QStringLiteral("%1%2").arg(on, 2, 10, QLatin1Char('0')).arg(off, 2, 10, QLatin1Char('0'));
}

bool TSerialCidBox::OpenSerialDevice()
{
    if (m_in.isOpen()) {
        m_in.close();
    }
    m_in.setPortName(m_ctx.cti.com_port);
    ApplyBoxLineSettings(m_in);
    if (m_ctx.cti.com_port.isEmpty() || !m_in.open(QIODevice::ReadWrite)) {
        m_ctx.debug(QStringLiteral("serial port %1: %2").arg(m_ctx.cti.com_port, m_in.errorString()));
        return false;
    }
    ApplyBoxLineSettings(m_in);
    // A half frame from the earlier connection must not join the first bytes of the new one.
    m_inCutter.clear();
    OpenInLineBox();
    return true;
}

bool TSerialCidBox::OpenOutLineDevice()
{
    if (m_out.isOpen()) {
        m_out.close();
    }
    m_out.setPortName(m_ctx.cti.com_port_out);
    ApplyBoxLineSettings(m_out);
    if (m_ctx.cti.com_port_out.isEmpty() || !m_out.open(QIODevice::ReadWrite)) {
        return false;
    }
    ApplyBoxLineSettings(m_out);
    m_outCutter.clear();
    OpenOutLineBox();
    return true;
}

void TSerialCidBox::Close()
{
    m_in.close();
    m_out.close();
    m_ctx.cti.DeviceLinkUp = 0;
}

void TSerialCidBox::OpenInLineBox()
{
    // Reset before the probe: while it is false, 'C', 'M' and 'T' from the box are treated as
    // set-up steps, not as status reports.
    m_deviceReady = false;
    if (isBoxKind()) {
        SendBoxCommand(Port::In, ' ', {}, 'P');
    }
}

void TSerialCidBox::OpenOutLineBox()
{
    if (m_ctx.cti.device_offset_out == 1) {
        SendBoxCommand(Port::Out, '1', {}, 'P');
    }
}

// Returns true when the port has accepted the whole command. On a closed port the user is asked
// whether to open it, and refusals and failures are shown here, so callers need no message of
// their own.
bool TSerialCidBox::SendBoxCommand(Port which, char line, const QString &text, char letter)
{
    if (!isBoxKind()) {
        return false;
    }
    QSerialPort &port = which == Port::In ? m_in : m_out;
    const QString name = which == Port::In ? m_ctx.cti.com_port : m_ctx.cti.com_port_out;
    const QString title = QStringLiteral("확인");
    if (!port.isOpen()) {
        if (name.isEmpty()) {
            m_ui.ShowMessage(
                QStringLiteral("통신포트 선택이 되어 있지 않습니다.\n[환경]-[발신자 표시 환경설정]에서 "
                               "[통신 포트]를 찾아 주세요 "),
                title);
            return false;
        }
        if (!m_ui.Ask(QStringLiteral("통신 포트가 열려 있지 않습니다. \n지금 연결 할까요 ? \n"
                                     "-----------------------------------------  \n"
                                     "▶ 만약 정상적인 이용이 되지 않으면 [환경]-[발신자 표시 환경설정]에서\n"
                                     "[COM 포트]를 다시 찾아 주시기 바랍니다 "),
                title)) {
            return false;
        }
        // Opening sends its own probe through this method. The port is open by then, so the nested
        // call goes straight to the write.
        const bool opened = which == Port::In ? OpenSerialDevice() : OpenOutLineDevice();
        if (!opened) {
            m_ui.ShowMessage(
                QStringLiteral("통신 포트를 열 수 없습니다 !!!\n-----------------------------------------  \n"
                               "▶ [환경]-[발신자 표시 환경설정]에서 [COM 포트]를 다시 찾아 주시기 바랍니다 "),
                title);
        }
        // The requested command is not sent even after a successful opening; the caller has to
        // repeat it.
        return false;
    }
    // The out port takes the short form whatever the memory flag says.
    const bool longForm = which == Port::In && m_ctx.cti.cti_is_memory == 1;
    const QByteArray bytes = BuildBoxCommand(line, letter, text, longForm);
    if (port.write(bytes) != bytes.size()) {
        m_ui.ShowMessage(QStringLiteral("오류가 발생했습니다. (통신포트 선택이 잘못되어 있는듯 합니다)\n"
                                        "[환경]-[발신자 표시 환경설정]에서 [통신 포트]를 다시 찾아 주세요 "),
            title);
        return false;
    }
    m_ctx.debug(QStringLiteral("box <- %1").arg(QString::fromLatin1(bytes.toHex(' '))));
    return true;
}

bool TSerialCidBox::CanDial() const
{
    // Kind 7 dials through the in port; kind 3 needs the separate box on the out port.
    return kind() == 7 || (kind() == 3 && m_ctx.cti.device_offset_out == 1);
}

bool TSerialCidBox::Dial(const QString &digits)
{
    if (!CanDial()) {
        return false;
    }
    const Port port = kind() == 7 ? Port::In : Port::Out;
    QSerialPort &device = port == Port::In ? m_in : m_out;
    if (!device.isOpen()) {
        SendBoxCommand(port, ' ', digits, 'A'); // offers to open the port; sends nothing
        return false;
    }
    const QString mode = m_ctx.cti.pabx_mode.trimmed().toUpper();
    // Leading blanks and case do not matter: " d1" gives 'D'. Anything else, an empty mode
    // included, gives 'A'.
    const char letter = mode.startsWith(QLatin1Char('D')) ? 'D' : 'A';
    if (!SendBoxCommand(port, ' ', digits, letter)) {
        return false;
    }
    // Set after the command has gone out, so a failed attempt leaves the state alone. HangUp puts
    // it back to 0.
    m_ctx.cti.DialState = 1;
    return true;
}

void TSerialCidBox::ReadSerialFrames()
{
    // Read before the kind is tested, so that unwanted bytes do not pile up in the port's limited
    // read buffer.
    const QByteArray bytes = m_in.readAll();
    if (!isBoxKind()) {
        return;
    }
    // dropped() is a running total, so the loss of this chunk is the difference.
    const qint64 droppedBefore = m_inCutter.dropped();
    const QList<QByteArray> frames = m_inCutter.feed(bytes);
    if (m_inCutter.dropped() != droppedBefore) {
        m_ctx.debug(QStringLiteral("box: %1 bytes dropped").arg(m_inCutter.dropped() - droppedBefore));
    }
    for (const QByteArray &cut : frames) {
        m_ctx.debug(QStringLiteral("box -> %1").arg(QString::fromLatin1(cut.toHex(' '))));
        // An unexpected size is shown but not refused; the frame is still processed.
        if (cut.size() != kShortSerialFrameSize) {
            m_ui.ShowStateLabel(QStringLiteral("%1 / %2").arg(cut.size()).arg(kShortSerialFrameSize));
        }
        const TCidFrame frame = WidenSerialFrame(cut, m_ctx.now());
        // Set before the dispatch, because the answers sent from OnCidFrameIn take the long form
        // when it is 1.
        m_ctx.cti.cti_is_memory = 1;
        OnCidFrameIn(frame);
    }
}

void TSerialCidBox::ReadOutLineFrames()
{
    const QByteArray bytes = m_out.readAll();
    if (m_ctx.cti.device_offset_out != 1) {
        return;
    }
    for (const QByteArray &cut : m_outCutter.feed(bytes)) {
        OnCidFrameOut(cut);
    }
}

void TSerialCidBox::OnCidFrameIn(const TCidFrame &frame)
{
    const QByteArray number = frame.raw(cidf::Number);
    switch (frame.command()) {
    case 'A':
        m_state.CurrentCall.GUBUN = QString::fromUtf16(kStateMissed);
        // A failed write is logged and the record is cleared all the same, so the next call does
        // not start with old values.
        try {
            m_engine.writer().SaveCallLog(m_state.CurrentCall, TCallLogMode::CallEnd);
        } catch (const db::Error &e) {
            m_ctx.debug(QStringLiteral("call end: %1").arg(e.what()));
        }
        m_state.CurrentCall = TCallRecord {};
        break;
    case 'B':
        m_ui.ShowDialPadState(QStringLiteral("상대방이 통화중입니다 (완료)"));
        break;
    case 'C':
        // The letter has two roles: once the box is ready it reports the redial count, before that
        // it moves the set-up on to 'T'.
        if (m_deviceReady) {
            m_ui.ShowDialPadState(
                QStringLiteral("다시 걸기 재 < %1 >회.").arg(QLatin1Char(charAt(number, 0))));
        } else {
            SendBoxCommand(Port::In, ' ', QStringLiteral("0"), 'T');
        }
        break;
    case 'E':
        m_ui.ReportHandsetState(2);
        break;
    case 'F':
        m_ui.ShowDialPadState(QStringLiteral("자동 반복 걸기 완료"));
        m_state.CurrentCall = TCallRecord {};
        break;
    case 'I':
        SendBoxCommand(Port::In, ' ', {}, 'I');
        m_engine.OnIncomingCallerId(frame);
        break;
    case 'K':
        m_ui.ShowDialPadState(QStringLiteral("자동 걸기 완료"));
        if (m_line.letter == 'A') {
            m_ui.ShowRingForm();
        }
        break;
    // Starts the set-up of a box that is not ready yet: this sends 'C', a 'C' from the box leads
    // to 'T', and a 'T' from it leads to 'G' and the dial timing, after which the box counts as
    // ready.
    case 'M':
        if (!m_deviceReady) {
            SendBoxCommand(Port::In, ' ', QStringLiteral("0"), 'C');
        }
        break;
    case 'P': {
        m_ctx.cti.cti_device_in_model = cp949::cutText(cp949::decode(number).trimmed(), 39);
        m_ui.ShowPhoneStatus(m_ctx.cti.cti_device_in_model);
        if (isBoxKind()) {
            const TCtiInfo &c = m_ctx.cti;
            SendBoxCommand(Port::In, ' ', QString::number(c.reflash_time), 'H');
            SendBoxCommand(Port::In, ' ', QStringLiteral("0"), 'T');
            SendBoxCommand(Port::In, ' ', QStringLiteral("0"), 'C');
            SendBoxCommand(Port::In, ' ', timing(c.dial_ontime, c.dial_offtime), 't');
            // Set before replies to the commands above are read, so a 'C' or 'T' among them is
            // shown as redial state and does not start the set-up chain again.
            m_deviceReady = true;
            m_ctx.cti.DeviceLinkUp = 1;
            SendBoxCommand(Port::In, ' ', {}, 'm');
        }
        break;
    }
    case 'R':
        m_ui.ShowDialPadState(QStringLiteral("전화벨이 울리고 있습니다"));
        break;
    case 'S':
        m_state.CurrentCall.GUBUN = QString::fromUtf16(kStateTalked);
        m_ui.ReportHandsetState(1);
        m_ui.CloseRingForm();
        break;
    case 'T':
        if (m_deviceReady) {
            m_ui.ShowDialPadState(QStringLiteral("다시 걸기 대기시간  %1 초").arg(digitsAt(number, 0, 3)));
        } else {
            SendBoxCommand(Port::In, ' ', QString::number(m_ctx.cti.dtmf_gain), 'G');
        }
        // The timing is sent in both cases, also when the box was ready before.
        SendBoxCommand(Port::In, ' ', timing(m_ctx.cti.dial_ontime, m_ctx.cti.dial_offtime), 't');
        m_deviceReady = true;
        break;
    case 'U':
    case 'Z':
        // The old state must be saved before m_line is replaced, since hookTransition() compares
        // the two. Kinds 11 and 12 send partial reports that are merged into it.
        m_previous = m_line;
        m_line
            = (kind() == 11 || kind() == 12) ? ReadMultiCidLineState(m_line, number) : ReadLineState(number);
        m_ui.ReportHandsetState(LineStateIconCode(m_line.letter, m_line.hook));
        hookTransition();
        break;
    case 'V':
        m_ui.ShowDialPadState(QStringLiteral("음성신호가 포착 되었습니다"));
        break;
    case 'm':
        SendBoxCommand(Port::In, ' ', {}, 'I');
        break;
    default:
        m_ctx.debug(QStringLiteral("box: command '%1' ignored").arg(QLatin1Char(frame.command())));
        break;
    }
}

char TSerialCidBox::OnCidFrameOut(const QByteArray &raw)
{
    // The raw frame is read by position: letter at 2, text at 3 to 20. Too short a frame gives a
    // blank letter or a shorter text, and a blank letter falls through to the default.
    const char letter = charAt(raw, 2);
    const QByteArray text = raw.mid(3, 18);
    const TCtiInfo &c = m_ctx.cti;
    switch (letter) {
    case 'P':
        m_ctx.cti.cti_device_out_model = cp949::cutText(cp949::decode(text).trimmed(), 39);
        SendBoxCommand(Port::Out, ' ', QString::number(c.reflash_time_out), 'H');
        SendBoxCommand(Port::Out, ' ', QStringLiteral("0"), 'T');
        SendBoxCommand(Port::Out, ' ', QStringLiteral("0"), 'C');
        SendBoxCommand(Port::Out, ' ', timing(c.dial_ontime_out, c.dial_offtime_out), 't');
        break;
    case 'B':
        m_ui.ShowDialPadState(QStringLiteral("상대방이 통화중입니다 (완료)"));
        break;
    case 'C':
    case 'T':
        m_ui.ShowDialPadState(QStringLiteral("재 다이얼중 ... ..."));
        break;
    case 'F':
        m_state.DialCall = TCallRecord {};
        break;
    case 'K':
        m_ui.ShowDialPadState(QStringLiteral("자동 걸기 완료"));
        m_ui.ShowRingForm();
        break;
    case 'R':
        m_ui.ShowDialPadState(QStringLiteral("전화벨을 울리고 있습니다"));
        break;
    case 'Z':
        m_previous = m_line;
        // The report replaces the whole state, with no merging of '-' as on the in port.
        m_line = ReadLineState(text);
        m_ui.ReportHandsetState(LineStateIconCode(m_line.letter, m_line.hook));
        hookTransition();
        break;
    default:
        break;
    }
    return letter;
}

void TSerialCidBox::hookTransition()
{
    // Edges only: a repeated busy or idle report changes nothing.
    if (m_previous.hook == '1' && m_line.hook != '1') {
        // The edge is used up before the handler runs, so a further check of the same pair finds
        // no change. Hook reports '0', '1', '1', '0' give one OffHook and one HangUp.
        m_previous.hook = m_line.hook;
        HangUp();
    } else if (m_previous.hook != '1' && m_line.hook == '1') {
        m_previous.hook = '1';
        OffHook();
    }
}

void TSerialCidBox::OffHook()
{
    const int k = kind();
    if (k != 3 && k != 7 && k != 11 && k != 12) {
        return;
    }
    m_ui.CloseRingForm();
    TCallRecord &call = m_state.CurrentCall;
    // The ring form is closed in any case, but without an OID there is no stored call to mark as
    // answered.
    if (call.OID.isEmpty()) {
        return;
    }
    call.GUBUN = QString::fromUtf16(kStateTalked);
    m_engine.writer().SetCallState(call.OID, call.CIDOID, call.GUBUN);
}

void TSerialCidBox::HangUp()
{
    m_ui.CloseRingForm();
    if (kind() == 11 || kind() == 12) {
        m_state.MultiCidCall = {};
    }
    const TCallRecord &call = m_state.CurrentCall;
    // A call counts as open when it has an OID and a CSTIME of at least 10 characters. For the
    // dialled call below, CSTIME alone decides.
    const bool callOpen = !call.OID.isEmpty() && call.CSTIME.size() >= 10;
    if (!callOpen && m_state.DialCall.CSTIME.size() < 10) {
        return;
    }
    // While a recording runs, the hang-up is handed to the recording timer; the call is neither
    // saved nor cleared here, and DialState stays as it is.
    if (m_ui.IsRecordingRunning()) {
        m_ui.StartStopRecordingTimer();
        return;
    }
    try {
        m_engine.writer().SaveCallLog(m_state.CurrentCall, TCallLogMode::CallEnd);
    } catch (const db::Error &e) {
        m_ctx.debug(QStringLiteral("call end: %1").arg(e.what()));
    }
    // Both records are cleared even when saving failed, so a second hang-up finds no open call and
    // returns early.
    m_state.DialCall = TCallRecord {};
    m_state.CurrentCall = TCallRecord {};
    m_ctx.cti.DialState = 0;
}
