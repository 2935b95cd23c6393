// Measures each student action (sign in, open a workbook, open a lesson, finish a task,
// complete a lesson): the statements it sends to the engine and its wall time, on SQLite, on
// PostgreSQL over 127.0.0.1 and on PostgreSQL behind a proxy that adds 20 ms to each round
// trip, with 10^4 and 10^7 rows of other students in UserScores. Prints a markdown table and
// a PASS or FAIL line per target.
//
// Usage: bench_actions [--quick]   (--quick or SYNTAVO_BENCH_QUICK=1: 10^4 rows only, fewer runs)

#include "ActionFixture.h"
#include "ActionReport.h"
#include "LatencyProxy.h"
#include "StudentActions.h"
#include "db/Database.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

using bench::Action;
using bench::Measurement;

constexpr qint64 fewRows = 10'000;
constexpr qint64 manyRows = 10'000'000;
constexpr std::chrono::milliseconds proxyHold{10};

// How long each action is run: until maxRuns, or past the time budget (per database) once
// minRuns are done.
struct RunPolicy
{
    int minRuns;
    int maxRuns;
    double budgetSeconds;
};

// One database of one size, reached over one link.
struct Lane
{
    QString link;
    qint64 rows;
    db::Database* database;
    const bench::LatencyProxy* proxy;
};

void runOnce(bench::StudentSession& session, Action action, const Lane& lane, Measurement& m)
{
    session.prepare(action);
    const quint64 statements = lane.database->statementCount();
    const quint64 chunks = lane.proxy ? lane.proxy->chunksToServer() : 0;
    QElapsedTimer timer;
    timer.start();
    session.perform(action);
    const double ms = timer.nsecsElapsed() / 1e6;
    m.statements.push_back(lane.database->statementCount() - statements);
    m.milliseconds.push_back(ms);
    if (lane.proxy)
        m.roundTrips.push_back(lane.proxy->chunksToServer() - chunks);
}

// The lanes of one link, sizes taken in turn run by run, so that the load of other work on the
// machine falls on every size alike. The 20-lesson workbook first: each action once to warm
// the connection's caches and once for its statements.
void measureLink(std::vector<Measurement>& results, const std::vector<Lane>& lanes,
                 const RunPolicy& policy)
{
    std::vector<std::unique_ptr<bench::StudentSession>> sessions;
    for (const Lane& lane : lanes) {
        bench::StudentSession small(*lane.database, bench::smallWorkbook);
        small.restart();
        for (Action action : bench::allActions) {
            small.prepare(action);
            small.perform(action);
            Measurement m{action, lane.link, lane.rows, bench::smallWorkbook.lessons, {}, {}, {}};
            runOnce(small, action, lane, m);
            results.push_back(m);
        }
        sessions.push_back(
            std::make_unique<bench::StudentSession>(*lane.database, bench::largeWorkbook));
        sessions.back()->restart();
    }
    for (Action action : bench::allActions) {
        std::vector<Measurement> round;
        for (const Lane& lane : lanes)
            round.push_back(
                {action, lane.link, lane.rows, bench::largeWorkbook.lessons, {}, {}, {}});
        QElapsedTimer budget;
        budget.start();
        for (int runs = 0; runs < policy.maxRuns &&
                           (runs < policy.minRuns ||
                            budget.elapsed() < policy.budgetSeconds * 1000 * double(lanes.size()));
             ++runs)
            for (size_t i = 0; i < lanes.size(); ++i)
                runOnce(*sessions[i], action, lanes[i], round[i]);
        for (const Measurement& m : round) {
            std::printf("  %-18s %-24s %9lld rows  %.2f ms\n",
                        qPrintable(bench::actionName(action)), qPrintable(m.link),
                        static_cast<long long>(m.rows), bench::median(m.milliseconds));
            results.push_back(m);
        }
        std::fflush(stdout);
    }
}

// One unprepared SELECT 1 is one round trip: over the proxy it must take 20 ms and a little.
// Returns the check's line; `passed` tells whether it passed.
QString checkProxy(db::Database& direct, db::Database& proxied, bool& passed)
{
    const auto times = [](db::Database& database) {
        std::vector<double> ms;
        for (int run = 0; run < 20; ++run) {
            QSqlQuery query(database.connection());
            QElapsedTimer timer;
            timer.start();
            if (!query.exec(QStringLiteral("SELECT 1")) || !query.next())
                throw std::runtime_error("SELECT 1 failed");
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        return ms;
    };
    const std::vector<double> local = times(direct);
    const std::vector<double> slow = times(proxied);
    const auto [low, high] = std::minmax_element(slow.begin(), slow.end());
    const double middle = bench::median(slow);
    passed = *low >= 20.0 && middle < 30.0;
    return QString::asprintf("%s     the 20 ms link: SELECT 1 takes %.2f ms (min %.2f, max %.2f), "
                             "%.3f ms direct; wanted every run >= 20 ms and the median < 30 ms",
                             passed ? "PASS" : "FAIL", middle, *low, *high, bench::median(local));
}

db::ConnectionConfig throughProxy(db::ConnectionConfig config, const bench::LatencyProxy& proxy)
{
    config.host = QStringLiteral("127.0.0.1");
    config.port = proxy.port();
    return config;
}

// Every database of the run, filled before any is measured.
struct Databases
{
    // In this order, so that connections close before the proxy and the files go.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<bench::LatencyProxy> proxy;
    std::vector<std::unique_ptr<db::Database>> open;
    std::vector<Lane> sqlite, local, slow;

    db::Database& add(const db::ConnectionConfig& config)
    {
        open.push_back(std::make_unique<db::Database>(config));
        open.back()->open();
        return *open.back();
    }
};

void fill(db::Database& database, const char* engine, qint64 rows)
{
    std::printf("%s, %lld rows of other students: filled in %.1f s\n", engine,
                static_cast<long long>(rows), bench::fillDatabase(database, rows));
    std::fflush(stdout);
}

void makeDatabases(Databases& all, const std::vector<qint64>& sizes)
{
    for (const qint64 rows : sizes) {
        all.folders.push_back(std::make_unique<QTemporaryDir>());
        const db::ConnectionConfig config = testsupport::sqliteConfig(all.folders.back()->path());
        fill(all.add(config), "SQLite", rows);
        all.open.back()->close(); // measured on a connection as the program makes it
        all.sqlite.push_back({bench::sqliteLink, rows, &all.add(config), nullptr});
    }
    if (!testsupport::postgresAvailable()) {
        std::printf("PostgreSQL skipped: %s\n",
                    qPrintable(testsupport::postgresUnavailableReason()));
        return;
    }
    for (const qint64 rows : sizes) {
        const db::ConnectionConfig config = testsupport::createPostgresDatabase(
            QStringLiteral("syntavo_bench_actions_%1").arg(rows));
        {
            db::Database filler(config);
            filler.open();
            fill(filler, "PostgreSQL", rows);
        }
        if (!all.proxy)
            all.proxy =
                std::make_unique<bench::LatencyProxy>(config.host, quint16(config.port), proxyHold);
        all.local.push_back({bench::localLink, rows, &all.add(config), nullptr});
        all.slow.push_back(
            {bench::slowLink, rows, &all.add(throughProxy(config, *all.proxy)), all.proxy.get()});
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick")) ||
                       qEnvironmentVariable("SYNTAVO_BENCH_QUICK") == QLatin1String("1");
    const RunPolicy policy = quick ? RunPolicy{1, 5, 5} : RunPolicy{3, 11, 30};
    const std::vector<qint64> sizes =
        quick ? std::vector<qint64>{fewRows} : std::vector<qint64>{fewRows, manyRows};
    std::vector<Measurement> results;
    bool proxyPassed = true;
    QString proxyCheck;
    try {
        Databases all;
        makeDatabases(all, sizes);
        if (!all.local.empty())
            proxyCheck =
                checkProxy(*all.local.front().database, *all.slow.front().database, proxyPassed);
        for (const std::vector<Lane>* lanes : {&all.sqlite, &all.local, &all.slow})
            if (!lanes->empty())
                measureLink(results, *lanes, policy);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_actions: %s\n", error.what());
        return 1;
    }
    bench::printTable(results);
    if (quick)
        std::printf("Quick run: %lld rows only; the targets that compare sizes are not run.\n",
                    static_cast<long long>(fewRows));
    if (!proxyCheck.isEmpty())
        std::printf("%s\n", qPrintable(proxyCheck));
    const bool passed = bench::printChecks(results, fewRows, manyRows);
    return passed && proxyPassed ? 0 : 2;
}
