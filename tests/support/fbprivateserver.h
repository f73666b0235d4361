#pragma once
// A Firebird server of the test's own: /usr/sbin/firebird started as a child
// process on a free loopback port, with its configuration, security database
// (SYSDBA with a random password), lock folder and data folder in a temporary
// folder, running as the test's own user.
//
// For tests that stress a server (hundreds of killed attachments): the
// Firebird 3.0 server crashes now and then under such a run, and the shared
// server on 3050 serves every other test of the machine.

#include "fbfixture.h"

#include <QProcess>
#include <QTemporaryDir>

class FbPrivateServer
{
public:
    FbPrivateServer();
    ~FbPrivateServer();
    FbPrivateServer(const FbPrivateServer &) = delete;
    FbPrivateServer &operator=(const FbPrivateServer &) = delete;

    bool ok() const { return m_ok; }
    const QString &reason() const { return m_reason; }
    // Where and how FbScratch reaches it.
    FbServerConfig config() const;
    bool answers() const;
    // Starts the server again when its process has ended (a crash); true
    // when it answers afterwards.
    bool restartIfDown();
    int restarts() const { return m_restarts; }

private:
    bool start();

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_password;
    bool m_ok = false;
    int m_restarts = 0;
    QString m_reason;
};
