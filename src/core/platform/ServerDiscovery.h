#pragma once
// Lists the database servers that answer a discovery broadcast, for the network
// configuration window's server list.

#include "platform/DiscoveryDatagram.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

namespace platform {

struct DiscoveryOptions
{
    int waitMs = 5000;                     // how long answers are collected
    quint16 port = discovery::defaultPort; // where responders listen
    // When empty, the query goes to this machine and is broadcast on every network; else it
    // goes to these alone.
    QList<QHostAddress> targets;
};

class ServerDiscovery
{
public:
    using Options = DiscoveryOptions;

    // The protocol values the setting "Network"/"Protocol" stores.
    static constexpr int protocolTcpIp = 1;
    static constexpr int protocolIpxSpx = 2;

    // Sends the query and blocks for options.waitMs collecting answers; returns the server
    // names ("database@host:port") sorted, each once. IPX/SPX lists nothing, at once.
    static QStringList listServers(int protocol, const Options& options = {});

    // 255.255.255.255 and the broadcast address of every IPv4 network of an interface that
    // is up and can broadcast, each once.
    static QList<QHostAddress> broadcastAddresses();
    // Where the query goes by default: this machine's loopback address, which a responder
    // bound to it alone hears (a broadcast never reaches it), then the broadcast addresses.
    static QList<QHostAddress> searchTargets();
};

} // namespace platform
