// The runner's task list on both engines: actions to task types, one entry per problem in
// problem order, and the entry where a student resumes.

#include "LessonFixture.h"

#include "lessons/LessonPosition.h"
#include "lessons/TaskList.h"

#include <QtTest>

using namespace lessons;

namespace {
const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");
// Lesson 3 is the one under test; init() also gives lesson 4 rows with the same task ids so that
// reading only lesson 3's rows is checked.
constexpr int lesson = 3;
} // namespace

// Works without a database.
class ActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each known action name gives its task type. The case rows expect matching to ignore case,
    // while blanks around a name, an empty name or a near miss such as "DIAGRAMS" give -1.
    void taskTypeForAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        const std::pair<const char*, int> known[] = {
            {"DIAGRAM", ttDiagram},
            {"MECHANICS", ttDiagram},
            {"REVIEW", ttReview},
            {"QA", ttQuestion},
            {"MEMORYKEY", ttKeySimpleSubject},
            {"ADJECTIVEKEY", ttKeyAdjective},
            {"ADVERBKEY", ttKeyAdverb},
            {"TOTALKEY", ttKeyTotal},
            {"DETERMINERMEMORY", ttGroupDeterminer},
            {"HELPINGVERBS", ttGroupHelpingVerb},
            {"LINKINGVERBS", ttGroupLinkingVerb},
            {"PREP1", ttGroupPrep1},
            {"PREP2", ttGroupPrep2},
            {"PREP3", ttGroupPrep3},
            {"RELPRONOUN", ttGroupRelPronoun},
            {"SUBCONJGRP", ttGroupSubConj},
        };
        for (const auto& [action, type] : known)
            QTest::newRow(action) << QString(action) << type;
        QTest::newRow("lower case") << "review" << int(ttReview);
        QTest::newRow("mixed case") << "Review" << int(ttReview);
        QTest::newRow("mixed case qa") << "Qa" << int(ttQuestion);
        QTest::newRow("leading blank") << " review" << -1;
        QTest::newRow("trailing blank") << "REVIEW " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("unknown") << "DIAGRAMS" << -1;
    }
    void taskTypeForAction()
    {
        QFETCH(QString, action);
        QFETCH(int, type);
        QCOMPARE(lessons::taskTypeForAction(action), type);
    }

    // What the pages say of each entry of a lesson with five tasks, two of several problems.
    void positionInTheLesson_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // One text per entry of the task list below, in order. A problem id of 0 shows only the
        // task, and the word follows the task type. The number is the entry's place among its
        // task's entries, not the problem id: {30, 5} reads "Sentence 2 of 2". The five counts the
        // distinct task ids.
        const char* const said[] = {
            "Task 1 of 5",
            "Task 2 of 5 \u00b7 Question 1 of 3",
            "Task 2 of 5 \u00b7 Question 2 of 3",
            "Task 2 of 5 \u00b7 Question 3 of 3",
            "Task 3 of 5 \u00b7 Sentence 1 of 2",
            "Task 3 of 5 \u00b7 Sentence 2 of 2",
            "Task 4 of 5 \u00b7 Question 1 of 1",
            "Task 5 of 5",
        };
        for (int i = 0; i < 8; ++i)
            QTest::newRow(QByteArray::number(i)) << i << QString::fromUtf8(said[i]);
        // Indexes outside 0..7 have no entry, so the expected text is empty.
        QTest::newRow("before the first") << -1 << QString();
        QTest::newRow("past the last") << 8 << QString();
    }
    void positionInTheLesson()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        TLessonState state;
        state.taskList = {{10, 0, ttReview},   {20, 1, ttQuestion},    {20, 2, ttQuestion},
                          {20, 3, ttQuestion}, {30, 2, ttDiagram},     {30, 5, ttDiagram},
                          {40, 1, ttQuestion}, {50, 0, ttGroupSubConj}};
        state.taskIndex = index;
        QCOMPARE(positionText(positionOf(state)), text);
    }
};

class TaskListTest : public QObject
{
    Q_OBJECT
public:
    explicit TaskListTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;

    // The entries the content of init() gives lesson 3.
    static std::vector<TLesson> expectedTasks()
    {
        // Task 10 "review" gives ttReview with problem 0. Task 20's problems, added as 3, 1, 2,
        // come back sorted, and task 30's (5, 9, 2) come back as 2, 5, 9. Task 25 (" review") and
        // task 40 ("Bogus") have no type. Task 35 and task 60 have no problems, so they give
        // nothing. Task 50 gives one entry with problem 0.
        return {{10, 0, ttReview},   {20, 1, ttQuestion},    {20, 2, ttQuestion},
                {20, 3, ttQuestion}, {30, 2, ttDiagram},     {30, 5, ttDiagram},
                {30, 9, ttDiagram},  {50, 0, ttGroupSubConj}};
    }

    // Flattens the entries to "task/problem/type" text, so a failed QCOMPARE prints both whole
    // lists.
    static QString describe(const std::vector<TLesson>& tasks)
    {
        QStringList entries;
        for (const TLesson& task : tasks)
            entries << QStringLiteral("%1/%2/%3")
                           .arg(task.taskID)
                           .arg(task.problemID)
                           .arg(task.taskType);
        return entries.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    // Runs before each test function, so each one starts on a fresh fixture and a state with no
    // task list.
    void init()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_tasklist");
        m_db.addWorkbookTables(sv);
        m_db.addTask(sv, lesson, 10, "review");
        m_db.addTask(sv, lesson, 20, "QA");
        // The problems are added out of order so that sorting by problem id is checked.
        for (const int problem : {3, 1, 2})
            m_db.addProblem("SVQuestion", lesson, 20, problem);
        m_db.addTask(sv, lesson, 25, " review");
        m_db.addTask(sv, lesson, 30, "Diagram");
        for (const int problem : {5, 9, 2})
            m_db.addProblem("SVDiagram", lesson, 30, problem);
        m_db.addTask(sv, lesson, 35, "mechanics"); // no sentences
        m_db.addTask(sv, lesson, 40, "Bogus");
        m_db.addTask(sv, lesson, 50, "SubConjGrp");
        m_db.addTask(sv, lesson, 60, "qa"); // no questions
        // Another lesson with the same task ids.
        m_db.addTask(sv, lesson + 1, 20, "QA");
        m_db.addProblem("SVQuestion", lesson + 1, 20, 4);
        // Task 30 has no task row in lesson 4, so this problem must not join lesson 3's task 30.
        m_db.addProblem("SVDiagram", lesson + 1, 30, 1);
        m_db.addTask(sv, lesson + 1, 5, "REVIEW");

        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
        m_state.lessonID = lesson;
    }

    void loadLessonTasks()
    {
        // A stale entry from an earlier lesson must be replaced, not appended to.
        m_state.taskList = {{99, 1, ttDiagram}}; // a lesson opened before
        int rows = 0;
        // The callback runs once per row read. Lesson 3 has 8 task rows (10, 20, 25, 30, 35, 40,
        // 50, 60) and 3 + 3 problem rows.
        LoadLessonTasks(m_db.database(), m_state, [&] { ++rows; });
        QCOMPARE(describe(m_state.taskList), describe(expectedTasks()));
        QCOMPARE(rows, 8 + 6); // order rows and problem rows
    }

    void emptyLesson()
    {
        // Lesson 7 has no tasks, and the stale entry must still be cleared.
        m_state.lessonID = 7;
        m_state.taskList = {{99, 1, ttDiagram}};
        LoadLessonTasks(m_db.database(), m_state);
        QVERIFY(m_state.taskList.empty());
    }

    void badPrefixFails()
    {
        // The prefix is joined into table names such as "SV order" + "Question". The test expects
        // db::EffDatabaseError to be thrown, not an empty list.
        m_state.workbookPrefix = "SV order";
        QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError, LoadLessonTasks(m_db.database(), m_state));
    }

    // Expected values are indexes into expectedTasks(). "left on sentence 5" finds {30, 5} at 5.
    // "saved problem gone" (30/8) and a task with no entries (45) fall back to 0. With no score
    // row, or a row with problem 0, the index is the task's first entry: 4 for task 30, 1 for task
    // 20.
    void savedTaskIndex_data()
    {
        QTest::addColumn<bool>("hasHistory");
        QTest::addColumn<QVariant>("currentTask");
        QTest::addColumn<int>("savedProblem"); // -1: no score row for the task
        QTest::addColumn<int>("expected");
        QTest::newRow("never opened") << false << QVariant() << -1 << 0;
        QTest::newRow("completed") << true << QVariant(0) << 5 << 0;
        QTest::newRow("no current task") << true << QVariant() << 5 << 0;
        QTest::newRow("left on sentence 5") << true << QVariant(30) << 5 << 5;
        QTest::newRow("left on a question") << true << QVariant(20) << 3 << 3;
        QTest::newRow("left on a single-step task") << true << QVariant(50) << 0 << 7;
        QTest::newRow("saved problem gone") << true << QVariant(30) << 8 << 0;
        QTest::newRow("saved task gone") << true << QVariant(45) << 0 << 0;
        // Moved on to the task without its score row: its first sentence, not the lesson's start.
        QTest::newRow("no score row") << true << QVariant(30) << -1 << 4;
        QTest::newRow("no score row, task gone") << true << QVariant(45) << -1 << 0;
        QTest::newRow("score row of a completed run") << true << QVariant(20) << 0 << 1;
    }
    void savedTaskIndex()
    {
        QFETCH(bool, hasHistory);
        QFETCH(QVariant, currentTask);
        QFETCH(int, savedProblem);
        QFETCH(int, expected);
        const QDateTime started(QDate(2005, 3, 4), QTime(9, 0));
        // A classmate left the same lesson elsewhere.
        m_db.putHistory("BOB", sv, lesson, 30, started);
        m_db.putScore("BOB", sv, lesson, 30, 9, 0, 0, 0, 0);
        if (hasHistory)
            m_db.putHistory(ada, sv, lesson, currentTask, started);
        if (savedProblem >= 0)
            m_db.putScore(ada, sv, lesson, currentTask.toInt() == 0 ? 30 : currentTask.toInt(),
                          savedProblem, 0, 0, 0, 0);
        // The saved index is looked up in the loaded task list, so the list is loaded first.
        LoadLessonTasks(m_db.database(), m_state);
        QCOMPARE(lessons::savedTaskIndex(m_db.database(), m_state), expected);
    }

    void findTaskIndexTakesFirstMatch()
    {
        // A duplicate entry for task 20, problem 4 expects the first match, index 1, not 2.
        const std::vector<TLesson> tasks{{10, 0, ttReview}, {20, 4, ttDiagram}, {20, 4, ttDiagram}};
        QCOMPARE(FindTaskIndex(tasks, 20, 4), 1);
        // No match and an empty list both give 0, the lesson's start, rather than -1.
        QCOMPARE(FindTaskIndex(tasks, 20, 0), 0);
        QCOMPARE(FindTaskIndex({}, 10, 0), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ActionTest actions;
    // ActionTest needs no database and runs once. TaskListTest runs once per engine, and the
    // statuses are ORed so that any failing run gives a nonzero exit.
    int status = QTest::qExec(&actions, argc, argv);
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        TaskListTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_task_list.moc"
