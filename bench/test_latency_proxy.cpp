// The latency proxy that the action benchmark puts in front of PostgreSQL: it must hold every
// chunk for its time each way, pass every byte in order, and close each side after the other.

#include "LatencyProxy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Reads from `socket` until `size` bytes have come or `ms` have passed.
QByteArray readAtLeast(QTcpSocket& socket, qsizetype size, int ms = 5000)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // The loop stops on whichever comes first, size or time, so a short result means the bytes did
    // not arrive within ms; callers compare the returned bytes rather than assuming the full count
    // came.
    while (data.size() < size && timer.elapsed() < ms) {
        if (socket.bytesAvailable() == 0)
            socket.waitForReadyRead(50);
        data += socket.readAll();
    }
    return data;
}

// A client connected through a proxy to a server of the test's own.
struct Link
{
    QTcpServer server;
    std::unique_ptr<bench::LatencyProxy> proxy;
    QTcpSocket client;
    // Owned by server, which creates the accepted socket as its child; it stays null if the
    // constructor gives up early.
    QTcpSocket* serverSide = nullptr;

    // A failing QVERIFY returns from the constructor and leaves the link half built, which is why
    // each test checks QTest::currentTestFailed() before using it.
    explicit Link(std::chrono::milliseconds hold)
    {
        // Port 0 lets the system pick a free port, which serverPort() then reports to the proxy as
        // its target.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        proxy = std::make_unique<bench::LatencyProxy>(QStringLiteral("127.0.0.1"),
                                                      server.serverPort(), hold);
        client.connectToHost(QHostAddress::LocalHost, proxy->port());
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(server.waitForNewConnection(5000));
        serverSide = server.nextPendingConnection();
        QVERIFY(serverSide);
    }
};

} // namespace

class TestLatencyProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsEachDirection_data();
    void holdsEachDirection();
    void passesEveryByteInOrder();
    void closesTheOtherSide_data();
    void closesTheOtherSide();
    void closesClientsOfAnUnreachableServer();
};

void TestLatencyProxy::holdsEachDirection_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::newRow("10 ms") << 10;
    QTest::newRow("40 ms") << 40;
}

void TestLatencyProxy::holdsEachDirection()
{
    QFETCH(int, holdMs);
    Link link{std::chrono::milliseconds(holdMs)};
    if (QTest::currentTestFailed())
        return;
    for (int trip = 0; trip < 3; ++trip) {
        QElapsedTimer timer;
        timer.start();
        link.client.write("ping");
        link.client.flush();
        QCOMPARE(readAtLeast(*link.serverSide, 4), QByteArray("ping"));
        // restart() returns the time since start and resets the timer, so toServer covers only the
        // ping's hop and toClient only the pong's.
        const qint64 toServer = timer.restart();
        link.serverSide->write("pong");
        link.serverSide->flush();
        QCOMPARE(readAtLeast(link.client, 4), QByteArray("pong"));
        const qint64 toClient = timer.elapsed();
        QVERIFY2(toServer >= holdMs && toClient >= holdMs,
                 qPrintable(QStringLiteral("%1 ms and %2 ms").arg(toServer).arg(toClient)));
        // Held once, not once per hop or per timer tick.
        QVERIFY2(toServer < 2 * holdMs + 100 && toClient < 2 * holdMs + 100,
                 qPrintable(QStringLiteral("%1 ms and %2 ms").arg(toServer).arg(toClient)));
    }
    // Each ping is read in full before the next is written, so the three trips reach the proxy as
    // three separate chunks toward the server.
    QCOMPARE(link.proxy->chunksToServer(), quint64(3));
}

void TestLatencyProxy::passesEveryByteInOrder()
{
    Link link{5ms};
    if (QTest::currentTestFailed())
        return;
    // Many writes of different sizes, some while earlier ones are still held.
    QByteArray sent;
    for (int chunk = 0; chunk < 300; ++chunk) {
        // For chunk 12 this is "12" repeated 13 times plus ';' (27 bytes); chunk 96 gives "96"
        // repeated 97 times plus ';' (195 bytes), the largest.
        const QByteArray data = QByteArray::number(chunk).repeated(1 + chunk % 97) + ';';
        sent += data;
        link.client.write(data);
        link.client.flush();
        // A 7 ms pause is longer than the 5 ms hold, so chunks written before it go out while the
        // next burst is still being queued.
        if (chunk % 50 == 0)
            QTest::qWait(7);
    }
    const QByteArray received = readAtLeast(*link.serverSide, sent.size());
    QCOMPARE(received.size(), sent.size());
    QVERIFY(received == sent);
    link.serverSide->write(received);
    // One waitForBytesWritten may send only part of a large buffer, so the loop repeats until
    // nothing is left to write.
    while (link.serverSide->bytesToWrite() > 0)
        QVERIFY(link.serverSide->waitForBytesWritten(5000));
    QCOMPARE(readAtLeast(link.client, sent.size()), sent);
}

void TestLatencyProxy::closesTheOtherSide_data()
{
    QTest::addColumn<bool>("clientCloses");
    QTest::newRow("client closes") << true;
    QTest::newRow("server closes") << false;
}

void TestLatencyProxy::closesTheOtherSide()
{
    QFETCH(bool, clientCloses);
    Link link{10ms};
    if (QTest::currentTestFailed())
        return;
    QTcpSocket& closing = clientCloses ? link.client : *link.serverSide;
    QTcpSocket& other = clientCloses ? *link.serverSide : link.client;
    // What was written just before closing still arrives.
    closing.write("last words");
    QVERIFY(closing.flush());
    closing.disconnectFromHost();
    QCOMPARE(readAtLeast(other, 10), QByteArray("last words"));
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QAbstractSocket::UnconnectedState, 5000);
}

void TestLatencyProxy::closesClientsOfAnUnreachableServer()
{
    // The probe takes a free port and releases it when it goes out of scope, leaving the proxy a
    // target where nothing listens.
    quint16 unused = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        unused = probe.serverPort();
    }
    bench::LatencyProxy proxy(QStringLiteral("127.0.0.1"), unused, 10ms);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy.port());
    QVERIFY(client.waitForConnected(5000));
    // The connection to the proxy itself succeeds; only the proxy's failed connection onward can
    // close it.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);
}

QTEST_GUILESS_MAIN(TestLatencyProxy)
#include "test_latency_proxy.moc"
