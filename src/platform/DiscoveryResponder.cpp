/*
 * Announces a server name over UDP. listen checks the name, binds one socket and connects its
 * readyRead to answerQueries. That method answers each query datagram at the sender's address and
 * port and emits answered for each answer sent.
 */
#include "platform/DiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace platform {

DiscoveryResponder::DiscoveryResponder(const QString& serverName, QObject* parent)
    : QObject(parent), m_serverName(serverName)
{
}

DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::listen(quint16 port, const QHostAddress& address)
{
    // A new listen drops the previous socket first, so a failed call leaves nothing listening.
    delete m_socket;
    m_socket = nullptr;
    if (!discovery::isValidServerName(m_serverName)) {
        m_errorString = tr("The server name \"%1\" cannot be announced: it must be at most %2 "
                           "bytes long and hold no blanks or control characters.")
                            .arg(m_serverName)
                            .arg(discovery::maxServerNameBytes);
        return false;
    }
    // Parented to the responder, and deleted at once if binding fails.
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
    // A success clears the message of any earlier failure.
    m_errorString.clear();
    connect(m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::answerQueries);
    return true;
}

bool DiscoveryResponder::isListening() const
{
    // Requires a socket that is still bound, not merely created.
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 DiscoveryResponder::port() const
{
    // 0 while no socket exists.
    return m_socket ? m_socket->localPort() : 0;
}

QHostAddress DiscoveryResponder::address() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

void DiscoveryResponder::answerQueries()
{
    // Built once for each batch of pending datagrams.
    const QByteArray answer = discovery::answerDatagram(m_serverName);
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram query = m_socket->receiveDatagram();
        // Skips datagrams that are not queries and those without a sender port.
        if (!discovery::isQuery(query.data()) || query.senderPort() <= 0)
            continue;
        // To the sender's own address and port, never back to the broadcast address.
        const QHostAddress client = query.senderAddress();
        const auto clientPort = quint16(query.senderPort());
        // answered is emitted only when the write did not return -1.
        if (m_socket->writeDatagram(answer, client, clientPort) >= 0)
            Q_EMIT answered(client, clientPort);
    }
}

} // namespace platform
