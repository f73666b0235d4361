#pragma once
// A real FTP server on loopback for the update tests: Debian's pyftpdlib
// serving a prepared folder to one account (ftpserver.py beside this file).

#include "unFtpClient.h"

#include <QProcess>
#include <QString>

struct LoopbackFtpOptions {
    int stallAfter = -1; // stop sending a download after this many bytes
    int dropAfter = -1;  // close the data connection after this many bytes
    QString only;        // ... of files whose name ends so
    bool once = false;   // ... of the first such download only
};

class LoopbackFtp {
public:
    explicit LoopbackFtp(const QString &root, LoopbackFtpOptions options = {})
    {
        const QString script = qEnvironmentVariable("VUDOVOR_SOURCE_DIR") + QStringLiteral("/tests/upgrade/ftpserver.py");
        QStringList args{script, root, QStringLiteral("--user"), user(), QStringLiteral("--password"), password()};
        if (options.stallAfter >= 0) {
            args << QStringLiteral("--stall-after") << QString::number(options.stallAfter);
        }
        if (options.dropAfter >= 0) {
            args << QStringLiteral("--drop-after") << QString::number(options.dropAfter);
        }
        if (!options.only.isEmpty()) {
            args << QStringLiteral("--only") << options.only;
        }
        if (options.once) {
            args << QStringLiteral("--once");
        }
        // Debian's interpreter, where python3-pyftpdlib is installed.
        m_proc.start(QStringLiteral("/usr/bin/python3"), args);
        if (m_proc.waitForReadyRead(15000)) {
            m_port = m_proc.readLine().trimmed().toInt();
        }
    }
    ~LoopbackFtp()
    {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("update"); }
    static QString password() { return QStringLiteral("s3cret-pw"); }
    TFtpAccount account() const { return {QStringLiteral("127.0.0.1"), m_port, user(), password()}; }

private:
    QProcess m_proc;
    int m_port = 0;
};

// Short bounds, so a test of a dead or stuck server ends soon.
inline TFtpTimeouts ShortTimeouts()
{
    return {2, 2, 2};
}
