// Twenty classroom machines on one database at once, each with its own connection and its
// own student: every student ends with exactly the history and scores that student earned.

#include "DemoInstallation.h"
#include "StudentClient.h"

#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <latch>
#include <memory>
#include <vector>

namespace {

// Every client works lessons 3, 1 and 4 in that order, and each is given lesson 1 as its lesson to
// cancel in.
constexpr int clientCount = 20;
const QList<int> workedLessons{3, 1, 4};
constexpr int cancelledLesson = 1;

QString studentID(int number)
{
    // Padded to two digits, so 7 gives STUDENT07 and ids sort in number order.
    return QStringLiteral("STUDENT%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A score as compared: fine enough to tell any two of the test's ratios apart, and the same
// whether the engine keeps it in single or double precision.
QString scoreText(double score)
{
    // Six decimals: a third prints as 0.333333 whether it was read back as a float or a double, so
    // both engines compare equal.
    return QString::number(score, 'f', 6);
}

// One line per score row and per history row, by student, as the database holds them after
// the run: counters, dates and best scores.
QMap<QString, QStringList> rowsByStudent(db::Database& database)
{
    // Rows are keyed by the user_id stored in each row, so a row written under the wrong student
    // shows up under that student.
    QMap<QString, QStringList> rows;
    db::Query query(database);
    query.setSql("SELECT user_id, workbook_id, lesson_id, current_task_id, date_started, "
                 "date_ended FROM UserHistory ORDER BY user_id, workbook_id, lesson_id");
    for (query.open(); !query.eof(); query.next()) {
        const QDateTime started = query.fieldAsDateTime("date_started");
        const QDateTime ended = query.fieldAsDateTime("date_ended");
        // Only whether the lesson ended is kept, never the dates themselves: a valid end no
        // earlier than the start reads as "completed", anything else as "not completed".
        rows[query.fieldAsString("user_id")]
            << QStringLiteral("history %1|%2|%3|%4")
                   .arg(query.fieldAsString("workbook_id"))
                   .arg(query.fieldAsInteger("lesson_id"))
                   .arg(query.fieldAsInteger("current_task_id"))
                   .arg(started.isValid() && ended.isValid() && ended >= started ? "completed"
                                                                                 : "not completed");
    }
    // The query is closed before it takes new SQL, so the first result set is released before the
    // second opens.
    query.close();
    query.setSql("SELECT user_id, workbook_id, lesson_id, task_id, problem_id, pts_possible, "
                 "pts_running, error_count, score FROM UserScores "
                 "ORDER BY user_id, workbook_id, lesson_id, task_id");
    for (query.open(); !query.eof(); query.next()) {
        rows[query.fieldAsString("user_id")] << QStringLiteral("score %1|%2|%3|%4|%5|%6|%7|%8")
                                                    .arg(query.fieldAsString("workbook_id"))
                                                    .arg(query.fieldAsInteger("lesson_id"))
                                                    .arg(query.fieldAsInteger("task_id"))
                                                    .arg(query.fieldAsInteger("problem_id"))
                                                    .arg(query.fieldAsInteger("pts_possible"))
                                                    .arg(query.fieldAsInteger("pts_running"))
                                                    .arg(query.fieldAsInteger("error_count"))
                                                    .arg(scoreText(query.fieldAsFloat("score")));
    }
    return rows;
}

// All rows in one list, each led by its student, for a comparison that names who differs.
QStringList withStudents(const QMap<QString, QStringList>& rowsByStudent)
{
    QStringList all;
    for (auto it = rowsByStudent.cbegin(); it != rowsByStudent.cend(); ++it) {
        // Each student's rows are copied and sorted, so the comparison does not depend on the
        // query order or the order expectedFigures builds in; the map keeps students in id order.
        QStringList rows = *it;
        rows.sort();
        for (const QString& row : std::as_const(rows))
            all << it.key() + QLatin1Char(' ') + row;
    }
    return all;
}

// The demo workbook's lessons as the runner sees them: entries and task weights.
struct LessonPlan
{
    std::vector<TLesson> entries;
    QMap<int, int> weights; // by task id
};

// The task entries come from the same loader the lesson runner uses, and the weights are read
// separately from SVOrder for the lesson's tasks.
LessonPlan readLesson(db::Database& database, int lessonID)
{
    LessonPlan plan;
    TLessonState state;
    state.workbookPrefix = "SV";
    state.lessonID = lessonID;
    lessons::LoadLessonTasks(database, state);
    plan.entries = state.taskList;
    db::Query query(database);
    query.setSql("SELECT task_id, weight FROM SVOrder WHERE lesson_id = :lid");
    query.setParam("lid", lessonID);
    for (query.open(); !query.eof(); query.next())
        plan.weights[query.fieldAsInteger("task_id")] = query.fieldAsInteger("weight");
    return plan;
}

// What every student will have earned: history and score rows, and lesson scores.
struct Expected
{
    QMap<QString, QStringList> rows;
    QMap<QString, QMap<int, float>> lessonScores;
};

// For each student and lesson: one history row at task 0 marked completed, one score row per task
// with zero counters, and a lesson score that is the weighted mean of the task scores times 100.
// For example, task scores 1.0 (weight 2) and 0.5 (weight 1) give 2.5 / 3 × 100 ≈ 83.333.
Expected expectedFigures(const QMap<int, LessonPlan>& lessonPlans)
{
    Expected expected;
    for (int number = 0; number < clientCount; ++number) {
        const QString student = studentID(number);
        for (const int lesson : workedLessons) {
            const LessonPlan& plan = lessonPlans[lesson];
            expected.rows[student] << QStringLiteral("history SV|%1|0|completed").arg(lesson);
            const QMap<int, float> taskScores =
                classroom::expectedTaskScores(number, lesson, plan.entries);
            float sum = 0;
            int totalWeight = 0;
            for (auto it = taskScores.cbegin(); it != taskScores.cend(); ++it) {
                expected.rows[student] << QStringLiteral("score SV|%1|%2|0|0|0|0|%3")
                                              .arg(lesson)
                                              .arg(it.key())
                                              .arg(scoreText(*it));
                sum += *it * float(plan.weights.value(it.key()));
                totalWeight += plan.weights.value(it.key());
            }
            // With no weighted tasks the lesson score is taken as 100.
            expected.lessonScores[student][lesson] =
                totalWeight > 0 ? sum / float(totalWeight) * 100.0f : 100.0f;
        }
    }
    return expected;
}

} // namespace

// Runs once on each engine: it installs, works out what every student should earn, runs twenty
// threads that each drive one client, and then compares the database and each client's report with
// those figures.
class ConcurrentStudentsTest : public QObject
{
    Q_OBJECT

    QStringList storedPasswords; // by student number, hashed once for every engine

    // The installation on the engine: schema, demo workbook and one account per student.
    void install(db::Database& database)
    {
        // QVERIFY inside this helper returns only from the helper, which is why the caller checks
        // currentTestFailed afterwards.
        db::schema::createOrUpgrade(database);
        QVERIFY(installDemoWorkbook(database));
        db::Query insert(database);
        insert.setSql("INSERT INTO users (user_id, first_name, last_name, password, is_admin) "
                      "VALUES (:uid, 'Student', :last, :pw, :admin)");
        // One prepared insert is reused, with every parameter rebound for each student.
        for (int number = 0; number < clientCount; ++number) {
            insert.setParam("uid", studentID(number));
            insert.setParam("last", QString::number(number));
            insert.setParam("pw", storedPasswords.at(number));
            insert.setParam("admin", QVariant(false));
            insert.execSql();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Hashed once for both engine rows; the stored text is upper-case CHALKn, while each
        // client types lower-case chalkn and a lower-case id.
        for (int number = 0; number < clientCount; ++number)
            storedPasswords << users::hashPassword(QStringLiteral("CHALK%1").arg(number));
    }

    void everyStudentKeepsExactlyWhatTheyEarned_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
        QTest::newRow("SQLite, one file in WAL mode") << QStringLiteral("SQLite");
    }

    void everyStudentKeepsExactlyWhatTheyEarned()
    {
        QFETCH(QString, engine);
        QTemporaryDir folder;
        db::ConnectionConfig config;
        if (engine == QLatin1String("PostgreSQL")) {
            SYNTAVO_REQUIRE_POSTGRES();
            try {
                // A database that cannot be created becomes a test failure carrying the thrown
                // message.
                config = testsupport::createPostgresDatabase("syntavo_concurrent_students");
            } catch (const std::exception& error) {
                QFAIL(error.what());
            }
        } else {
            config = testsupport::sqliteConfig(folder.path());
        }
        db::Database database(config);
        database.open();
        install(database);
        // Stops here if install failed, since its QVERIFY could only leave install itself.
        if (QTest::currentTestFailed())
            return;

        QMap<int, LessonPlan> lessonPlans;
        for (const int lesson : workedLessons)
            lessonPlans[lesson] = readLesson(database, lesson);
        // Cancel points are number % cancelRange, so with three entries clients cancel at 0, 1, 2,
        // 0, …; more than one entry is needed so the clients do not all cancel at the same point.
        const int cancelRange = int(lessonPlans[cancelledLesson].entries.size());
        QVERIFY(cancelRange > 1);

        const Expected expected = expectedFigures(lessonPlans);
        // Rows that leaked from one student to another would not go unseen.
        QSet<QString> distinct;
        // If two students expected identical rows, a swap of data between them would go unnoticed,
        // so all twenty expected lists must differ.
        for (const QStringList& rows : expected.rows)
            distinct.insert(rows.join('\n'));
        QCOMPARE(distinct.size(), clientCount);

        // One meetings object is shared by every client and reached through the lambda's
        // by-reference capture.
        classroom::StudentClient::Meetings meetings(clientCount);
        std::vector<classroom::ClientReport> reports(clientCount);
        std::vector<std::unique_ptr<QThread>> threads;
        // Counted down once a client's report is written: QThread::wait() orders the reports
        // before the reading below too, but inside Qt, where ThreadSanitizer cannot see it.
        std::latch reported(clientCount);
        for (int number = 0; number < clientCount; ++number) {
            classroom::StudentPlan plan;
            plan.number = number;
            plan.typedID = studentID(number).toLower();
            plan.password = QStringLiteral("chalk%1").arg(number);
            plan.lessons = workedLessons;
            plan.cancelLesson = cancelledLesson;
            plan.cancelAt = number % cancelRange;
            // Config and plan are copied into each thread, while reports, meetings and the latch
            // are shared by reference; each thread writes only its own report slot.
            threads.emplace_back(QThread::create([&, config, plan] {
                reports[size_t(plan.number)] =
                    classroom::StudentClient(config, plan, meetings).run();
                reported.count_down();
            }));
            threads.back()->start();
        }
        // One deadline for all the waits: five minutes in total, not five per thread.
        const QDeadlineTimer deadline(std::chrono::minutes(5));
        for (auto& thread : threads)
            QVERIFY2(thread->wait(deadline), "a client did not finish in five minutes");
        reported.wait();

        for (int number = 0; number < clientCount; ++number) {
            const classroom::ClientReport& report = reports[size_t(number)];
            QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join('\n')));
        }

        // Every row of every student, and no row of anybody else.
        QCOMPARE(withStudents(rowsByStudent(database)), withStudents(expected.rows));

        for (int number = 0; number < clientCount; ++number) {
            const QString student = studentID(number);
            for (const int lesson : workedLessons) {
                const float earned = expected.lessonScores[student][lesson];
                // A lesson the client never reported reads as -1, which can never match an earned
                // score.
                const float seenByClient = reports[size_t(number)].lessonScores.value(lesson, -1);
                // The score is read again after every client has finished, so rows overwritten
                // late would show a difference here.
                const float readNow = lessons::lessonScore(database, student, "SV", lesson);
                QVERIFY2(qAbs(seenByClient - earned) < 1e-3f && qAbs(readNow - earned) < 1e-3f,
                         qPrintable(QStringLiteral("%1 lesson %2: expected %3, the client read "
                                                   "%4, read now %5")
                                        .arg(student)
                                        .arg(lesson)
                                        .arg(earned)
                                        .arg(seenByClient)
                                        .arg(readNow)));
            }
        }
    }
};

SYNTAVO_ISOLATED_CONFIG_MAIN(ConcurrentStudentsTest)

#include "test_concurrent_students.moc"
