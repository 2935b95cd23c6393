// The syntavo-install command line run as a program: exit codes, messages, the standalone
// database's life and the demo workbook.

#include "ToolProcess.h"
#include "WorkbookFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "syntavo/Version.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using toolstest::runTool;
using toolstest::ToolRun;
using toolstest::yamlLines;

// Each test starts the built tool as a separate process through runTool with environment(), then
// checks its exit code and its exact text. The tests show 0 for success, 1 for a refused workbook,
// folder or file, and 2 for a misused command line.
class TestInstallCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and gives each one a fresh temporary folder, so no files or
    // settings carry over between tests.
    void init();
    void badUsage_data();
    void badUsage();
    void helpIsNoError();
    void versionIsTheProjects();
    void checkReportsEveryProblem();
    void spellingWarnsUnlessTurnedOff();
    void createStandaloneRefusesMissingFolder();
    void createServerRefusesAnUnwritableSettingsFileFirst();
    void standaloneLifeKeepsData();
    void importRefusesBrokenWorkbook();
    void importNeedsADatabase();
    void importAnnouncesInTheUsersSettingsByDefault();
    void demoWorkbookChecksCleanAndImports();
    void audioFolderIsSetOnceAndThenKept();

private:
    QProcessEnvironment environment() const;
    QString programFolder(const QString& name) const;

    // Held by pointer so init can replace it. Replacing it destroys the previous fixture along
    // with its temporary folder.
    std::unique_ptr<toolstest::WorkbookFixture> m_files;
    // The clean workbook refers to review/nouns.rtf and questions/q2.rtf, which are written beside
    // it.
    QString m_clean;
};

void TestInstallCli::init()
{
    m_files = std::make_unique<toolstest::WorkbookFixture>();
    QVERIFY(m_files->isValid());
    // The side files are written first, into the same folder as wb.yaml, so that the workbook's
    // relative file names resolve.
    m_files->writeAll(toolstest::cleanWorkbookFiles());
    m_clean = m_files->write(QStringLiteral("wb.yaml"), toolstest::cleanWorkbook());
}

// Every run of the tool gets these variables.
QProcessEnvironment TestInstallCli::environment() const
{
    // The tool's default settings store must land in the test's folder, never in real ones.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool's per-user settings file lands under "config" in the fixture.
    // importAnnouncesInTheUsersSettingsByDefault and audioFolderIsSetOnceAndThenKept read it back
    // from there.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_files->path(QStringLiteral("config")));
    // Machine-wide settings are looked up under "machine", which is never written, so no files
    // already on the machine can leak in.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_files->path(QStringLiteral("machine")));
    return env;
}

QString TestInstallCli::programFolder(const QString& name) const
{
    // The folder is created here because create-standalone refuses a folder that does not exist.
    const QString folder = m_files->path(name);
    QDir().mkpath(folder);
    return folder;
}

// Every row must exit 2. Only the first line printed is compared with the message.
void TestInstallCli::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList() << "syntavo-install: no command given";
    QTest::newRow("unknown command")
        << QStringList{"install"} << "syntavo-install: unknown command \"install\"";
    QTest::newRow("missing workbook") << QStringList{"check"}
                                      << "syntavo-install: check: missing "
                                         "argument";
    QTest::newRow("two workbooks")
        << QStringList{"check", "a.yaml", "b.yaml"} << "syntavo-install: check: too many arguments";
    QTest::newRow("option of another command")
        << QStringList{"check", "a.yaml", "--settings", "s.ini"}
        << "syntavo-install: check takes no option --settings";
    QTest::newRow("flag with a value") << QStringList{"check", "a.yaml", "--no-spelling=yes"}
                                       << "syntavo-install: --no-spelling takes no value";
    QTest::newRow("option without value") << QStringList{"import", "a.yaml", "--standalone"}
                                          << "syntavo-install: --standalone needs a value";
    // --to accepts only an IP address. A host name is refused and quoted back.
    QTest::newRow("search asking a name")
        << QStringList{"find-servers", "--to", "school-db"}
        << "syntavo-install: --to needs an IP address, not \"school-db\"";
    // 0 falls outside the accepted 1 to 65535.
    QTest::newRow("search on port 0") << QStringList{"find-servers", "--port", "0"}
                                      << "syntavo-install: --port needs a number from 1 to 65535";
    QTest::newRow("import without a database")
        << QStringList{"import", "a.yaml"}
        << "syntavo-install: import needs either --standalone "
           "or --pg";
    // Giving both options is refused with the same message as giving neither: exactly one is
    // required.
    QTest::newRow("import into two databases")
        << QStringList{"import", "a.yaml", "--standalone", "p", "--pg=dbname=x"}
        << "syntavo-install: import needs either --standalone or --pg";
    QTest::newRow("upgrade without a database")
        << QStringList{"upgrade"} << "syntavo-install: upgrade needs either --standalone or --pg";
    // --owner belongs only to a server database.
    QTest::newRow("upgrade's owner of a standalone database")
        << QStringList{"upgrade", "--standalone", "p", "--owner", "o"}
        << "syntavo-install: --owner needs --pg";
    QTest::newRow("option given twice")
        << QStringList{"import", "a.yaml", "--pg", "dbname=x", "--pg", "dbname=y"}
        << "syntavo-install: --pg is given twice";
    QTest::newRow("switch given twice")
        << QStringList{"check", "a.yaml", "--no-grammar", "--no-grammar"}
        << "syntavo-install: --no-grammar is given twice";
    QTest::newRow("server without role")
        << QStringList{"create-server", "--pg", "dbname=x"}
        << "syntavo-install: create-server needs --pg and --client-role";
    QTest::newRow("settings without a server name")
        << QStringList{"create-server", "--pg", "dbname=x", "--client-role", "c",
                       "--settings",    "s.ini"}
        << "syntavo-install: --settings and --server-name go together";
    // A server name has the form database@host:port. A bare host:port lacks the database part and
    // is refused.
    QTest::newRow("a server name the program cannot use")
        << QStringList{"create-server", "--pg",  "dbname=x",      "--client-role",     "c",
                       "--settings",    "s.ini", "--server-name", "db.school.lan:5432"}
        << "syntavo-install: \"db.school.lan:5432\" is not a server name (database@host:port)";
    // The connection string is never repeated: it may hold a password.
    QTest::newRow("malformed connection string")
        << QStringList{"create-server", "--pg", "host=h password=Secret99 stray", "--client-role",
                       "client"}
        << "syntavo-install: error: --pg is not a libpq connection string (key=value ...)";
    // Unquoted, the connection string splits at the space, and the password becomes an extra
    // argument. Even so, the message must not repeat it.
    QTest::newRow("stray word of a connection string")
        << QStringList{"create-server",     "--pg",          "host=h",
                       "password=Secret99", "--client-role", "client"}
        << "syntavo-install: create-server: too many arguments";
}

void TestInstallCli::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ToolRun run = runTool(arguments, environment());
    SYNTAVO_TOOL_EXITS(run, 2);
    // Only the first line is compared, so later lines after the message are not checked here.
    QCOMPARE(run.lines().value(0), message);
    // Only two rows carry the password, but the check runs on every row and trivially holds for
    // the others.
    QVERIFY2(!run.output.contains(QLatin1String("Secret99")), qPrintable(run.output));
}

void TestInstallCli::helpIsNoError()
{
    const ToolRun run = runTool({"--help"}, environment());
    SYNTAVO_TOOL_EXITS(run, 0);
    // Help goes to the output with exit code 0, and the usage text begins with the
    // create-standalone command.
    QVERIFY(run.output.startsWith(QLatin1String("usage: syntavo-install create-standalone")));
}

void TestInstallCli::versionIsTheProjects()
{
    const ToolRun run = runTool({"--version"}, environment());
    SYNTAVO_TOOL_EXITS(run, 0);
    // The whole output must be the tool's name, the version macro and a line feed, with nothing
    // else.
    QCOMPARE(run.output, QStringLiteral("syntavo-install " SYNTAVO_VERSION "\n"));
    // The version macro itself must be three dot-separated numbers, such as 1.2.3.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(QStringLiteral(SYNTAVO_VERSION))
                .hasMatch());
}

void TestInstallCli::checkReportsEveryProblem()
{
    // A clean workbook prints nothing at all, not even a summary line.
    const ToolRun clean = runTool({"check", m_clean}, environment());
    SYNTAVO_TOOL_EXITS(clean, 0);
    QCOMPARE(clean.output, QString());

    const QString broken = m_files->write(
        QStringLiteral("broken.yaml"),
        yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                   "    tasks:", "      - id: 1", "        action: DIAGRAM",
                   "        sentences:", "          - id: 1", "            phrase: |",
                   "              dog|PS_NOUNN", "  - id: 2", "    name: B"}));
    const ToolRun run = runTool({"check", broken}, environment());
    // A single error is enough for exit code 1. Every problem is still listed, followed by a
    // summary with counts.
    SYNTAVO_TOOL_EXITS(run, 1);
    QCOMPARE(run.lines(), QStringList({broken + ":12: error: unknown code \"PS_NOUNN\"",
                                       broken + ":13: warning: lesson 2 has no tasks",
                                       broken + ": 1 error, 1 warning"}));

    // The grammar cross-check is on unless turned off, and its warnings fail nothing.
    const QString uncoded = m_files->write(
        QStringLiteral("uncoded.yaml"),
        yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                   "    tasks:", "      - id: 1", "        action: DIAGRAM",
                   "        sentences:", "          - id: 1", "            phrase: |",
                   "              The", "              dog|PS_NOUN", "              chased",
                   "              the", "              cat."}));
    const ToolRun grammar = runTool({"check", uncoded}, environment());
    SYNTAVO_TOOL_EXITS(grammar, 0);
    QCOMPARE(grammar.lines(),
             QStringList({uncoded + ":16: warning: \"cat.\" reads as a noun but has no PS_NOUN, "
                                    "while the sentence offers the Noun tool: a student who "
                                    "marks it so is refused",
                          uncoded + ": 0 errors, 1 warning"}));
    // With the grammar check off, nothing is reported, and no summary line appears.
    const ToolRun noGrammar = runTool({"check", uncoded, "--no-grammar"}, environment());
    SYNTAVO_TOOL_EXITS(noGrammar, 0);
    QCOMPARE(noGrammar.output, QString());

    // Warnings alone do not fail the check.
    const QString doubtful = m_files->write(
        QStringLiteral("doubtful.yaml"),
        yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A"}));
    const ToolRun warned = runTool({"check", doubtful}, environment());
    SYNTAVO_TOOL_EXITS(warned, 0);
    QCOMPARE(warned.lines().value(0), doubtful + ":4: warning: lesson 1 has no tasks");
}

// Spelling warnings never fail the check, and --no-spelling leaves the spelling alone.
void TestInstallCli::spellingWarnsUnlessTurnedOff()
{
    const QString typo = m_files->write(
        QStringLiteral("typo.yaml"),
        yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                   "    tasks:", "      - id: 1", "        action: DIAGRAM", "        sentences:",
                   "          - id: 1", "            phrase: |", "              dgo|PS_NOUN"}));
    // The grammar check has its own say on a one-word sentence; only the spelling is asked here.
    const ToolRun spelled = runTool({"check", typo, "--no-grammar"}, environment());
    SYNTAVO_TOOL_EXITS(spelled, 0);
    // Exactly two lines: the spelling warning and the summary.
    QCOMPARE(spelled.lines().size(), 2);
    QVERIFY2(spelled.lines().first().startsWith(typo + ":12: warning: unknown word \"dgo\""),
             qPrintable(spelled.output));
    QCOMPARE(spelled.lines().last(), typo + ": 0 errors, 1 warning");

    // Options may come before the workbook's path.
    const ToolRun unspelled =
        runTool({"check", "--no-spelling", typo, "--no-grammar"}, environment());
    SYNTAVO_TOOL_EXITS(unspelled, 0);
    QCOMPARE(unspelled.output, QString());
}

void TestInstallCli::createStandaloneRefusesMissingFolder()
{
    // Several levels of this path are missing. The tool must refuse it and must not create it.
    const QString missing = m_files->path(QStringLiteral("no/such/program"));
    const ToolRun run = runTool({"create-standalone", missing}, environment());
    SYNTAVO_TOOL_EXITS(run, 1);
    QCOMPARE(run.output.trimmed(),
             QStringLiteral("syntavo-install: error: %1 is not a folder").arg(missing));
    QVERIFY(!QFileInfo::exists(missing));
}

// Refused before the server is reached: nothing listens on port 1, and no other error shows.
void TestInstallCli::createServerRefusesAnUnwritableSettingsFileFirst()
{
    // No file can be written below /dev/null, because /dev/null is not a folder. If the tool tried
    // the server first, the failed connection to port 1 would show instead.
    const ToolRun run = runTool({"create-server", "--pg", "host=127.0.0.1 port=1 dbname=x",
                                 "--client-role", "c", "--settings", "/dev/null/VI2003.ini",
                                 "--server-name", "syntavo@db.school.lan:5432"},
                                environment());
    SYNTAVO_TOOL_EXITS(run, 1);
    QCOMPARE(run.output.trimmed(),
             QStringLiteral("syntavo-install: error: cannot write /dev/null/VI2003.ini"));
}

void TestInstallCli::standaloneLifeKeepsData()
{
    // The database goes to data/syntavo.db under the program folder.
    const QString program = programFolder(QStringLiteral("program"));
    const QString file = program + QStringLiteral("/data/syntavo.db");
    const ToolRun created = runTool({"create-standalone", program}, environment());
    SYNTAVO_TOOL_EXITS(created, 0);
    // A first run reports "created" together with schema version 4.
    QCOMPARE(created.output.trimmed(), "created " + file + " (schema version 4)");

    const QString ini = m_files->path(QStringLiteral("announce.ini"));
    const ToolRun imported =
        runTool({"import", m_clean, "--standalone", program, "--settings", ini}, environment());
    SYNTAVO_TOOL_EXITS(imported, 0);
    // The counts come from cleanWorkbook: 2 lessons, 4 + 2 = 6 tasks, 1 review, 2 questions, and 2
    // diagram sentences plus 1 mechanics sentence. The entry goes under the workbook's prefix, SV.
    QCOMPARE(imported.lines(),
             QStringList({"imported SV into " + file +
                              ": 2 lessons, 6 tasks, 1 review, 2 questions, 3 sentences",
                          "announced in " + ini + " [Install\\SV]"}));

    {
        // Scoped so this connection closes before the tool opens the file again.
        db::Database database(db::ConnectionConfig::standalone(program + "/data"));
        database.open();
        db::Query query(database);
        // A user added by hand, so the next run can show that users survive.
        query.setSql(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, "
                                    "password, is_admin) VALUES ('BO', 'Bo', 'B', 'X', 0)"));
        query.execSql();
    }
    // Running it again upgrades nothing and keeps users and content.
    const ToolRun again = runTool({"create-standalone", program}, environment());
    SYNTAVO_TOOL_EXITS(again, 0);
    // A second run over an existing database reports "kept".
    QCOMPARE(again.output.trimmed(), "kept " + file + " (schema version 4)");
    db::Database database(db::ConnectionConfig::standalone(program + "/data"));
    database.open();
    db::Query query(database);
    // All three sentences, diagram and mechanics alike, are counted in SVDiagram.
    query.setSql(QStringLiteral("SELECT (SELECT count(*) FROM Users) users, "
                                "(SELECT count(*) FROM SVDiagram) sentences"));
    query.open();
    QCOMPARE(query.fieldAsInteger(QStringLiteral("users")), 1);
    QCOMPARE(query.fieldAsInteger(QStringLiteral("sentences")), 3);
}

void TestInstallCli::importRefusesBrokenWorkbook()
{
    const QString program = programFolder(QStringLiteral("program"));
    // The database is created first, so the refusal can only come from the workbook.
    SYNTAVO_TOOL_EXITS(runTool({"create-standalone", program}, environment()), 0);
    const QString broken =
        m_files->write(QStringLiteral("broken.yaml"),
                       yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1",
                                  "    name: A", "    tasks: [{id: 1, action: DIAGRAMS}]"}));
    const QString ini = m_files->path(QStringLiteral("announce.ini"));
    const ToolRun run =
        runTool({"import", broken, "--standalone", program, "--settings", ini}, environment());
    SYNTAVO_TOOL_EXITS(run, 1);
    // Three lines: the error, the summary, and the tool's refusal to import.
    QCOMPARE(run.lines(), QStringList({broken + ":6: error: unknown action \"DIAGRAMS\"",
                                       broken + ": 1 error, 0 warnings",
                                       "syntavo-install: error: " + broken + " was not imported"}));
    db::Database database(db::ConnectionConfig::standalone(program + "/data"));
    database.open();
    // Nothing is written to the database, and no settings file is created.
    QVERIFY(!database.tableExists(QStringLiteral("SVLesson")));
    QVERIFY(!QFile::exists(ini));
}

void TestInstallCli::importNeedsADatabase()
{
    // The folder exists but holds no database.
    const QString program = programFolder(QStringLiteral("bare"));
    const ToolRun run = runTool({"import", m_clean, "--standalone", program, "--settings",
                                 m_files->path(QStringLiteral("a.ini"))},
                                environment());
    SYNTAVO_TOOL_EXITS(run, 1);
    QVERIFY2(run.output.contains(QLatin1String("syntavo.db does not exist")),
             qPrintable(run.output));
    // import does not create the missing database.
    QVERIFY(!QFileInfo::exists(program + QStringLiteral("/data/syntavo.db")));
}

void TestInstallCli::importAnnouncesInTheUsersSettingsByDefault()
{
    const QString program = programFolder(QStringLiteral("program"));
    SYNTAVO_TOOL_EXITS(runTool({"create-standalone", program}, environment()), 0);
    // Without --settings, the announcement goes to the per-user settings file.
    const ToolRun run = runTool({"import", m_clean, "--standalone", program}, environment());
    SYNTAVO_TOOL_EXITS(run, 0);
    // The per-user file under the "config" folder given by environment().
    const QString ini = m_files->path(QStringLiteral("config/Orvendel/VI2003.ini"));
    QCOMPARE(run.lines().value(1), "announced in " + ini + " [Install\\SV]");
    QSettings settings(ini, QSettings::IniFormat);
    // The workbook's name from cleanWorkbook is stored under Install/SV.
    QCOMPARE(settings.value(QStringLiteral("Install/SV/Name")).toString(),
             QStringLiteral("Sentence Basics"));
}

void TestInstallCli::demoWorkbookChecksCleanAndImports()
{
    // The demo workbook is read from the source tree through the environment variable.
    const QString demo =
        qEnvironmentVariable("SYNTAVO_SOURCE_DIR") + QStringLiteral("/content/SV/SV.yaml");
    QVERIFY2(QFileInfo::exists(demo), qPrintable(demo));
    // The notation alone: test_grammar_check and test_spelling cover the other checks.
    const ToolRun checked =
        runTool({"check", demo, "--no-grammar", "--no-spelling"}, environment());
    SYNTAVO_TOOL_EXITS(checked, 0);
    QCOMPARE(checked.output, QString());

    const QString program = programFolder(QStringLiteral("program"));
    SYNTAVO_TOOL_EXITS(runTool({"create-standalone", program}, environment()), 0);
    const ToolRun imported = runTool({"import", demo, "--standalone", program, "--settings",
                                      m_files->path(QStringLiteral("demo.ini"))},
                                     environment());
    SYNTAVO_TOOL_EXITS(imported, 0);
    // Only the start of the output is compared, so the demo's counts can change without breaking
    // this test.
    QVERIFY2(imported.output.startsWith("imported SV into "), qPrintable(imported.output));
}

// The installation's sounds become the audio folder, unless the user has chosen one.
void TestInstallCli::audioFolderIsSetOnceAndThenKept()
{
    // Nested under "program" as the installation's sounds folder.
    const QString sounds = programFolder(QStringLiteral("program/audio"));
    const QString ini = m_files->path(QStringLiteral("config/Orvendel/VI2003.ini"));
    const ToolRun set = runTool({"audio-folder", sounds}, environment());
    SYNTAVO_TOOL_EXITS(set, 0);
    const auto stored = [&ini] {
        return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Audio Path")).toString();
    };
    // The stored folder ends with a slash.
    QCOMPARE(stored(), sounds + QLatin1Char('/'));

    const QString other = programFolder(QStringLiteral("mine"));
    // A second call succeeds but leaves the first folder in place.
    SYNTAVO_TOOL_EXITS(runTool({"audio-folder", other}, environment()), 0);
    QCOMPARE(stored(), sounds + QLatin1Char('/'));

    // A folder that does not exist is refused with exit code 1, even though a value is already
    // stored.
    const ToolRun missing =
        runTool({"audio-folder", m_files->path(QStringLiteral("nowhere"))}, environment());
    SYNTAVO_TOOL_EXITS(missing, 1);
    QVERIFY2(missing.output.contains(QLatin1String("is not a folder")), qPrintable(missing.output));
}

// Runs under a QCoreApplication. runTool relies on that object to locate the tool beside the test.
QTEST_GUILESS_MAIN(TestInstallCli)
#include "test_install_cli.moc"
