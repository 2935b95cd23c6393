#include "db/StatementDeadline.h"

#include <sys/socket.h>

#include <utility>

namespace db {

StatementDeadline::~StatementDeadline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void StatementDeadline::arm(int socket, std::chrono::milliseconds limit)
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { watch(); });
    m_socket = socket;
    m_fired = false;
    m_deadline = Clock::now() + limit;
    // Statements run by the thousand: the watchdog is woken only when it would otherwise
    // sleep past this deadline; mostly it is still asleep until an earlier, later-checked one.
    if (m_deadline < m_sleepsUntil)
        m_wake.notify_one();
}

bool StatementDeadline::disarm()
{
    std::lock_guard lock(m_mutex);
    m_socket = -1;
    return std::exchange(m_fired, false);
}

void StatementDeadline::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_socket < 0) {
            m_sleepsUntil = Clock::time_point::max();
            m_wake.wait(lock);
            continue;
        }
        if (Clock::now() >= m_deadline) {
            // Under the lock, so a wait that has ended and been disarmed is never cut: its
            // socket may already be closed and its number reused.
            ::shutdown(m_socket, SHUT_RDWR);
            m_fired = true;
            m_socket = -1;
            continue;
        }
        m_sleepsUntil = m_deadline;
        m_wake.wait_until(lock, m_deadline);
    }
}

} // namespace db
