// History and score rows on both engines: a run's start, moves and end, score updates, the
// completion that keeps each task's best score, the weighted lesson score, and refused writes.

#include "LessonFixture.h"

#include "lessons/Progress.h"
#include "support/PostgresPause.h"

#include <QtTest>
#include <tuple>

namespace {
// The lesson number is fixed, so lesson - 1 and lesson + 1 name the neighbours whose rows must
// stay untouched.
const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");
constexpr int lesson = 3;
} // namespace

// Runs once per engine; init rebuilds the workbook tables before each test function.
class ProgressTest : public QObject
{
    Q_OBJECT
public:
    explicit ProgressTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;

    // A new TProgress for each call, over the same database and the current m_state, so a change
    // to m_state in a test takes effect on the next call.
    TProgress progress() { return TProgress(m_db.database(), m_state); }

    // Checks that `moment` lies between `before` and now.
    static bool isNow(const QDateTime& moment, const QDateTime& before)
    {
        // A millisecond of slack on each side absorbs rounding of the stored timestamp against the
        // clock readings.
        return moment.isValid() && moment >= before.addMSecs(-1) &&
               moment <= QDateTime::currentDateTime().addMSecs(1);
    }

private Q_SLOTS:
    void init()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_progress");
        m_db.addWorkbookTables(sv);
        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
        m_state.lessonID = lesson;
        // The current task is 20, and the 7 is the problem stored in the score row's first counter
        // when an update passes problem 0.
        m_state.currentTask = TLesson(20, 7, ttDiagram);
    }

    // The first history update opens a run at task 20 stamped now with no end. The first score
    // update writes problem 7 with zero counters and score 0, and it must create exactly one score
    // row.
    void firstEntryCreatesHistoryAndScoreRows()
    {
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(progress().UpdateUserHistory());
        QVERIFY(progress().UpdateUserScore(0, 0, 0, 0));

        const auto history = m_db.history(ada, sv, lesson);
        QVERIFY(history.exists);
        QCOMPARE(history.currentTask, QString("20"));
        QVERIFY2(isNow(history.started, before), qPrintable(history.started.toString()));
        QVERIFY(history.ended.isNull());
        const auto score = m_db.score(ada, sv, lesson, 20);
        QVERIFY(score.exists);
        QCOMPARE(score.counters, QString("7|0|0|0"));
        QCOMPARE(score.score, 0.0);
        QCOMPARE(m_db.dump("UserScores", "task_id").size(), 1);
    }

    // Counters read problem|possible|earned|errors. Possible and earned add to the held 4 and 3,
    // and errors add to the held 5. An errors value of -999 resets the count to 0. A problem id of
    // 0 stores the current task's 7, and any other id is stored as given: 9 with +2 and +1 gives
    // "9|6|4|5".
    void scoreUpdate_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<int>("problemID");
        QTest::addColumn<int>("possible");
        QTest::addColumn<int>("earned");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("expected");
        // The row held, when there is one: problem 7, 4 possible, 3 earned, 5 errors, score 0.5.
        QTest::newRow("review finished") << true << 0 << 1 << 1 << 0 << "7|5|4|5";
        QTest::newRow("first outcome creates the row") << false << 0 << 1 << 1 << 0 << "7|1|1|0";
        QTest::newRow("errors -999 reset the count") << true << 0 << 0 << 0 << -999 << "7|4|3|0";
        QTest::newRow("errors 2 add 2") << true << 0 << 0 << 0 << 2 << "7|4|3|7";
        QTest::newRow("other problem id stored as given") << true << 9 << 2 << 1 << 0 << "9|6|4|5";
    }
    void scoreUpdate()
    {
        QFETCH(bool, hasRow);
        QFETCH(int, problemID);
        QFETCH(int, possible);
        QFETCH(int, earned);
        QFETCH(int, errors);
        QFETCH(QString, expected);
        if (hasRow)
            m_db.putScore(ada, sv, lesson, 20, 11, 4, 3, 5, 0.5);
        QVERIFY(progress().UpdateUserScore(problemID, possible, earned, errors));
        const auto score = m_db.score(ada, sv, lesson, 20);
        QCOMPARE(score.counters, expected);
        QCOMPARE(score.score, hasRow ? 0.5 : 0.0); // the best score is the completion's business
    }

    // A run moves on, is ended, starts again and is completed.
    void historyThroughRuns()
    {
        const QDateTime march4(QDate(2005, 3, 4), QTime(9, 30));
        const QDateTime march6(QDate(2005, 3, 6), QTime(14, 0));
        m_db.putHistory(ada, sv, lesson, 10, march4);

        // Moving on replaces the current task with 20 from the state and keeps the original start.
        QVERIFY(progress().UpdateUserHistory());
        auto history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("20"));
        QCOMPARE(history.started, march4);
        QVERIFY(history.ended.isNull());

        // An update given an end time closes the run: current task 0, end stamped, start kept.
        QVERIFY(progress().UpdateUserHistory(march6));
        history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("0"));
        QCOMPARE(history.started, march4);
        QCOMPARE(history.ended, march6);

        m_state.currentTask = TLesson(10, 0, ttReview);
        QDateTime before = QDateTime::currentDateTime();
        // A new run stamps a fresh start and leaves the old end in place, so the end is now
        // earlier than the start. That is the pattern the lesson list reads as a restart.
        QVERIFY(progress().UpdateUserHistory());
        history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("10"));
        QVERIFY(isNow(history.started, before));
        QCOMPARE(history.ended, march6);
        const QDateTime restarted = history.started;

        before = QDateTime::currentDateTime();
        // Completion sets task 0 and stamps the end with the current time, keeping the restarted
        // start.
        QVERIFY(progress().CompleteLesson());
        history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("0"));
        QCOMPARE(history.started, restarted);
        QVERIFY(isNow(history.ended, before));
    }

    // Completion computes earned/possible in single precision, keeps it only if above the stored
    // best, and resets all four counters, problem included. A possible count of 0 leaves the best
    // untouched, even when points were earned.
    void completionKeepsBestScore_data()
    {
        QTest::addColumn<double>("best");
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("possible");
        QTest::addColumn<double>("expected");
        QTest::newRow("first run") << 0.0 << 3 << 4 << 0.75;
        QTest::newRow("lower run keeps the best") << 0.75 << 1 << 2 << 0.75;
        QTest::newRow("higher run replaces it") << 0.5 << 3 << 4 << 0.75;
        QTest::newRow("ratio in single precision")
            << 0.0 << 2 << 3 << double(static_cast<float>(2.0 / 3.0));
        QTest::newRow("nothing possible keeps the best") << 0.4 << 0 << 0 << 0.4;
        QTest::newRow("points without possible keep the best") << 0.4 << 2 << 0 << 0.4;
    }
    void completionKeepsBestScore()
    {
        QFETCH(double, best);
        QFETCH(int, running);
        QFETCH(int, possible);
        QFETCH(double, expected);
        // A running history row is put first so that completion has a run to close, as it would in
        // use.
        m_db.putHistory(ada, sv, lesson, 20, QDateTime(QDate(2005, 3, 4), QTime(9, 0)));
        m_db.putScore(ada, sv, lesson, 20, 5, possible, running, 2, best);
        QVERIFY(progress().CompleteLesson());
        const auto score = m_db.score(ada, sv, lesson, 20);
        QCOMPARE(score.score, expected);
        QCOMPARE(score.counters, QString("0|0|0|0"));
    }

    // The walk stops at the lesson's last row and never strays to a neighbour's.
    void completionTouchesOnlyThisLesson()
    {
        // Task weights are 1 and 3. The held counts give 3/4 = 0.75 and 1/2 = 0.5, and the lesson
        // score is (0.75 + 1.5) / 4 · 100 = 56.25.
        m_db.addTask(sv, lesson, 20, "DIAGRAM", 1);
        m_db.addTask(sv, lesson, 21, "QA", 3);
        const QDateTime started(QDate(2005, 3, 4), QTime(9, 0));
        m_db.putHistory(ada, sv, lesson, 21, started);
        m_db.putHistory("BOB", sv, lesson, 20, started);
        m_db.putHistory(ada, sv, lesson + 1, 20, started);
        m_db.putScore(ada, sv, lesson, 20, 4, 4, 3, 1, 0);
        m_db.putScore(ada, sv, lesson, 21, 2, 2, 1, 0, 0);
        m_db.putScore(ada, sv, lesson - 1, 30, 1, 2, 2, 0, 0); // before it in key order
        m_db.putScore(ada, "ASV", lesson, 20, 1, 2, 2, 0, 0);  // another workbook
        m_db.putScore(ada, sv, lesson + 1, 20, 1, 2, 2, 0, 0); // the next lesson
        m_db.putScore("ADAM", sv, lesson, 20, 1, 2, 2, 0, 0);  // the next user in key order
        m_db.putScore("BOB", sv, lesson, 20, 1, 2, 2, 0, 0);   // a classmate
        // Dumps both tables and drops ADA's rows of lesson 3 in SV. The trailing bar keeps lesson
        // ids such as 30 from matching, and "ADAM|" never matches "ADA|SV|".
        const auto others = [this] {
            QStringList rows = m_db.dump("UserScores", "user_id, workbook_id, lesson_id, task_id");
            rows += m_db.dump("UserHistory", "user_id, workbook_id, lesson_id");
            rows.removeIf([](const QString& row) { return row.startsWith("ADA|SV|3|"); });
            return rows;
        };
        const QStringList before = others();

        QVERIFY(progress().CompleteLesson());
        QCOMPARE(others(), before);
        QCOMPARE(m_db.score(ada, sv, lesson, 20).score, 0.75);
        QCOMPARE(m_db.score(ada, sv, lesson, 21).score, 0.5);
        QCOMPARE(m_db.score(ada, sv, lesson, 21).counters, QString("0|0|0|0"));
        QCOMPARE(m_db.history(ada, sv, lesson).currentTask, QString("0"));
        QCOMPARE(progress().LessonScore(lesson), 56.25f);
    }

    // The score is the weight-averaged task score times 100. The checks expect 100 when no weight
    // counts, as with all weights 0 or no score rows. Task 22 has a score but no order row, so it
    // is ignored.
    void lessonScore_data()
    {
        // task:weight:score, "-" where the order table or the score row lacks the task.
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<float>("expected");
        QTest::newRow("weighted") << "20:1:0.75 21:3:0.5" << 56.25f;
        QTest::newRow("all weights 0") << "20:0:0.75 21:0:0.5" << 100.0f;
        QTest::newRow("no score rows") << "20:1:- 21:3:-" << 100.0f;
        QTest::newRow("only tasks of the order count") << "20:1:0.5 22:-:0" << 50.0f;
        QTest::newRow("single precision") << "20:1:0.5 21:2:0.25" << float(100.0 / 3.0);
    }
    // scoreRows counts only score rows whose task is in the order table, the rows the read
    // callback is expected to see.
    void lessonScore()
    {
        QFETCH(QString, tasks);
        QFETCH(float, expected);
        int scoreRows = 0;
        for (const QString& task : tasks.split(' ')) {
            const QStringList parts = task.split(':');
            if (parts[1] != "-")
                m_db.addTask(sv, lesson, parts[0].toInt(), "REVIEW", parts[1].toInt());
            if (parts[2] != "-") {
                m_db.putScore(ada, sv, lesson, parts[0].toInt(), 0, 0, 0, 0, parts[2].toDouble());
                scoreRows += parts[1] != "-";
            }
        }
        // Rows of the same task ids that are not this student's lesson in this workbook.
        m_db.addTask(sv, lesson + 1, 20, "REVIEW", 5);
        for (const auto& [user, workbook, lessonID] :
             {std::tuple{"BOB", "SV", lesson}, std::tuple{"ADA", "ASV", lesson},
              std::tuple{"ADA", "SV", lesson + 1}})
            m_db.putScore(user, workbook, lessonID, 20, 0, 0, 0, 0, 0.01);

        int rowsRead = 0;
        QCOMPARE(progress().LessonScore(lesson, [&] { ++rowsRead; }), expected);
        QCOMPARE(rowsRead, scoreRows);
    }

    // hasRow picks the path: with a row in place, the update edits it, and without one, it
    // appends. Each row refuses exactly that event.
    void refusedWriteReturnsFalse_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("hasRow");
        QTest::newRow("score edit") << "UserScores"
                                    << "UPDATE" << true;
        QTest::newRow("score append") << "UserScores"
                                      << "INSERT" << false;
        QTest::newRow("history edit") << "UserHistory"
                                      << "UPDATE" << true;
        QTest::newRow("history append") << "UserHistory"
                                        << "INSERT" << false;
    }
    void refusedWriteReturnsFalse()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, hasRow);
        const QDateTime started(QDate(2005, 3, 4), QTime(9, 0));
        if (hasRow) {
            m_db.putHistory(ada, sv, lesson, 10, started);
            m_db.putScore(ada, sv, lesson, 20, 7, 4, 3, 1, 0.5);
        }
        const QString key = table == "UserScores" ? "user_id, workbook_id, lesson_id, task_id"
                                                  : "user_id, workbook_id, lesson_id";
        const QStringList before = m_db.dump(table, key);
        const auto update = [&] {
            return table == "UserScores" ? progress().UpdateUserScore(0, 1, 1, 0)
                                         : progress().UpdateUserHistory();
        };
        // From here the engine rejects the given event on the table; the update must report false
        // and leave every row as dumped.
        m_db.refuse(table, event);
        QVERIFY(!update());
        QCOMPARE(m_db.dump(table, key), before);

        // Nothing stayed pending: the same update goes through once the engine takes it.
        m_db.allow(table);
        QVERIFY(update());
        QVERIFY(m_db.dump(table, key) != before);
    }

    // A completion is all or nothing: a refusal of any score row or of the history stamp leaves
    // every row as it was, so the lesson can be completed again.
    void refusedCompletionChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("second score row") << "UserScores"
                                          << "OLD.task_id = 21";
        QTest::newRow("history stamp") << "UserHistory"
                                       << "1 = 1";
    }

    void refusedCompletionChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        m_db.putHistory(ada, sv, lesson, 22, QDateTime(QDate(2005, 3, 4), QTime(9, 0)));
        m_db.putScore(ada, sv, lesson, 20, 1, 4, 3, 0, 0);
        m_db.putScore(ada, sv, lesson, 21, 2, 2, 1, 1, 0);
        m_db.putScore(ada, sv, lesson, 22, 3, 1, 1, 0, 0);
        m_db.refuse(table, "UPDATE", condition);
        QVERIFY(!progress().CompleteLesson());
        // Task 20's score is still 0 with counters intact, so the earlier row's change did not
        // survive the refusal.
        QCOMPARE(m_db.score(ada, sv, lesson, 20).score, 0.0);
        QCOMPARE(m_db.score(ada, sv, lesson, 20).counters, QString("1|4|3|0"));
        QCOMPARE(m_db.score(ada, sv, lesson, 21).counters, QString("2|2|1|1"));
        QCOMPARE(m_db.score(ada, sv, lesson, 22).counters, QString("3|1|1|0"));
        const auto history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("22"));
        QVERIFY(history.ended.isNull());

        // Once the refusal is lifted, the same completion succeeds and gives task 20 its 3/4.
        m_db.allow(table);
        QVERIFY(progress().CompleteLesson());
        QCOMPARE(m_db.score(ada, sv, lesson, 20).score, 0.75);
        QCOMPARE(m_db.history(ada, sv, lesson).currentTask, QString("0"));
    }

    // A table that the installation lost is the engine's error like any other.
    void missingTableReturnsFalse()
    {
        // Both calls that write scores fail, and the completion leaves no history row behind.
        m_db.database().execute("DROP TABLE UserScores");
        QVERIFY(!progress().UpdateUserScore(0, 1, 1, 0));
        QVERIFY(!progress().CompleteLesson());
        QVERIFY(!m_db.history(ada, sv, lesson).exists);
    }

    // PostgresPause stops the server while it is in scope; resume brings it back before leaving
    // the block.
    void lostServerReturnsFalse()
    {
        if (m_db.engine() != db::Engine::Postgres)
            QSKIP("a server to lose is PostgreSQL's");
        m_db.putScore(ada, sv, lesson, 20, 7, 4, 3, 1, 0.5);
        QVERIFY(progress().UpdateUserScore(0, 1, 1, 0));
        {
            testsupport::PostgresPause pause;
            QVERIFY(!progress().UpdateUserScore(0, 1, 1, 0));
            QVERIFY(!progress().UpdateUserHistory());
            QVERIFY(!progress().CompleteLesson());
            pause.resume();
        }
        // The connection comes back with the next operation; the lost update was not counted.
        QVERIFY(progress().UpdateUserScore(0, 1, 1, 0));
        // From 4 possible and 3 earned, only the two successful updates of +1 count, giving 6 and
        // 5; errors stay 1.
        QCOMPARE(m_db.score(ada, sv, lesson, 20).counters, QString("7|6|5|1"));
    }

    // A refused write is told to an administrator who turned syntavo.lesson on, with the
    // engine's reason, and to nobody otherwise.
    void refusedWritesAreLoggedOnlyWhenAsked()
    {
        // Static because the handler is a captureless lambda passed as a plain function pointer,
        // which cannot capture a local.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                logged << QString::fromLatin1(context.category) + ": " + text;
            });
        // Restores the handler and clears the filter rules even when a check returns early, so
        // later tests log normally.
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QString());
        });
        QVERIFY(progress().UpdateUserHistory());
        m_db.refuse("UserScores", "INSERT");
        QVERIFY(!progress().UpdateUserScore(0, 1, 1, 0));
        // With the category's warnings not switched on, a refused write logs nothing.
        QCOMPARE(logged, QStringList());

        QLoggingCategory::setFilterRules("syntavo.lesson.warning=true");
        QVERIFY(!progress().UpdateUserScore(0, 1, 1, 0));
        QCOMPARE(logged.size(), 1);
        // The message names lesson, workbook, user and task, followed by the engine's own reason
        // after the dash.
        QVERIFY2(logged[0].startsWith("syntavo.lesson: Could not write the score row of lesson 3 "
                                      "of SV for ADA at task 20 - "),
                 qPrintable(logged[0]));
        QVERIFY2(logged[0].contains("refused by the test"), qPrintable(logged[0]));
    }

    void badPrefixFailsLessonScore()
    {
        // The prefix carries a second statement; LessonScore must throw, and the Users table must
        // still be there afterwards.
        m_state.workbookPrefix = "SV; DROP TABLE Users";
        QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, progress().LessonScore(lesson));
        QVERIFY(m_db.database().tableExists("Users"));
    }
};

// Each engine gets its own test object and fixture; the ORed status is nonzero if either run
// fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        ProgressTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_progress.moc"
