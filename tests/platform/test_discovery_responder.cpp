// The responder: which queries it answers, where its answers go, and when it refuses to
// start.

#include "platform/DiscoveryDatagram.h"
#include "platform/DiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using platform::DiscoveryResponder;

namespace {
const QHostAddress loopback(QStringLiteral("127.0.0.1"));
// A negative check cannot poll for something that never comes, so rows that expect no answer wait
// this long and then look; an answer slower than this would go unseen.
constexpr int silenceMs = 300; // how long a query that gets no answer is waited for
} // namespace

class TestDiscoveryResponder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersOnlyItsQuery_data();
    void answersOnlyItsQuery();
    void answersEveryClientAtItsOwnPort();
    void answersEachSourceAtMostTheLimit();
    void refusesToListen_data();
    void refusesToListen();
    void portInUseIsReported();
};

// Each row is one datagram and whether a reply is expected. Only the shared query and the bare
// query padded with spaces to 45 bytes are answered. A 44-byte padding, NUL padding and a
// 5000-byte datagram are all refused, so the accepted length lies in a bounded range.
void TestDiscoveryResponder::answersOnlyItsQuery_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("answered");
    // The answer, "SYNTAVO-SERVER 1 syntavo@db1.example.org:5432", is 45 bytes long: a
    // shorter query would let a forged source draw more bytes than it sent.
    const QByteArray bare("SYNTAVO-DISCOVER 1");
    QTest::newRow("the query") << platform::discovery::queryDatagram() << true;
    // The bare query is 18 bytes, so this appends 27 spaces to make 45. That matches the answer
    // exactly: 17 bytes of prefix plus the 28-byte name.
    QTest::newRow("padded as long as the answer") << bare.leftJustified(45, ' ') << true;
    QTest::newRow("padded one byte short of the answer") << bare.leftJustified(44, ' ') << false;
    QTest::newRow("bare query of older clients") << bare << false;
    QTest::newRow("padded with something else") << bare.leftJustified(60, '\0') << false;
    QTest::newRow("version 2") << QByteArray("SYNTAVO-DISCOVER 2") << false;
    QTest::newRow("lower case") << QByteArray("syntavo-discover 1") << false;
    QTest::newRow("line end after it") << QByteArray("SYNTAVO-DISCOVER 1\n") << false;
    QTest::newRow("something after it") << QByteArray("SYNTAVO-DISCOVER 1 please") << false;
    QTest::newRow("an answer") << QByteArray("SYNTAVO-SERVER 1 x@h:1") << false;
    QTest::newRow("empty datagram") << QByteArray() << false;
    QTest::newRow("oversized") << QByteArray("SYNTAVO-DISCOVER 1").leftJustified(5000, ' ')
                               << false;
}

// The responder and the client are each bound to an ephemeral loopback port, so the runs of this
// test never collide on a fixed port.
void TestDiscoveryResponder::answersOnlyItsQuery()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, answered);

    DiscoveryResponder responder(QStringLiteral("syntavo@db1.example.org:5432"));
    // Port 0 lets the system choose. port() then reports the chosen number, and errorString()
    // explains a failed listen.
    QVERIFY2(responder.listen(0, loopback), qPrintable(responder.errorString()));
    // The spy is attached before the query is sent, so an answered emission cannot happen unseen.
    QSignalSpy answers(&responder, &DiscoveryResponder::answered);
    QUdpSocket client;
    QVERIFY(client.bind(loopback, 0));

    // writeDatagram returns the bytes sent, so a row whose datagram did not leave fails here
    // instead of passing as unanswered. The empty row compares 0 with 0.
    QCOMPARE(client.writeDatagram(query, loopback, responder.port()), query.size());
    if (!answered) {
        QTest::qWait(silenceMs);
        QVERIFY(!client.hasPendingDatagrams());
        QCOMPARE(answers.count(), 0);
        return;
    }
    // The QTRY macro spins the event loop for up to 5000 ms. This lets the responder, in the same
    // thread, read the query and reply.
    QTRY_VERIFY_WITH_TIMEOUT(client.hasPendingDatagrams(), 5000);
    const QNetworkDatagram answer = client.receiveDatagram();
    QCOMPARE(answer.data(), QByteArray("SYNTAVO-SERVER 1 syntavo@db1.example.org:5432"));
    // The reply must come from the port the responder listens on, not from some other socket.
    QCOMPARE(answer.senderPort(), int(responder.port()));
    QCOMPARE(answers.count(), 1);
    // The second argument of answered is the port that was answered, and it must be this client's.
    QCOMPARE(answers.first().at(1).value<quint16>(), client.localPort());
}

void TestDiscoveryResponder::answersEveryClientAtItsOwnPort()
{
    // Two clients ask at once; each gets its own answer, none gets the other's.
    DiscoveryResponder responder(QStringLiteral("syntavo@db1:5432"));
    QVERIFY2(responder.listen(0, loopback), qPrintable(responder.errorString()));
    QUdpSocket first;
    QUdpSocket second;
    QVERIFY(first.bind(loopback, 0));
    QVERIFY(second.bind(loopback, 0));
    // The first client asks twice and the second once. The test later expects exactly two answers
    // for the first and one for the second.
    first.writeDatagram(platform::discovery::queryDatagram(), loopback, responder.port());
    second.writeDatagram(platform::discovery::queryDatagram(), loopback, responder.port());
    first.writeDatagram(platform::discovery::queryDatagram(), loopback, responder.port());

    QTRY_VERIFY_WITH_TIMEOUT(first.hasPendingDatagrams() && second.hasPendingDatagrams(), 5000);
    // Having one answer each is not enough. The wait gives the first client's second answer, and
    // any misdirected one, time to arrive before counting.
    QTest::qWait(silenceMs);
    int firstAnswers = 0;
    while (first.hasPendingDatagrams()) {
        QCOMPARE(first.receiveDatagram().data(), QByteArray("SYNTAVO-SERVER 1 syntavo@db1:5432"));
        ++firstAnswers;
    }
    QCOMPARE(firstAnswers, 2);
    QCOMPARE(second.receiveDatagram().data(), QByteArray("SYNTAVO-SERVER 1 syntavo@db1:5432"));
    // The second client asked once, so a further datagram here would mean a reply reached the
    // wrong port.
    QVERIFY(!second.hasPendingDatagrams());
}

void TestDiscoveryResponder::answersEachSourceAtMostTheLimit()
{
    // Forged queries all name one victim's address; it gets the limit, and another address
    // is still answered.
    DiscoveryResponder responder(QStringLiteral("syntavo@db1:5432"));
    QVERIFY2(responder.listen(0, QHostAddress(QHostAddress::AnyIPv4)),
             qPrintable(responder.errorString()));
    QSignalSpy answers(&responder, &DiscoveryResponder::answered);
    QUdpSocket victim;
    QUdpSocket other;
    QVERIFY(victim.bind(loopback, 0));
    QVERIFY(other.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    // Three times the limit, so that if no limit were applied the counts below would be well above
    // it.
    const int sent = 3 * DiscoveryResponder::answersPerSource;
    for (int i = 0; i < sent; ++i)
        victim.writeDatagram(platform::discovery::queryDatagram(), loopback, responder.port());
    // The spy reaching the limit shows that every answer the first source may get has been sent.
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), DiscoveryResponder::answersPerSource, 5000);
    // Only after that source is exhausted does the other address ask. Its answer shows the limit
    // is kept per source address, not for the responder as a whole.
    other.writeDatagram(platform::discovery::queryDatagram(), loopback, responder.port());
    QTRY_VERIFY_WITH_TIMEOUT(other.hasPendingDatagrams(), 5000);
    QTest::qWait(silenceMs);
    int victimAnswers = 0;
    while (victim.hasPendingDatagrams()) {
        victim.receiveDatagram();
        ++victimAnswers;
    }
    QCOMPARE(victimAnswers, DiscoveryResponder::answersPerSource);
    // The limit for the first source plus the single answer to the other one.
    QCOMPARE(answers.count(), DiscoveryResponder::answersPerSource + 1);
}

// The reason column holds a piece of errorString(). The 256-byte name is 252 letters plus "@h:1".
// The blank-name row expects the rejected name itself in the message.
void TestDiscoveryResponder::refusesToListen_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason"); // a part of errorString()
    QTest::newRow("empty name") << QString() << "127.0.0.1"
                                << "cannot be announced";
    QTest::newRow("blank in the name") << "my db@host:5432"
                                       << "127.0.0.1"
                                       << "my db@host:5432";
    QTest::newRow("control character in the name") << "db\x01@host:5432"
                                                   << "127.0.0.1"
                                                   << "cannot be announced";
    QTest::newRow("name of 256 bytes") << QString(252, QLatin1Char('a')) + "@h:1"
                                       << "127.0.0.1"
                                       << "cannot be announced";
    QTest::newRow("address not on this machine") << "syntavo@db1:5432"
                                                 << "198.51.100.7"
                                                 << "Cannot listen on 198.51.100.7";
}

void TestDiscoveryResponder::refusesToListen()
{
    QFETCH(QString, serverName);
    QFETCH(QString, address);
    QFETCH(QString, reason);
    DiscoveryResponder responder(serverName);
    // Refusal must leave the responder not listening, whether the name or the address was at
    // fault.
    QVERIFY(!responder.listen(0, QHostAddress(address)));
    QVERIFY(!responder.isListening());
    QVERIFY2(responder.errorString().contains(reason), qPrintable(responder.errorString()));
}

void TestDiscoveryResponder::portInUseIsReported()
{
    DiscoveryResponder first(QStringLiteral("syntavo@db1:5432"));
    QVERIFY2(first.listen(0, loopback), qPrintable(first.errorString()));
    DiscoveryResponder second(QStringLiteral("syntavo@db2:5432"));
    // The second responder asks for the exact port the first holds on the same address, so its
    // listen must fail and the message must name that port.
    QVERIFY(!second.listen(first.port(), loopback));
    QVERIFY2(second.errorString().contains(QStringLiteral("port %1").arg(first.port())),
             qPrintable(second.errorString()));

    // The first goes on answering.
    QUdpSocket client;
    QVERIFY(client.bind(loopback, 0));
    // Querying the first responder after the failed attempt shows that the refusal left its socket
    // untouched.
    client.writeDatagram(platform::discovery::queryDatagram(), loopback, first.port());
    QTRY_VERIFY_WITH_TIMEOUT(client.hasPendingDatagrams(), 5000);
    QCOMPARE(client.receiveDatagram().data(), QByteArray("SYNTAVO-SERVER 1 syntavo@db1:5432"));
}

QTEST_GUILESS_MAIN(TestDiscoveryResponder)
#include "test_discovery_responder.moc"
