/*
 * Gives the messaging tests a fixed clock, a web service to send to and the settings that join the
 * two. FakeWebService starts a Python script, reads the port from its first output line and later
 * reads back the log file whose path it handed over. A test builds the service first, then passes
 * it to WebAccount, which puts the port and a mode word into the base address. After the send has
 * ended, sends() picks the message requests out of that log.
 */
#pragma once
// Shared by the messaging tests: a settings context on a scratch root, and
// the stand-in web service (fake_dabalsong.py) on a free loopback port.

#include "scratchroot.h"
#include "unSmsInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline TSettingsContext ContextOn(const ScratchRoot &root)
{
    TSettingsContext ctx;
    ctx.programFolder = root.path() + u'/';
    // The fixed time makes dated results predictable, such as the log path
    // Log/202612/20261219.txt.
    ctx.clock = [] { return QDateTime(QDate(2026, 12, 19), QTime(9, 30, 5)); };
    return ctx;
}

class FakeWebService
{
public:
    FakeWebService()
    {
        m_log = m_dir.filePath(QStringLiteral("requests.jsonl"));
        const QString script = qEnvironmentVariable("VUDOVOR_SOURCE_DIR") + QStringLiteral("/tests/messaging/fake_dabalsong.py");
        m_proc.start(QStringLiteral("python3"), {script, m_log});
        // If no line arrives within ten seconds the port stays 0, and the failure shows only
        // later, when a test sends.
        if (m_proc.waitForReadyRead(10000)) {
            m_port = m_proc.readLine().trimmed().toInt();
        }
    }
    ~FakeWebService()
    {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
    int port() const { return m_port; }
    QString base(const char *mode) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(QLatin1String(mode)); }
    // Every request so far, oldest first.
    QList<QJsonObject> requests() const
    {
        // The file is read anew on each call, so a list taken before a send has finished does not
        // grow afterwards.
        QList<QJsonObject> out;
        QFile f(m_log);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (!line.trimmed().isEmpty()) {
                    out << QJsonDocument::fromJson(line).object();
                }
            }
        }
        return out;
    }
    QList<QJsonObject> sends() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &r : requests()) {
            if (r.value(QStringLiteral("page")).toString() == QLatin1String("send_msg.php")) {
                out << r;
            }
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_proc;
    int m_port = 0;
};

// Settings of an account on the stand-in service.
inline TSmsInfo WebAccount(const FakeWebService &service, const char *mode)
{
    TSmsInfo info;
    info.URL_DABALSONG_PORT = service.base(mode);
    info.URL_DABALSONG_POINT_INFO = QStringLiteral("/api/point_info.php");
    info.URL_DABALSONG_SEND_MSG = QStringLiteral("/api/send_msg.php");
    info.PKEY_DABALSONG_POINT_INFO = QStringLiteral("0090");
    info.PKEY_DABALSONG_SEND_MSG = QStringLiteral("0094");
    info.XID_DABALSONG = QStringLiteral("office1");
    info.XPWD_DABALSONG = QStringLiteral("s3cret-pw");
    info.DABALSONG_KEY_FILL = QStringLiteral("k");
    info.SMS_WAIT_SECONDS = 3;
    info.autosend_callback_tel = QStringLiteral("02-555-1234");
    return info;
}
