// Times opening a workbook (reading the lesson list's rows) for a student who has completed
// 100 of its 200 lessons, with none or 10^6 rows of other students in both UserScores and
// UserHistory, on SQLite and PostgreSQL. Prints how long filling took and the engines' plans
// for the two statements run per lesson.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "lessons/LessonList.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Half of these, 100 lessons, are completed by the student, and openWorkbook checks that the
// lesson list shows exactly that many.
constexpr int lessonCount = 200;
// Sets the length of the task actions array in fillWorkbook, and fixes how many score rows each
// student has: 200 × 4 = 800 per student in fillOtherStudents.
constexpr int tasksPerLesson = 4;
// Sorts among the other students, so that no lookup has the edge of the table to itself.
const QString student = QStringLiteral("S0000600A");

// Members are destroyed in reverse order, so the database closes before the temporary folder
// holding its SQLite file is removed. For PostgreSQL the folder stays null.
struct Setup
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<db::Database> database;
};

// Keys in params are bound by name without the leading colon, matching the :name markers in sql.
// An empty map just executes the statement.
void run(db::Database& database, const QString& sql, const QVariantMap& params = {})
{
    db::Query query(database);
    query.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.execSql();
}

// 200 lessons of four tasks each (weights 1, 2, 3, 1).
void fillWorkbook(db::Database& database)
{
    // Indexed by task - 1, so task 1 is REVIEW and task 4 is MEMORYKEY.
    const char* const actions[tasksPerLesson] = {"REVIEW", "QA", "DIAGRAM", "MEMORYKEY"};
    // One transaction around all 200 lesson and 800 task inserts, committed once at the end.
    database.beginTransaction();
    for (int lesson = 1; lesson <= lessonCount; ++lesson) {
        run(database,
            "INSERT INTO SVLesson (lesson_id, name, sequence, print_certificate) "
            "VALUES (:l, :n, :s, :p)",
            {{"l", lesson},
             {"n", QStringLiteral("Lesson %1").arg(lesson)},
             {"s", lesson},
             {"p", true}});
        // The weight expression maps tasks 1, 2, 3, 4 to weights 1, 2, 3, 1.
        for (int task = 1; task <= tasksPerLesson; ++task)
            run(database,
                "INSERT INTO SVOrder (lesson_id, task_id, action, weight) "
                "VALUES (:l, :t, :a, :w)",
                {{"l", lesson},
                 {"t", task},
                 {"a", QString(actions[task - 1])},
                 {"w", task == 4 ? 1 : task}});
    }
    database.commit();
}

// The student's history and scores: every second lesson completed.
void fillStudent(db::Database& database)
{
    database.beginTransaction();
    // Steps by two over lessons 1, 3, …, 199: 100 completed lessons, each with a history row and
    // four score rows.
    for (int lesson = 1; lesson <= lessonCount; lesson += 2) {
        run(database,
            "INSERT INTO UserHistory (user_id, workbook_id, lesson_id, current_task_id, "
            "date_started, date_ended) VALUES (:u, 'SV', :l, 0, :s, :e)",
            {{"u", student},
             {"l", lesson},
             {"s", QDateTime(QDate(2005, 3, 4), QTime(9, 0))},
             {"e", QDateTime(QDate(2005, 3, 6), QTime(9, 0))}});
        // Scores are 0.25 × task: 0.25, 0.5, 0.75 and 1.0.
        for (int task = 1; task <= tasksPerLesson; ++task)
            run(database,
                "INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, problem_id, "
                "pts_possible, pts_running, error_count, score) "
                "VALUES (:u, 'SV', :l, :t, 0, 0, 0, 0, :s)",
                {{"u", student}, {"l", lesson}, {"t", task}, {"s", 0.25 * task}});
    }
    database.commit();
}

// `rows` rows in each of UserScores and UserHistory, spread over the same workbook's lessons.
void fillOtherStudents(db::Database& database, int rows)
{
    // SQLite has no generate_series here, so a recursive CTE counts i from 0 up to the %1 bound.
    // PostgreSQL gets the series in its FROM clause instead.
    const bool sqlite = database.engine() == db::Engine::Sqlite;
    const QString series = sqlite ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                                   "SELECT i + 1 FROM n WHERE i < %1) ")
                                  : QString();
    const QString from =
        sqlite ? QStringLiteral(" FROM n") : QStringLiteral(" FROM generate_series(0, %1) AS i");
    // The user id is i / perStudent, zero-padded to seven digits after 'S'. For scores, perStudent
    // is 800, so 10^6 rows give students S0000000 to S0001249 with all 800 task rows each. For
    // history, perStudent is 200, giving S0000000 to S0004999 with one row per lesson. The
    // benchmarked student S0000600A sorts between S0000600 and S0000601 in both.
    const auto user = [&](int perStudent) {
        return sqlite ? QStringLiteral("printf('S%07d', i / %1)").arg(perStudent)
                      : QStringLiteral("'S' || lpad((i / %1)::text, 7, '0')").arg(perStudent);
    };
    // The series is inclusive at both ends, so a bound of rows - 1 yields exactly rows rows:
    // 999999 gives 10^6.
    const QString last = QString::number(rows - 1);
    database.beginTransaction();
    // user() has already filled its own placeholder before concatenation, so this arg(last) fills
    // the series bound in either the CTE or generate_series. Lesson (i / 4) % 200 + 1 and task i %
    // 4 + 1 walk a student's 800 rows over every lesson and task.
    database.execute((series +
                      "INSERT INTO UserScores (user_id, workbook_id, lesson_id, "
                      "task_id, problem_id, pts_possible, pts_running, error_count, "
                      "score) SELECT " +
                      user(lessonCount * tasksPerLesson) +
                      ", 'SV', (i / 4) % 200 + 1, i % 4 + 1, 0, 4, 3, 0, 0.5" + from)
                         .arg(last));
    database.execute((series +
                      "INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                      "current_task_id, date_started, date_ended) SELECT " +
                      user(lessonCount) +
                      ", 'SV', i % 200 + 1, 0, '2005-03-04T09:00:00.000', "
                      "'2005-03-06T09:00:00.000'" +
                      from)
                         .arg(last));
    database.commit();
}

// Builds and fills one database for an engine and a count of other rows per table. SQLite uses a
// file in a new temporary folder; PostgreSQL gets a database named after the count, so the two
// sizes do not share data.
Setup makeDatabase(db::Engine engine, int others)
{
    Setup setup;
    if (engine == db::Engine::Sqlite) {
        setup.folder = std::make_unique<QTemporaryDir>();
        setup.database =
            std::make_unique<db::Database>(testsupport::sqliteConfig(setup.folder->path()));
    } else {
        setup.database = std::make_unique<db::Database>(testsupport::createPostgresDatabase(
            QStringLiteral("syntavo_bench_open_%1").arg(others)));
    }
    db::Database& database = *setup.database;
    database.open();
    // Creates the schema first, then rebuilds the SV workbook's own tables inside a transaction.
    db::schema::createOrUpgrade(database);
    database.beginTransaction();
    db::schema::recreateWorkbookTables(database, QStringLiteral("SV"));
    database.commit();
    // Filling a million rows takes longer than the program's statement time-out allows.
    if (engine == db::Engine::Postgres)
        database.execute(QStringLiteral("SET statement_timeout = 0"));
    // Only the filling is timed, not schema creation.
    QElapsedTimer timer;
    timer.start();
    fillWorkbook(database);
    fillStudent(database);
    if (others > 0)
        fillOtherStudents(database, others);
    // Refreshes the planner's statistics after the bulk inserts, so the plans printed next and the
    // timed queries see the filled tables.
    if (engine == db::Engine::Postgres)
        database.execute(QStringLiteral("ANALYZE"));
    std::printf("%s, %d other rows per table: filled in %.1f s\n",
                engine == db::Engine::Sqlite ? "SQLite" : "PostgreSQL", others,
                timer.elapsed() / 1000.0);
    return setup;
}

// The plans of the history lookup and the lesson score query for one completed lesson.
void printPlans(db::Database& database)
{
    const bool sqlite = database.engine() == db::Engine::Sqlite;
    // Lesson 7 is odd, so it is one the student completed and both statements find rows.
    const QString values =
        QStringLiteral("user_id = '%1' AND workbook_id = 'SV' AND lesson_id = 7").arg(student);
    const QStringList statements{
        QStringLiteral("SELECT * FROM UserHistory WHERE %1 ORDER BY user_id, workbook_id, "
                       "lesson_id LIMIT 1")
            .arg(values),
        QStringLiteral("SELECT  LO.weight, US.score\nFROM    UserScores US, SVOrder LO\n"
                       "WHERE   US.lesson_id = LO.lesson_id\n"
                       "        AND US.task_id = LO.task_id\n"
                       "        AND US.workbook_id = 'SV'\n"
                       "        AND US.user_id = '%1'\n"
                       "        AND US.lesson_id = 7")
            .arg(student)};
    for (const QString& statement : statements) {
        // Unprepared: PostgreSQL cannot prepare an EXPLAIN.
        QSqlQuery query(database.connection());
        if (!query.exec(
                (sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) +
                statement))
            database.fail(QStringLiteral("Could not explain"), query.lastError());
        std::printf("  plan of %s\n", qPrintable(statement.simplified().left(60)));
        const int column = sqlite ? 3 : 0; // "detail" or "QUERY PLAN"
        while (query.next())
            std::printf("    %s\n", qPrintable(query.value(column).toString()));
    }
}

// One database per engine and size, filled once for all runs; closed by main while Qt's SQL
// drivers are still there.
std::map<std::pair<db::Engine, int>, Setup>& setups()
{
    static std::map<std::pair<db::Engine, int>, Setup> filled;
    return filled;
}

// Creates each engine and size combination's database on first use, then prints its plans once.
// Google Benchmark may call openWorkbook several times per argument, and the map lookup keeps
// those later calls from refilling. The filling happens before the timed loop.
db::Database& database(db::Engine engine, int others)
{
    const auto key = std::make_pair(engine, others);
    auto it = setups().find(key);
    if (it == setups().end()) {
        it = setups().emplace(key, makeDatabase(engine, others)).first;
        printPlans(*it->second.database);
    }
    return *it->second.database;
}

void openWorkbook(benchmark::State& state, db::Engine engine)
{
    if (engine == db::Engine::Postgres && !testsupport::postgresAvailable()) {
        state.SkipWithError("PostgreSQL test server not running (run bench/run.sh)");
        return;
    }
    // range(0) is the count of other students' rows per table: 0 or 10^6.
    db::Database& db = database(engine, static_cast<int>(state.range(0)));
    TLessonState lesson;
    lesson.userID = student;
    lesson.workbookPrefix = QStringLiteral("SV");
    // Set on every iteration, so after the loop it holds the count from the last read.
    std::size_t completed = 0;
    for (auto _ : state) {
        const std::vector<TLessonRow> rows = lessons::readLessonRows(db, lesson);
        completed = std::count_if(rows.begin(), rows.end(),
                                  [](const TLessonRow& row) { return !row.completed.isEmpty(); });
    }
    // Skips rather than reports a result if the lesson list read does not mark exactly 100 lessons
    // completed.
    if (completed != lessonCount / 2)
        state.SkipWithError("the lesson list does not show the completed lessons");
}

} // namespace

BENCHMARK_CAPTURE(openWorkbook, SQLite, db::Engine::Sqlite)
    ->Arg(0)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openWorkbook, PostgreSQL, db::Engine::Postgres)
    ->Arg(0)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The application object must exist before any database is opened and must outlive the cached
    // connections.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closes every cached database here, before the application object is destroyed at the end of
    // main.
    setups().clear();
    benchmark::Shutdown();
    return 0;
}
