// The responder program as an installation runs it: what it announces, and how it refuses
// bad arguments and a port already taken; and the installation tool's check of it, which
// searches as a classroom machine does.

#include "platform/ServerDiscovery.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

using platform::ServerDiscovery;

namespace {

const QHostAddress loopback(QStringLiteral("127.0.0.1"));

// Both programs are looked up in the directory of the running test binary, so they must be built
// alongside it.
QString toolProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/syntavo-install");
}

QString responderProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/syntavo-discovery-responder");
}

// Binds an ephemeral loopback port and returns its number. The probe is destroyed on return, which
// frees the port for the program under test to bind.
quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(loopback, 0);
    return probe.localPort();
}

// Stops the program when the test leaves, however it leaves.
struct RunningProgram
{
    QProcess process;
    // Terminates and waits up to 5 s only if the program still runs. An early return from a failed
    // QVERIFY therefore does not leave a responder holding its port.
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

class TestDiscoveryResponderCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void announcesServer_data();
    void announcesServer();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void portInUseEndsTheProgram();
    void findServersHearsAResponderBoundToLoopback();
};

// Every host given without a port is announced with 5432 added. In the last row only the first
// host gains it, while the second keeps its own 5433.
void TestDiscoveryResponderCli::announcesServer_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("announced");
    QTest::newRow("with its port") << "syntavo@db.example.org:6543"
                                   << "syntavo@db.example.org:6543";
    QTest::newRow("without a port") << "syntavo@db.example.org"
                                    << "syntavo@db.example.org:5432";
    QTest::newRow("IPv6 host") << "syntavo@[fd00::5]"
                               << "syntavo@[fd00::5]:5432";
    QTest::newRow("a primary and its standby") << "syntavo@db1.example.org,[fd00::6]:5433"
                                               << "syntavo@db1.example.org:5432,[fd00::6]:5433";
}

void TestDiscoveryResponderCli::announcesServer()
{
    QFETCH(QString, serverName);
    QFETCH(QString, announced);
    const quint16 port = freePort();
    RunningProgram program;
    // Merged channels let one read capture whatever the program writes on either stream.
    program.process.setProcessChannelMode(QProcess::MergedChannels);
    program.process.start(responderProgram(), {"--server-name", serverName, "--port",
                                               QString::number(port), "--bind", "127.0.0.1"});
    // It says so once it listens.
    QVERIFY2(program.process.waitForReadyRead(10000), qPrintable(program.process.errorString()));
    const QString said = QString::fromUtf8(program.process.readAll());
    QVERIFY2(said.contains(
                 QStringLiteral("announcing %1 on 127.0.0.1 port %2").arg(announced).arg(port)),
             qPrintable(said));

    ServerDiscovery::Options options;
    options.waitMs = 500;
    options.port = port;
    // The search is aimed at loopback alone on the program's port, and waits half a second for
    // replies.
    options.targets = {loopback};
    // The result must be exactly one entry, the announced name.
    QCOMPARE(ServerDiscovery::listServers(ServerDiscovery::protocolTcpIp, options),
             QStringList{announced});
}

void TestDiscoveryResponderCli::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The complaint is looked for only in the first line of output.
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no server name") << QStringList{} << "--server-name";
    QTest::newRow("name without a host")
        << QStringList{"--server-name", "syntavo"} << "not \"syntavo\"";
    QTest::newRow("name with a blank")
        << QStringList{"--server-name", "my db@host"} << "not \"my db@host\"";
    QTest::newRow("port 0") << QStringList{"--server-name", "s@h", "--port", "0"} << "--port";
    QTest::newRow("port 70000") << QStringList{"--server-name", "s@h", "--port", "70000"}
                                << "--port";
    QTest::newRow("port not a number")
        << QStringList{"--server-name", "s@h", "--port", "x"} << "--port";
    QTest::newRow("bind not an address")
        << QStringList{"--server-name", "s@h", "--bind", "db.example.org"} << "--bind";
    QTest::newRow("unknown option") << QStringList{"--server-name", "s@h", "--colour"} << "colour";
    QTest::newRow("stray argument") << QStringList{"--server-name", "s@h", "extra"} << "extra";
}

void TestDiscoveryResponderCli::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(responderProgram(), arguments);
    // A program that is still running after 10 s waited instead of refusing, and the test stops
    // there.
    QVERIFY2(process.waitForFinished(10000), "the program did not stop by itself");
    const QString said = QString::fromUtf8(process.readAll());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 2 marks refused arguments. A taken port ends the program with 1 instead.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(said.startsWith(QStringLiteral("syntavo-discovery-responder: ")), qPrintable(said));
    QVERIFY2(said.section(QLatin1Char('\n'), 0, 0).contains(complaint), qPrintable(said));
}

void TestDiscoveryResponderCli::portInUseEndsTheProgram()
{
    // Another responder already has the port.
    QUdpSocket taken;
    // DontShareAddress keeps the port exclusive, so the program's bind to it is certain to fail.
    QVERIFY(taken.bind(loopback, 0, QUdpSocket::DontShareAddress));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(responderProgram(), {"--server-name", "s@h", "--port",
                                       QString::number(taken.localPort()), "--bind", "127.0.0.1"});
    QVERIFY2(process.waitForFinished(10000), "the program did not stop by itself");
    const QString said = QString::fromUtf8(process.readAll());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(
        said.contains(QStringLiteral("Cannot listen on 127.0.0.1 port %1").arg(taken.localPort())),
        qPrintable(said));
}

// "syntavo-install find-servers" lists what answers, the default search reaching a responder
// that listens on 127.0.0.1 alone; with nothing listening it fails and says so.
void TestDiscoveryResponderCli::findServersHearsAResponderBoundToLoopback()
{
    const quint16 port = freePort();
    RunningProgram responder;
    responder.process.setProcessChannelMode(QProcess::MergedChannels);
    responder.process.start(responderProgram(),
                            {"--server-name", "syntavo@school-db:5432", "--port",
                             QString::number(port), "--bind", "127.0.0.1"});
    // Waiting for the first output ensures the responder listens before the search starts.
    QVERIFY(responder.process.waitForReadyRead(10000));

    QProcess search;
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(toolProgram(), {"find-servers", "--port", QString::number(port)});
    QVERIFY(search.waitForFinished(20000));
    QCOMPARE(search.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(search.readAll()), QString("syntavo@school-db:5432\n"));

    // The responder is stopped and reaped so the second search finds nothing on the port.
    responder.process.terminate();
    QVERIFY(responder.process.waitForFinished(5000));
    search.start(toolProgram(),
                 {"find-servers", "--to", "127.0.0.1", "--port", QString::number(port)});
    // The tool reports a 5-second wait, and 20 s leaves room for it to finish and print.
    QVERIFY(search.waitForFinished(20000));
    QCOMPARE(search.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(search.readAll()),
             QString("syntavo-install: error: no server answered within 5 seconds\n"));
}

QTEST_GUILESS_MAIN(TestDiscoveryResponderCli)
#include "test_discovery_responder_cli.moc"
