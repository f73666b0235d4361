#pragma once
// A TCP forwarder on 127.0.0.1 in front of a server that can be frozen: while
// frozen it reads nothing from either side, so a request sent through it
// is never answered and the socket stays open, as from a server that stopped
// reading a connection. Thawing drops the connections that were frozen, with
// whatever they sent meanwhile; new connections pass again.

#include <QtGlobal>

#include <atomic>
#include <thread>

class FreezeProxy
{
public:
    explicit FreezeProxy(quint16 targetPort);
    ~FreezeProxy();
    FreezeProxy(const FreezeProxy &) = delete;
    FreezeProxy &operator=(const FreezeProxy &) = delete;

    bool ok() const { return m_listen >= 0; }
    quint16 port() const { return m_port; }
    // Returns once the forwarder no longer (or again) passes data on.
    void setFrozen(bool frozen);

private:
    void run();
    void wake();

    quint16 m_target;
    quint16 m_port = 0;
    int m_listen = -1;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_frozen { false };
    std::atomic<bool> m_applied { false };
    std::atomic<bool> m_quit { false };
    std::thread m_thread;
};
