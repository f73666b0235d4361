/*
 * Lets one process per key be the running copy and carries short commands to it. The lock file
 * alone decides who is first; the local socket named by the same key only transports commands. A
 * start calls becomeFirst(), and when that returns false it can hand a command to the running copy
 * with sendToFirst(), which arrives there in onNewConnection() and goes out as commandReceived.
 */
#include "unSingleInstance.h"

#include "unSwBaseInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "vudovor.instance")

namespace
{

constexpr int kMaxCommandBytes = 64;

} // namespace

QString InstanceMutexName(bool portable)
{
    return QString::fromUtf16(maker::kProduct)
        + (portable ? QStringLiteral(" (USB)") : QStringLiteral(" (PC)"));
}

QString InstanceKey(const QString &mutexName)
{
    QByteArray seed = mutexName.toUtf8() + '|' + QByteArray::number(uint(::getuid()));
    const QByteArray home = qgetenv("VUDOVOR_HOME");
    if (!home.isEmpty()) {
        // cleanPath makes "/a/b/" and "/a//b" give the same key.
        seed += '|' + QDir::cleanPath(QString::fromLocal8Bit(home)).toUtf8();
    }
    // Socket names must stay short and plain.
    return QStringLiteral("Vudovor-")
        + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(24));
}

TSingleInstance::TSingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
{
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstance::onNewConnection);
}

TSingleInstance::~TSingleInstance()
{
    m_server.close();
}

// The lock has to be won before removeServer() runs: in the other order a second start would
// delete the socket of the living copy.
bool TSingleInstance::becomeFirst()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    // Held for the whole run: only a dead owner makes the lock stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A socket file left by a copy that crashed would block listening.
    QLocalServer::removeServer(m_key);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_key)) {
        // This copy is still the first, because it holds the lock; it just gets no commands.
        qCWarning(lcInstance) << "commands cannot be received:" << m_server.errorString();
    }
    return true;
}

bool TSingleInstance::sendToFirst(const QString &command, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    // The line break is required: the receiver reads only whole lines.
    socket.write(command.toLatin1() + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return sent;
}

void TSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readCommands = [this, socket] {
            while (socket->canReadLine()) {
                const QString command = QString::fromLatin1(socket->readLine(kMaxCommandBytes)).trimmed();
                if (command == QLatin1String(kCmdRaise) || command == QLatin1String(kCmdQuit)) {
                    Q_EMIT commandReceived(command);
                }
            }
            // What is left here has no line break yet, and more than 64 bytes cannot become a
            // known command.
            if (socket->bytesAvailable() > kMaxCommandBytes) {
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readCommands);
        // Data that came before readyRead was connected may raise no further signal, so it is read
        // at once.
        readCommands();
    }
}
