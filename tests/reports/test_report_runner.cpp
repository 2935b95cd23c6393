// Reports run away from the window on a connection of their own (on the program's own for a
// database in memory), hand their result to the window's thread, stop when cancelled or
// replaced, and show a failure on the general error display.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "platform/MessageBox.h"
#include "reports/ReportRunner.h"
#include "support/TestDatabases.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

using reports::ReportControl;
using reports::ReportRunner;

namespace {

// A report that runs until it is cancelled, checking between "statements" as the queries do.
ReportRunner::Job untilCancelled(std::atomic_bool& running, std::atomic_bool& stopped,
                                 bool& delivered)
{
    // The flags are captured by reference, so they must outlive the runner; 2000 sleeps of 5 ms
    // keep the report running for about 10 seconds unless it is cancelled.
    return [&](db::Database&, const ReportControl& control) -> ReportRunner::Delivery {
        running = true;
        for (int i = 0; i < 2000; ++i) {
            // The cancel pointer may be unset, so it is tested before it is read.
            if (control.cancelled && *control.cancelled) {
                stopped = true;
                throw reports::ReportCancelled();
            }
            QThread::msleep(5);
        }
        // The delivery runs later on the window's thread, and the tests that cancel check that it
        // never does.
        return [&delivered] { delivered = true; };
    };
}

} // namespace

class TestReportRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReportRunsOnAConnectionOfItsOwnUnlessTheDatabaseIsInMemory_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("SQLite file") << "SQLite";
        QTest::newRow("in memory") << "memory";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }

    void aReportRunsOnAConnectionOfItsOwnUnlessTheDatabaseIsInMemory()
    {
        QFETCH(QString, engine);
        QTemporaryDir folder;
        // The run starts from an in-memory database, which the other rows replace.
        db::ConnectionConfig config = db::ConnectionConfig::memory();
        if (engine == "SQLite") {
            config = testsupport::sqliteConfig(folder.path());
        } else if (engine == "PostgreSQL") {
            SYNTAVO_POSTGRES_DATABASE(server, "syntavo_report_runner");
            config = server;
        }
        db::Database program(config);
        program.open();
        // The marker exists only in this database, so a report that sees it has reached the same
        // one.
        program.execute("CREATE TABLE Marker (id INTEGER)");

        ReportRunner runner(program);
        QSignalSpy finished(&runner, &ReportRunner::finished);
        QThread* ranOn = nullptr;
        db::Database* ranWith = nullptr;
        QString sawConfig;
        bool sawTable = false;
        QThread* deliveredOn = nullptr;
        runner.run([&](db::Database& database, const ReportControl& control) {
            ranOn = QThread::currentThread();
            ranWith = &database;
            sawConfig = database.config().describe();
            sawTable = database.tableExists("Marker");
            if (control.progress)
                control.progress(1, 1);
            // The delivery is returned as a closure to be run on the window's thread.
            return [&] { deliveredOn = QThread::currentThread(); };
        });
        // QTRY keeps processing events, which lets the queued delivery run.
        QTRY_COMPARE(finished.count(), 1);
        // finished carries true for a result that was delivered.
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!runner.isRunning());
        QCOMPARE(deliveredOn, QThread::currentThread());
        QVERIFY(sawTable);
        QCOMPARE(sawConfig, config.describe());
        // A SQLite database in memory belongs to its one connection, so that report must share the
        // program's connection and thread, while files and servers get their own.
        const bool own = engine != "memory";
        QCOMPARE(ranOn != QThread::currentThread(), own);
        QCOMPARE(ranWith != &program, own);
    }

    void cancelStopsTheRunningReportAndDropsItsResult()
    {
        QTemporaryDir folder;
        db::Database program(testsupport::sqliteConfig(folder.path()));
        program.open();
        ReportRunner runner(program);
        QSignalSpy finished(&runner, &ReportRunner::finished);
        std::atomic_bool running{false}, stopped{false};
        bool delivered = false;
        runner.run(untilCancelled(running, stopped, delivered));
        QTRY_VERIFY(running);
        QVERIFY(runner.isRunning());
        // cancel emits finished(false) at once, before the report's thread has noticed; stopped is
        // waited for only afterwards.
        runner.cancel();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!runner.isRunning());
        QTRY_VERIFY(stopped);
        // A report run after it arrives after everything the cancelled one sent.
        bool next = false;
        // Once this later delivery has arrived, the cancelled one can no longer come, so delivered
        // staying false shows that it was dropped.
        runner.run([&](db::Database&, const ReportControl&) -> ReportRunner::Delivery {
            return [&next] { next = true; };
        });
        QTRY_VERIFY(next);
        QVERIFY(!delivered);
    }

    void aNewReportReplacesTheOneRunning()
    {
        QTemporaryDir folder;
        db::Database program(testsupport::sqliteConfig(folder.path()));
        program.open();
        ReportRunner runner(program);
        std::atomic_bool running{false}, stopped{false};
        bool delivered = false;
        runner.run(untilCancelled(running, stopped, delivered));
        QTRY_VERIFY(running);
        int second = 0;
        // Starting a second report cancels the first: the second is delivered once, and the first
        // stops without delivering.
        runner.run([&](db::Database&, const ReportControl&) -> ReportRunner::Delivery {
            return [&second] { ++second; };
        });
        QTRY_COMPARE(second, 1);
        QVERIFY(stopped);
        QVERIFY(!delivered);
    }

    void aFailedReportGoesToTheGeneralErrorDisplay()
    {
        QTemporaryDir folder;
        db::Database program(testsupport::sqliteConfig(folder.path()));
        program.open();
        // What would have been shown as message boxes is recorded instead of being shown.
        platform::MessageRecorder messages;
        ReportRunner runner(program);
        QSignalSpy finished(&runner, &ReportRunner::finished);
        runner.run([](db::Database&, const ReportControl&) -> ReportRunner::Delivery {
            throw db::EffDatabaseError("no such table: SVOrder");
        });
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // Exactly one message is shown, and it carries the database error's text.
        QCOMPARE(messages.requests().size(), 1);
        QVERIFY2(messages.requests().first().text.contains("no such table: SVOrder"),
                 qPrintable(messages.requests().first().text));
    }

    // Closing the window while a report runs: the runner stops it and waits for its thread.
    void aRunnerDestroyedWhileRunningStopsItsReport()
    {
        QTemporaryDir folder;
        db::Database program(testsupport::sqliteConfig(folder.path()));
        program.open();
        std::atomic_bool running{false}, stopped{false};
        bool delivered = false;
        {
            ReportRunner runner(program);
            runner.run(untilCancelled(running, stopped, delivered));
            QTRY_VERIFY(running);
        }
        // This is checked right after the destructor, without waiting, so the destructor must have
        // waited for the thread.
        QVERIFY(stopped);
        // Any queued delivery runs here, and none may be waiting.
        QCoreApplication::processEvents();
        QVERIFY(!delivered);
    }
};

QTEST_MAIN(TestReportRunner)
#include "test_report_runner.moc"
