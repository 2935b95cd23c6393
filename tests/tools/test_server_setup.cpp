// create-server on the test PostgreSQL server: the schema, and a client role that reads
// and writes rows but cannot create or drop tables, also those a later import creates.

#include "ToolProcess.h"
#include "WorkbookFixture.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QTest>

using toolstest::runTool;
using toolstest::ToolRun;

namespace {

// Passed to SYNTAVO_POSTGRES_DATABASE in init; passwordNeverReachesTheServerLog also sets
// log_statement on this database by name, so that setting reaches only sessions that connect to
// it.
const QString databaseName = QStringLiteral("syntavo_tools_server");
// Roles belong to the whole server, so init drops this one before each test; the log check in
// passwordNeverReachesTheServerLog spells the name out literally, so the two must change together.
const QString clientRole = QStringLiteral("syntavo_tools_client");
// Quotes, a backslash and a blank: nothing in it may end up in a statement or a message.
const QByteArray clientPassword = "it's a \"secret\" \\ 42";

} // namespace

// Each slot runs the create-server command as a child process against a fresh database, then
// connects as the administrator or as the client role to check what the command left behind. init
// renews the file fixture and the administrator settings, so only what the server itself keeps
// could pass from one test to the next.
class TestServerSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void clientRoleWritesRowsButNoTables();
    void rerunReplacesThePassword();
    void passwordNeverReachesTheServerLog();
    void refusedRoleNames_data();
    void refusedRoleNames();

private:
    // An empty passwordFile leaves --client-password-file out of the command line altogether.
    ToolRun createServer(const QString& role, const QString& passwordFile);
    // Holds no password; environment() hands it to the child process.
    QString connInfo() const;
    QProcessEnvironment environment() const;
    // A copy of the administrator settings with only user and password replaced, so the client
    // reaches the same host, port and database.
    db::ConnectionConfig clientConfig(const QByteArray& password) const;

    // Scratch directory for password files, workbooks and the tool's configuration; init makes a
    // new one for every test.
    std::unique_ptr<toolstest::WorkbookFixture> m_files;
    // Filled from the test database macro in init and copied by clientConfig.
    db::ConnectionConfig m_admin;
};

void TestServerSetup::init()
{
    // A new fixture per test keeps files such as pw or wb.yaml written by one test from being read
    // by another.
    m_files = std::make_unique<toolstest::WorkbookFixture>();
    QVERIFY(m_files->isValid());
    SYNTAVO_POSTGRES_DATABASE(config, databaseName);
    m_admin = config;
    // A role outlives the database dropped above; start every test without it.
    db::Database admin(m_admin);
    admin.open();
    // IF EXISTS lets the first test, when no such role exists yet, run without an error.
    admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(clientRole));
}

QString TestServerSetup::connInfo() const
{
    // The last arg call fills %3 and %4 in one pass, so a database name that contains "%4" is not
    // substituted again by the user name.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(m_admin.host)
        .arg(m_admin.port)
        .arg(m_admin.database, m_admin.user);
}

QProcessEnvironment TestServerSetup::environment() const
{
    // The administrator's password reaches libpq the standard way, outside the arguments.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m_admin.password);
    // Points the per-user configuration directory, as the XDG convention names it, into the
    // fixture, so settings in the running user's home do not affect the tool.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_files->path(QStringLiteral("config")));
    return env;
}

ToolRun TestServerSetup::createServer(const QString& role, const QString& passwordFile)
{
    QStringList arguments{"create-server", "--pg", connInfo(), "--client-role", role};
    if (!passwordFile.isEmpty())
        arguments << "--client-password-file" << passwordFile;
    return runTool(arguments, environment());
}

db::ConnectionConfig TestServerSetup::clientConfig(const QByteArray& password) const
{
    db::ConnectionConfig config = m_admin;
    config.user = clientRole;
    // fromUtf8 turns the bytes into text unchanged, so the quotes and backslash of clientPassword
    // reach the connection as written.
    config.password = QString::fromUtf8(password);
    return config;
}

void TestServerSetup::clientRoleWritesRowsButNoTables()
{
    // The trailing line feed checks that the tool drops a final newline from the file: the client
    // later connects with the password without it.
    const QString passwordFile = m_files->write(QStringLiteral("pw"), clientPassword + '\n');
    const ToolRun setUp = createServer(clientRole, passwordFile);
    SYNTAVO_TOOL_EXITS(setUp, 0);
    // The one-line summary names the administrator's connection and the quoted role, and it says
    // "and its password" without showing the password.
    QCOMPARE(setUp.output.trimmed(),
             QStringLiteral("set up %1 (schema version 4) with client role \"%2\" and its "
                            "password")
                 .arg(m_admin.describe(), clientRole));

    // Content tables made after the set-up, by an import as the same administrator.
    m_files->writeAll(toolstest::cleanWorkbookFiles());
    // The workbook's files are written first so that the import finds everything the workbook
    // refers to.
    const QString workbook = m_files->write(QStringLiteral("wb.yaml"), toolstest::cleanWorkbook());
    // The import runs after create-server, as the administrator, so the tables it creates,
    // SVLesson among them, did not exist when the role was set up; the client's rights on them
    // show that the grants also cover later tables.
    const ToolRun imported = runTool({"import", workbook, "--pg", connInfo(), "--settings",
                                      m_files->path(QStringLiteral("s.ini"))},
                                     environment());
    SYNTAVO_TOOL_EXITS(imported, 0);

    db::Database client(clientConfig(clientPassword));
    client.open();
    db::Query query(client);
    query.setSql(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, password, "
                                "is_admin) VALUES ('CY', 'Cy', 'C', 'X', false)"));
    // execSql returns the number of rows affected, so 1 for the insert, the update and the delete
    // shows that each statement really changed a row.
    QCOMPARE(query.execSql(), 1);
    query.setSql(QStringLiteral("UPDATE Users SET first_name = 'Cyd' WHERE user_id = 'CY'"));
    QCOMPARE(query.execSql(), 1);
    // The key is left out, so the server draws it from a sequence; the insert therefore also tests
    // the role's right to use sequences.
    query.setSql(QStringLiteral("INSERT INTO Workbook (name, prefix, valid_workbook) "
                                "VALUES ('Basics', 'SV', true)"));
    QCOMPARE(query.execSql(), 1); // its key comes from a sequence
    query.setSql(QStringLiteral("DELETE FROM Users WHERE user_id = 'CY'"));
    QCOMPARE(query.execSql(), 1);
    // SVLesson exists only because of the import; counting its 2 rows shows the client can read a
    // table created after the set-up.
    query.setSql(QStringLiteral("SELECT count(*) lessons FROM SVLesson"));
    query.open();
    QCOMPARE(query.fieldAsInteger(QStringLiteral("lessons")), 2);
    query.close();

    // Each statement must throw: creating a table in the schema, a temporary table, dropping a
    // table from the set-up and one from the import, altering, truncating (a right of its own in
    // PostgreSQL, apart from DELETE) and creating a schema.
    const QStringList refused{"CREATE TABLE Intruder (x INTEGER)",
                              "CREATE TEMPORARY TABLE Scratch (x INTEGER)",
                              "DROP TABLE Users",
                              "DROP TABLE SVLesson",
                              "ALTER TABLE Users ADD COLUMN x TEXT",
                              "TRUNCATE UserScores",
                              "CREATE SCHEMA intruder"};
    for (const QString& statement : refused)
        QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, client.execute(statement));

    // The administrator still builds tables.
    db::Database admin(m_admin);
    // Shows that the restriction applies only to the client role and not to the administrator.
    admin.open();
    admin.execute(QStringLiteral("CREATE TABLE AdminMay (x INTEGER)"));
}

void TestServerSetup::rerunReplacesThePassword()
{
    SYNTAVO_TOOL_EXITS(
        createServer(clientRole, m_files->write(QStringLiteral("pw1"), clientPassword)), 0);
    const QByteArray second = "second-Passw0rd";
    // Running the command again for an existing role must succeed and give the role the new
    // password.
    const ToolRun again = createServer(clientRole, m_files->write(QStringLiteral("pw2"), second));
    SYNTAVO_TOOL_EXITS(again, 0);
    // The new password must not be echoed; on failure qPrintable shows the whole output.
    QVERIFY2(!again.output.contains(QLatin1String(second)), qPrintable(again.output));

    db::Database withOld(clientConfig(clientPassword));
    // A connection with the first password must fail, so the second run did not keep the old one.
    QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, withOld.open());
    db::Database withNew(clientConfig(second));
    withNew.open();
    QVERIFY(withNew.isOpen());
}

void TestServerSetup::passwordNeverReachesTheServerLog()
{
    {
        // The block closes this connection before the tool runs; ALTER DATABASE ... SET applies to
        // sessions that start afterwards, such as the tool's and the client's.
        db::Database admin(m_admin);
        admin.open();
        admin.execute(
            QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(databaseName));
    }
    // SYNTAVO_TEST_PG_DIR must name the directory where the test server writes server.log; when it
    // is unset the path is "/server.log", the open fails and the message shows that name.
    QFile log(qEnvironmentVariable("SYNTAVO_TEST_PG_DIR") + QStringLiteral("/server.log"));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    // Starting at the current end means readAll returns only what this test's runs add to the log.
    log.seek(log.size());

    // A distinctive value, so a match in the log cannot come from any other text.
    const QByteArray password = "Unmistakable-Pw-7781";
    const ToolRun run = createServer(clientRole, m_files->write(QStringLiteral("pw"), password));
    SYNTAVO_TOOL_EXITS(run, 0);
    db::Database client(clientConfig(password));
    // Logging in checks that the password was set, and it also makes the server write its log
    // lines before the file is read.
    client.open();

    const QByteArray logged = log.readAll();
    // With every statement logged, the tool's ALTER ROLE appears, and it must carry a
    // SCRAM-SHA-256 verifier: the password arrives already hashed, so its plain text is never in
    // the statement.
    QVERIFY2(logged.contains("ALTER ROLE \"syntavo_tools_client\" PASSWORD 'SCRAM-SHA-256$"),
             logged.constData());
    QVERIFY(!logged.contains(password));
    QVERIFY(!run.output.contains(QLatin1String(password)));
}

void TestServerSetup::refusedRoleNames_data()
{
    QTest::addColumn<QString>("role");
    // The expected error, without the "syntavo-install: error: " prefix that refusedRoleNames
    // adds.
    QTest::addColumn<QString>("message");

    const QString notPlain = QStringLiteral(" is not a plain identifier (letters, digits and "
                                            "underscores, not starting with a digit)");
    QTest::newRow("starts with a digit") << "1client"
                                         << "role name \"1client\"" + notPlain;
    QTest::newRow("hyphen") << "client-x"
                            << "role name \"client-x\"" + notPlain;
    // A quote, a semicolon and a comment marker: the name must be refused before any statement is
    // built from it, and the message repeats it as given.
    QTest::newRow("statement smuggled in") << "c\"; DROP TABLE Users; --"
                                           << "role name \"c\"; DROP TABLE Users; --\"" + notPlain;
    // "$" would match before it, and the role would be made with a line feed in its name.
    QTest::newRow("final line feed") << "client\n"
                                     << "role name \"client\n\"" + notPlain;
    // One more than the 63 characters PostgreSQL keeps of an identifier, so a role created with it
    // would not have the name that was asked for.
    QTest::newRow("64 characters")
        << QString(64, 'r') << "role name \"" + QString(64, 'r') + "\"" + notPlain;
    // This name exists on the server, which is why refusedRoleNames expects a count of 1 for it;
    // the message covers both superusers and the role that runs the set-up.
    QTest::newRow("the administrator")
        << "postgres"
        << "role \"postgres\" is a superuser or the role running the set-up; the client needs a "
           "role of its own";
}

void TestServerSetup::refusedRoleNames()
{
    QFETCH(QString, role);
    QFETCH(QString, message);
    {
        db::Database admin(m_admin);
        admin.open();
        // The schema is created first, so the test can show that a refused run left the existing
        // tables, Users among them, in place.
        db::schema::createOrUpgrade(admin);
    }
    const ToolRun run = createServer(role, m_files->write(QStringLiteral("pw"), clientPassword));
    SYNTAVO_TOOL_EXITS(run, 1);
    QCOMPARE(run.output.trimmed(), "syntavo-install: error: " + message);
    // "secret" is part of clientPassword, so no piece of the password file appears in the error.
    QVERIFY(!run.output.contains(QLatin1String("secret")));

    db::Database admin(m_admin);
    admin.open();
    QVERIFY(admin.tableExists(QStringLiteral("Users")));
    db::Query query(admin);
    // A bound parameter, because several role names here hold quotes or a line feed.
    query.setSql(QStringLiteral("SELECT count(*) n FROM pg_roles WHERE rolname = :r"));
    query.setParam(QStringLiteral("r"), role);
    query.open();
    // Only "postgres" exists beforehand, so 1 for it and 0 for every other name show that no role
    // was created.
    QCOMPARE(query.fieldAsInteger(QStringLiteral("n")), role == "postgres" ? 1 : 0);
    // The administrator keeps every right.
    admin.execute(QStringLiteral("CREATE TABLE StillMine (x INTEGER)"));
}

// Runs the tests in a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestServerSetup)
#include "test_server_setup.moc"
