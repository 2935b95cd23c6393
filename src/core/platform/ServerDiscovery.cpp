#include "platform/ServerDiscovery.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <QUdpSocket>
#include <algorithm>

namespace platform {

namespace {

// A lost datagram would hide a server for the whole wait, so the query goes out again a
// few times while answers are collected; answers to the copies are merged.
constexpr int querySends = 3;
constexpr int queryIntervalMs = 1000;

void sendQuery(QUdpSocket& socket, const QList<QHostAddress>& targets, quint16 port)
{
    // The padded query for our responders; the bare one for responders of older kits,
    // which answer nothing else.
    const QByteArray queries[] = {discovery::queryDatagram(), discovery::legacyQueryDatagram()};
    // A network that refuses the datagram (no route, broadcast not allowed) is skipped.
    for (const QHostAddress& target : targets)
        for (const QByteArray& query : queries)
            socket.writeDatagram(query, target, port);
}

void readAnswers(QUdpSocket& socket, QSet<QString>& names)
{
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        if (const auto name = discovery::parseAnswer(datagram.data()))
            names.insert(*name);
    }
}

QStringList sortedNames(const QSet<QString>& names)
{
    QStringList list(names.cbegin(), names.cend());
    // Case-blind for the reader, with a case-sensitive tie-break so the order is fixed.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    return list;
}

} // namespace

QList<QHostAddress> ServerDiscovery::broadcastAddresses()
{
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::Broadcast)};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::CanBroadcast))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress broadcast = entry.broadcast();
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !broadcast.isNull() &&
                !addresses.contains(broadcast))
                addresses << broadcast;
        }
    }
    return addresses;
}

QList<QHostAddress> ServerDiscovery::searchTargets()
{
    return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)} + broadcastAddresses();
}

QStringList ServerDiscovery::listServers(int protocol, const Options& options)
{
    if (protocol != protocolTcpIp)
        return {};

    QElapsedTimer clock;
    clock.start();
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return {};
    const QList<QHostAddress> targets =
        options.targets.isEmpty() ? searchTargets() : options.targets;

    QSet<QString> names;
    int sent = 0;
    qint64 nextSendAt = 0;
    for (qint64 elapsed = clock.elapsed(); elapsed < options.waitMs; elapsed = clock.elapsed()) {
        if (sent < querySends && elapsed >= nextSendAt) {
            sendQuery(socket, targets, options.port);
            ++sent;
            nextSendAt += queryIntervalMs;
        }
        qint64 until = options.waitMs;
        if (sent < querySends)
            until = std::min<qint64>(until, nextSendAt);
        if (socket.waitForReadyRead(int(std::max<qint64>(until - elapsed, 1))))
            readAnswers(socket, names);
        else if (socket.state() != QAbstractSocket::BoundState)
            break; // the socket failed: no answer can come any more
    }
    readAnswers(socket, names);
    return sortedNames(names);
}

} // namespace platform
