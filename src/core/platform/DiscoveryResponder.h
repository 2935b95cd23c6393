#pragma once
// Answers the discovery queries of clients on the network with the name of one database
// server, so that the network configuration window can offer it.

#include "platform/DiscoveryDatagram.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace platform {

class DiscoveryResponder : public QObject
{
    Q_OBJECT

public:
    // Answers to one source address within one window; more queries from it are dropped,
    // so that forged queries cannot turn the responder on a victim. A client's search
    // asks three times.
    static constexpr int answersPerSource = 10;
    static constexpr qint64 sourceWindowMs = 10000;
    // Sources remembered at once; while that many are inside their window, new ones wait.
    static constexpr int maxSources = 4096;

    // serverName is the name clients store as "Server Name": "database@host:port".
    explicit DiscoveryResponder(const QString& serverName, QObject* parent = nullptr);
    ~DiscoveryResponder() override;

    // Binds the port on the address and starts answering. Returns false, with the reason in
    // errorString(), when the name cannot be sent or the port cannot be bound (already in
    // use, an address that is not this machine's). Port 0 takes a free port.
    bool listen(quint16 port = discovery::defaultPort,
                const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4));

    bool isListening() const;
    quint16 port() const;         // the bound port, once listening
    QHostAddress address() const; // the bound address, once listening
    QString serverName() const { return m_serverName; }
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    // A query was answered; for the responder program's log.
    void answered(const QHostAddress& client, quint16 clientPort);

private:
    struct SourceWindow
    {
        qint64 startMs = 0;
        int answers = 0;
    };

    void answerQueries();
    // Whether one more answer may go to this source now; counts it when it may.
    bool mayAnswer(const QHostAddress& source);

    QString m_serverName;
    QString m_errorString;
    QUdpSocket* m_socket = nullptr;
    QElapsedTimer m_clock;
    QHash<QHostAddress, SourceWindow> m_sources;
};

} // namespace platform
