// What the lesson list, its refresh, a lesson's completion and each student action cost in
// statements sent to the engine (each a wait on a remote server): a fixed number, however many
// lessons and rows, and the same figures as the per-lesson score.

#include "LessonFixture.h"
#include "RecordingFrontEnd.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonList.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"

#include <QCoreApplication>
#include <QTest>

namespace {

const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");
const int weights[] = {1, 3, 7};

QDateTime at(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(9, 30));
}

} // namespace

class RoundTripTest : public QObject
{
    Q_OBJECT
public:
    explicit RoundTripTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;

    quint64 statements() { return m_db.database().statementCount(); }

    // `lessons` lessons of three weighted tasks; every other one completed by the student with
    // thirds that add up unevenly in single precision; another student on the same lessons.
    void addWorkbook(int lessons)
    {
        for (int lesson = 1; lesson <= lessons; ++lesson) {
            m_db.addLesson(sv, lesson, QStringLiteral("Lesson %1").arg(lesson), lessons - lesson,
                           lesson % 3 == 0);
            for (int task = 0; task < 3; ++task)
                m_db.addTask(sv, lesson, 10 * (task + 1), "QA", weights[task]);
            if (lesson % 2 == 1) {
                m_db.putHistory(ada, sv, lesson, 0, at(1 + lesson % 20), at(2 + lesson % 20));
                for (int task = 0; task < 3; ++task)
                    m_db.putScore(ada, sv, lesson, 10 * (task + 1), 0, 0, 0, 0,
                                  float((lesson + task) % 4) / 3.0f);
            } else if (lesson % 4 == 0) {
                m_db.putHistory(ada, sv, lesson, 20, at(3));
            }
            m_db.putHistory("BOB", sv, lesson, 0, at(1), at(2));
            m_db.putScore("BOB", sv, lesson, 10, 0, 0, 0, 0, 0.5);
        }
    }

private Q_SLOTS:
    void init()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_roundtrips");
        m_db.addWorkbookTables(sv);
        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
    }

    void lessonListAndRefresh_data()
    {
        QTest::addColumn<int>("lessons");
        QTest::newRow("12 lessons") << 12;
        QTest::newRow("60 lessons") << 60;
    }

    void lessonListAndRefresh()
    {
        QFETCH(int, lessons);
        addWorkbook(lessons);

        const quint64 before = statements();
        std::vector<TLessonRow> rows = lessons::readLessonRows(m_db.database(), m_state);
        QCOMPARE(statements() - before, 3u);
        QCOMPARE(int(rows.size()), lessons);

        TProgress progress(m_db.database(), m_state);
        for (TLessonRow& row : rows) {
            const int lesson = row.lessonID;
            const bool completed = lesson % 2 == 1;
            QCOMPARE(row.caption, QStringLiteral("Lesson %1").arg(lesson));
            QCOMPARE(row.completed.isEmpty(), !completed);
            QCOMPARE(row.started.isEmpty(), !completed && lesson % 4 != 0);
            // The figure of the per-lesson score, to the last digit shown.
            QCOMPARE(row.score,
                     completed ? lessons::formatScore(progress.LessonScore(lesson)) : QString());

            const TLessonRow listed = row;
            const quint64 beforeRefresh = statements();
            QCOMPARE(lessons::refreshLessonRow(m_db.database(), m_state, row),
                     !row.started.isEmpty());
            // The history, and the score only for a lesson that has ended.
            QCOMPARE(statements() - beforeRefresh, row.score.isEmpty() ? 1u : 2u);
            QCOMPARE(QStringList({row.started, row.completed, row.score}),
                     QStringList({listed.started, listed.completed, listed.score}));
        }
    }

    void completion_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::newRow("3 tasks") << 3;
        QTest::newRow("40 tasks") << 40;
    }

    void completion()
    {
        QFETCH(int, tasks);
        const int lesson = 7;
        m_state.lessonID = lesson;
        m_db.addLesson(sv, lesson, "Long", 1, true);
        for (int task = 1; task <= tasks; ++task) {
            m_db.addTask(sv, lesson, task, "QA", task % 4);
            // Running over possible: 3/5, 2/3 and 0/0 (no ratio), against a best of 0.65.
            const int possible = task % 3 == 2 ? 0 : 3 - task % 3 * 2 + 2;
            m_db.putScore(ada, sv, lesson, task, task, possible, possible * 2 / 3, 1, 0.65);
            m_db.putScore("BOB", sv, lesson, task, task, 3, 1, 0, 0.1);
        }
        m_db.putHistory(ada, sv, lesson, tasks, at(5));

        TProgress progress(m_db.database(), m_state);
        const quint64 before = statements();
        QVERIFY(progress.CompleteLesson());
        // One statement on a server; the local file takes a transaction of five.
        QCOMPARE(statements() - before, m_db.engine() == db::Engine::Postgres ? 1u : 5u);

        for (int task = 1; task <= tasks; ++task) {
            const int possible = task % 3 == 2 ? 0 : 3 - task % 3 * 2 + 2;
            const double expected =
                possible == 0 ? 0.65
                              : std::max(0.65, double(float(double(possible * 2 / 3) / possible)));
            const LessonFixture::Score score = m_db.score(ada, sv, lesson, task);
            QCOMPARE(score.score, expected);
            QCOMPARE(score.counters, QString("0|0|0|0"));
            QCOMPARE(m_db.score("BOB", sv, lesson, task).counters,
                     QStringLiteral("%1|3|1|0").arg(task));
        }
        const LessonFixture::History history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("0"));
        QVERIFY(history.ended.isValid());
    }

    // Each student action through the lesson engine, on a database without the attempts table
    // (the cost the actions always had) and on one with it: on a server the same statements,
    // the attempts and their counts riding in the score's own; the embedded database writes the
    // attempts, their counts and the student's count after the score, in a transaction. The
    // first action with attempts to write also reads the schema version, once for the
    // connection.
    void studentActions()
    {
        struct Action
        {
            const char* name;
            std::function<void(lessons::LessonEngine&)> act;
            int statements; // without the attempts table
            bool attempts;  // writes attempts where the table is
        };
        const int versionRead = m_db.engine() == db::Engine::Postgres ? 2 : 3;
        const auto refuse = [](lessons::LessonEngine& e) {
            e.diagramMarkRefused({diagram::PS_NOUN, 2, "sing", {diagram::PS_VERB}});
        };
        const int completion = m_db.engine() == db::Engine::Postgres ? 1 : 5;
        const std::vector<Action> actions{
            {"wrong answer", [](auto& e) { e.answerQuestion(0); }, 0, false},
            // The point and the wrong answer; then the next question: history, score, content.
            {"right answer", [](auto& e) { e.answerQuestion(1); }, 1 + versionRead + 3, true},
            // Then the sentence of two points, whose score row is new: history, score, its insert,
            // content, penalties so far.
            {"right first time", [](auto& e) { e.answerQuestion(1); }, 1 + 5, true},
            {"refused mark", refuse, 1, true},
            {"second refused mark", refuse, 1, true},
            // Its penalty is not stored: the attempt waits for the next write.
            {"refused mark past the points", refuse, 0, false},
            {"Help", [](auto& e) { e.diagramAnswersRevealed(1); }, 1, true},
            // Next after Help writes nothing; the group window's entry starts with a new score
            // row; its point and wrong word; the lesson completes.
            {"memory group with a wrong word", [](auto& e) { e.diagramNext(true); },
             3 + 1 + completion, true},
        };

        std::vector<std::vector<quint64>> measured;
        for (const int version : {1, db::schema::currentVersion}) {
            LESSON_FIXTURE_START(m_db, "syntavo_roundtrips", version);
            m_db.addWorkbookTables(sv);
            m_state.lessonID = 1;
            m_db.addTask(sv, 1, 1, "QA");
            m_db.addTask(sv, 1, 2, "DIAGRAM");
            m_db.addTask(sv, 1, 3, "RELPRONOUN");
            for (int problem = 1; problem <= 2; ++problem)
                m_db.put(sv + "Question", {{"lesson_id", 1},
                                           {"task_id", 1},
                                           {"problem_id", problem},
                                           {"answers", "a|0\nb|1"}});
            m_db.put(sv + "Diagram", {{"lesson_id", 1},
                                      {"task_id", 2},
                                      {"problem_id", 1},
                                      {"phrase", "Birds|PS_NOUN\nsing|PS_VERB"}});
            RecordingFrontEnd frontEnd;
            frontEnd.wrongWords = {{{1, "who", "WHOM"}}};
            lessons::LessonEngine engine([this]() -> db::Database& { return m_db.database(); },
                                         m_state, frontEnd);
            engine.openLesson(1);
            engine.resume();
            measured.emplace_back();
            for (const Action& action : actions) {
                const quint64 before = statements();
                action.act(engine);
                measured.back().push_back(statements() - before);
            }
            QVERIFY(m_db.history(ada, sv, 1).ended.isValid());
            QCOMPARE(frontEnd.calls.filter("Database Error"), QStringList());
        }
        for (size_t i = 0; i < actions.size(); ++i) {
            const Action& action = actions[i];
            const bool transaction = action.attempts && m_db.engine() == db::Engine::Sqlite;
            QVERIFY2(measured[0][i] == quint64(action.statements) &&
                         measured[1][i] == quint64(action.statements + (transaction ? 5 : 0)),
                     qPrintable(QStringLiteral("%1: %2 and %3 statements")
                                    .arg(action.name)
                                    .arg(measured[0][i])
                                    .arg(measured[1][i])));
        }
        QCOMPARE(m_db.attempts().size(), qsizetype(8));
    }

    // Opening a lesson reads its tasks in at most three statements, whatever their number,
    // with the entries the task-by-task reading gives.
    void lessonTasks_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::newRow("4 tasks") << 4;
        QTest::newRow("24 tasks") << 24;
    }

    void lessonTasks()
    {
        QFETCH(int, tasks);
        m_state.lessonID = 4;
        const char* actions[] = {"REVIEW", "QA", "DIAGRAM", "MEMORYKEY", "MECHANICS", "NONSENSE"};
        for (int task = 1; task <= tasks; ++task) {
            m_db.addTask(sv, 4, task, actions[task % 6]);
            for (int problem = task % 3; problem >= 0; --problem) {
                m_db.addProblem(sv + "Question", 4, task, 10 + problem);
                m_db.addProblem(sv + "Diagram", 4, task, 20 + problem);
            }
        }
        m_db.addTask(sv, 5, 1, "QA"); // the next lesson's
        m_db.addProblem(sv + "Question", 5, 1, 1);

        const quint64 before = statements();
        lessons::LoadLessonTasks(m_db.database(), m_state);
        QVERIFY2(statements() - before <= 3, qPrintable(QString::number(statements() - before)));

        TLessonState expected = m_state;
        expected.taskList.clear();
        for (int task = 1; task <= tasks; ++task) {
            const int type = lessons::taskTypeForAction(actions[task % 6]);
            if (type == ttDiagram)
                lessons::AddDiagramProblems(m_db.database(), expected, task);
            else if (type == ttQuestion)
                lessons::AddQuestionProblems(m_db.database(), expected, task);
            else if (type >= 0)
                expected.taskList.emplace_back(task, 0, type);
        }
        QCOMPARE(m_state.taskList, expected.taskList);
        QVERIFY(m_state.taskList.size() > size_t(tasks) / 2);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        RoundTripTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_round_trips.moc"
