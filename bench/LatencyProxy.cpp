#include "LatencyProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>
#include <stdexcept>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// One direction of a connection: each chunk read from `from` is written to `to` once it has
// been held for `hold`, in the order it came.
class DelayedPipe : public QObject
{
public:
    DelayedPipe(QTcpSocket* from, QTcpSocket* to, std::chrono::milliseconds hold,
                std::atomic<quint64>* chunks, QObject* parent)
        : QObject(parent), m_from(from), m_to(to), m_hold(hold), m_chunks(chunks)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(from, &QTcpSocket::readyRead, this, [this] { take(); });
        connect(&m_timer, &QTimer::timeout, this, [this] { release(); });
    }

    // Once `from` has closed: closes `to` as soon as everything held has gone out.
    void finishWhenDrained()
    {
        take();
        m_finishing = true;
        if (m_pending.empty())
            m_to->disconnectFromHost();
    }

private:
    struct Chunk
    {
        Clock::time_point due;
        QByteArray data;
    };

    void take()
    {
        if (!m_from->isReadable())
            return;
        const QByteArray data = m_from->readAll();
        if (data.isEmpty())
            return;
        if (m_chunks)
            ++*m_chunks;
        m_pending.push_back({Clock::now() + m_hold, data});
        if (!m_timer.isActive())
            schedule();
    }

    void release()
    {
        const Clock::time_point now = Clock::now();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            m_to->write(m_pending.front().data);
            m_pending.pop_front();
        }
        m_to->flush();
        if (!m_pending.empty())
            schedule();
        else if (m_finishing)
            m_to->disconnectFromHost();
    }

    // Rounded up: a chunk never leaves early.
    void schedule()
    {
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(m_pending.front().due - Clock::now());
        m_timer.start(std::max<int>(0, static_cast<int>(wait.count())));
    }

    QTcpSocket* m_from;
    QTcpSocket* m_to;
    std::chrono::milliseconds m_hold;
    std::atomic<quint64>* m_chunks;
    QTimer m_timer;
    std::deque<Chunk> m_pending;
    bool m_finishing = false;
};

// A client's connection and its connection to the server, with a pipe each way. Deletes
// itself when both sides have closed.
class ProxiedConnection : public QObject
{
public:
    ProxiedConnection(QTcpSocket* client, const QString& host, quint16 port,
                      std::chrono::milliseconds hold, std::atomic<quint64>* chunksToServer,
                      QObject* parent)
        : QObject(parent), m_client(client), m_server(new QTcpSocket(this))
    {
        m_client->setParent(this);
        for (QTcpSocket* socket : {m_client, m_server}) {
            // libpq sends each message at once; so must we.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(socket, &QTcpSocket::disconnected, this, [this] { closeWhenBothGone(); });
        }
        auto* toServer = new DelayedPipe(m_client, m_server, hold, chunksToServer, this);
        auto* toClient = new DelayedPipe(m_server, m_client, hold, nullptr, this);
        connect(m_client, &QTcpSocket::disconnected, toServer, &DelayedPipe::finishWhenDrained);
        connect(m_server, &QTcpSocket::disconnected, toClient, &DelayedPipe::finishWhenDrained);
        // A server that cannot be reached leaves the client nothing to wait for.
        connect(m_server, &QTcpSocket::errorOccurred, this, [this] {
            if (m_server->state() == QAbstractSocket::UnconnectedState)
                m_client->disconnectFromHost();
            closeWhenBothGone();
        });
        // Written before the connection is up, the client's first bytes wait in the buffer.
        m_server->connectToHost(host, port);
    }

private:
    void closeWhenBothGone()
    {
        if (m_client->state() == QAbstractSocket::UnconnectedState &&
            m_server->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    QTcpSocket* m_client;
    QTcpSocket* m_server;
};

} // namespace

LatencyProxy::LatencyProxy(const QString& targetHost, quint16 targetPort,
                           std::chrono::milliseconds hold)
    : m_root(new QObject), m_chunksToServer(std::make_shared<std::atomic<quint64>>(0))
{
    m_root->moveToThread(&m_thread);
    m_thread.start();
    QString error;
    auto* chunks = m_chunksToServer.get();
    QMetaObject::invokeMethod(
        m_root,
        [&, root = m_root, chunks] {
            auto* listener = new QTcpServer(root);
            if (!listener->listen(QHostAddress::LocalHost, 0)) {
                error = listener->errorString();
                return;
            }
            m_port = listener->serverPort();
            QObject::connect(listener, &QTcpServer::newConnection, root, [=] {
                while (QTcpSocket* client = listener->nextPendingConnection())
                    new ProxiedConnection(client, targetHost, targetPort, hold, chunks, root);
            });
        },
        Qt::BlockingQueuedConnection);
    if (!error.isEmpty()) {
        shutDown();
        throw std::runtime_error("the latency proxy cannot listen: " + error.toStdString());
    }
}

LatencyProxy::~LatencyProxy()
{
    shutDown();
}

void LatencyProxy::shutDown()
{
    if (!m_root)
        return;
    // Sockets are closed in the thread that owns them.
    QMetaObject::invokeMethod(
        m_root,
        [root = m_root] {
            const QObjectList children = root->children();
            qDeleteAll(children);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_root;
    m_root = nullptr;
}

} // namespace bench
