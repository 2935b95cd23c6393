#pragma once
// A watchdog that cuts off a connection whose statement waits on the server past its deadline:
// it shuts the connection's socket, so the blocked call fails at once instead of waiting as long
// as a hung server or a dead link does. One thread per watchdog, started at the first wait.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace db {

class StatementDeadline
{
public:
    StatementDeadline() = default;
    ~StatementDeadline();
    StatementDeadline(const StatementDeadline&) = delete;
    StatementDeadline& operator=(const StatementDeadline&) = delete;

    // Starts the clock for one wait on `socket`, which must stay open until disarm().
    void arm(int socket, std::chrono::milliseconds limit);
    // Stops the clock. True when the deadline passed and the socket was shut.
    bool disarm();

private:
    using Clock = std::chrono::steady_clock;

    void watch();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_socket = -1; // armed while not -1
    Clock::time_point m_deadline;
    // When the watchdog wakes next on its own: an earlier deadline must wake it sooner.
    Clock::time_point m_sleepsUntil = Clock::time_point::max();
    bool m_fired = false;
    bool m_stop = false;
};

} // namespace db
