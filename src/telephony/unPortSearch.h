#pragma once
// The search for the port a caller-ID box hangs on: every port is probed in
// the short command form, then again in the long form, one port per tick,
// until a box answers with an accepted model. The dialog TfrmGetPort binds it.

#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>

// The model in a box's reply to the probe (the first STX to the first ETX
// after it): bytes 9 to 15 of a 22-byte reply, 17 to 23 of a 603-byte one,
// trailing blanks dropped; empty for any other reply.
QString ModelFromProbeReply(QByteArrayView bytes);
// A model longer than 5 characters whose first 6 characters are among the
// accepted names ("CTI-131;CTI-220;...").
bool IsAcceptedModel(const QString &model, const QString &acceptedNames);

class TPortSearch : public QObject
{
    Q_OBJECT
public:
    explicit TPortSearch(QObject *parent = nullptr);

    void setAcceptedModels(const QString &names) { m_accepted = names; }
    // The ports to try; by default the system's serial ports (a
    // pseudo-terminal is not among them).
    void setPorts(const QStringList &ports) { m_ports = ports; }
    void setInterval(int ms) { m_timer.setInterval(ms); }

    // bcmdSeekClick: from the first port, short form.
    void start();
    void stop();

    bool found() const { return m_found; }
    QString portName() const { return m_port; }
    QString model() const { return m_model; }
    // 0 short form, 1 long form (a memory box), -1 nothing found.
    int memoryFlag() const { return m_memory; }
    QString stateText() const { return m_state; }

Q_SIGNALS:
    void stateChanged(const QString &text);
    void finished(bool found);

private:
    void tick();
    void onReadyRead();
    void setState(const QString &text);

    QSerialPort m_probe;
    QTimer m_timer;
    QStringList m_ports;
    QString m_accepted;
    int m_next = 0;
    int m_memory = 0;
    bool m_found = false;
    QString m_port;
    QString m_current; // as the list names it
    QString m_model;
    QString m_state = QStringLiteral("[ COM 포트 검색 ]을 눌러 주세요 \n... ...");
    QByteArray m_reply;
};
