#include "dbWatch.h"

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace Firebird;

namespace db::detail
{

namespace
{

    using Clock = std::chrono::steady_clock;

    // One thread for the process; it sleeps until the earliest deadline.
    class Watchdog
    {
    public:
        static Watchdog &instance()
        {
            // Never destroyed: calls may still be watched while statics go.
            static Watchdog *w = new Watchdog;
            return *w;
        }

        quint64 arm(AttachmentState &state, IAttachment *att, int boundMs)
        {
            att->addRef(); // the watchdog may still cancel on it while the caller releases
            std::lock_guard lock(m_mutex);
            const quint64 id = ++m_next;
            const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(boundMs);
            m_entries.emplace(id, Entry { &state, att, deadline });
            // Woken only when it would sleep past this deadline: with one
            // bound for every call that is only when it had nothing to watch,
            // so a call costs no switch to the watchdog thread.
            if (deadline < m_wakeAt) {
                m_wakeAt = deadline;
                m_wake.notify_one();
            }
            return id;
        }

        void disarm(quint64 id)
        {
            IAttachment *att = nullptr;
            {
                std::lock_guard lock(m_mutex);
                auto it = m_entries.find(id);
                if (it == m_entries.end()) {
                    return;
                }
                att = it->second.att;
                m_entries.erase(it);
            }
            att->release();
        }

    private:
        struct Entry {
            AttachmentState *state;
            IAttachment *att;
            Clock::time_point deadline;
            bool fired = false;
        };

        Watchdog()
        {
            std::thread([this] { run(); }).detach();
        }

        void run()
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                Clock::time_point next = Clock::time_point::max();
                for (const auto &[id, e] : m_entries) {
                    if (!e.fired && e.deadline < next) {
                        next = e.deadline;
                    }
                }
                m_wakeAt = next;
                if (next == Clock::time_point::max()) {
                    m_wake.wait(lock);
                } else {
                    m_wake.wait_until(lock, next);
                }
                const Clock::time_point now = Clock::now();
                for (auto &[id, e] : m_entries) {
                    if (!e.fired && e.deadline <= now) {
                        e.fired = true;
                        // Under the lock: the caller cannot disarm (and drop
                        // its reference) while we close the socket.
                        e.state->timedOut.store(true);
                        Status st;
                        e.att->cancelOperation(&st, fb_cancel_abort);
                    }
                }
            }
        }

        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::map<quint64, Entry> m_entries;
        quint64 m_next = 0;
        Clock::time_point m_wakeAt = Clock::time_point::max(); // when the watchdog wakes next
    };

} // namespace

void forceClose(AttachmentState &att) noexcept
{
    if (!att.att || !att.remote) {
        return;
    }
    Status st;
    att.att->cancelOperation(&st, fb_cancel_abort);
}

CallBound::CallBound(AttachmentState &att) noexcept
{
    if (att.boundDepth++ > 0 || !att.remote || !att.att || att.params.callTimeoutMs <= 0) {
        m_att = &att;
        return;
    }
    m_att = &att;
    m_id = Watchdog::instance().arm(att, att.att, att.params.callTimeoutMs);
}

CallBound::~CallBound()
{
    --m_att->boundDepth;
    if (m_id == 0) {
        return;
    }
    Watchdog::instance().disarm(m_id);
    if (m_att->timedOut.load() && !m_att->lost) {
        // The call that timed out may have ignored its failure (a rollback
        // while ending); the connection is lost all the same.
        try {
            m_att->markLost(Error(ErrorKind::LostConnection,
                QStringLiteral("no answer from the server within %1 ms").arg(m_att->params.callTimeoutMs)));
        } catch (...) {
            // A throwing handler must not escape a destructor.
        }
    }
}

} // namespace db::detail
