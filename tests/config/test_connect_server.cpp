// The connection window against a real PostgreSQL server: a corrected server name connects
// from the error page and from the first-run page, a saved one connects without the window,
// and IPX/SPX never connects even to a server that answers.

#include "ConnectFixture.h"
#include "IsolatedConfig.h"
#include "config/ConfigureNetworkWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

class TestConnectServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectFixture> f;
    QString m_server; // "postgres@127.0.0.1:PORT" of the test server

    void expectConnectedTo(const db::ConnectionConfig& server)
    {
        db::Database* database = f->dm->database();
        QVERIFY(database);
        QVERIFY(database->isOpen());
        QCOMPARE(database->engine(), db::Engine::Postgres);
        QCOMPARE(database->config().port, server.port);
        database->execute(QStringLiteral("SELECT 1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        const db::ConnectionConfig server = testsupport::postgresConfig(QStringLiteral("postgres"));
        m_server = QStringLiteral("%1@%2:%3").arg(server.database, server.host).arg(server.port);
        // The settings name only the server; the role and password come from libpq's own
        // places, as on a classroom machine.
        qputenv("PGUSER", server.user.toUtf8());
        qputenv("PGPASSWORD", server.password.toUtf8());
        qputenv("PGSSLMODE", "disable");
    }
    void init() { f = std::make_unique<ConnectFixture>(); }
    void cleanup()
    {
        f.reset();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void correctedServerConnects_data()
    {
        QTest::addColumn<bool>("savedUnreachable");
        QTest::newRow("from the error page") << true;
        QTest::newRow("from the first-run page") << false;
    }
    void correctedServerConnects()
    {
        QFETCH(bool, savedUnreachable);
        const QString saved = savedUnreachable ? ConnectFixture::unreachableServer() : QString();
        if (savedUnreachable)
            f->storeNetwork("1", saved);
        ObservedConnect& window = f->makeWindow();

        QString page, serverShown;
        whenModal<TfConnect>([&](TfConnect* shown) {
            page = shown->currentPage()->objectName();
            whenModal<TfConfigureNetwork>([&](TfConfigureNetwork* configuration) {
                QLineEdit* server = child<QComboBox>(configuration, "cbServer")->lineEdit();
                serverShown = server->text();
                server->selectAll();
                QTest::keyClicks(server, m_server);
                click(configuration, "btnOk");
            });
            click(shown, savedUnreachable ? "btnErrorConfigure" : "btnFirstOk");
        });

        QVERIFY(window.Connect());
        QCOMPARE(page, QString(savedUnreachable ? "tabError" : "tabFirsttime"));
        QCOMPARE(serverShown, saved);
        expectConnectedTo(testsupport::postgresConfig(QStringLiteral("postgres")));
        QCOMPARE(window.attempts.size(), savedUnreachable ? 2 : 1);
        QVERIFY(window.attempts.last().windowVisible);
        QCOMPARE(f->settings.stored(keys::serverName), m_server);
        QVERIFY(f->messages.requests().isEmpty());
    }

    void savedServerConnectsWithoutTheWindow()
    {
        f->storeNetwork("1", m_server);
        ObservedConnect& window = f->makeWindow();
        QVERIFY(window.Connect());
        QCOMPARE(window.shows, 0);
        QCOMPARE(window.attempts.size(), 1);
        expectConnectedTo(testsupport::postgresConfig(QStringLiteral("postgres")));
        QVERIFY(f->servers.protocols.isEmpty());
    }

    void ipxSpxNeverConnects()
    {
        f->storeNetwork("2", m_server);
        ObservedConnect& window = f->makeWindow();
        QString page;
        whenModal<TfConnect>([&](TfConnect* shown) {
            page = shown->currentPage()->objectName();
            click(shown, "btnErrorClose");
        });
        QVERIFY(!window.Connect());
        QCOMPARE(page, QString("tabError"));
        QVERIFY(!f->dm->database() || !f->dm->database()->isOpen());
        QVERIFY(f->messages.requests().isEmpty());
    }
};

SYNTAVO_ISOLATED_GUI_MAIN(TestConnectServer)
#include "test_connect_server.moc"
