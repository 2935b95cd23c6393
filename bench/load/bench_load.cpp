// The district under load: N simulated students, each on its own connection and thread, work
// the demo workbook at a child's pace against one PostgreSQL server for a fixed time. Prints
// per action the latency percentiles, statements and errors, then checks every student's rows
// against what the student earned. Exits 1 on any error or any row that differs.

#include "LoadInstallation.h"
#include "LoadTable.h"
#include "SimulatedStudent.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "support/TestDatabases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Filled by parse from the command line; its defaults match the option defaults, except for
// rampSeconds, which parse always replaces.
struct RunOptions
{
    int students = 20;
    // Students are numbered from firstStudent to firstStudent + students - 1, so several drivers
    // can share one district.
    int firstStudent = 1;
    // False with --existing-district, when another driver has already installed the students.
    bool install = true;
    int seconds = 300;
    double rampSeconds = 10;
    quint64 seed = 1;
    double thinkScale = 1.0;
    db::ConnectionConfig studentServer; // where the students connect
    db::ConnectionConfig setupServer;   // where the district is made and checked
    QString note;
};

// Flushes after each write, so the install line shows before the long run and the output stays in
// order with other output.
void print(const QString& text)
{
    std::fputs(qPrintable(text), stdout);
    std::fflush(stdout);
}

// Throws when the name does not parse or names a server that is not PostgreSQL; main catches this
// and exits with 1.
db::ConnectionConfig serverConfig(const QString& serverName)
{
    const auto config = db::ConnectionConfig::fromServerName(serverName);
    if (!config || config->engine != db::Engine::Postgres)
        throw std::runtime_error("not a server name (database@host:port): " +
                                 serverName.toStdString());
    return *config; // user and password from PGUSER and PGPASSWORD, as libpq finds them
}

// process() ends the program for --help or a bad option before any value is read.
RunOptions parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated students on one PostgreSQL server. Without --server-name the test server "
        "of SYNTAVO_TEST_PG_DIR is used. The role comes from PGUSER and PGPASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption students(QStringLiteral("students"), "Students.", "N", "20");
    const QCommandLineOption seconds(QStringLiteral("seconds"), "Run time.", "S", "300");
    const QCommandLineOption ramp(QStringLiteral("ramp-seconds"),
                                  "Students start evenly over this time (default: a tenth of "
                                  "the run, at most 10 s).",
                                  "S");
    const QCommandLineOption seed(QStringLiteral("seed"), "Base seed; student n uses seed + n.",
                                  "SEED", "1");
    const QCommandLineOption scale(QStringLiteral("think-scale"),
                                   "Think times multiplied by this (1: a child's pace).", "X", "1");
    const QCommandLineOption server(QStringLiteral("server-name"),
                                    "The students' server: database@host:port[,host:port].",
                                    "NAME");
    const QCommandLineOption setup(QStringLiteral("setup-server-name"),
                                   "Where the database is made and the rows checked (default: "
                                   "--server-name); a pooler in between cannot create one.",
                                   "NAME");
    const QCommandLineOption first(QStringLiteral("first-student"),
                                   "The first student's number; several drivers on one district "
                                   "each take students of their own.",
                                   "N", "1");
    const QCommandLineOption existing(QStringLiteral("existing-district"),
                                      "Work on the district another driver installed.");
    const QCommandLineOption note(QStringLiteral("note"), "A line printed with the results.",
                                  "TEXT");
    parser.addOptions({students, seconds, ramp, seed, scale, server, setup, first, existing, note});
    parser.process(app);

    RunOptions options;
    options.students = parser.value(students).toInt();
    options.seconds = parser.value(seconds).toInt();
    options.firstStudent = parser.value(first).toInt();
    options.install = !parser.isSet(existing);
    // By default the ramp is a tenth of the run, capped at 10 s: --seconds 300 gives 10 s, and
    // --seconds 60 gives 6 s.
    options.rampSeconds =
        parser.isSet(ramp) ? parser.value(ramp).toDouble() : std::min(10.0, options.seconds / 10.0);
    options.seed = parser.value(seed).toULongLong();
    options.thinkScale = parser.value(scale).toDouble();
    options.note = parser.value(note);
    // A think scale of zero is accepted, and the students then run without pauses.
    if (options.students < 1 || options.seconds < 1 || options.thinkScale < 0)
        throw std::runtime_error("--students and --seconds must be positive");
    // A given server name is also the setup server unless --setup-server-name is set; without one,
    // the test server's syntavo_load database serves both.
    if (parser.isSet(server)) {
        options.studentServer = serverConfig(parser.value(server));
        options.setupServer =
            parser.isSet(setup) ? serverConfig(parser.value(setup)) : options.studentServer;
    } else {
        if (!testsupport::postgresAvailable())
            throw std::runtime_error(testsupport::postgresUnavailableReason().toStdString());
        options.studentServer = testsupport::postgresConfig(QStringLiteral("syntavo_load"));
        options.setupServer = options.studentServer;
    }
    return options;
}

int runLoad(const RunOptions& options)
{
    // The highest student number, for example first 21 and 20 students gives 40.
    const int last = options.firstStudent + options.students - 1;
    if (options.install) {
        print(QStringLiteral("Installing %1 students in %2 ...\n")
                  .arg(last)
                  .arg(options.setupServer.describe()));
        // Installs students 1 to last, so the students of drivers with lower numbers exist too.
        load::installDistrict(options.setupServer, testsupport::sourceDir(), last);
    }

    std::vector<std::unique_ptr<load::SimulatedStudent>> students;
    for (int number = options.firstStudent; number <= last; ++number) {
        load::StudentOptions student;
        student.config = options.studentServer;
        student.userID = load::studentID(number);
        student.password = load::studentPassword;
        // Adding the number gives each student its own random draws, and they repeat for the same
        // base seed.
        student.seed = options.seed + quint64(number);
        // Spreads the class through the workbook: student 1 starts at lesson 0 and student 2 at
        // lesson 1.
        student.firstLesson = number - 1;
        student.thinkScale = options.thinkScale;
        students.push_back(std::make_unique<load::SimulatedStudent>(student));
    }

    std::atomic<bool> stop{false};
    // The deadline is set once, before any thread starts, so students started later in the ramp
    // get less working time but all stop together.
    const QDeadlineTimer deadline(std::chrono::milliseconds(options.seconds * 1000LL));
    std::vector<std::unique_ptr<QThread>> threads;
    // Evenly spaced starts: 20 students over 10 s start 0.5 s apart, and the student at index 19
    // waits 9.5 s.
    const double rampStep = options.rampSeconds / options.students;
    for (size_t index = 0; index < students.size(); ++index) {
        const auto delay = std::chrono::milliseconds(qint64(rampStep * 1000.0 * double(index)));
        load::SimulatedStudent* student = students[index].get();
        // The thread holds a raw pointer; students outlives every thread because all of them are
        // waited on below. stop is never set here, so the deadline ends each student.
        threads.emplace_back(QThread::create([student, delay, &stop, deadline] {
            QThread::msleep(std::chrono::milliseconds(delay).count());
            student->run(stop, deadline);
        }));
        threads.back()->start();
    }
    // All threads must finish before records, errors and earned rows are read, because those are
    // written without locking while a student works.
    for (auto& thread : threads)
        thread->wait();

    std::vector<const load::ActionRecords*> records;
    QStringList errors;
    int completed = 0;
    for (const auto& student : students) {
        records.push_back(&student->records());
        errors << student->errors();
        completed += student->lessonsCompleted();
    }
    // Combines every student's records into one summary per action.
    const std::vector<load::ActionSummary> summaries = load::summarise(records);
    print(QStringLiteral("\n%1 students, %2 s (ramp %3 s), seed %4, think scale %5, server %6\n")
              .arg(options.students)
              .arg(options.seconds)
              .arg(options.rampSeconds)
              .arg(options.seed)
              .arg(options.thinkScale)
              .arg(options.studentServer.describe()));
    if (!options.note.isEmpty())
        print(options.note + QLatin1Char('\n'));
    print(QLatin1Char('\n') + load::formatTable(summaries) + QLatin1Char('\n'));

    // Counts runs of every action, including Connect and PasswordCheck, which the slowest-p99
    // choice below leaves out.
    int actions = 0;
    const load::ActionSummary* slowest = nullptr;
    for (const load::ActionSummary& summary : summaries) {
        actions += int(summary.runs);
        // Neither opening the connection nor the password's hash is a wait on the server.
        if (summary.action != load::StudentAction::Connect &&
            summary.action != load::StudentAction::PasswordCheck &&
            (!slowest || summary.p99 > slowest->p99))
            slowest = &summary;
    }
    // The rate is over the whole run time, ramp included: for example, 6000 actions in 300 s
    // prints 20.0.
    print(QStringLiteral("actions: %1 (%2 a second), lessons completed: %3\n")
              .arg(actions)
              .arg(QString::number(actions / double(options.seconds), 'f', 1))
              .arg(completed));
    if (slowest)
        print(QStringLiteral("highest p99 of a student action: %1 ms (%2)\n")
                  .arg(QString::number(slowest->p99, 'f', 2), load::actionName(slowest->action)));

    // Every student's rows against what that student earned.
    db::Database checker(options.setupServer);
    // The check reads through the setup server, because the students' server may be a pooler.
    checker.open();
    int exact = 0, setAside = 0;
    QStringList differences;
    for (const auto& student : students) {
        // An empty list means this student's rows match what it earned; lessons set aside after an
        // error are only counted.
        const QStringList studentDifferences = student->earned().differences(checker);
        setAside += student->earned().setAsideCount();
        if (studentDifferences.isEmpty())
            ++exact;
        for (const QString& line : studentDifferences)
            differences << student->options().userID + QStringLiteral(": ") + line;
    }
    print(QStringLiteral("rows exact: %1/%2 (lessons set aside after an error: %3)\n")
              .arg(exact)
              .arg(options.students)
              .arg(setAside));
    print(QStringLiteral("errors: %1\n").arg(errors.size()));
    // Only the first 20 errors and the first 20 differences are printed; the error count above
    // gives the total.
    for (const QString& line : errors.mid(0, 20))
        print(QStringLiteral("  ") + line + QLatin1Char('\n'));
    for (const QString& line : differences.mid(0, 20))
        print(QStringLiteral("  ") + line + QLatin1Char('\n'));
    // Exits with 0 only when there are no errors and no differences and every student's rows are
    // exact.
    return errors.isEmpty() && differences.isEmpty() && exact == options.students ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is needed by parser.process, and it must live through the whole run.
    QCoreApplication app(argc, argv);
    try {
        // Errors from parsing, installing or checking come out as one line on stderr, and the
        // program exits with 1.
        return runLoad(parse(app));
    } catch (const db::EffDatabaseError& error) {
        std::fprintf(stderr, "bench_load: %s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_load: %s\n", error.what());
    }
    return 1;
}
