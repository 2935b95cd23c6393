/*
 * Runs the server side of discovery. listen checks the server name and binds a UDP socket, whose
 * readyRead signal drives answerQueries. Each pending datagram that is a padded query at least as
 * long as the answer is answered at its sender's address. Before that, mayAnswer charges the
 * answer to the sender's per-window allowance, kept in m_sources and timed by m_clock, which
 * starts at construction.
 */
#include "platform/DiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace platform {

DiscoveryResponder::DiscoveryResponder(const QString& serverName, QObject* parent)
    : QObject(parent), m_serverName(serverName)
{
    m_clock.start();
}

DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::listen(quint16 port, const QHostAddress& address)
{
    // Listening again drops any previous socket first, so a failed call leaves the responder not
    // listening at all.
    delete m_socket;
    m_socket = nullptr;
    if (!discovery::isValidServerName(m_serverName)) {
        m_errorString = tr("The server name \"%1\" cannot be announced: it must be at most %2 "
                           "bytes long and hold no blanks or control characters.")
                            .arg(m_serverName)
                            .arg(discovery::maxServerNameBytes);
        return false;
    }
    auto* socket = new QUdpSocket(this);
    // Not shared: a second responder on the same port would split the queries with the first.
    if (!socket->bind(address, port, QUdpSocket::DontShareAddress)) {
        m_errorString = tr("Cannot listen on %1 port %2: %3")
                            .arg(address.toString())
                            .arg(port)
                            .arg(socket->errorString());
        delete socket;
        return false;
    }
    m_socket = socket;
    m_errorString.clear();
    connect(m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::answerQueries);
    return true;
}

bool DiscoveryResponder::isListening() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 DiscoveryResponder::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

QHostAddress DiscoveryResponder::address() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

void DiscoveryResponder::answerQueries()
{
    // Built once per readyRead; its size is also the minimum length a query must reach.
    const QByteArray answer = discovery::answerDatagram(m_serverName);
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram query = m_socket->receiveDatagram();
        // A query shorter than the answer would let a forged source multiply its bytes.
        if (!discovery::isQuery(query.data()) || query.data().size() < answer.size() ||
            query.senderPort() <= 0)
            continue;
        // To the sender's own address and port, never back to the broadcast address.
        const QHostAddress client = query.senderAddress();
        const auto clientPort = quint16(query.senderPort());
        if (!mayAnswer(client))
            continue;
        if (m_socket->writeDatagram(answer, client, clientPort) >= 0)
            Q_EMIT answered(client, clientPort);
    }
}

bool DiscoveryResponder::mayAnswer(const QHostAddress& source)
{
    const qint64 now = m_clock.elapsed();
    auto it = m_sources.find(source);
    if (it == m_sources.end()) {
        // Expired windows are swept only when the table is full, so the cost of walking it is paid
        // only when a new source would not fit.
        if (m_sources.size() >= maxSources)
            for (auto old = m_sources.begin(); old != m_sources.end();)
                old = now - old->startMs >= sourceWindowMs ? m_sources.erase(old) : ++old;
        // Still full after the sweep means every remembered source is inside its window, so the
        // new source gets no answer.
        if (m_sources.size() >= maxSources)
            return false;
        // A window starts at a source's first query. With the limits above, the 11th answer within
        // 10 s of that query is refused, and the first query after 10 s restarts the count.
        it = m_sources.insert(source, SourceWindow{now, 0});
    } else if (now - it->startMs >= sourceWindowMs) {
        *it = SourceWindow{now, 0};
    }
    if (it->answers >= answersPerSource)
        return false;
    ++it->answers;
    return true;
}

} // namespace platform
