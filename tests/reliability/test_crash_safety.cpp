// The embedded database survives a student's program being killed at any moment: a worker
// that scores lessons through the real scoring layer is killed with SIGKILL 200 times (or
// SYNTAVO_CRASH_KILLS times, for a long run outside CTest) on one database, and after every
// kill the database opens, passes its integrity check, holds every write the worker saw
// return, and lets every lesson resume and complete.

#include "CrashJournal.h"
#include "ProgressModel.h"

#include "StandaloneSetup.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "db/ConnectionConfig.h"
#include "db/Database.h"
#include "db/Query.h"
#include "lessons/TaskList.h"
#include "support/Slowdown.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>
#include <random>

using namespace crashsafety;

namespace {

constexpr int defaultKills = 200;
// How long after it begins a worker is killed: on average time for dozens of writes, so that
// runs reach the ends of lessons.
constexpr int shortestRunMs = 5;
constexpr int longestRunMs = 150;
const QString prefix = QStringLiteral("SV");

QString integrityCheck(db::Database& database)
{
    db::Query query(database);
    query.setSql(QStringLiteral("PRAGMA integrity_check"));
    query.open();
    QStringList lines;
    for (; !query.eof(); query.next())
        lines << query.fieldAsString(QStringLiteral("integrity_check"));
    return lines.join(QLatin1Char('\n'));
}

// The kill count of a long run; CTest leaves it unset and gets the default.
int killCount()
{
    if (!qEnvironmentVariableIsSet("SYNTAVO_CRASH_KILLS"))
        return defaultKills;
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("SYNTAVO_CRASH_KILLS", &ok);
    if (!ok || kills < 1)
        qFatal("SYNTAVO_CRASH_KILLS must be a positive number");
    return kills;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedWorkerLosesNothing();

private:
    std::unique_ptr<db::Database> openDatabase();
    QStringList resumeProblems(db::Database& database, const ProgressRows& rows);
    std::unique_ptr<QProcess> startWorker();
    bool runWorker(QProcess& worker, const QString& orders, int killAfterMs, bool fromStart,
                   QString* failure);

    QTemporaryDir m_program;
    QString m_journal;
    QSet<QString> m_restarts; // saved places ("row=state") that resume at the first entry
    // The last check's connection, closed once the next worker has opened its own: closing the
    // last connection would checkpoint the database, which the workers then do as they go.
    std::unique_ptr<db::Database> m_lastCheck;
};

std::unique_ptr<db::Database> TestCrashSafety::openDatabase()
{
    db::ConnectionConfig config =
        db::ConnectionConfig::standalone(install::StandaloneSetup::dataFolder(m_program.path()));
    config.createIfMissing = false;
    auto database = std::make_unique<db::Database>(config);
    database->open();
    return database;
}

void TestCrashSafety::initTestCase()
{
    QVERIFY(m_program.isValid());
    install::StandaloneSetup::createOrUpgrade(m_program.path());
    const QString source = testsupport::sourceDir() + QStringLiteral("/content/SV/SV.yaml");
    install::Diagnostics diagnostics(source);
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(source);
    QVERIFY2(workbook && !diagnostics.hasErrors(),
             qPrintable(diagnostics.lines().join(QLatin1Char('\n'))));
    const std::unique_ptr<db::Database> database = openDatabase();
    install::WorkbookImporter(*database).import(*workbook);
    database->execute(QStringLiteral("INSERT INTO Users (user_id, password, is_admin) VALUES "
                                     "('ADA', 'x', 0), ('BOB', 'y', 0)"));
    m_journal = m_program.filePath(QStringLiteral("journal.txt"));
}

// A worker that loads and then waits for its orders, so that its start-up overlaps the run of
// the one before it.
std::unique_ptr<QProcess> TestCrashSafety::startWorker()
{
    auto worker = std::make_unique<QProcess>();
    worker->setProgram(QStringLiteral(CRASH_WORKER));
    worker->setArguments({install::StandaloneSetup::dataFolder(m_program.path()), m_journal});
    worker->start();
    return worker;
}

// Gives the worker its orders and kills it killAfterMs after it is ready (or after the orders,
// when fromStart), or lets it finish when killAfterMs < 0; the last check's connection is closed
// once the worker has its own, or has ended. False, with the reason, when the worker ended in
// any other way.
bool TestCrashSafety::runWorker(QProcess& worker, const QString& orders, int killAfterMs,
                                bool fromStart, QString* failure)
{
    if (!worker.waitForStarted()) {
        *failure = QStringLiteral("the worker did not start: ") + worker.errorString();
        return false;
    }
    QFile::remove(m_journal);
    worker.write(orders.toLatin1() + '\n');
    if (!worker.waitForBytesWritten()) {
        *failure = QStringLiteral("the worker took no orders: ") + worker.errorString();
        return false;
    }
    if (killAfterMs >= 0) {
        if (!fromStart) {
            if (!worker.waitForReadyRead(30000)) {
                *failure = QStringLiteral("the worker never got ready: ") +
                           QString::fromLocal8Bit(worker.readAllStandardError());
                return false;
            }
            m_lastCheck.reset();
        }
        QThread::msleep(static_cast<unsigned long>(killAfterMs));
        if (worker.state() == QProcess::Running)
            worker.kill(); // SIGKILL
    }
    worker.waitForFinished(-1); // a worker that never ends is stopped by CTest's time limit
    m_lastCheck.reset();
    const bool killed = worker.exitStatus() == QProcess::CrashExit;
    if (killAfterMs >= 0 ? killed : (!killed && worker.exitCode() == 0))
        return true;
    *failure = QStringLiteral("the worker ended by itself (exit code %1): %2")
                   .arg(worker.exitCode())
                   .arg(QString::fromLocal8Bit(worker.readAllStandardError()));
    return false;
}

// Every lesson with a history row can be opened again: its saved task is 0 or a task of the
// lesson, and the runner resumes at that task or, when its problem is gone, at the start.
QStringList TestCrashSafety::resumeProblems(db::Database& database, const ProgressRows& rows)
{
    QStringList problems;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (!row.key().startsWith(QLatin1Char('H')))
            continue;
        const QStringList key = row.key().split(QLatin1Char('|'));
        TLessonState state;
        state.userID = key[1];
        state.workbookPrefix = prefix;
        state.lessonID = key[2].toInt();
        lessons::LoadLessonTasks(database, state);
        const int saved = row.value().section(QLatin1Char('|'), 0, 0).toInt();
        const int index = lessons::savedTaskIndex(database, state);
        const bool taskKnown =
            saved == 0 || std::any_of(state.taskList.begin(), state.taskList.end(),
                                      [&](const TLesson& entry) { return entry.taskID == saved; });
        if (!taskKnown || index < 0 || index >= int(state.taskList.size()))
            problems << QStringLiteral("%1 cannot resume: task %2, entry %3 of %4")
                            .arg(row.key())
                            .arg(saved)
                            .arg(index)
                            .arg(state.taskList.size());
        else if (saved != 0 && state.taskList.at(size_t(index)).taskID != saved)
            m_restarts.insert(row.key() + QLatin1Char('=') + row.value() + QStringLiteral(", ") +
                              rows.value(scoreKey(state.userID, state.lessonID, saved)));
    }
    return problems;
}

void TestCrashSafety::killedWorkerLosesNothing()
{
    const unsigned seed = qEnvironmentVariableIsSet("SYNTAVO_CRASH_SEED")
                              ? qEnvironmentVariable("SYNTAVO_CRASH_SEED").toUInt()
                              : std::random_device()();
    qInfo("seed %u (set SYNTAVO_CRASH_SEED to repeat)", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(shortestRunMs * testsupport::slowdown,
                                             longestRunMs * testsupport::slowdown);
    const int kills = killCount();

    ProgressRows before;
    int acknowledged = 0, completions = 0, inFlight = 0;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> worker = startWorker();
    for (int kill = 1; kill <= kills; ++kill) {
        const int afterMs = delay(random);
        // One kill in ten counts from the orders, to land in opening and recovery as well.
        const bool fromStart = random() % 10 == 0;
        const QString where =
            QStringLiteral("kill %1, %2 ms after the %3 (seed %4)")
                .arg(kill)
                .arg(afterMs)
                .arg(fromStart ? QStringLiteral("orders") : QStringLiteral("ready"))
                .arg(seed);
        QString failure;
        std::unique_ptr<QProcess> next = startWorker(); // loads while this one works
        QVERIFY2(runWorker(*worker, QString::number(random()), afterMs, fromStart, &failure),
                 qPrintable(where + QStringLiteral(": ") + failure));
        worker = std::move(next);

        const Journal journal = readJournal(m_journal);
        acknowledged += journal.acknowledgements;
        completions += journal.completions;
        inFlight += journal.inFlight ? 1 : 0;
        std::unique_ptr<db::Database> database = openDatabase();
        QCOMPARE(integrityCheck(*database), QStringLiteral("ok"));
        const ProgressRows rows = readProgressRows(*database, prefix);
        const QStringList lost =
            unexplainedRows(expectedRows(before, journal), rows, journal.inFlight);
        QVERIFY2(lost.isEmpty(), qPrintable(where + QStringLiteral(":\n") + lost.join('\n')));
        const QStringList stuck = resumeProblems(*database, rows);
        QVERIFY2(stuck.isEmpty(), qPrintable(where + QStringLiteral(":\n") + stuck.join('\n')));
        before = rows;
        m_lastCheck = std::move(database);
        if (kill % 1000 == 0)
            qInfo("%d kills in %lld ms, every check passed", kill, clock.elapsed());
    }
    qInfo("%d kills in %lld ms: %d writes acknowledged, %d lessons completed, %d kills during "
          "a write, %d resumptions restarting a lesson",
          kills, clock.elapsed(), acknowledged, completions, inFlight, int(m_restarts.size()));
    for (const QString& place : m_restarts)
        qInfo("restarts: %s", qPrintable(place));
    // The kills must have hit writes and the runs reached the end of lessons, or this test
    // proves little.
    QVERIFY(inFlight > 0);
    QVERIFY(completions > 0);

    // Every lesson left open completes, and nothing stays in progress.
    QString failure;
    QVERIFY2(runWorker(*worker, QString::number(seed) + QStringLiteral(" --finish"), -1, false,
                       &failure),
             qPrintable(failure));
    const Journal journal = readJournal(m_journal);
    const std::unique_ptr<db::Database> database = openDatabase();
    QCOMPARE(integrityCheck(*database), QStringLiteral("ok"));
    const ProgressRows rows = readProgressRows(*database, prefix);
    const QStringList lost = unexplainedRows(expectedRows(before, journal), rows, std::nullopt);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (row.key().startsWith(QLatin1Char('H')))
            QVERIFY2(row.value().startsWith(QLatin1String("0|")) && !row.value().endsWith('|'),
                     qPrintable(row.key() + QStringLiteral(" not completed: ") + row.value()));
        else
            QVERIFY2(row.value().startsWith(QLatin1String("0|0|0|0|")),
                     qPrintable(row.key() + QStringLiteral(" keeps a run: ") + row.value()));
    }
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
