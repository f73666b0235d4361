/*
 * Runs a Firebird server as a child process whose configuration and data lie in one temporary
 * folder. The constructor prepares the folder, lets isql create the security database, and only
 * then calls start(); a step that fails leaves m_ok false and a text in m_reason. Port, password
 * and folder stay the same for the object's life, so what config() returned remains valid after
 * restartIfDown().
 */
#include "fbprivateserver.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace
{

const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kInstalled = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

int freePort()
{
    // Port 0 lets the system choose a free port. The probe gives it up on return, so that the
    // server can bind it; a result of 0 means that none was found.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

FbPrivateServer::FbPrivateServer()
{
    if (!QFile::exists(kServer) || !QFile::exists(kIsql)) {
        m_reason = QStringLiteral("no Firebird server installed (%1)").arg(kServer);
        return;
    }
    const QString root = m_dir.path();
    m_port = freePort();
    // Base 36 yields only digits and lower-case letters, so the password fits into the quoted SQL
    // text below without escaping.
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    QDir().mkpath(root + QStringLiteral("/lock"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/intl"));
    const QString security = root + QStringLiteral("/security3.fdb");
    const bool files = QFile::copy(kInstalled + QStringLiteral("/firebird.msg"), root + QStringLiteral("/firebird.msg"))
        && QFile::copy(kInstalled + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"))
        && QFile::copy(kInstalled + QStringLiteral("/intl/fbintl.conf"), root + QStringLiteral("/intl/fbintl.conf"))
        && QFile::link(kInstalled + QStringLiteral("/plugins"), root + QStringLiteral("/plugins"))
        && writeFile(root + QStringLiteral("/firebird.conf"),
            QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                           "UdfAccess = None\n")
                .arg(m_port)
                .arg(security)
                .toUtf8());
    if (!files || m_port == 0) {
        m_reason = QStringLiteral("the private server's folder could not be prepared");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // isql and the server must share this environment: FIREBIRD leads both to the firebird.conf
    // above, and so to the same security database.
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
    m_process.setProcessEnvironment(env);

    // The security database is a fresh one: the first user makes its tables.
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start(kIsql, { QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA") });
    isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                   .arg(security, m_password)
                   .toUtf8());
    // End of input makes isql quit; with the channel open it would wait for more statements until
    // the timeout.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFile::exists(security)) {
        m_reason = QStringLiteral("the private security database was not made: ")
            + QString::fromLocal8Bit(isql.readAllStandardError());
        return;
    }
    m_ok = start();
}

FbPrivateServer::~FbPrivateServer()
{
    // Looks at the process and not at m_ok, because a server that started but did not answer still
    // has to be stopped. It must end before m_dir removes its folder.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool FbPrivateServer::start()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Append keeps the log of a crashed server when start() runs again.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process.start(kServer, {});
    if (!m_process.waitForStarted(10000)) {
        m_reason = QStringLiteral("the private server did not start");
        return false;
    }
    // The process exists before its port is open. Refused attempts return at once, so the 100
    // rounds then last about ten seconds.
    for (int i = 0; i < 100; ++i) {
        if (answers()) {
            return true;
        }
        QThread::msleep(100);
    }
    m_reason = QStringLiteral("the private server does not answer on port %1").arg(m_port);
    return false;
}

FbServerConfig FbPrivateServer::config() const
{
    FbServerConfig cfg;
    cfg.port = m_port;
    cfg.password = m_password;
    cfg.dataFolder = m_dir.filePath(QStringLiteral("data"));
    cfg.required = true;
    return cfg;
}

bool FbPrivateServer::answers() const
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    return s.waitForConnected(1000);
}

bool FbPrivateServer::restartIfDown()
{
    if (!m_ok) {
        return false;
    }
    if (m_process.state() != QProcess::NotRunning && answers()) {
        return true;
    }
    // Gives QProcess the chance to notice an exit, since no event loop may be running to report
    // it.
    m_process.waitForFinished(1000);
    if (m_process.state() != QProcess::NotRunning) {
        return false; // running but not answering: not ours to mend
    }
    ++m_restarts;
    return start();
}
