// The data module decides standalone or network use from the embedded database file alone;
// where that file is looked for depends on where the program is.

#include "db/DataModule.h"
#include "db/ProgramLocations.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Covers the standalone-or-network decision, which depends only on a regular database file inside
// the data folder, and where the program, shared and standalone folders are found for each install
// layout.
class DataModuleTest : public QObject
{
    Q_OBJECT

    static void createEmbeddedDatabase(const QString& programFolder)
    {
        // QVERIFY in this static helper returns only from the helper itself.
        QVERIFY(QDir(programFolder).mkpath("data"));
        db::ConnectionConfig config = db::ConnectionConfig::standalone(programFolder + "/data");
        // Without this the open would not create the file, because no database exists yet.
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
        // The data folder is reported with a trailing native separator.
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
        // No layout puts a regular file at data/syntavo.db, so every row must choose network use.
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
        // A trailing slash makes a folder; otherwise the parent is made and an empty file created;
        // an empty layout creates nothing.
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
        // A name without the user@host form is refused and leaves the database unbound.
        QVERIFY(!dm.bindServer("not a server"));
        QVERIFY(!dm.database());
        // The port is taken from after the colon and the second argument becomes the SSL mode.
        QVERIFY(dm.bindServer("syntavo@school:5544", "verify-full"));
        QCOMPARE(dm.database()->engine(), db::Engine::Postgres);
        QCOMPARE(dm.database()->config().port, 5544);
        QCOMPARE(dm.database()->config().sslMode, QString("verify-full"));
    }

    void programLocations_data()
    {
        // Folders end in "/"; other entries are files. The program is always in "program".
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("installed");
        // Only a program folder named bin, with share/syntavo as a folder beside its parent and no
        // data folder of its own, counts as installed; each of the other rows breaks one of these
        // conditions.
        QTest::newRow("build tree") << QStringList{"build/bin/"} << "build/bin" << false;
        QTest::newRow("USB copy with its data")
            << QStringList{"stick/syntavo/data/"} << "stick/syntavo" << false;
        QTest::newRow("installed in a prefix")
            << QStringList{"usr/bin/", "usr/share/syntavo/"} << "usr/bin" << true;
        QTest::newRow("installed under /usr/local")
            << QStringList{"usr/local/bin/", "usr/local/share/syntavo/"} << "usr/local/bin" << true;
        QTest::newRow("data folder beside an installed program")
            << QStringList{"usr/bin/data/", "usr/share/syntavo/"} << "usr/bin" << false;
        QTest::newRow("bin folder without shared files")
            << QStringList{"opt/bin/"} << "opt/bin" << false;
        QTest::newRow("shared files beside a folder not named bin")
            << QStringList{"usr/games/", "usr/share/syntavo/"} << "usr/games" << false;
        QTest::newRow("share/syntavo is a file")
            << QStringList{"usr/bin/", "usr/share/syntavo"} << "usr/bin" << false;
    }
    void programLocations()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, program);
        QFETCH(bool, installed);
        QTemporaryDir root;
        for (const QString& entry : layout) {
            QVERIFY(
                QDir(root.path()).mkpath(entry.endsWith('/') ? entry : QFileInfo(entry).path()));
            if (!entry.endsWith('/')) {
                QFile file(root.filePath(entry));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // Only a path: the user folder is never created, and locateProgram must still return it.
        const QString user = root.filePath("home/.local/share/The Syntavo");
        const db::ProgramLocations where = db::locateProgram(root.filePath(program), user);
        QCOMPARE(where.isInstalled(), installed);
        // cleanPath removes the "..", so usr/bin/../share/syntavo becomes usr/share/syntavo.
        const QString shared = QDir::cleanPath(root.filePath(program + "/../share/syntavo"));
        const QString programFolder = root.filePath(program);
        QCOMPARE(where.programFiles, installed ? shared : programFolder);
        QCOMPARE(where.standaloneFolder, installed ? user : programFolder);
        QCOMPARE(where.sharedFiles, installed ? shared : QString());
    }

    void standaloneFolderApartFromTheProgram()
    {
        QTemporaryDir program, user;
        TfDM dm(program.path(), user.path());
        QVERIFY(!dm.isStandalone());
        // The look is repeated on demand, so a database that appears after start-up can still be
        // found.
        QVERIFY(!dm.lookForStandaloneDatabase());
        QVERIFY(dm.bindServer("syntavo@school:5544"));

        // A set-up made after the start puts the database in place.
        createEmbeddedDatabase(user.path());
        // Finding the database switches the module to standalone use, replacing the server it was
        // bound to before.
        QVERIFY(dm.lookForStandaloneDatabase());
        QVERIFY(dm.isStandalone());
        QCOMPARE(dm.programFolder(), program.path());
        QCOMPARE(dm.dataFolder(), QDir(user.path()).filePath("data") + QDir::separator());
        QCOMPARE(dm.database()->engine(), db::Engine::Sqlite);
        dm.database()->open();
        QVERIFY(dm.database()->isOpen());

        // The program folder's own data folder plays no part.
        QTemporaryDir other;
        createEmbeddedDatabase(other.path());
        // Given a separate standalone folder, here one that does not exist, the module ignores the
        // program folder's own database.
        QVERIFY(!TfDM(other.path(), user.path() + "/nothing").isStandalone());
    }
};

QTEST_GUILESS_MAIN(DataModuleTest)
#include "test_data_module.moc"
