#pragma once
// The datagrams of the server discovery exchange: a client's query and a server's answer,
// written and read in one place so that the client and the responder agree on them.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::discovery {

// The UDP port that responders listen on and clients query.
inline constexpr quint16 defaultPort = 47823;

// A server name ("database@host:port") is at most this many bytes of UTF-8.
inline constexpr int maxServerNameBytes = 255;

// "SYNTAVO-DISCOVER 1" padded with blanks to queryBytes: at least as long as any answer,
// so that a query with a forged source never draws more bytes than it cost.
inline constexpr int queryBytes = 17 + maxServerNameBytes;
QByteArray queryDatagram();
// The bare "SYNTAVO-DISCOVER 1" of older clients, which older responders answer alone.
QByteArray legacyQueryDatagram();
// The query text followed by nothing but blanks, at most queryBytes in all. A responder
// answers it only when it is at least as long as the answer.
bool isQuery(const QByteArray& datagram);

// "SYNTAVO-SERVER 1 <server name>"; the name must pass isValidServerName.
QByteArray answerDatagram(const QString& serverName);

// The server name an answer carries, or nothing when the datagram is not a well-formed
// answer of our version.
std::optional<QString> parseAnswer(const QByteArray& datagram);

// Non-empty, at most maxServerNameBytes of UTF-8, without blanks, control or format characters:
// a name that fits in the combo box's list and in the setting as it stands.
bool isValidServerName(const QString& serverName);

} // namespace platform::discovery
