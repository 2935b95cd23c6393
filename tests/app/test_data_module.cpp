// The data module decides standalone or network use from the embedded database file alone.

#include "db/DataModule.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class DataModuleTest : public QObject
{
    Q_OBJECT

    static void createEmbeddedDatabase(const QString& programFolder)
    {
        QVERIFY(QDir(programFolder).mkpath("data"));
        db::ConnectionConfig config = db::ConnectionConfig::standalone(programFolder + "/data");
        config.createIfMissing = true;
        db::Database database(config);
        database.open();
        db::schema::createOrUpgrade(database);
    }

private Q_SLOTS:
    void standaloneWhenTheEmbeddedDatabaseIsBesideTheProgram()
    {
        QTemporaryDir program;
        createEmbeddedDatabase(program.path());
        TfDM dm(program.path());
        QVERIFY(dm.isStandalone());
        QCOMPARE(dm.dataFolder(), QDir(program.path()).filePath("data") + QDir::separator());
        QVERIFY(dm.database());
        QVERIFY(!dm.database()->isOpen()); // nothing is opened before the connection step
        // Network settings change nothing in standalone use.
        QVERIFY(dm.bindServer("syntavo@server"));
        QCOMPARE(dm.database()->engine(), db::Engine::Sqlite);
        dm.database()->open();
        QVERIFY(dm.database()->isOpen());
    }

    void networkOtherwise_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("no data folder") << "";
        QTest::newRow("empty data folder") << "data/";
        QTest::newRow("other file in data") << "data/Users.FF2";
        QTest::newRow("database is a folder") << "data/syntavo.db/";
        QTest::newRow("database beside, not in data") << "syntavo.db";
    }
    void networkOtherwise()
    {
        QFETCH(QString, layout);
        QTemporaryDir program;
        if (layout.endsWith('/')) {
            QVERIFY(QDir(program.path()).mkpath(layout));
        } else if (!layout.isEmpty()) {
            QDir(program.path()).mkpath(QFileInfo(layout).path());
            QFile file(program.filePath(layout));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TfDM dm(program.path());
        QVERIFY(!dm.isStandalone());
        QVERIFY(!dm.database()); // unbound until a server is named
        QVERIFY(!dm.bindServer("not a server"));
        QVERIFY(!dm.database());
        QVERIFY(dm.bindServer("syntavo@school:5544", "verify-full"));
        QCOMPARE(dm.database()->engine(), db::Engine::Postgres);
        QCOMPARE(dm.database()->config().port, 5544);
        QCOMPARE(dm.database()->config().sslMode, QString("verify-full"));
    }
};

QTEST_GUILESS_MAIN(DataModuleTest)
#include "test_data_module.moc"
