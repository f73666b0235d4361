/*
 * Looks for a box by probing ports one after another from a timer, without blocking. Each tick
 * closes the port before, opens the next and writes a probe, so the interval is also the time a
 * box has to answer. A complete reply with an accepted model ends the search; another one closes
 * the port and the timer goes on. When the list is through, m_memory goes from 0 to 1 for a second
 * pass, and a failed second pass ends with finished(false).
 */
#include "unPortSearch.h"

#include "unSerialBox.h"

#include <QSerialPortInfo>

QString ModelFromProbeReply(QByteArrayView bytes)
{
    const qsizetype stx = bytes.indexOf(kStx);
    const qsizetype etx = stx < 0 ? -1 : bytes.indexOf(kEtx, stx);
    if (etx < 0) {
        return {};
    }
    const QByteArrayView reply = bytes.sliced(stx, etx - stx + 1);
    qsizetype from = -1;
    if (reply.size() == kShortSerialFrameSize) {
        from = 9;
    } else if (reply.size() == kCidFrameSize) {
        from = 17;
    }
    if (from < 0) {
        return {};
    }
    QByteArray model = reply.sliced(from, 7).toByteArray();
    while (model.endsWith(' ')) {
        model.chop(1);
    }
    return QString::fromLatin1(model);
}

bool IsAcceptedModel(const QString &model, const QString &acceptedNames)
{
    // The length test keeps out an empty model, which any string contains. Six characters match
    // whole families: "CTI-229" passes when "CTI-220" is listed.
    return model.size() > 5 && acceptedNames.contains(model.left(6));
}

TPortSearch::TPortSearch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(2000);
    connect(&m_timer, &QTimer::timeout, this, &TPortSearch::tick);
    connect(&m_probe, &QSerialPort::readyRead, this, &TPortSearch::onReadyRead);
    // The ports are listed once, here; one plugged in later needs setPorts.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        m_ports << info.portName();
    }
}

void TPortSearch::setState(const QString &text)
{
    m_state = text;
    Q_EMIT stateChanged(text);
}

void TPortSearch::start()
{
    m_found = false;
    m_next = 0;
    m_memory = 0;
    m_port.clear();
    m_model.clear();
    setState(QStringLiteral("COM 포트를 검색중입니다.\n잠시만 기다려 주세요 !"));
    m_timer.start();
}

void TPortSearch::stop()
{
    m_timer.stop();
    m_probe.close();
}

void TPortSearch::tick()
{
    m_probe.close();
    if (m_next >= m_ports.size()) {
        if (m_memory == 0) {
            // This tick probes nothing; the second pass begins with the next one.
            m_memory = 1;
            m_next = 0;
            setState(QStringLiteral("COM 포트를 검색중입니다. (Memory 지원장치)\n잠시만 기다려 주세요 !"));
        } else {
            m_timer.stop();
            m_memory = -1;
            setState(QStringLiteral("장치 검색에 실패했습니다.\n장치의 연결상태를 다시 확인해 주세요"));
            Q_EMIT finished(false);
        }
        return;
    }
    const QString port = m_ports.at(m_next++);
    m_current = port;
    m_reply.clear();
    m_probe.setPortName(port);
    ApplyBoxLineSettings(m_probe);
    if (!m_probe.open(QIODevice::ReadWrite)) {
        setState(QStringLiteral("오류가 발생했습니다.\n%1 Open Error").arg(port));
        return;
    }
    ApplyBoxLineSettings(m_probe);
    setState(QStringLiteral("%1 에 연결된 장치를 확인중입니다.\n잠시만 기다려 주세요.").arg(port));
    m_probe.write(BuildBoxCommand(' ', 'P', {}, m_memory == 1));
}

void TPortSearch::onReadyRead()
{
    m_reply.append(m_probe.readAll());
    const qsizetype stx = m_reply.indexOf(kStx);
    // A reply may arrive in pieces, so bytes are gathered until a frame is complete; noise is
    // thrown away above 4096 bytes.
    if (stx < 0 || m_reply.indexOf(kEtx, stx) < 0) {
        if (m_reply.size() > 4096) {
            m_reply.clear();
        }
        return;
    }
    const QString model = ModelFromProbeReply(m_reply);
    m_reply.clear();
    if (IsAcceptedModel(model, m_accepted)) {
        m_timer.stop();
        m_found = true;
        m_port = m_current;
        m_model = model;
        // The flag now follows the model name, not the pass that found it: a "CTI-224" answering
        // the short form still gives 1.
        m_memory = (model.contains(QLatin1String("224")) || model.contains(QLatin1String("424"))) ? 1 : 0;
        setState(QStringLiteral("장치를 찾았습니다.\n장치 정보: [%1] - %2 ").arg(m_port, model));
        m_probe.close();
        Q_EMIT finished(true);
        return;
    }
    m_probe.close();
}
