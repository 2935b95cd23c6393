// The school server kit run against the test PostgreSQL server (without its systemd step):
// the database, the schema and the demo workbooks, a client role that writes rows but no
// tables, the classroom machines' settings file, a second run that changes nothing, a
// password that never shows, and refusals that come before anything is made.

#include "ServerKitRun.h"
#include "ToolProcess.h"
#include "WorkbookFixture.h"
#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <unistd.h>

using toolstest::ToolRun;

namespace {

// The database the first run creates and every later test inspects. dropEverything removes it
// before the run.
const QString databaseName = QStringLiteral("syntavo_kit");
const QString ownerRole = QStringLiteral("syntavo_kit_owner");
const QString clientRole = QStringLiteral("syntavo_kit_client");
// Appears in the printed summary and in the server name the classroom settings hold, joined with
// the database and port.
const QString publicHost = QStringLiteral("kit.school.test");
// Blanks, quotes and shell characters: the script must pass it on untouched and unshown.
const QByteArray clientPassword = "Kit pw 'q' \"dq\" $HOME `id` \\ 9";

} // namespace

// initTestCase runs the kit once into m_firstRun. Every other test checks that run's exit status
// first, then inspects or re-runs against what it made.
class TestServerKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstRunSetsUpTheServer();
    void clientRoleRights_data();
    void clientRoleRights();
    void secondRunChangesNothing_data();
    void secondRunChangesNothing();
    void refusedRuns_data();
    void refusedRuns();
    void refusalsComeBeforeAnythingIsMade_data();
    void refusalsComeBeforeAnythingIsMade();

private:
    // changes adds to or overrides the environment of the script run;
    // refusalsComeBeforeAnythingIsMade uses it to swap PATH.
    ToolRun runKit(const QStringList& arguments,
                   const QProcessEnvironment& changes = QProcessEnvironment()) const;
    QStringList standardArguments() const;
    // The standard run without the options named in removed (each with its value), plus added.
    QStringList changedArguments(const QStringList& removed, const QStringList& added) const;
    // Same host, port and database as the superuser's config, logged in as user with the given
    // password.
    db::ConnectionConfig kitDatabase(const QString& user, const QByteArray& password) const;
    // The catalogue entries and rows a run makes, as comparable text.
    QStringList snapshot() const;
    // A count read by the superuser, or by the client role when asked.
    int countRows(const QString& sql, const QString& name, bool asClient = false) const;
    static void dropEverything();

    // Holds the password file and the classroom settings paths for the whole run.
    std::unique_ptr<toolstest::WorkbookFixture> m_files;
    db::ConnectionConfig m_admin;
    QString m_passwordFile;
    QString m_classroomSettings;
    // Shared by all tests, so a test that re-runs the kit compares its effects against this first
    // run.
    ToolRun m_firstRun;
};

// Connects to the postgres database because a database cannot be dropped while connected to it.
// WITH (FORCE) ends other sessions first. Databases go before roles, since a role that still owns
// a database cannot be dropped. The lists cover every name the refusal tests use.
void TestServerKit::dropEverything()
{
    db::Database admin(testsupport::postgresConfig(QStringLiteral("postgres")));
    admin.open();
    for (const QString& database :
         {databaseName, QStringLiteral("syntavo_kit_other"), QStringLiteral("syntavo_kit_fresh")})
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    // Roles outlive the databases; the owner owned nothing else.
    for (const QString& role :
         {clientRole, ownerRole, QStringLiteral("syntavo_kit_nobody"),
          QStringLiteral("syntavo_kit_fresh_owner"), QStringLiteral("syntavo_kit_fresh_client")})
        admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

// Leftovers are dropped first so the first run meets new names. The password file ends with a
// newline, as an administrator's editor would leave it.
void TestServerKit::initTestCase()
{
    SYNTAVO_REQUIRE_POSTGRES();
    m_admin = testsupport::postgresConfig(databaseName);
    dropEverything();
    m_files = std::make_unique<toolstest::WorkbookFixture>();
    QVERIFY(m_files->isValid());
    m_passwordFile = m_files->write(QStringLiteral("client.pw"), clientPassword + '\n');
    m_classroomSettings = m_files->path(QStringLiteral("classroom/VI2003.ini"));
    // Every test looks at what this one run made.
    m_firstRun = runKit(standardArguments());
}

// --bin-dir points at this test's own folder, where the tools live beside it. --no-service skips
// the systemd step.
QStringList TestServerKit::standardArguments() const
{
    return {"--database",
            databaseName,
            "--owner-role",
            ownerRole,
            "--client-role",
            clientRole,
            "--client-password-file",
            m_passwordFile,
            "--public-host",
            publicHost,
            "--classroom-settings",
            m_classroomSettings,
            "--bin-dir",
            QCoreApplication::applicationDirPath(),
            "--no-service"};
}

// Each removed option is taken out with the value that follows it. For example, removing
// --client-password-file drops it and m_passwordFile, and --keep-client-password is then appended.
QStringList TestServerKit::changedArguments(const QStringList& removed,
                                            const QStringList& added) const
{
    QStringList arguments = standardArguments();
    for (const QString& option : removed)
        arguments.remove(arguments.indexOf(option), 2);
    return arguments + added;
}

ToolRun TestServerKit::runKit(const QStringList& arguments,
                              const QProcessEnvironment& changes) const
{
    // The superuser reaches the script through libpq's environment, as an administrator's would.
    return toolstest::runServerKit(arguments, m_admin, changes);
}

// The password is decoded from UTF-8, so the bytes the script read from the file and the bytes the
// client sends match.
db::ConnectionConfig TestServerKit::kitDatabase(const QString& user,
                                                const QByteArray& password) const
{
    db::ConnectionConfig config = m_admin;
    config.user = user;
    config.password = QString::fromUtf8(password);
    return config;
}

// Each call opens a separate connection and reads only the first row, so sql must return one row
// with the named column. A boolean column such as owned reads as 1 when true.
int TestServerKit::countRows(const QString& sql, const QString& name, bool asClient) const
{
    db::Database database(asClient ? kitDatabase(clientRole, clientPassword) : m_admin);
    database.open();
    db::Query query(database);
    query.setSql(sql);
    query.open();
    return query.fieldAsInteger(name);
}

// Owners, table rights, default rights, the schema's and database's rights, role flags, content
// counts, students' scores and the settings file's text. Two equal snapshots mean a run changed
// none of these. The settings file is left out while it does not exist.
QStringList TestServerKit::snapshot() const
{
    db::Database admin(m_admin);
    admin.open();
    db::Query query(admin);
    QStringList lines;
    const QStringList queries{
        // Tables with their owners and rights, and the rights later tables get.
        "SELECT c.relname || ' ' || pg_get_userbyid(c.relowner) || ' ' || "
        "coalesce(c.relacl::text, '-') line FROM pg_class c JOIN pg_namespace n ON "
        "n.oid = c.relnamespace WHERE n.nspname = 'public' ORDER BY 1",
        "SELECT pg_get_userbyid(defaclrole) || ' ' || defaclobjtype::text || ' ' || "
        "defaclacl::text line FROM pg_default_acl ORDER BY 1",
        "SELECT nspacl::text line FROM pg_namespace WHERE nspname = 'public'",
        "SELECT pg_get_userbyid(datdba) || ' ' || datacl::text line FROM pg_database "
        "WHERE datname = current_database()",
        "SELECT rolname || ' ' || rolsuper || rolinherit || rolcreaterole || rolcreatedb || "
        "rolcanlogin line FROM pg_roles WHERE rolname LIKE 'syntavo_kit%' ORDER BY 1",
        // The content and the students' rows.
        "SELECT 'SV ' || count(*) line FROM SVOrder UNION ALL SELECT 'ASV ' || count(*) FROM "
        "ASVDiagram UNION ALL SELECT 'DORA1 ' || count(*) FROM DORA1Question UNION ALL "
        "SELECT string_agg(user_id || score, ',') FROM UserScores",
    };
    for (const QString& sql : queries) {
        query.setSql(sql);
        for (query.open(); !query.eof(); query.next())
            lines << query.fieldAsString(QStringLiteral("line"));
        query.close();
    }
    QFile settings(m_classroomSettings);
    if (settings.open(QIODevice::ReadOnly))
        lines << QString::fromUtf8(settings.readAll());
    return lines;
}

void TestServerKit::firstRunSetsUpTheServer()
{
    // The first run must succeed without printing the client password, which is full of quotes and
    // shell characters.
    SYNTAVO_TOOL_EXITS(m_firstRun, 0);
    QVERIFY(!m_firstRun.output.contains(QLatin1String(clientPassword)));
    const QString port = QString::number(m_admin.port);
    const QStringList summary{"  Server Name   syntavo_kit@kit.school.test:" + port,
                              "  host          kit.school.test", "  port          " + port,
                              "  database      syntavo_kit", "  role          syntavo_kit_client"};
    for (const QString& line : summary)
        QVERIFY2(m_firstRun.lines().contains(line), qPrintable(m_firstRun.output));

    {
        db::Database admin(m_admin);
        admin.open();
        QCOMPARE(db::schema::version(admin), db::schema::currentVersion);
    }
    // The database must belong to the owner role and not to the superuser who ran the kit.
    QCOMPARE(countRows("SELECT pg_get_userbyid(datdba) = 'syntavo_kit_owner' AS owned FROM "
                       "pg_database WHERE datname = 'syntavo_kit'",
                       "owned"),
             1);
    // Roles other than the owner and the client do not get in.
    QCOMPARE(countRows("SELECT count(*) n FROM pg_database, aclexplode(datacl) WHERE datname = "
                       "'syntavo_kit' AND grantee = 0 AND privilege_type = 'CONNECT'",
                       "n"),
             0);
    // Every table, the content tables of the three demo workbooks among them, is the owner's.
    QCOMPARE(countRows("SELECT count(*) n FROM pg_tables WHERE schemaname = 'public' AND "
                       "tableowner <> 'syntavo_kit_owner'",
                       "n"),
             0);
    // The client reads what the imports made after its grants.
    for (const QString prefix : {"SV", "ASV", "DORA1"}) {
        const QString sql = QStringLiteral("SELECT count(*) n FROM %1Lesson").arg(prefix);
        QVERIFY2(countRows(sql, "n", true) > 0, qPrintable(prefix));
        QCOMPARE(countRows(sql, "n", true), countRows(sql, "n"));
    }
    // The server the classroom machines use, as the program reads it.
    {
        // Read through the program's own settings code, so the file must be in the form the
        // classroom program parses.
        config::SettingsStore store(m_classroomSettings);
        config::SettingsStore::Session session(store);
        QCOMPARE(store.read(config::settings::networkProtocol), config::settings::protocolTcpIp);
        QCOMPARE(store.read(config::settings::serverName, QString()),
                 "syntavo_kit@kit.school.test:" + port);
    }
    // The announcements the classroom machines register the workbooks from.
    QSettings settings(m_classroomSettings, QSettings::IniFormat);
    // Only the Install and Network groups, with one Install entry per demo workbook prefix.
    QCOMPARE(settings.childGroups(), (QStringList{"Install", "Network"}));
    settings.beginGroup(QStringLiteral("Install"));
    QCOMPARE(settings.childGroups(), (QStringList{"ASV", "DORA1", "SV"}));
    QVERIFY(!settings.value(QStringLiteral("SV/Name")).toString().isEmpty());
}

void TestServerKit::clientRoleRights_data()
{
    QTest::addColumn<QString>("statement");
    // A non-negative value is the row count execSql must return.
    QTest::addColumn<int>("rows"); // -1: the server refuses it

    QTest::newRow("insert a score") << "INSERT INTO UserScores (user_id, workbook_id, lesson_id, "
                                       "task_id, score) VALUES ('KID', 'SV', 1, 2, 80)"
                                    << 1;
    QTest::newRow("update a score")
        << "UPDATE UserScores SET score = 95 WHERE user_id = 'KID' AND task_id = 1" << 1;
    QTest::newRow("delete a score") << "DELETE FROM UserScores WHERE user_id = 'KID'" << 1;
    QTest::newRow("create a table") << "CREATE TABLE Intruder (x INTEGER)" << -1;
    // A temporary table needs no rights on the public schema, so this refusal depends on the
    // client's rights on the database itself.
    QTest::newRow("create a temporary table") << "CREATE TEMPORARY TABLE Scratch (x INTEGER)" << -1;
    QTest::newRow("drop a user table") << "DROP TABLE UserScores" << -1;
    QTest::newRow("drop a content table") << "DROP TABLE SVLesson" << -1;
    QTest::newRow("alter a table") << "ALTER TABLE UserScores ADD COLUMN x TEXT" << -1;
    QTest::newRow("empty a table") << "TRUNCATE UserScores" << -1;
}

// Each row starts from exactly one KID score, task 1 at 70. That makes the expected count 1 for
// the insert, the update and the delete in any order. After a refused statement the KID row must
// still be there.
void TestServerKit::clientRoleRights()
{
    QFETCH(QString, statement);
    QFETCH(int, rows);
    SYNTAVO_TOOL_EXITS(m_firstRun, 0);
    {
        db::Database admin(m_admin);
        admin.open();
        admin.execute(QStringLiteral("DELETE FROM UserScores WHERE user_id = 'KID'"));
        admin.execute(QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, "
                                     "task_id, score) VALUES ('KID', 'SV', 1, 1, 70)"));
    }
    db::Database client(kitDatabase(clientRole, clientPassword));
    client.open();
    db::Query query(client);
    query.setSql(statement);
    if (rows >= 0) {
        QCOMPARE(query.execSql(), rows);
    } else {
        QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, query.execSql());
        QCOMPARE(countRows("SELECT count(*) n FROM UserScores WHERE user_id = 'KID'", "n"), 1);
    }
    // A table owned by anyone but the owner would show that the client managed to create one.
    QCOMPARE(countRows("SELECT count(*) n FROM pg_tables WHERE tableowner <> 'syntavo_kit_owner' "
                       "AND schemaname NOT IN ('pg_catalog', 'information_schema')",
                       "n"),
             0);
}

void TestServerKit::secondRunChangesNothing_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");

    // The first row re-sends the same password file; the second drops it and asks the kit to keep
    // the current password.
    QTest::newRow("the same password file") << QStringList{} << QStringList{};
    QTest::newRow("keeping the password")
        << QStringList{"--client-password-file"} << QStringList{"--keep-client-password"};
}

void TestServerKit::secondRunChangesNothing()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    SYNTAVO_TOOL_EXITS(m_firstRun, 0);
    {
        // A student's work, which a re-run must keep.
        db::Database client(kitDatabase(clientRole, clientPassword));
        client.open();
        client.execute(QStringLiteral("DELETE FROM UserScores"));
        client.execute(QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, "
                                      "task_id, score) VALUES ('AMY', 'SV', 3, 1, 88)"));
    }
    const QStringList before = snapshot();

    const ToolRun again = runKit(changedArguments(removed, added));
    SYNTAVO_TOOL_EXITS(again, 0);
    QVERIFY(!again.output.contains(QLatin1String(clientPassword)));
    // The Server Name line must come out the same as in the first run.
    QCOMPARE(again.lines().filter(QStringLiteral("Server Name")),
             m_firstRun.lines().filter(QStringLiteral("Server Name")));
    QCOMPARE(snapshot(), before);

    // The client's password still works after the re-run, whether it was set again or kept.
    db::Database client(kitDatabase(clientRole, clientPassword));
    client.open();
    QVERIFY(client.isOpen());
}

void TestServerKit::refusedRuns_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("message");

    // Both client options are removed so the new role's password source can be replaced or left
    // out.
    const QStringList newClient{"--client-role", "--client-password-file"};
    // Refused because refusedRuns creates syntavo_kit_other as the superuser, so its owner is
    // postgres.
    QTest::newRow("a database of another owner")
        << QStringList{"--database"} << QStringList{"--database", "syntavo_kit_other"}
        << "database syntavo_kit_other belongs to postgres, not syntavo_kit_owner: choose "
           "another --database or --owner-role";
    QTest::newRow("no password for a new client")
        << newClient << QStringList{"--client-role", "syntavo_kit_nobody"}
        << "no password for the client role: give --client-password-file or "
           "--keep-client-password";
    QTest::newRow("keeping the password of a new client")
        << newClient << QStringList{"--client-role", "syntavo_kit_nobody", "--keep-client-password"}
        << "the client role syntavo_kit_nobody does not exist yet: give it a password";
    QTest::newRow("owner and client alike")
        << QStringList{"--client-role"} << QStringList{"--client-role", "syntavo_kit_owner"}
        << "the owner and the client need roles of their own";
    QTest::newRow("a name that is no plain identifier")
        << QStringList{"--client-role"} << QStringList{"--client-role", "Kit-Client"}
        << "\"Kit-Client\" is not a plain lower-case name (a-z, 0-9, _; not starting with a digit)";
    QTest::newRow("a missing workbook")
        << QStringList{} << QStringList{"--workbook", "/nonexistent/XX.yaml"}
        << "no workbook /nonexistent/XX.yaml";
}

// Every row must fail with exactly one error line and leave the snapshot, the roles and the other
// database's owner as they were.
void TestServerKit::refusedRuns()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    QFETCH(QString, message);
    SYNTAVO_TOOL_EXITS(m_firstRun, 0);
    {
        db::Database admin(testsupport::postgresConfig(QStringLiteral("postgres")));
        admin.open();
        // Dropped and created again so each row meets a database that belongs to postgres.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS syntavo_kit_other"));
        admin.execute(QStringLiteral("CREATE DATABASE syntavo_kit_other"));
    }
    const QStringList before = snapshot();
    const ToolRun run = runKit(changedArguments(removed, added));
    SYNTAVO_TOOL_EXITS(run, 1);
    QCOMPARE(run.output.trimmed(), "setup-school-server: error: " + message);
    QCOMPARE(snapshot(), before);
    QCOMPARE(countRows("SELECT count(*) n FROM pg_roles WHERE rolname = 'syntavo_kit_nobody'", "n"),
             0);
    QCOMPARE(countRows("SELECT count(*) n FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                       "WHERE datname = 'syntavo_kit_other' AND rolname = 'postgres'",
                       "n"),
             1);
}

void TestServerKit::refusalsComeBeforeAnythingIsMade_data()
{
    QTest::addColumn<QStringList>("added"); // the last value of an option counts
    QTest::addColumn<bool>("withService");
    QTest::addColumn<QString>("missingProgram");
    QTest::addColumn<QString>("message");

    // Root with systemd present would really install the service, so the systemd row is only added
    // where that cannot happen.
    const bool asRoot = ::geteuid() == 0;
    // A root with systemd would really get the service: that row is for machines without.
    if (!asRoot || !QFileInfo::exists("/run/systemd/system")) {
        QTest::newRow("the service without systemd")
            << QStringList{} << true << QString()
            << (asRoot ? "systemd does not run here: give --no-service and start the responder "
                         "another way"
                       : "the discovery service needs root (or give --no-service)");
    }
    // missingProgram psql makes the test hide psql from PATH.
    QTest::newRow("no psql") << QStringList{} << false << "psql"
                             << "missing tools: psql (psql comes with Debian's postgresql-client)";
    QTest::newRow("a PostgreSQL out of reach")
        << QStringList{"--port", "1"} << false << QString()
        << "cannot reach PostgreSQL as its superuser (see --host, --port, --superuser)";
    QTest::newRow("a port that is no number")
        << QStringList{"--port", "54x"} << false << QString() << "the port \"54x\" is not a number";
    // /dev/null is a device, not a folder, so no file can be created under it.
    QTest::newRow("a settings file in no folder")
        << QStringList{"--classroom-settings", "/dev/null/VI2003.ini"} << false << QString()
        << "cannot write the classroom settings file /dev/null/VI2003.ini";
    QTest::newRow("a bad public host")
        << QStringList{"--public-host", "db school"} << false << QString()
        << "\"db school\" is not a host name or address";
}

// On a server where the names are new, a refused run leaves no role, no database and no
// settings file.
void TestServerKit::refusalsComeBeforeAnythingIsMade()
{
    QFETCH(QStringList, added);
    QFETCH(bool, withService);
    QFETCH(QString, missingProgram);
    QFETCH(QString, message);
    SYNTAVO_TOOL_EXITS(m_firstRun, 0);
    const QString freshSettings = m_files->path(QStringLiteral("fresh/VI2003.ini"));
    // The fresh names come after the standard ones, and the last value counts, so they replace the
    // first run's database, roles and settings file.
    QStringList arguments = standardArguments() +
                            QStringList{"--database",           "syntavo_kit_fresh",
                                        "--owner-role",         "syntavo_kit_fresh_owner",
                                        "--client-role",        "syntavo_kit_fresh_client",
                                        "--classroom-settings", freshSettings} +
                            added;
    // Dropping --no-service asks the kit for the systemd step.
    if (withService)
        arguments.removeAll(QStringLiteral("--no-service"));
    QProcessEnvironment changes;
    if (!missingProgram.isEmpty()) {
        // A folder of links to every program on the PATH but that one.
        const QString folder = m_files->path("path-without-" + missingProgram);
        QDir().mkpath(folder);
        // Links are made in PATH order. QFile::link does not replace an existing link, so the
        // first program of a name wins, as a PATH lookup would choose.
        for (const QString& entry : qEnvironmentVariable("PATH").split(QLatin1Char(':'))) {
            for (const QFileInfo& program :
                 QDir(entry).entryInfoList(QDir::Files | QDir::Executable)) {
                if (program.fileName() != missingProgram)
                    QFile::link(program.absoluteFilePath(), folder + "/" + program.fileName());
            }
        }
        // PATH is replaced, not extended, so only the linked programs can be found.
        changes.insert(QStringLiteral("PATH"), folder);
    }

    const ToolRun run = runKit(arguments, changes);
    SYNTAVO_TOOL_EXITS(run, 1);
    // psql says first why it could not connect.
    QCOMPARE(run.lines().value(run.lines().size() - 1), "setup-school-server: error: " + message);
    // Each of the three checks must find nothing made: no fresh roles, no fresh database, and
    // below, no fresh settings file.
    QCOMPARE(
        countRows("SELECT count(*) n FROM pg_roles WHERE rolname LIKE 'syntavo_kit_fresh%'", "n"),
        0);
    QCOMPARE(
        countRows("SELECT count(*) n FROM pg_database WHERE datname = 'syntavo_kit_fresh'", "n"),
        0);
    QVERIFY(!QFileInfo::exists(freshSettings));
}

// Builds main with a QCoreApplication, which is enough since the tests open no windows.
QTEST_GUILESS_MAIN(TestServerKit)
#include "test_server_kit.moc"
