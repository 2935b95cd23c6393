// syntavo-install upgrade on both engines: a database of schema version 1 with students' work
// in it becomes the current version in place, every row as it was; run again, nothing changes;
// and the program's client then records attempts beside its scores. A version-2 database keeps
// its attempts and gains the reports' indexes, which SQLite then takes for a student's work,
// and the counts of its attempts.

#include "ToolProcess.h"
#include "WorkbookFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "lessons/Progress.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using toolstest::runTool;
using toolstest::ToolRun;

namespace {

// Used only on PostgreSQL, where init hands it to SYNTAVO_POSTGRES_DATABASE; the SQLite run keeps
// its file under the temporary program folder instead.
const QString databaseName = QStringLiteral("syntavo_tools_upgrade");
// A client role as create-server of version 1 left it: rights on the rows of every table.
const QString clientRole = QStringLiteral("syntavo_tools_upgrade_client");
// The first test gives the role this password when it creates it, then logs in with it as the
// program's client after the upgrade.
const QString clientPassword = QStringLiteral("upgrade-client-pw");

// The ten tables whose rows rows() compares before and after an upgrade. UserAttempts is left out
// because version 1 has no such table; the version-2 test compares it separately through
// attempts().
const QStringList keptTables{"Users",    "Workbook", "UserHistory", "UserScores", "LessonScores",
                             "SVLesson", "SVOrder",  "SVreview",    "SVQuestion", "SVDiagram"};

} // namespace

// main builds one instance per engine, so every slot runs once on SQLite and once on PostgreSQL,
// and server() picks the branch within a slot.
class SchemaUpgradeTest : public QObject
{
    Q_OBJECT
public:
    explicit SchemaUpgradeTest(db::Engine engine) : m_engine(engine) {}

private:
    bool server() const { return m_engine == db::Engine::Postgres; }

    // On SQLite the tool gets the program folder, which init gave a data subfolder. On PostgreSQL
    // it gets a libpq connection string with no password; upgrade() supplies the password through
    // the environment.
    QStringList target() const
    {
        if (!server())
            return {"--standalone", m_program->path()};
        return {"--pg", QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                            .arg(m_config.host)
                            .arg(m_config.port)
                            .arg(m_config.database, m_config.user)};
    }

    // Each call starts a separate syntavo-install process, so the test's own Database must be
    // closed around it, as both upgrade tests do.
    ToolRun upgrade()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // PGPASSWORD is the libpq variable for the password, which keeps it out of the command
        // line that target() builds.
        env.insert(QStringLiteral("PGPASSWORD"), m_config.password);
        return runTool(QStringList{"upgrade"} + target(), env);
    }

    // The counts by task|problem|kind|attempts, in key order.
    static QStringList counts(db::Database& database)
    {
        db::Query query(database);
        query.setSql("SELECT task_id, problem_id, kind, attempts FROM AttemptCounts "
                     "ORDER BY task_id, problem_id, kind, mark_tried");
        QStringList rows;
        for (query.open(); !query.eof(); query.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(query.fieldAsString("task_id"), query.fieldAsString("problem_id"),
                             query.fieldAsString("kind"), query.fieldAsString("attempts"));
        return rows;
    }

    // The i-th value binds to the parameter v<i>, so the SQL must name its placeholders :v0, :v1
    // and so on, in the order of values.
    static void exec(db::Database& database, const QString& sql, const QVariantList& values = {})
    {
        db::Query query(database);
        query.setSql(sql);
        for (int i = 0; i < values.size(); ++i)
            query.setParam(QStringLiteral("v%1").arg(i), values[i]);
        query.execSql();
    }

    // Students' work and a workbook, as version 1 holds them.
    void fillVersionOne(db::Database& database)
    {
        // The booleans are bound rather than written as literals, so each engine stores them in
        // its own boolean form. The accented first name must read back unchanged after the
        // upgrade.
        exec(database,
             "INSERT INTO Users (user_id, first_name, last_name, password, is_admin) "
             "VALUES ('ADA', 'Zoë', 'Lovelace', 'hash-a', :v0), ('BO', 'Bo', 'B', 'hash-b', :v1)",
             {true, false});
        exec(database,
             "INSERT INTO Workbook (name, author, prefix, sort_order, valid_workbook) "
             "VALUES ('Basics', 'Ann', 'SV', 1, :v0)",
             {true});
        // BO's date_ended is NULL. rows() prints that as NULL, so an upgrade that turned it into
        // an empty value would change the comparison.
        exec(database,
             "INSERT INTO UserHistory (user_id, workbook_id, lesson_id, current_task_id, "
             "date_started, date_ended) VALUES ('ADA', 'SV', 1, 0, :v0, :v1), "
             "('BO', 'SV', 1, 20, :v0, NULL)",
             {QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15)),
              QDateTime(QDate(2026, 3, 2), QTime(10, 5))});
        exec(database, "INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                       "problem_id, pts_possible, pts_running, error_count, score) VALUES "
                       "('ADA', 'SV', 1, 10, 0, 0, 0, 0, 0.75), ('ADA', 'SV', 1, 20, 0, 0, 0, "
                       "0, 0.5), ('BO', 'SV', 1, 20, 2, 3, 1, 2, 0)");
        exec(database, "INSERT INTO LessonScores (user_id, workbook_id, lesson_id, score) "
                       "VALUES ('ADA', 'SV', 1, 62.5)");
        // Creates the SV content tables that the inserts below need, as the schema code makes
        // them, before any row goes in.
        db::schema::recreateWorkbookTables(database, "SV");
        exec(database,
             "INSERT INTO SVLesson (lesson_id, name, sequence, print_certificate) "
             "VALUES (1, 'Nouns', 1, :v0)",
             {true});
        exec(database, "INSERT INTO SVOrder (lesson_id, task_id, action, weight) "
                       "VALUES (1, 10, 'QA', 1), (1, 20, 'DIAGRAM', 3)");
        exec(database, "INSERT INTO SVreview (lesson_id, task_id, text) VALUES (1, 5, 'Hi')");
        // The answers hold a newline, and that text must also come through the upgrade unchanged.
        exec(database, "INSERT INTO SVQuestion (lesson_id, task_id, problem_id, question, "
                       "answers) VALUES (1, 10, 1, 'Which?', 'a|0\nb|1')");
        exec(database, "INSERT INTO SVDiagram (lesson_id, task_id, problem_id, phrase, "
                       "problem_type) VALUES (1, 20, 1, 'Birds|PS_NOUN', 0)");
    }

    // Every row of the kept tables, each table's rows sorted.
    static QStringList rows(db::Database& database)
    {
        QStringList all;
        for (const QString& table : keptTables) {
            const QStringList columns = database.tableInfo(table).columns;
            db::Query query(database);
            query.setSql(QStringLiteral("SELECT * FROM %1").arg(table));
            QStringList tableRows;
            for (query.open(); !query.eof(); query.next()) {
                QStringList values;
                for (const QString& column : columns)
                    values << (query.isNull(column) ? QStringLiteral("NULL")
                                                    : query.fieldAsString(column));
                tableRows << table + ": " + values.join(QLatin1Char('|'));
            }
            tableRows.sort();
            all << tableRows;
        }
        return all;
    }

    // Keyed by attempt_no, the order the attempts were inserted in. Only user, word and the two
    // mark columns are printed, though more columns are selected.
    static QStringList attempts(db::Database& database)
    {
        db::Query query(database);
        query.setSql("SELECT user_id, workbook_id, lesson_id, task_id, problem_id, kind, "
                     "word_position, word_text, mark_tried, marks_wanted FROM UserAttempts "
                     "ORDER BY attempt_no");
        QStringList found;
        for (query.open(); !query.eof(); query.next())
            found << QStringList{query.fieldAsString("user_id"), query.fieldAsString("word_text"),
                                 query.fieldAsString("mark_tried"),
                                 query.fieldAsString("marks_wanted")}
                         .join('|');
        return found;
    }

    // The tables and indexes as the engine describes them.
    static QStringList schemaShape(db::Database& database)
    {
        db::Query query(database);
        query.setSql(database.engine() == db::Engine::Sqlite
                         ? "SELECT type || ' ' || name || ': ' || COALESCE(sql, '') shape "
                           "FROM sqlite_master ORDER BY type, name"
                         : "SELECT table_name || '.' || column_name || ' ' || data_type shape "
                           "FROM information_schema.columns WHERE table_schema = 'public' "
                           "UNION ALL SELECT indexdef FROM pg_indexes "
                           "WHERE schemaname = 'public' ORDER BY 1");
        QStringList shape;
        for (query.open(); !query.eof(); query.next())
            shape << query.fieldAsString("shape");
        return shape;
    }

    db::Engine m_engine;
    // Replaced before every test; QTemporaryDir removes its folder when destroyed, so each test
    // starts with no data file.
    std::unique_ptr<QTemporaryDir> m_program;
    db::ConnectionConfig m_config;

private Q_SLOTS:
    // Runs before each test slot, so each test gets a fresh program folder and connection
    // settings.
    void init()
    {
        m_program = std::make_unique<QTemporaryDir>();
        if (server()) {
            SYNTAVO_POSTGRES_DATABASE(config, databaseName);
            m_config = config;
        } else {
            // createIfMissing lets the test's own Database create the SQLite file. The tool run on
            // an empty folder must not create it, as the third test checks.
            QVERIFY(QDir().mkpath(m_program->filePath("data")));
            m_config = db::ConnectionConfig::standalone(m_program->filePath("data"));
            m_config.createIfMissing = true;
        }
    }

    void aVersionOneDatabaseIsUpgradedInPlaceOnce()
    {
        db::Database database(m_config);
        database.open();
        // Builds the schema exactly at version 1, the state the tool has to bring up to date.
        db::schema::createOrUpgrade(database, 1);
        fillVersionOne(database);
        if (server()) {
            // Roles belong to the whole server and outlive databases, so a role left from an
            // earlier run is dropped first.
            database.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(clientRole));
            database.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                 .arg(clientRole, clientPassword));
            // The grant covers only tables that exist now. The client's later insert into
            // UserAttempts therefore succeeds only if the role gets rights on that new table too.
            database.execute(
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA "
                               "public TO %1")
                    .arg(clientRole));
        }
        const QStringList before = rows(database);
        // 15 is the count fillVersionOne writes, which shows every kept table was read.
        QCOMPARE(before.size(), 15);
        database.close();

        // Taken before the run because the tool's messages name the database in the same words.
        const QString described = m_config.describe();
        const ToolRun upgraded = upgrade();
        SYNTAVO_TOOL_EXITS(upgraded, 0);
        QCOMPARE(upgraded.output.trimmed(),
                 QStringLiteral("upgraded %1 from schema version 1 to %2")
                     .arg(described)
                     .arg(db::schema::currentVersion));
        database.open();
        QCOMPARE(db::schema::version(database), db::schema::currentVersion);
        QCOMPARE(rows(database), before);
        QVERIFY(database.tableExists("UserAttempts"));
        const QStringList shape = schemaShape(database);
        // At least three lines must mention UserAttempts, which covers the table and its indexes
        // on SQLite, or its columns and indexes on PostgreSQL. The full shape is printed if the
        // check fails.
        QVERIFY2(shape.filter("userattempts", Qt::CaseInsensitive).size() >= 3,
                 qPrintable(shape.join('\n')));
        database.close();

        // The second run must report "kept" and leave both the rows and the shape as the first run
        // left them.
        const ToolRun again = upgrade();
        SYNTAVO_TOOL_EXITS(again, 0);
        QCOMPARE(again.output.trimmed(), QStringLiteral("kept %1 (schema version %2)")
                                             .arg(described)
                                             .arg(db::schema::currentVersion));
        database.open();
        QCOMPARE(rows(database), before);
        QCOMPARE(schemaShape(database), shape);
        database.close();

        // The program, on the server as its client role, scores an answer with its attempt.
        db::ConnectionConfig client = m_config;
        if (server()) {
            client.user = clientRole;
            client.password = clientPassword;
        }
        db::Database program(client);
        program.open();
        TLessonState state;
        state.userID = "BO";
        state.workbookPrefix = "SV";
        state.lessonID = 1;
        // Task 20, problem 2 is BO's diagram score row from fillVersionOne, so the update lands on
        // an existing score and writes its attempt beside it.
        state.currentTask = TLesson(20, 2, ttDiagram);
        QVERIFY(TProgress(program, state).UpdateUserScore(0, 0, 0, 1, {lessons::Attempt::help(2)}));
        db::Query written(program);
        // One Help attempt revealing 2 marks must give exactly one attempt row whose
        // marks_revealed is 2.
        written.setSql("SELECT count(*) attempts, max(marks_revealed) marks FROM UserAttempts");
        written.open();
        QCOMPARE(written.fieldAsInteger("attempts"), 1);
        QCOMPARE(written.fieldAsInteger("marks"), 2);
        written.close();
        // And counts it: the Help, and the student on the sentence.
        QCOMPARE(counts(program), QStringList({"20|2|0|1", "20|2|3|1"}));
    }

    // Version 2 already has UserAttempts. Rows written into it before the upgrade must survive,
    // and the new counts must include them.
    void aVersionTwoDatabaseKeepsItsAttemptsAndGainsTheReportIndexesAndCounts()
    {
        db::Database database(m_config);
        database.open();
        db::schema::createOrUpgrade(database, 2);
        fillVersionOne(database);
        // Two attempts by BO on the same word, trying mark 5 and then mark 10 against 8 wanted.
        // Both share the one bound timestamp :v0.
        exec(database,
             "INSERT INTO UserAttempts (user_id, workbook_id, lesson_id, task_id, problem_id, "
             "kind, attempted_at, word_position, word_text, mark_tried, marks_wanted) VALUES "
             "('BO', 'SV', 1, 20, 1, 2, :v0, 1, 'Birds', 5, 8), "
             "('BO', 'SV', 1, 20, 1, 2, :v0, 1, 'Birds', 10, 8)",
             {QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
        const QStringList attemptsBefore = attempts(database);
        QCOMPARE(attemptsBefore.size(), 2);
        const QStringList before = rows(database);
        database.close();

        const ToolRun upgraded = upgrade();
        SYNTAVO_TOOL_EXITS(upgraded, 0);
        QCOMPARE(upgraded.output.trimmed(),
                 QStringLiteral("upgraded %1 from schema version 2 to %2")
                     .arg(m_config.describe())
                     .arg(db::schema::currentVersion));
        database.open();
        QCOMPARE(db::schema::version(database), db::schema::currentVersion);
        QCOMPARE(rows(database), before);
        QCOMPARE(attempts(database), attemptsBefore);
        // The attempts already there are counted: one student, each mark refused once.
        QCOMPARE(counts(database), QStringList({"20|1|0|1", "20|1|2|1", "20|1|2|1"}));
        // Lower-cased because SQLite keeps the case an index was created with while PostgreSQL
        // folds unquoted names. The last check requires that the index named after the attempt key
        // columns is absent.
        const QString shape = schemaShape(database).join('\n').toLower();
        QVERIFY2(shape.contains("userattempts_student_work") &&
                     shape.contains("userattempts_refused_marks") &&
                     !shape.contains("userattempts_user_id_workbook_id_lesson_id"),
                 qPrintable(shape));
        // EXPLAIN QUERY PLAN and its detail column are SQLite's, so the server run ends here.
        if (server())
            return;
        // Without statistics SQLite weighs the indexes by their shape alone: a student's work
        // in one workbook must come from the student's index, not from the whole workbook's.
        db::Query plan(database);
        plan.setSql("EXPLAIN QUERY PLAN SELECT lesson_id, task_id, problem_id, kind, mark_tried, "
                    "marks_wanted, count(*), sum(CASE WHEN first_try AND answer_right THEN 1 "
                    "ELSE 0 END) FROM UserAttempts WHERE user_id = 'BO' AND workbook_id = 'SV' "
                    "GROUP BY lesson_id, task_id, problem_id, kind, mark_tried, marks_wanted");
        plan.open();
        // A covering index means SQLite answers the grouped query from UserAttempts_student_work
        // alone; the check reads the first plan row's detail.
        QVERIFY2(plan.fieldAsString("detail").contains("COVERING INDEX UserAttempts_student_work"),
                 qPrintable(plan.fieldAsString("detail")));
    }

    // upgrade brings a schema up to date; it does not create one.
    void anEmptyDatabaseIsLeftToTheCreateCommands()
    {
        // On SQLite the empty program folder has no data file. The tool must fail with "does not
        // exist" and must not leave a syntavo.db behind.
        if (!server()) {
            const ToolRun run = upgrade();
            SYNTAVO_TOOL_EXITS(run, 1);
            QVERIFY2(run.output.contains("does not exist"), qPrintable(run.output));
            QVERIFY(!QFileInfo::exists(m_program->filePath("data/syntavo.db")));
            return;
        }
        // On PostgreSQL the database exists but is empty. The tool must refuse with exit status 1
        // and point to create-server.
        const ToolRun run = upgrade();
        SYNTAVO_TOOL_EXITS(run, 1);
        QCOMPARE(run.output.trimmed(),
                 QStringLiteral("syntavo-install: error: %1 holds no schema; run create-server "
                                "first")
                     .arg(m_config.describe()));
        db::Database database(m_config);
        database.open();
        // No SchemaVersion table means the refused run made nothing.
        QVERIFY(!database.tableExists("SchemaVersion"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    // Each engine's run adds to the status with OR, so a failure on either engine leaves main's
    // result nonzero.
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        SchemaUpgradeTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_schema_upgrade.moc"
