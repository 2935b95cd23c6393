// Where a database is found: server names, connection strings, the embedded file, the schema
// version.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"

#include "support/TestDatabases.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

// Covers parsing of server names and connection strings, failover between servers, the SQLite file
// and its settings, and how the schema version is recorded.
class ConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverNames_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("servers"); // host:port, each server
        QTest::newRow("host") << "syntavo@school-server" << true << "syntavo"
                              << "school-server:5432";
        QTest::newRow("host and port") << "syntavo@10.0.0.5:6543" << true << "syntavo"
                                       << "10.0.0.5:6543";
        // The brackets around an IPv6 address are removed, so the host is stored as "::1".
        QTest::newRow("ipv6") << "syntavo@[::1]:5433" << true << "syntavo"
                              << "::1:5433";
        // Blanks around the whole name are trimmed.
        QTest::newRow("blanks around") << "  syntavo@host  " << true << "syntavo"
                                       << "host:5432";
        // Servers are separated by commas: the first goes into host and port, the rest into
        // moreServers. A server written without a port gets 5432.
        QTest::newRow("a primary and its standby")
            << "syntavo@db1:5433,[fd00::6]" << true << "syntavo"
            << "db1:5433 fd00::6:5432";
        QTest::newRow("no at sign") << "syntavo" << false << ""
                                    << "";
        QTest::newRow("no database") << "@host" << false << ""
                                     << "";
        QTest::newRow("no host") << "syntavo@" << false << ""
                                 << "";
        QTest::newRow("two at signs") << "a@b@c" << false << ""
                                      << "";
        // Port 0 and ports above 65535 are both rejected.
        QTest::newRow("port zero") << "db@host:0" << false << ""
                                   << "";
        QTest::newRow("port too big") << "db@host:70000" << false << ""
                                      << "";
        // A blank inside the host part is rejected, so no extra libpq settings can be slipped in
        // after the host.
        QTest::newRow("options smuggled") << "db@host sslmode=disable" << false << ""
                                          << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
        // An empty entry on either side of a comma makes the whole name invalid.
        QTest::newRow("empty server after a comma") << "db@host1," << false << ""
                                                    << "";
        QTest::newRow("empty server before a comma") << "db@,host2" << false << ""
                                                     << "";
        QTest::newRow("bad port of a standby") << "db@host1,host2:0" << false << ""
                                               << "";
    }
    void serverNames()
    {
        QFETCH(QString, serverName);
        QFETCH(bool, valid);
        const auto config = ConnectionConfig::fromServerName(serverName);
        QCOMPARE(config.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QString, database);
        QFETCH(QString, servers);
        QCOMPARE(config->engine, Engine::Postgres);
        QCOMPARE(config->database, database);
        // Collects "host:port" for the first server and then for each additional one, in order, to
        // compare against the servers column.
        QStringList read{QStringLiteral("%1:%2").arg(config->host).arg(config->port)};
        for (const db::ServerAddress& server : config->moreServers)
            read << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
        QCOMPARE(read.join(' '), servers);
        QVERIFY(config->user.isEmpty()); // libpq's own places supply the role
        QVERIFY(config->password.isEmpty());
        // What a window stores and the discovery announces reads back the same.
        const auto again = ConnectionConfig::fromServerName(config->serverName());
        QVERIFY(again.has_value());
        QCOMPARE(again->serverName(), config->serverName());
        QCOMPARE(again->moreServers.size(), config->moreServers.size());
    }

    // A server that does not answer is passed over for the next of the name, which the
    // connection then keeps.
    void aDeadServerIsPassedOverForTheNext()
    {
        SYNTAVO_POSTGRES_DATABASE(live, "syntavo_two_servers");
        // Listening on a port the system picks and then closing it leaves a local port where
        // nothing answers.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 deadPort = probe.serverPort();
        probe.close();
        // The dead server comes first in the name, so the connection has to try it, fail, and then
        // use the live one.
        const auto config = ConnectionConfig::fromServerName(QStringLiteral("%1@127.0.0.1:%2,%3:%4")
                                                                 .arg(live.database)
                                                                 .arg(deadPort)
                                                                 .arg(live.host)
                                                                 .arg(live.port));
        QVERIFY(config.has_value());
        ConnectionConfig both = *config;
        // A server name carries no user or password, as serverNames checks, so the credentials of
        // the live server are added here.
        both.user = live.user;
        both.password = live.password;
        Database database(both);
        database.open();
        Query query(database);
        query.setSql("SELECT inet_server_port() AS port");
        query.open();
        // inet_server_port shows which server actually answered the query.
        QCOMPARE(query.fieldAsInteger("port"), live.port);
        // The config still lists the dead server after connecting.
        QVERIFY(both.describe().contains(QString::number(deadPort)));
    }

    void connectionStrings()
    {
        // The password uses '' inside quotes, which libpq does not accept as an escape, so this
        // string must be rejected, as checked further down.
        const auto config =
            ConnectionConfig::fromConnInfo("host=127.0.0.1 port=5499 dbname=syntavo user=teacher "
                                           "password='it''s \\'secret\\'' sslmode=require");
        // A word with no "=" makes the whole string invalid.
        QVERIFY(!ConnectionConfig::fromConnInfo("host=x bogus").has_value());
        QVERIFY(!ConnectionConfig::fromConnInfo("host=x port=abc").has_value());
        QVERIFY(!ConnectionConfig::fromConnInfo("password='unclosed").has_value());
        // A keyword the code does not support causes the whole string to be rejected rather than
        // ignored.
        QVERIFY(!ConnectionConfig::fromConnInfo("host=x options=-cfoo")
                     .has_value());   // never dropped silently
        QVERIFY(!config.has_value()); // '' inside quotes is not libpq's escape
        const auto good =
            ConnectionConfig::fromConnInfo("host=127.0.0.1 port=5499 dbname=syntavo user=teacher "
                                           "password='it\\'s secret' sslmode=require");
        QVERIFY(good.has_value());
        QCOMPARE(good->host, QString("127.0.0.1"));
        QCOMPARE(good->port, 5499);
        QCOMPARE(good->database, QString("syntavo"));
        QCOMPARE(good->user, QString("teacher"));
        // The \' inside the quoted password becomes a plain quote.
        QCOMPARE(good->password, QString("it's secret"));
        QCOMPARE(good->sslMode, QString("require"));
        // describe leaves out the password.
        QVERIFY(!good->describe().contains("secret"));
    }

    void embeddedFileIsNeverCreatedByOpening()
    {
        QTemporaryDir folder;
        // Without createIfMissing, opening a folder that holds no database file fails.
        Database missing(ConnectionConfig::standalone(folder.path()));
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, missing.open());
        // The failed open does not leave an empty file behind.
        QVERIFY(!QFile::exists(folder.filePath("syntavo.db")));
        QVERIFY(!missing.isOpen());

        QFile garbage(folder.filePath("syntavo.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a valid SQLite file, so opening it fails instead of treating
        // it as an empty database.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        Database broken(ConnectionConfig::standalone(folder.path()));
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, broken.open());
    }

    void operationsBeforeOpenFail()
    {
        QTemporaryDir folder;
        Database database(ConnectionConfig::standalone(folder.path()));
        Query query(database);
        query.setSql("SELECT 1 one");
        // A query on a database that was never opened throws instead of opening the database
        // itself.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, query.open());
    }

    void schemaVersionIsRecordedAndKept()
    {
        QTemporaryDir folder;
        ConnectionConfig config = ConnectionConfig::standalone(folder.path());
        // createIfMissing lets open create the file.
        config.createIfMissing = true;
        Database database(config);
        database.open();
        // A newly created database with no schema reports version 0.
        QCOMPARE(schema::version(database), 0);
        schema::createOrUpgrade(database);
        QCOMPARE(schema::version(database), schema::currentVersion);
        Query insert(database);
        insert.setSql("INSERT INTO Users (user_id, password, is_admin) VALUES ('ADA', 'x', :a)");
        insert.setParam("a", QVariant(false));
        insert.execSql();
        // Running createOrUpgrade a second time keeps the row inserted above.
        schema::createOrUpgrade(database); // a second run keeps what is there
        Query query(database);
        query.setSql("SELECT count(*) myCount FROM Users");
        query.open();
        QCOMPARE(query.fieldAsInteger("myCount"), 1);

        // Stores a version one higher than this program knows.
        database.execute(
            QString("UPDATE SchemaVersion SET version = %1").arg(schema::currentVersion + 1));
        // A database whose schema is newer than the program is refused rather than downgraded.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, schema::createOrUpgrade(database));
    }

    void sqliteSettings()
    {
        QTemporaryDir folder;
        ConnectionConfig config = ConnectionConfig::standalone(folder.path());
        config.createIfMissing = true;
        Database database(config);
        database.open();
        Query query(database);
        query.setSql("PRAGMA journal_mode");
        query.open();
        // Opening sets WAL journaling on the SQLite file.
        QCOMPARE(query.fieldAsString("journal_mode"), QString("wal"));
        query.setSql("PRAGMA synchronous");
        query.open();
        QCOMPARE(query.fieldAsInteger("synchronous"), 2); // FULL
        query.setSql("PRAGMA busy_timeout");
        query.open();
        // SQLite reports busy_timeout in a column named "timeout"; the value is in milliseconds.
        QCOMPARE(query.fieldAsInteger("timeout"), 10000);
    }
};

// Runs the tests without a GUI.
QTEST_GUILESS_MAIN(ConnectionTest)
#include "test_connection.moc"
