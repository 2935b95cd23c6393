// Listing servers: the answers a client takes or leaves, and the exchange with responders
// on loopback addresses.

#include "DiscoveryAnswers.h"
#include "DiscoveryPeers.h"
#include "platform/DiscoveryDatagram.h"
#include "platform/ServerDiscovery.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <vector>

using platform::ServerDiscovery;
using namespace discoverytest;

namespace {

// Short, so that the tests run quickly, but longer than the time between two queries.
constexpr int testWaitMs = 1200;
// What the wait may overrun by on a busy machine, where a flooded client may fall behind.
constexpr int overrunMs = 2000;

const QHostAddress loopback1(QStringLiteral("127.0.0.1"));
const QHostAddress loopback2(QStringLiteral("127.0.0.2"));

ServerDiscovery::Options loopbackOptions(quint16 port, int waitMs = testWaitMs)
{
    ServerDiscovery::Options options;
    options.waitMs = waitMs;
    options.port = port;
    options.targets = {loopback1, loopback2};
    return options;
}

} // namespace

class TestServerDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void answerIsRead_data();
    void answerIsRead();

    void answersAreSortedAndDistinct_data();
    void answersAreSortedAndDistinct();
    void garbageAnswersAreIgnored();

    void waitIsBounded_data();
    void waitIsBounded();
    void otherProtocolsListNothingAtOnce_data();
    void otherProtocolsListNothingAtOnce();

    void broadcastReachesResponderOnThisMachine();
    void searchFindsResponderBoundToLoopback();
};

void TestServerDiscovery::initTestCase()
{
    // Two responders share a port on two loopback addresses; Linux routes all of 127/8.
    QUdpSocket probe;
    if (!probe.bind(loopback2, 0))
        QSKIP("127.0.0.2 is not a loopback address here");
}

void TestServerDiscovery::answerIsRead_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("serverName"); // empty: refused
    for (const AnswerCase& refused : refusedAnswers())
        QTest::newRow(refused.label) << refused.datagram << QString();
    for (const AcceptedAnswer& accepted : acceptedAnswers())
        QTest::newRow(accepted.label) << accepted.datagram << accepted.serverName;
}

void TestServerDiscovery::answerIsRead()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, serverName);
    const std::optional<QString> read = platform::discovery::parseAnswer(datagram);
    QCOMPARE(read.value_or(QString()), serverName);
    if (read) // what a responder sends for a name reads back as that name
        QCOMPARE(platform::discovery::answerDatagram(*read), datagram);
}

void TestServerDiscovery::answersAreSortedAndDistinct_data()
{
    QTest::addColumn<QStringList>("onLoopback1");
    QTest::addColumn<QStringList>("onLoopback2");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one responder")
        << QStringList{"syntavo@db1:5432"} << QStringList{} << QStringList{"syntavo@db1:5432"};
    QTest::newRow("two, first to answer sorts last")
        << QStringList{"zeta@db2:5432"} << QStringList{"alpha@db1:5432"}
        << QStringList{"alpha@db1:5432", "zeta@db2:5432"};
    QTest::newRow("sorted without regard to case")
        << QStringList{"Beta@db2:5432"} << QStringList{"alpha@db1:5432"}
        << QStringList{"alpha@db1:5432", "Beta@db2:5432"};
    QTest::newRow("same server from two responders")
        << QStringList{"syntavo@db1:5432"} << QStringList{"syntavo@db1:5432"}
        << QStringList{"syntavo@db1:5432"};
}

void TestServerDiscovery::answersAreSortedAndDistinct()
{
    QFETCH(QStringList, onLoopback1);
    QFETCH(QStringList, onLoopback2);
    QFETCH(QStringList, expected);

    // The first responder takes a free port, the second the same one on the other address.
    std::vector<std::unique_ptr<ResponderThread>> responders;
    quint16 port = 0;
    auto add = [&](const QString& name, const QHostAddress& address) {
        responders.push_back(std::make_unique<ResponderThread>(name, address, port));
        QVERIFY2(responders.back()->startListening(), qPrintable(responders.back()->errorString()));
        port = responders.back()->port();
    };
    for (const QString& name : onLoopback1)
        add(name, loopback1);
    for (const QString& name : onLoopback2)
        add(name, loopback2);

    QCOMPARE(ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, loopbackOptions(port)),
             expected);
}

void TestServerDiscovery::garbageAnswersAreIgnored()
{
    // A foreign program on 127.0.0.2 answers with every malformed datagram and then with the
    // well-formed ones; a real responder answers on 127.0.0.1.
    QByteArrayList datagrams;
    QStringList expected{QStringLiteral("syntavo@real:5432")};
    for (const AnswerCase& refused : refusedAnswers())
        datagrams << refused.datagram;
    for (const AcceptedAnswer& accepted : acceptedAnswers()) {
        datagrams << accepted.datagram;
        expected << accepted.serverName;
    }
    RawAnswererThread foreign(datagrams, loopback2);
    const quint16 port = foreign.startAnswering();
    QVERIFY(port != 0);
    ResponderThread responder(QStringLiteral("syntavo@real:5432"), loopback1, port);
    QVERIFY2(responder.startListening(), qPrintable(responder.errorString()));

    QStringList listed =
        ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, loopbackOptions(port));
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, expected);
}

void TestServerDiscovery::waitIsBounded_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nobody answers") << "none" << QStringList{};
    QTest::newRow("a responder answers at once") << "responder" << QStringList{"syntavo@db1:5432"};
    QTest::newRow("a peer floods the client") << "flood" << QStringList{"flood@db9:5432"};
}

void TestServerDiscovery::waitIsBounded()
{
    QFETCH(QString, peer);
    QFETCH(QStringList, expected);

    std::unique_ptr<ResponderThread> responder;
    std::unique_ptr<RawAnswererThread> flood;
    quint16 port = freeLoopbackPort();
    if (peer == QLatin1String("responder")) {
        responder = std::make_unique<ResponderThread>("syntavo@db1:5432", loopback1, 0);
        QVERIFY(responder->startListening());
        port = responder->port();
    } else if (peer == QLatin1String("flood")) {
        // Sends another burst every millisecond for as long as the client listens.
        flood = std::make_unique<RawAnswererThread>(
            QByteArrayList{answerWithName("flood@db9:5432"), "noise", QByteArray(1400, 'n')},
            loopback1, 1);
        port = flood->startAnswering();
        QVERIFY(port != 0);
    }

    QElapsedTimer clock;
    clock.start();
    const QStringList listed =
        ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, loopbackOptions(port));
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(listed, expected);
    const QString took =
        QString("listing took %1 ms; its wait is %2 ms").arg(elapsed).arg(testWaitMs);
    QVERIFY2(elapsed >= testWaitMs, qPrintable(took));
    QVERIFY2(elapsed < testWaitMs + overrunMs, qPrintable(took));
}

void TestServerDiscovery::otherProtocolsListNothingAtOnce_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("IPX/SPX") << ServerDiscovery::protocolIpxSpx;
    QTest::newRow("no protocol stored") << -1;
}

void TestServerDiscovery::otherProtocolsListNothingAtOnce()
{
    QFETCH(int, protocol);
    // A responder that would answer, were the query sent.
    ResponderThread responder(QStringLiteral("syntavo@db1:5432"), loopback1, 0);
    QVERIFY(responder.startListening());

    constexpr int waitMs = 5000;
    QElapsedTimer clock;
    clock.start();
    const QStringList listed =
        ServerDiscovery::listServers(protocol, loopbackOptions(responder.port(), waitMs));
    QVERIFY(listed.isEmpty());
    // Far less than the wait, which sending a query would have started.
    QVERIFY2(
        clock.elapsed() < waitMs / 2,
        qPrintable(
            QString("listing took %1 ms; a query waits %2 ms").arg(clock.elapsed()).arg(waitMs)));
}

void TestServerDiscovery::broadcastReachesResponderOnThisMachine()
{
    // The broadcast addresses alone, as the configuration window sends them besides loopback.
    ResponderThread responder(QStringLiteral("syntavo@broadcast-test:5432"),
                              QHostAddress(QHostAddress::AnyIPv4), 0);
    QVERIFY(responder.startListening());
    ServerDiscovery::Options options;
    options.waitMs = testWaitMs;
    options.port = responder.port();
    options.targets = ServerDiscovery::broadcastAddresses();

    const QStringList listed =
        ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, options);
    if (ServerDiscovery::broadcastAddresses().size() < 2 && listed.isEmpty())
        QSKIP("no network here that carries a broadcast");
    // Other machines on the network may answer too.
    QVERIFY2(listed.contains(QStringLiteral("syntavo@broadcast-test:5432")),
             qPrintable(listed.join(QLatin1Char(' '))));
}

// A responder started with --bind 127.0.0.1 hears no broadcast; the default search still
// finds it, as the configuration window's search does.
void TestServerDiscovery::searchFindsResponderBoundToLoopback()
{
    ResponderThread responder(QStringLiteral("syntavo@loopback-only:5432"),
                              QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(responder.startListening());
    ServerDiscovery::Options options;
    options.waitMs = testWaitMs;
    options.port = responder.port();
    QVERIFY(options.targets.isEmpty());

    const QStringList listed =
        ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, options);
    QVERIFY2(listed.contains(QStringLiteral("syntavo@loopback-only:5432")),
             qPrintable(listed.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestServerDiscovery)
#include "test_server_discovery.moc"
