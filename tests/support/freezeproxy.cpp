/*
 * Forwards bytes between clients and a target port on one thread that sleeps in poll(). Other
 * threads change only atomic flags and write a byte into a pipe to wake it; the list of
 * connections belongs to run() alone. setFrozen() sets m_frozen and waits until run() has copied
 * it to m_applied, so the caller knows that the change is in force.
 */
#include "freezeproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tuple>
#include <vector>

namespace
{

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool sendAll(int fd, const char *data, ssize_t n)
{
    while (n > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE could end the test process.
        const ssize_t w = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
        if (w <= 0) {
            return false;
        }
        data += w;
        n -= w;
    }
    return true;
}

} // namespace

FreezeProxy::FreezeProxy(quint16 targetPort)
    : m_target(targetPort)
{
    if (::pipe(m_wake) != 0) {
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    // Port 0 was asked for, so getsockname() is what tells the port the kernel chose.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    m_listen = fd;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

FreezeProxy::~FreezeProxy()
{
    // The flag comes before the wake-up, or run() could see it unset and sleep again without a
    // timeout. The descriptors are closed only after join(), when nothing polls them.
    m_quit = true;
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (int fd : { m_listen, m_wake[0], m_wake[1] }) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void FreezeProxy::setFrozen(bool frozen)
{
    m_frozen = frozen;
    wake();
    while (m_thread.joinable() && m_applied != frozen) {
        std::this_thread::yield();
    }
}

void FreezeProxy::wake()
{
    if (m_wake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
    }
}

void FreezeProxy::run()
{
    struct Pair {
        int client;
        int server;
    };
    std::vector<Pair> pairs;
    auto closePair = [](Pair &p) {
        ::close(p.client);
        ::close(p.server);
        p.client = p.server = -1;
    };
    bool wasFrozen = false;
    while (!m_quit) {
        std::vector<pollfd> fds { { m_wake[0], POLLIN, 0 }, { m_listen, POLLIN, 0 } };
        const bool frozen = m_frozen;
        // Dropped before m_applied changes, so that setFrozen(false) returns with the old
        // connections already closed.
        if (wasFrozen && !frozen) {
            for (Pair &p : pairs) {
                closePair(p);
            }
            pairs.clear();
        }
        wasFrozen = frozen;
        m_applied = frozen;
        // Polling unread frozen sockets would make poll() return at once, over and over.
        if (!frozen) {
            for (const Pair &p : pairs) {
                fds.push_back({ p.client, POLLIN, 0 });
                fds.push_back({ p.server, POLLIN, 0 });
            }
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            continue;
        }
        if (fds[0].revents) {
            char buf[64];
            [[maybe_unused]] const ssize_t n = ::read(m_wake[0], buf, sizeof buf);
        }
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(m_target);
            if (client >= 0 && server >= 0
                && ::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                pairs.push_back({ client, server });
            } else {
                for (int fd : { client, server }) {
                    if (fd >= 0) {
                        ::close(fd);
                    }
                }
            }
        }
        if (frozen) {
            continue;
        }
        // Slots 0 and 1 are the pipe and the listener, so i = 4 belongs to pairs[1]. A connection
        // accepted in this pass has no slot yet and waits for the next one.
        for (size_t i = 2; i + 1 < fds.size(); i += 2) {
            Pair &p = pairs[(i - 2) / 2];
            for (const auto &[from, to, ev] :
                { std::tuple { p.client, p.server, fds[i].revents }, { p.server, p.client, fds[i + 1].revents } }) {
                // The first direction may have closed the pair; its copied descriptor numbers must
                // then not be used again.
                if (p.client < 0 || !ev) {
                    continue;
                }
                char buf[16384];
                const ssize_t n = ::recv(from, buf, sizeof buf, 0);
                if (n <= 0 || !sendAll(to, buf, n)) {
                    closePair(p);
                }
            }
        }
        // Removal waits until here because the slots are matched to pairs by position.
        std::erase_if(pairs, [](const Pair &p) { return p.client < 0; });
    }
    for (Pair &p : pairs) {
        closePair(p);
    }
}
