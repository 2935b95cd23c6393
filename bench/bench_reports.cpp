// Times the teacher's reports on a district (DistrictFiller): the class overview of one class
// of 30, one student, one lesson's item analysis and a workbook's confusion matrix, on SQLite,
// on PostgreSQL over 127.0.0.1 and on PostgreSQL behind a proxy that adds 20 ms to each round
// trip, with 100 students (10^5 attempts) and 10,000 students (10^7 attempts). Prints a
// markdown table, a PASS or FAIL line per target and the plans of each report's statements
// on the largest district.
//
// Usage: bench_reports [--quick] [--no-plans]
//   --quick (or SYNTAVO_BENCH_QUICK=1): the small district only, three runs.

#include "BenchLinks.h"
#include "DistrictFiller.h"
#include "LatencyProxy.h"
#include "ReportDigest.h"
#include "StatementPlans.h"
#include "db/Database.h"
#include "reports/ReportQueries.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

namespace {

// Declaration order here is independent of the order in allReports, which drives measuring,
// printing and checks.
enum class Report
{
    Overview,
    Student,
    Items,
    Matrix
};
// The order in which reports are measured, listed in the table, checked and planned.
constexpr Report allReports[] = {Report::Overview, Report::Student, Report::Items, Report::Matrix};

constexpr int smallDistrict = 100;
constexpr int largeDistrict = 10'000;
constexpr std::chrono::milliseconds proxyHold{10}; // each way: 20 ms a round trip
// What is asked: the first workbook, the class and student every size holds, the lesson most
// students have reached after the opening one.
const QString workbook = QStringLiteral("SV");
constexpr int reportedClass = 1;
// Derived from the class size so that it picks a student by position relative to class 1.
constexpr int reportedStudent = reportedClass * bench::classSize + 7;
constexpr int reportedLesson = 1;

// Its labels name the table rows, the check lines and the plan sections. The trailing empty return
// is reached only for a value outside the enumerators.
QString reportName(Report report)
{
    switch (report) {
    case Report::Overview:
        return QStringLiteral("Class overview (30 students)");
    case Report::Student:
        return QStringLiteral("Student");
    case Report::Items:
        return QStringLiteral("Lesson item analysis");
    case Report::Matrix:
        return QStringLiteral("Confusion matrix (workbook)");
    }
    return {};
}

// digest is compared across engines and sizes by checkFigures; summary is only printed beside each
// timing.
struct Outcome
{
    QString digest;
    QString summary;
};

Outcome runReport(db::Database& database, Report report)
{
    using namespace reports;
    switch (report) {
    case Report::Overview: {
        const ClassOverview overview =
            classOverview(database, workbook, StudentFilter{bench::classCode(reportedClass)},
                          OverviewOrder::ByName);
        return {bench::digest(overview), bench::summary(overview)};
    }
    case Report::Student: {
        const StudentReport student =
            studentReport(database, workbook, bench::studentId(reportedStudent));
        return {bench::digest(student), bench::summary(student)};
    }
    case Report::Items: {
        const LessonItems items = lessonItems(database, workbook, reportedLesson);
        return {bench::digest(items), bench::summary(items)};
    }
    case Report::Matrix: {
        const ConfusionMatrix matrix = confusionMatrix(database, workbook, std::nullopt);
        return {bench::digest(matrix), bench::summary(matrix)};
    }
    }
    return {};
}

// One database reached over one link at one district size. The database is owned by
// Databases::open.
struct Lane
{
    QString link;
    int students;
    db::Database* database;
};

// Collects every run of one report on one lane, whose median is printed and checked.
struct Measurement
{
    Report report;
    QString link;
    int students;
    std::vector<double> milliseconds;
    quint64 statements = 0; // the most any run sent
    Outcome outcome;
};

// The lanes of one link (its districts) measured in turn, run by run, so that the load of
// other work on the machine falls on every size alike and their ratio stays the district's.
void measureLink(std::vector<Measurement>& results, const std::vector<const Lane*>& lanes, int runs)
{
    // For each report, a first untimed run on each lane yields its outcome and warms the
    // connection. The timed runs then alternate between lanes: with two sizes, small, large,
    // small, large, and so on.
    for (Report report : allReports) {
        std::vector<Measurement> measured;
        for (const Lane* lane : lanes)
            measured.push_back(
                {report, lane->link, lane->students, {}, 0, runReport(*lane->database, report)});
        for (int run = 0; run < runs; ++run)
            for (size_t i = 0; i < lanes.size(); ++i) {
                db::Database& database = *lanes[i]->database;
                // The statement counter grows across runs, so each run's count is the difference
                // from before it.
                const quint64 before = database.statementCount();
                QElapsedTimer timer;
                timer.start();
                runReport(database, report);
                // nsecsElapsed keeps fractions of a millisecond that elapsed() would drop.
                measured[i].milliseconds.push_back(timer.nsecsElapsed() / 1e6);
                measured[i].statements =
                    std::max(measured[i].statements, database.statementCount() - before);
            }
        for (const Measurement& m : measured) {
            std::printf("  %-30s %-24s %6d students  %9.2f ms  %llu statements  %s\n",
                        qPrintable(reportName(report)), qPrintable(m.link), m.students,
                        bench::median(m.milliseconds),
                        static_cast<unsigned long long>(m.statements),
                        qPrintable(m.outcome.summary));
            results.push_back(m);
        }
        std::fflush(stdout);
    }
}

// Returns the first measurement matching all three keys, or nullptr when that size was not run
// (quick mode) or that link was skipped (no PostgreSQL).
const Measurement* find(const std::vector<Measurement>& results, Report report, const QString& link,
                        int students)
{
    for (const Measurement& m : results)
        if (m.report == report && m.link == link && m.students == students)
            return &m;
    return nullptr;
}

// Shows the median to one decimal and the most statements in any run, or "-" for a missing
// measurement.
QString cell(const Measurement* m)
{
    return m ? QStringLiteral("%1 ms, %2 st.")
                   .arg(bench::median(m->milliseconds), 0, 'f', 1)
                   .arg(m->statements)
             : QStringLiteral("-");
}

void printTable(const std::vector<Measurement>& results)
{
    std::printf("\n| Report | Link | 100 students, 10^5 attempts | 10,000 students, 10^7 "
                "attempts | 10^7 / 10^5 |\n|---|---|---|---|---|\n");
    for (Report report : allReports)
        for (const QString& link : {bench::sqliteLink, bench::localLink, bench::slowLink}) {
            const Measurement* small = find(results, report, link, smallDistrict);
            const Measurement* large = find(results, report, link, largeDistrict);
            // Leaves out links with no measurement at either size, such as both PostgreSQL links
            // when the server is unavailable.
            if (!small && !large)
                continue;
            // For example, medians of 12 ms large and 8 ms small give 1.50.
            const QString ratio = small && large
                                      ? QString::number(bench::median(large->milliseconds) /
                                                            bench::median(small->milliseconds),
                                                        'f', 2)
                                      : QStringLiteral("-");
            std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(reportName(report)),
                        qPrintable(link), qPrintable(cell(small)), qPrintable(cell(large)),
                        qPrintable(ratio));
        }
}

// Returns its input so callers can fold results with &=, which, unlike &&, still prints every line
// after a failure.
bool check(bool passed, const QString& line)
{
    std::printf("%s     %s\n", passed ? "PASS" : "FAIL", qPrintable(line));
    return passed;
}

// The overview and student reports may take at most 300 ms on the large district, in at most three
// statements. That limit is only checked over the slow link, where each statement costs a 20 ms
// round trip. Item analysis and the matrix get 1000 ms on every link. Every link with both sizes
// must also keep the large-to-small ratio at or below 1.5: 450 ms against 300 ms passes. A quick
// run has no large district, so no check lines are printed and the result is true.
bool printChecks(const std::vector<Measurement>& results)
{
    bool passed = true;
    for (Report report : allReports) {
        const bool interactive = report == Report::Overview || report == Report::Student;
        const double limit = interactive ? 300 : 1000;
        for (const QString& link : {bench::sqliteLink, bench::localLink, bench::slowLink}) {
            const Measurement* large = find(results, report, link, largeDistrict);
            const Measurement* small = find(results, report, link, smallDistrict);
            if (large && (link == bench::slowLink || !interactive)) {
                const double ms = bench::median(large->milliseconds);
                passed &= check(
                    ms <= limit && (!interactive || large->statements <= 3),
                    QStringLiteral("%1, %2, 10^7: %3 ms, %4 statements; wanted "
                                   "<= %5 ms%6")
                        .arg(reportName(report), link)
                        .arg(ms, 0, 'f', 1)
                        .arg(large->statements)
                        .arg(limit)
                        .arg(interactive ? QStringLiteral(" in <= 3 statements") : QString()));
            }
            if (large && small) {
                const double ratio =
                    bench::median(large->milliseconds) / bench::median(small->milliseconds);
                passed &= check(ratio <= 1.5, QStringLiteral("%1, %2: 10^7 takes %3x the time "
                                                             "of 10^5; wanted <= 1.5x")
                                                  .arg(reportName(report), link)
                                                  .arg(ratio, 0, 'f', 2));
            }
        }
    }
    return passed;
}

// The class and the student have the same rows at every size, and every engine must read the
// same figures from the same rows.
bool checkFigures(const std::vector<Measurement>& results)
{
    // Groups measurements by report and by size, using size 0 for the overview and student reports
    // since their rows do not change with size. Each digest in a group is compared with the
    // group's first entry. That entry comes from SQLite when it ran, as results follow the link
    // order used in main.
    bool passed = true;
    std::map<std::pair<int, int>, std::vector<const Measurement*>> groups;
    for (const Measurement& m : results) {
        const bool sameAtEverySize = m.report == Report::Overview || m.report == Report::Student;
        groups[{int(m.report), sameAtEverySize ? 0 : m.students}].push_back(&m);
    }
    for (const auto& [key, group] : groups) {
        QStringList differing;
        for (const Measurement* m : group)
            if (m->outcome.digest != group.front()->outcome.digest)
                differing << QStringLiteral("%1 at %2 students").arg(m->link).arg(m->students);
        // A size key of 0 marks the group that spans every size.
        const QString scope = key.second ? QStringLiteral("at %1 students").arg(key.second)
                                         : QStringLiteral("at every size");
        passed &= check(differing.isEmpty(),
                        QStringLiteral("%1: the same figures on every engine %2 (as %3 at %4 "
                                       "students)%5")
                            .arg(reportName(Report(key.first)), scope, group.front()->link)
                            .arg(group.front()->students)
                            .arg(differing.isEmpty()
                                     ? QString()
                                     : QStringLiteral("; differ: ") + differing.join(", ")));
    }
    return passed;
}

// Prints the plans that bench::StatementPlans returns for each report run. The driver's own
// pg_class look-ups are counted rather than printed.
void printPlans(db::Database& database, const QString& link, int students)
{
    std::printf("\n### Plans: %s, %d students\n", qPrintable(link), students);
    bench::StatementPlans plans(database);
    for (Report report : allReports) {
        std::printf("\n#### %s\n", qPrintable(reportName(report)));
        int tableNames = 0;
        for (const QString& plan : plans.plansOf([&] { runReport(database, report); })) {
            // Qt's PostgreSQL driver looks up the table of a result's columns on its own, once
            // per table and connection (it keeps the names): not the report's statements.
            if (plan.contains(QLatin1String("SELECT relname FROM pg_class WHERE pg_class.oid")))
                ++tableNames;
            else
                std::printf("\n%s\n", qPrintable(plan));
        }
        if (tableNames > 0)
            std::printf("\n(and %d look-ups of a column's table name by the driver)\n", tableNames);
    }
    std::fflush(stdout);
}

struct Databases
{
    // In this order, so that connections close before the proxy and the files go.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<bench::LatencyProxy> proxy;
    std::vector<std::unique_ptr<db::Database>> open;
    std::vector<Lane> lanes;
    std::map<QString, db::ConnectionConfig> planConfigs; // by link, the largest district

    // Each database sits behind a unique_ptr, so the references handed out stay valid as open
    // grows. Lane keeps them as raw pointers.
    db::Database& add(const db::ConnectionConfig& config)
    {
        open.push_back(std::make_unique<db::Database>(config));
        open.back()->open();
        return *open.back();
    }
};

void fill(db::Database& database, const char* engine, int students)
{
    const bench::FillFigures f = bench::fillDistrict(database, students);
    std::printf("%s, %d students: filled in %.1f s (%lld users, %lld history rows, %lld score "
                "rows, %lld attempts)\n",
                engine, students, f.seconds, static_cast<long long>(f.users),
                static_cast<long long>(f.history), static_cast<long long>(f.scores),
                static_cast<long long>(f.attempts));
    std::fflush(stdout);
}

// SQLite lanes come first, then a local and a slow PostgreSQL lane per size. Each database is
// filled over a short-lived connection, closed at the end of its block, before the lane's own
// connection opens.
void makeDatabases(Databases& all, const std::vector<int>& sizes)
{
    for (const int students : sizes) {
        all.folders.push_back(std::make_unique<QTemporaryDir>());
        const db::ConnectionConfig config = testsupport::sqliteConfig(all.folders.back()->path());
        {
            db::Database filler(config);
            filler.open();
            fill(filler, "SQLite", students);
        }
        all.lanes.push_back({bench::sqliteLink, students, &all.add(config)});
        // Overwritten for each size, so the last entry of sizes, the largest district, is the one
        // planned.
        all.planConfigs[bench::sqliteLink] = config;
    }
    if (!testsupport::postgresAvailable()) {
        std::printf("PostgreSQL skipped: %s\n",
                    qPrintable(testsupport::postgresUnavailableReason()));
        return;
    }
    for (const int students : sizes) {
        const db::ConnectionConfig config = testsupport::createPostgresDatabase(
            QStringLiteral("syntavo_bench_reports_%1").arg(students));
        {
            db::Database filler(config);
            filler.open();
            fill(filler, "PostgreSQL", students);
        }
        // One proxy is made for the first PostgreSQL database and reused for later sizes. It
        // forwards to that first configuration's host and port.
        if (!all.proxy)
            all.proxy =
                std::make_unique<bench::LatencyProxy>(config.host, quint16(config.port), proxyHold);
        // The slow lane is the same database reached through the proxy on 127.0.0.1.
        db::ConnectionConfig slow = config;
        slow.host = QStringLiteral("127.0.0.1");
        slow.port = all.proxy->port();
        all.lanes.push_back({bench::localLink, students, &all.add(config)});
        all.lanes.push_back({bench::slowLink, students, &all.add(slow)});
        // Only the direct link is planned for PostgreSQL. Plans through the proxy would be the
        // same statements.
        all.planConfigs[bench::localLink] = config;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick")) ||
                       qEnvironmentVariable("SYNTAVO_BENCH_QUICK") == QLatin1String("1");
    const bool plans = !app.arguments().contains(QStringLiteral("--no-plans"));
    // Small then large, which makes sizes.back() the largest district and the last planConfigs
    // entry per link.
    const std::vector<int> sizes =
        quick ? std::vector<int>{smallDistrict} : std::vector<int>{smallDistrict, largeDistrict};
    std::vector<Measurement> results;
    try {
        Databases all;
        makeDatabases(all, sizes);
        // The links are measured one after another, each with all of its lanes together, as
        // measureLink requires.
        for (const QString& link : {bench::sqliteLink, bench::localLink, bench::slowLink}) {
            std::vector<const Lane*> lanes;
            for (const Lane& lane : all.lanes)
                if (lane.link == link)
                    lanes.push_back(&lane);
            // Seven runs give a median that ignores up to three outliers; a quick run takes three.
            measureLink(results, lanes, quick ? 3 : 7);
        }
        printTable(results);
        if (quick)
            std::printf("Quick run: the small district only; the targets at 10^7 are not run.\n");
        // Both functions are called before combining, so the figure and target lines are all
        // printed.
        const bool figures = checkFigures(results);
        const bool targets = printChecks(results);
        if (plans)
            for (const auto& [link, config] : all.planConfigs) {
                db::Database database(config);
                database.open();
                printPlans(database, link, sizes.back());
            }
        // Exits 0 when every check passed, 2 when any failed, and 1 when an exception aborted the
        // run.
        return figures && targets ? 0 : 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_reports: %s\n", error.what());
        return 1;
    }
}
