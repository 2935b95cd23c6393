#pragma once
// Peers for the discovery tests, each on a thread of its own: listing servers blocks the
// test's thread for the whole wait, so whatever answers must run elsewhere.

#include "platform/DiscoveryResponder.h"

#include <QAtomicInt>
#include <QByteArrayList>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>

namespace discoverytest {

// A real DiscoveryResponder running an event loop on its own thread.
class ResponderThread : public QThread
{
public:
    ResponderThread(QString serverName, QHostAddress address, quint16 port)
        : m_serverName(std::move(serverName)), m_address(std::move(address)), m_port(port)
    {
    }
    ~ResponderThread() override
    {
        quit();
        wait();
    }

    // Starts the thread and returns whether the responder listens; then port() is bound.
    bool startListening()
    {
        start();
        m_ready.acquire();
        return m_listening;
    }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_errorString; }

protected:
    void run() override
    {
        platform::DiscoveryResponder responder(m_serverName);
        m_listening = responder.listen(m_port, m_address);
        m_port = responder.port();
        m_errorString = responder.errorString();
        m_ready.release();
        if (m_listening)
            exec();
    }

private:
    QString m_serverName;
    QHostAddress m_address;
    quint16 m_port;
    bool m_listening = false;
    QString m_errorString;
    QSemaphore m_ready;
};

// A bare socket that answers every datagram it receives with the given datagrams, whatever
// they hold: a misbehaving or foreign program on the discovery port. With a repeat interval
// it goes on sending them to the last sender until it is destroyed: a flood.
class RawAnswererThread : public QThread
{
public:
    RawAnswererThread(QByteArrayList answers, QHostAddress address, int repeatMs = 0)
        : m_answers(std::move(answers)), m_address(std::move(address)), m_repeatMs(repeatMs)
    {
    }
    ~RawAnswererThread() override
    {
        m_stop.storeRelaxed(1);
        wait();
    }

    // Returns the port bound, or 0.
    quint16 startAnswering()
    {
        start();
        m_ready.acquire();
        return m_port;
    }

protected:
    void run() override
    {
        QUdpSocket socket;
        if (socket.bind(m_address, 0))
            m_port = socket.localPort();
        m_ready.release();
        if (m_port == 0)
            return;
        QHostAddress sender;
        quint16 senderPort = 0;
        auto answer = [&] {
            for (const QByteArray& datagram : m_answers)
                socket.writeDatagram(datagram, sender, senderPort);
        };
        while (!m_stop.loadRelaxed()) {
            if (!socket.waitForReadyRead(m_repeatMs > 0 ? m_repeatMs : 20)) {
                if (m_repeatMs > 0 && senderPort != 0)
                    answer();
                continue;
            }
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram query = socket.receiveDatagram();
                sender = query.senderAddress();
                senderPort = quint16(query.senderPort());
                answer();
            }
        }
    }

private:
    QByteArrayList m_answers;
    QHostAddress m_address;
    int m_repeatMs;
    quint16 m_port = 0;
    QAtomicInt m_stop;
    QSemaphore m_ready;
};

// A UDP port on 127.0.0.1 that nothing listens on at the moment of asking.
inline quint16 freeLoopbackPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

} // namespace discoverytest
