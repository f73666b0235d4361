/*
 * Turns a host name into dotted IPv4 text through a blocking system look-up that both public
 * functions share. A failed look-up yields an empty string, which ResolveHostIp replaces with the
 * host part.
 */
#include "unHostAddress.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {

QString firstIpv4(const QString &name)
{
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() != QHostInfo::NoError) {
        return {};
    }
    for (const QHostAddress &address : info.addresses()) {
        bool ok = false;
        address.toIPv4Address(&ok);
        // toIPv4Address also succeeds for an IPv6 address that maps an IPv4 one, so the protocol
        // is checked too.
        if (ok && address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address.toString();
        }
    }
    return {};
}

} // namespace

QString ResolveHostIp(const QString &text, int maximum)
{
    // A maximum of 0 or less means no length limit.
    QString host = maximum > 0 ? text.left(maximum) : text;
    for (qsizetype i = 0; i < host.size(); ++i) {
        const QChar c = host.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            host.truncate(i);
            break;
        }
    }
    if (host.isEmpty() || !host.at(0).isLetter()) {
        return host;
    }
    const QString ip = firstIpv4(host);
    return ip.isEmpty() ? host : ip;
}

QString LocalIpAddress()
{
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QString() : firstIpv4(name);
}
