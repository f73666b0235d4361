#pragma once
// A caller-ID box at the far end of a pseudo-terminal pair. The program opens
// slavePath() as its serial port; the simulator answers the set-up like a
// box (its model on 'P') and sends rings and line-state reports on demand.
// It keeps every command frame the PC sent, for tests to check.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

class TCidBoxSim : public QObject
{
    Q_OBJECT
public:
    explicit TCidBoxSim(QObject *parent = nullptr);
    ~TCidBoxSim() override;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // The model the box reports (default "CTI-224").
    void setModel(const QString &model) { m_model = model; }
    // Long frames (603 bytes, with the time field) in place of the 22-byte short form.
    void setLongFrames(bool on) { m_long = on; }
    // A box that stops answering.
    void setSilent(bool on) { m_silent = on; }

    void ring(const QString &number, char line = '1');
    void offHook();
    void hangUp();
    void sendRaw(const QByteArray &bytes);

    // Every command frame received so far, in order.
    const QList<QByteArray> &commands() const { return m_commands; }
    QByteArray received() const { return m_received; }
    // The numbers the PC asked the box to dial ('A' or 'D' commands), in order.
    const QStringList &dialled() const { return m_dialled; }
    // The PC sent the last set-up command ('m').
    bool configured() const { return m_configured; }

    // A frame of the box: STX, line, letter, (time), 18-byte text, ETX.
    QByteArray frame(char line, char letter, const QByteArray &text) const;

Q_SIGNALS:
    void commandReceived(const QByteArray &frame);
    void dialRequested(const QString &number);

private:
    void onReadable();
    void answer(const QByteArray &command);
    void lineState(const char *lines);

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_model = QStringLiteral("CTI-224");
    bool m_long = false;
    bool m_silent = false;
    bool m_configured = false;
    QByteArray m_pending;
    QByteArray m_received;
    QList<QByteArray> m_commands;
    QStringList m_dialled;
};
