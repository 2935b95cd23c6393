// Times one score update (locate + edit + post on UserScores) with 10^3 and 10^6 rows of
// other students in the table, on SQLite and PostgreSQL, and prints how the time grows.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Table.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Rows of other students: 100 students' worth of lessons and tasks per 10^4 rows.
void fillOtherStudents(db::Database& database, int rows)
{
    // A recursive CTE counts i from 0 to the bound, so each i is one row. Example: i = 1234 gives
    // user S0000012, lesson 3, task 4. Every filler user starts with S, so none of these rows can
    // match the timed key.
    const QString sqlite = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, problem_id, "
        "pts_possible, "
        "pts_running, error_count, score) "
        "SELECT printf('S%07d', i / 100), 'SV', (i / 10) % 10, i % 10, 0, 4, 3, 0, 0.5 FROM n");
    // generate_series includes both ends, like the SQLite CTE, and lpad gives the same seven
    // digits as printf, so both engines get identical rows.
    const QString postgres = QStringLiteral(
        "INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, problem_id, "
        "pts_possible, "
        "pts_running, error_count, score) "
        "SELECT 'S' || lpad((i / 100)::text, 7, '0'), 'SV', (i / 10) % 10, i % 10, 0, 4, 3, 0, 0.5 "
        "FROM generate_series(0, %1) AS i");
    // Filling a million rows takes longer than the program's statement time-out allows.
    if (database.engine() == db::Engine::Postgres)
        database.execute(QStringLiteral("SET statement_timeout = 0"));
    // One transaction around the single INSERT, so a million rows are committed once.
    database.beginTransaction();
    // Both generators include the upper bound, so rows = 1000 passes 999 and produces i = 0..999.
    database.execute((database.engine() == db::Engine::Sqlite ? sqlite : postgres).arg(rows - 1));
    database.commit();
    // Refreshes the planner statistics so that the timed locate runs against plans for the filled
    // table.
    if (database.engine() == db::Engine::Postgres)
        database.execute(QStringLiteral("ANALYZE UserScores"));
}

// Members are destroyed in reverse order, so the database closes before the temporary folder
// holding its SQLite file is removed.
struct Setup
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<db::Database> database;
};

Setup makeDatabase(db::Engine engine, int rows)
{
    Setup setup;
    if (engine == db::Engine::Sqlite) {
        setup.folder = std::make_unique<QTemporaryDir>();
        setup.database =
            std::make_unique<db::Database>(testsupport::sqliteConfig(setup.folder->path()));
    } else {
        // The name carries the row count, so the 10^3 and 10^6 runs use different PostgreSQL
        // databases, for example syntavo_bench_1000000.
        setup.database = std::make_unique<db::Database>(
            testsupport::createPostgresDatabase(QStringLiteral("syntavo_bench_%1").arg(rows)));
    }
    setup.database->open();
    db::schema::createOrUpgrade(*setup.database);
    fillOtherStudents(*setup.database, rows);
    return setup;
}

// The first eight iterations find no row for ADA and create one with pts_running 0. Every later
// iteration locates an existing row, so most timed work is locate, edit and post on a filled
// table.
void scoreUpdate(benchmark::State& state, db::Engine engine)
{
    // The value comes from Arg() in the registrations below: 1000 or 1000000.
    const int rows = static_cast<int>(state.range(0));
    if (engine == db::Engine::Postgres && !testsupport::postgresAvailable()) {
        state.SkipWithError("PostgreSQL test server not running (run bench/run.sh)");
        return;
    }
    Setup setup = makeDatabase(engine, rows);
    db::Table table(*setup.database);
    table.setTableName(QStringLiteral("UserScores"));
    table.open();
    int task = 0;
    for (auto _ : state) {
        // The values follow the order of the field list passed to locate: workbook, lesson, user,
        // task.
        const QVariantList key{QStringLiteral("SV"), 1, QStringLiteral("ADA"), task % 8};
        if (!table.locate(QStringLiteral("workbook_id;lesson_id;user_id;task_id"), key)) {
            table.append();
            table.setField(QStringLiteral("workbook_id"), key[0]);
            table.setField(QStringLiteral("lesson_id"), key[1]);
            table.setField(QStringLiteral("user_id"), key[2]);
            table.setField(QStringLiteral("task_id"), key[3]);
            table.setField(QStringLiteral("pts_running"), 0);
            table.post();
        }
        // A located row and a freshly appended one both go through the same edit, so the increment
        // is always part of the timed step.
        table.edit();
        table.setField(QStringLiteral("pts_running"),
                       table.fieldAsInteger(QStringLiteral("pts_running")) + 1);
        table.post();
        ++task;
    }
}

// Keeps each run's time so that the growth from 10^3 to 10^6 rows can be printed.
class GrowthReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by benchmark name, for example "scoreUpdate/SQLite/1000". Runs that ended in an error,
    // such as a skipped PostgreSQL run, are never stored.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Forwarded first so the usual console table is still printed.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

} // namespace

// The capture name and each Arg become the run name "scoreUpdate/SQLite/1000", which main rebuilds
// to look up times.
BENCHMARK_CAPTURE(scoreUpdate, SQLite, db::Engine::Sqlite)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scoreUpdate, PostgreSQL, db::Engine::Postgres)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* engine : {"SQLite", "PostgreSQL"}) {
        const std::string small = std::string("scoreUpdate/") + engine + "/1000";
        const std::string large = std::string("scoreUpdate/") + engine + "/1000000";
        // A ratio is printed only when both sizes ran for that engine. For example, 180 µs against
        // 120 µs prints 1.50x.
        if (reporter.times.count(small) && reporter.times.count(large))
            std::printf(
                "%s: locate + edit + post with 10^6 rows takes %.2fx the time with 10^3 rows\n",
                engine, reporter.times[large] / reporter.times[small]);
    }
    benchmark::Shutdown();
    return 0;
}
