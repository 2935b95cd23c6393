// What the configuration window tells an administrator about a failed connection, read from
// the messages libpq and the server really give.

#include "db/ConnectionFailure.h"

#include <QTest>

using db::ConnectionFailure;
using Kind = ConnectionFailure::Kind;
// Registering Kind as a metatype lets it be stored in a QVariant, which QTest::addColumn<Kind> and
// QFETCH need in order to carry it through the data table.
Q_DECLARE_METATYPE(ConnectionFailure::Kind)

class TestConnectionFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a whole message, as it reaches the window, with the kind it must be sorted
    // into; several different texts lead to the same kind.
    void eachFailureHasItsKind_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Kind>("kind");
        // The rows for failures at connect time share this prefix, and the text libpq gives
        // follows it, so the kind must be read from inside the message rather than from its start.
        const QString open = "Could not open the database syntavo@school-db:5432: ";
        QTest::newRow("nothing listens")
            << open + "connection to server at \"10.0.0.5\", port 5432 failed: Connection "
                      "refused\n\tIs the server running on that host and accepting TCP/IP "
                      "connections?"
            << Kind::Unreachable;
        QTest::newRow("unknown host")
            << open + "could not translate host name \"school-db\" to address: Name or service "
                      "not known"
            << Kind::Unreachable;
        QTest::newRow("no answer in time") << open + "timeout expired" << Kind::Unreachable;
        // This text has no connect prefix: a query that failed because the server did not answer
        // still counts as Unreachable.
        QTest::newRow("lost mid-lesson")
            << "Could not run the query: The database server did not answer in time."
            << Kind::Unreachable;
        QTest::newRow("wrong password")
            << open + "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password "
                      "authentication failed for user \"classroom\""
            << Kind::Authentication;
        // A pg_hba.conf rejection is grouped under Authentication, alongside a wrong password and
        // an unknown role.
        QTest::newRow("machine not let in")
            << open + "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no "
                      "pg_hba.conf entry for host \"10.0.0.9\", user \"classroom\", database "
                      "\"syntavo\", no encryption"
            << Kind::Authentication;
        QTest::newRow("no such role")
            << open + "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  role "
                      "\"clasroom\" does not exist"
            << Kind::Authentication;
        QTest::newRow("no such database")
            << open + "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  database "
                      "\"syntavo2\" does not exist"
            << Kind::NoDatabase;
        // This failure comes while a query runs, not at connect time, and its "permission denied"
        // makes it NoRights.
        QTest::newRow("role without rights")
            << "Could not run the query: ERROR:  permission denied for table users"
            << Kind::NoRights;
        // A message that matches no known text falls through to Other.
        QTest::newRow("anything else") << "Could not run the query: disk full" << Kind::Other;
    }
    void eachFailureHasItsKind()
    {
        QFETCH(QString, message);
        QFETCH(Kind, kind);
        const ConnectionFailure failure = db::explainConnectionFailure(message);
        QCOMPARE(failure.kind, kind);
        // Every kind, Other included, must give a reason, so the window never shows an empty
        // explanation.
        QVERIFY(!failure.reason.isEmpty());
        // Every kind but the unknown one says what to do.
        QCOMPARE(failure.fix.isEmpty(), kind == Kind::Other);
    }
};

// QTEST_GUILESS_MAIN starts only a QCoreApplication, which is enough because nothing here draws a
// window.
QTEST_GUILESS_MAIN(TestConnectionFailure)
#include "test_connection_failure.moc"
