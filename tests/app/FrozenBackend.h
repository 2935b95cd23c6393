#pragma once
// Freezes the server process behind one connection, as a hung server would: its socket stays
// open and the kernel still acknowledges what the client sends, but no answer ever comes.

#include "db/Database.h"
#include "db/Query.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/types.h>

class FrozenBackend
{
public:
    // Stops the backend serving `database` until the scope ends, or until thawAfter has passed
    // if that comes first, so that a test whose call blocks on it gets its thread back either way.
    FrozenBackend(db::Database& database, std::chrono::milliseconds thawAfter)
        : FrozenBackend(backendOf(database), thawAfter)
    {
    }

    // Stops the backend process `pid`, as above.
    FrozenBackend(pid_t pid, std::chrono::milliseconds thawAfter) : m_pid(pid)
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0) {
            m_pid = 0;
            return;
        }
        m_thawer = std::thread([this, thawAfter] {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, thawAfter, [this] { return m_ending; });
            ::kill(m_pid, SIGCONT);
        });
    }

    ~FrozenBackend()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_one();
        if (m_thawer.joinable())
            m_thawer.join();
    }

    FrozenBackend(const FrozenBackend&) = delete;
    FrozenBackend& operator=(const FrozenBackend&) = delete;

    // The server process serving `database`.
    static pid_t backendOf(db::Database& database)
    {
        db::Query query(database);
        query.setSql("SELECT pg_backend_pid() AS pid");
        query.open();
        return pid_t(query.fieldAsInteger("pid"));
    }

    // False when the process could not be stopped (then nothing was frozen).
    bool frozen() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_thawer;
};
