/*
 * Plays a serial caller-ID box on a pseudo-terminal: the program opens the slave path while this
 * object reads and writes the master. Incoming bytes go from onReadable, which cuts them into
 * frames, to answer, which replies and announces dial commands. ring, offHook and hangUp send
 * frames unasked, and all output is built by frame and written by sendRaw.
 */
#include "unCidBoxSim.h"

#include <QDateTime>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace
{
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
} // namespace

TCidBoxSim::TCidBoxSim(QObject *parent)
    : QObject(parent)
{
    char name[256] = {};
    // The slave end is kept open here too; on Linux the master would otherwise report an error
    // once the program closes its port.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios tio {};
    tcgetattr(m_slave, &tio);
    // Without raw mode the terminal would echo, hold input back until a line end and take ETX
    // (0x03) as the interrupt character.
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    // onReadable reads until nothing is left, which would block on a blocking descriptor.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TCidBoxSim::onReadable);
}

TCidBoxSim::~TCidBoxSim()
{
    // The notifier goes first, as it must not watch a closed descriptor.
    m_notifier.reset();
    if (m_master >= 0) {
        ::close(m_master);
    }
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

// A short frame has 22 bytes: STX, line, letter, 18 of text and ETX. The long form puts an
// eight-character time before the text.
QByteArray TCidBoxSim::frame(char line, char letter, const QByteArray &text) const
{
    QByteArray out;
    out.append(kStx).append(line).append(letter);
    if (m_long) {
        out.append(QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmm")).toLatin1());
    }
    out.append(text.left(18)).append(18 - std::min<qsizetype>(18, text.size()), ' ');
    if (m_long) {
        // The other parts of a long frame take 30 bytes (3 + 8 + 18 + 1), so this fills it to 603.
        out.append(603 - 30, ' ');
    }
    out.append(kEtx);
    return out;
}

void TCidBoxSim::sendRaw(const QByteArray &bytes)
{
    if (m_master < 0) {
        return;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        // A full buffer also ends the loop: the rest of the frame is dropped, not waited for.
        if (n <= 0) {
            break;
        }
        done += n;
    }
}

void TCidBoxSim::ring(const QString &number, char line)
{
    sendRaw(frame(line, 'I', number.toLatin1()));
}

void TCidBoxSim::lineState(const char *lines)
{
    // Letter 'A', then the values the box reports, then the four line flags.
    QByteArray text = QByteArrayLiteral("A0000000") + QByteArrayLiteral("00") + QByteArray(lines);
    sendRaw(frame(' ', 'U', text));
}

void TCidBoxSim::offHook()
{
    lineState("1000");
}

void TCidBoxSim::hangUp()
{
    lineState("0000");
}

void TCidBoxSim::onReadable()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        m_received.append(buf, n);
        m_pending.append(buf, n);
    }
    for (;;) {
        const qsizetype stx = m_pending.indexOf(kStx);
        // An unfinished frame stays in m_pending until its ETX arrives in a later read.
        const qsizetype etx = stx < 0 ? -1 : m_pending.indexOf(kEtx, stx);
        if (stx < 0 || etx < 0) {
            break;
        }
        const QByteArray command = m_pending.mid(stx, etx - stx + 1);
        // Also discards stray bytes that stood before the STX.
        m_pending.remove(0, etx + 1);
        m_commands << command;
        // Replies are written before commandReceived goes out, so dialRequested reaches its
        // listeners first.
        answer(command);
        Q_EMIT commandReceived(command);
    }
}

void TCidBoxSim::answer(const QByteArray &command)
{
    const char letter = command.size() > 2 ? command.at(2) : ' ';
    // Noted before the silent check, so a silent box still records it.
    if (letter == 'm') {
        m_configured = true;
    }
    if (m_silent) {
        return;
    }
    if (letter == 'A' || letter == 'D') {
        // A dial command: the box takes the line, dials and reports.
        const int textStart = command.size() >= 3 + 8 + 18 + 1 ? 3 + 8 : 3;
        // From 30 bytes on, a command is taken as the long form with its text at 11, after the
        // time; a shorter one has it at 3.
        m_dialled << QString::fromLatin1(command.mid(textStart, 18).trimmed());
        Q_EMIT dialRequested(m_dialled.last());
        sendRaw(frame(' ', 'R', {}));
        sendRaw(frame(' ', 'K', {}));
        return;
    }
    if (letter != 'P') {
        return;
    }
    // The model stands six places into the text, where the port search reads it.
    sendRaw(frame(' ', 'P', QByteArray(6, ' ') + m_model.toLatin1()));
}
