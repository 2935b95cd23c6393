// Where a database is found: server names, connection strings, the embedded file, the schema
// version.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

class ConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverNames_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "syntavo@school-server" << true << "syntavo"
                              << "school-server" << 5432;
        QTest::newRow("host and port") << "syntavo@10.0.0.5:6543" << true << "syntavo"
                                       << "10.0.0.5" << 6543;
        QTest::newRow("ipv6") << "syntavo@[::1]:5433" << true << "syntavo"
                              << "::1" << 5433;
        QTest::newRow("blanks around") << "  syntavo@host  " << true << "syntavo"
                                       << "host" << 5432;
        QTest::newRow("no at sign") << "syntavo" << false << ""
                                    << "" << 0;
        QTest::newRow("no database") << "@host" << false << ""
                                     << "" << 0;
        QTest::newRow("no host") << "syntavo@" << false << ""
                                 << "" << 0;
        QTest::newRow("two at signs") << "a@b@c" << false << ""
                                      << "" << 0;
        QTest::newRow("port zero") << "db@host:0" << false << ""
                                   << "" << 0;
        QTest::newRow("port too big") << "db@host:70000" << false << ""
                                      << "" << 0;
        QTest::newRow("options smuggled") << "db@host sslmode=disable" << false << ""
                                          << "" << 0;
        QTest::newRow("empty") << "" << false << ""
                               << "" << 0;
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
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(config->engine, Engine::Postgres);
        QCOMPARE(config->database, database);
        QCOMPARE(config->host, host);
        QCOMPARE(config->port, port);
        QVERIFY(config->user.isEmpty()); // libpq's own places supply the role
        QVERIFY(config->password.isEmpty());
    }

    void connectionStrings()
    {
        const auto config =
            ConnectionConfig::fromConnInfo("host=127.0.0.1 port=5499 dbname=syntavo user=teacher "
                                           "password='it''s \\'secret\\'' sslmode=require");
        QVERIFY(!ConnectionConfig::fromConnInfo("host=x bogus").has_value());
        QVERIFY(!ConnectionConfig::fromConnInfo("host=x port=abc").has_value());
        QVERIFY(!ConnectionConfig::fromConnInfo("password='unclosed").has_value());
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
        QCOMPARE(good->password, QString("it's secret"));
        QCOMPARE(good->sslMode, QString("require"));
        QVERIFY(!good->describe().contains("secret"));
    }

    void embeddedFileIsNeverCreatedByOpening()
    {
        QTemporaryDir folder;
        Database missing(ConnectionConfig::standalone(folder.path()));
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, missing.open());
        QVERIFY(!QFile::exists(folder.filePath("syntavo.db")));
        QVERIFY(!missing.isOpen());

        QFile garbage(folder.filePath("syntavo.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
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
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, query.open());
    }

    void schemaVersionIsRecordedAndKept()
    {
        QTemporaryDir folder;
        ConnectionConfig config = ConnectionConfig::standalone(folder.path());
        config.createIfMissing = true;
        Database database(config);
        database.open();
        QCOMPARE(schema::version(database), 0);
        schema::createOrUpgrade(database);
        QCOMPARE(schema::version(database), schema::currentVersion);
        Query insert(database);
        insert.setSql("INSERT INTO Users (user_id, password, is_admin) VALUES ('ADA', 'x', :a)");
        insert.setParam("a", QVariant(false));
        insert.execSql();
        schema::createOrUpgrade(database); // a second run keeps what is there
        Query query(database);
        query.setSql("SELECT count(*) myCount FROM Users");
        query.open();
        QCOMPARE(query.fieldAsInteger("myCount"), 1);

        database.execute(
            QString("UPDATE SchemaVersion SET version = %1").arg(schema::currentVersion + 1));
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
        QCOMPARE(query.fieldAsString("journal_mode"), QString("wal"));
        query.setSql("PRAGMA synchronous");
        query.open();
        QCOMPARE(query.fieldAsInteger("synchronous"), 2); // FULL
        query.setSql("PRAGMA busy_timeout");
        query.open();
        QCOMPARE(query.fieldAsInteger("timeout"), 10000);
    }
};

QTEST_GUILESS_MAIN(ConnectionTest)
#include "test_connection.moc"
