#pragma once
// A TCP proxy on 127.0.0.1 that holds every chunk it forwards for a fixed time in each
// direction, so that a local server answers as if it stood at the far end of a slow link.
// It runs its own thread: the client under test may block in the database driver meanwhile.

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>

class QObject;

namespace bench {

class LatencyProxy
{
public:
    // Listens on a free port of 127.0.0.1 and forwards each connection to target:port.
    // Throws std::runtime_error when it cannot listen.
    LatencyProxy(const QString& targetHost, quint16 targetPort, std::chrono::milliseconds hold);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    quint16 port() const { return m_port; }
    // Chunks forwarded from clients to the server so far: each one that the client waits on
    // costs a round trip over the link.
    quint64 chunksToServer() const { return m_chunksToServer->load(); }

private:
    void shutDown();

    QThread m_thread;
    QObject* m_root = nullptr; // lives in m_thread; owns the listener and every connection
    quint16 m_port = 0;
    std::shared_ptr<std::atomic<quint64>> m_chunksToServer;
};

} // namespace bench
