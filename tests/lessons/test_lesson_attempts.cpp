// What the lesson engine records of a student's tries, on both engines: each action's attempt
// row appears with the score write it belongs to and never without it, attempts that no score
// write has taken yet wait for the entry's next one, and a database of schema version 1 runs
// the same lesson to the same scores with nothing recorded.

#include "LessonFixture.h"
#include "RecordingFrontEnd.h"

#include "lessons/LessonEngine.h"

#include <QRegularExpression>
#include <QtTest>

using lessons::LessonEngine;
using lessons::MemoryOutcome;
using lessons::RefusedMark;
using lessons::WrongMemoryWord;

namespace {

const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");
constexpr int lesson = 1;
constexpr int sentenceTask = 3;
const QString scoreFailed =
    QStringLiteral("warning: Database Error: An error occurred while attempting to update the "
                   "lesson history.");
// The adjective tool on "Birds", which wants a noun (value 4, bit 3) and a simple subject
// (value 6, bit 5).
const RefusedMark adjectiveOnBirds{
    diagram::PS_ADJECTIVE, 1, "Birds", {diagram::PS_NOUN, diagram::PS_SIMPLE_SUBJECT}};
const std::vector<WrongMemoryWord> wrongWords{{3, "whom", "WHO'S"}, {9, "whose", "WHÖSE"}};

// One action of the walk through the lesson, the score row of its task afterwards
// (problem|possible|running|errors) and the attempt rows it adds.
struct Step
{
    const char* name;
    std::function<void(LessonEngine&)> act;
    int task;
    QString score;
    QStringList attempts;
};

// A review page, two questions, a sentence, a memory key and a memory group, worked to the end
// with every kind of try on the way.
const std::vector<Step>& walk()
{
    static const std::vector<Step> steps{
        {"review", [](LessonEngine& e) { e.reviewNext(); }, 1, "0|1|1|0", {}},
        {"wrong answer", [](LessonEngine& e) { e.answerQuestion(0); }, 2, "1|0|0|0", {}},
        {"right answer",
         [](LessonEngine& e) { e.answerQuestion(1); },
         2,
         "2|1|0|0",
         {"2|1|1|0|1|0|-|-|-|-|-|-", "2|1|1|1|0|1|-|-|-|-|-|-"}},
        {"no answer", [](LessonEngine& e) { e.answerQuestion(-1); }, 2, "2|1|0|0", {}},
        {"right answer at last",
         [](LessonEngine& e) { e.answerQuestion(0); },
         2,
         "2|2|0|0",
         {"2|2|1|-|1|0|-|-|-|-|-|-", "2|2|1|0|0|1|-|-|-|-|-|-"}},
        {"refused mark",
         [](LessonEngine& e) { e.diagramMarkRefused(adjectiveOnBirds); },
         sentenceTask,
         "1|0|0|1",
         {"3|1|2|-|-|-|1|Birds|10|40|-|-"}},
        {"Help",
         [](LessonEngine& e) { e.diagramAnswersRevealed(2); },
         sentenceTask,
         "2|3|0|0",
         {"3|1|3|-|-|-|-|-|-|-|-|2"}},
        // Next after Help writes nothing; the key window and the group window finish, and the
        // lesson completes.
        {"memory windows",
         [](LessonEngine& e) { e.diagramNext(true); },
         5,
         "0|0|0|0",
         {"5|0|4|-|-|-|3|whom|-|-|WHO'S|-", "5|0|4|-|-|-|9|whose|-|-|WHÖSE|-"}},
    };
    return steps;
}

} // namespace

class LessonAttemptsTest : public QObject
{
    Q_OBJECT
public:
    explicit LessonAttemptsTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;
    RecordingFrontEnd m_frontEnd;
    std::unique_ptr<LessonEngine> m_engine;

    LessonEngine& engine() { return *m_engine; }
    QString stored(int taskID) { return m_db.score(ada, sv, lesson, taskID).counters; }
    QStringList warnings()
    {
        return m_frontEnd.calls.filter(QRegularExpression(QStringLiteral("^warning: (?!Incorrect "
                                                                         "Answer|Diagramming)")));
    }

    // The lesson in a database just started.
    void setUpLesson()
    {
        m_db.addWorkbookTables(sv);
        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
        m_frontEnd = RecordingFrontEnd();
        m_frontEnd.wrongWords = {wrongWords};
        m_engine = std::make_unique<LessonEngine>(
            [this]() -> db::Database& { return m_db.database(); }, m_state, m_frontEnd);

        m_db.addLesson(sv, lesson, "Every kind", 1, "True");
        const char* actions[] = {"REVIEW", "QA", "DIAGRAM", "ADVERBKEY", "RELPRONOUN"};
        for (int task = 1; task <= 5; ++task)
            m_db.addTask(sv, lesson, task, actions[task - 1]);
        m_db.put("SVreview", {{"lesson_id", lesson}, {"task_id", 1}, {"text", "Page one"}});
        m_db.put("SVQuestion", {{"lesson_id", lesson},
                                {"task_id", 2},
                                {"problem_id", 1},
                                {"question", "First?"},
                                {"answers", "wrong|0\nright|1"}});
        m_db.put("SVQuestion", {{"lesson_id", lesson},
                                {"task_id", 2},
                                {"problem_id", 2},
                                {"question", "Second?"},
                                {"answers", "right|1\nwrong"}});
        m_db.put("SVDiagram",
                 {{"lesson_id", lesson},
                  {"task_id", sentenceTask},
                  {"problem_id", 1},
                  {"phrase", "Birds|PS_NOUN,PS_SIMPLE_SUBJECT\nsing|PS_SIMPLE_PREDICATE"},
                  {"problem_type", 0}});
    }

    void open()
    {
        engine().openLesson(lesson);
        engine().resume();
    }

    // Starts the lesson's entry at index, its rows written, with nothing else said.
    void startEntry(int index)
    {
        engine().openLesson(lesson);
        m_state.taskIndex = index;
        engine().runCurrentTask();
        m_frontEnd.calls.clear();
    }

private Q_SLOTS:
    void cleanup() { m_engine.reset(); }

    // After each action the table holds exactly the attempts written so far, beside the score
    // that action wrote; each row belongs to the student, workbook and lesson, stamped with
    // the time of the try.
    void eachActionWritesItsAttemptsWithItsScore()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_lesson_attempts");
        setUpLesson();
        const QDateTime begun = QDateTime::currentDateTime().addSecs(-1);
        open();
        QStringList expected;
        for (const Step& step : walk()) {
            step.act(engine());
            expected << step.attempts;
            QCOMPARE(m_db.attempts(), expected);
            QVERIFY2(stored(step.task) == step.score, step.name);
        }
        QCOMPARE(warnings(), QStringList());

        db::Query rows(m_db.database());
        rows.setSql("SELECT user_id, workbook_id, lesson_id, min(attempted_at) first_at,\n"
                    "       max(attempted_at) last_at\n"
                    "FROM   UserAttempts GROUP BY user_id, workbook_id, lesson_id");
        rows.open();
        QCOMPARE(rows.fieldAsString("user_id") + rows.fieldAsString("workbook_id") +
                     rows.fieldAsString("lesson_id"),
                 QString("ADASV1"));
        QVERIFY(rows.fieldAsDateTime("first_at") >= begun);
        QVERIFY(rows.fieldAsDateTime("last_at") <= QDateTime::currentDateTime().addSecs(1));
        rows.next();
        QVERIFY(rows.eof());
    }

    // The program on a database that predates the attempts table: the same walk, the same
    // scores, no warning, and still no such table.
    void aVersionOneDatabaseKeepsScoresAlone()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_lesson_attempts", 1);
        setUpLesson();
        open();
        for (const Step& step : walk()) {
            step.act(engine());
            QVERIFY2(stored(step.task) == step.score, step.name);
        }
        QCOMPARE(warnings(), QStringList());
        QVERIFY(m_db.history(ada, sv, lesson).ended.isValid());
        QVERIFY(!m_db.database().tableExists("UserAttempts"));
    }

    // Attempts that no score write has taken wait for the entry's next one; an entry left
    // before its score is written leaves them out, as it leaves its score.
    void attemptsWaitForTheirEntrysScore()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_lesson_attempts");
        setUpLesson();
        // Penalties past the sentence's three points are not stored: the fourth refused mark
        // goes with the sentence's outcome.
        startEntry(3);
        for (int mark = 1; mark <= 4; ++mark) {
            engine().diagramMarkRefused(adjectiveOnBirds);
            QCOMPARE(m_db.attempts().size(), qsizetype(std::min(mark, 3)));
        }
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        engine().diagramNext(true);
        QCOMPARE(m_db.attempts().size(), qsizetype(4));
        QCOMPARE(stored(sentenceTask), QString("1|3|-1|0"));

        // A wrong answer, then the lesson list: nothing; the question again, right at once.
        startEntry(1);
        engine().answerQuestion(0);
        engine().cancelTask();
        startEntry(1);
        engine().answerQuestion(1);
        QCOMPARE(m_db.attempts().mid(4), QStringList({"2|1|1|1|1|1|-|-|-|-|-|-"}));

        // A group window closed by Cancel records neither its point nor its wrong words.
        m_frontEnd.wrongWords = {wrongWords};
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        startEntry(5);
        QCOMPARE(m_db.attempts().size(), qsizetype(5));
        QCOMPARE(stored(5), QString("0|0|0|0"));
    }

    // The attempt and its score are one write: refusing either refuses both, on the way that
    // updates the score row and on the way that creates it.
    void anAttemptAndItsScoreAreWrittenTogether_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table"); // refusing INSERT or UPDATE where the condition holds
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("scoreRowGone"); // taken away once the entry has started
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("attempts");

        const QString pointAdded = "NEW.pts_possible > 0";
        QTest::newRow("answer, score refused")
            << "answer"
            << "UserScores"
            << "UPDATE" << pointAdded << false << 2 << "1|0|0|0" << 0;
        QTest::newRow("answer, attempts refused") << "answer"
                                                  << "UserAttempts"
                                                  << "INSERT"
                                                  << "1 = 1" << false << 2 << "1|0|0|0" << 0;
        QTest::newRow("refused mark, score refused")
            << "refused mark"
            << "UserScores"
            << "UPDATE"
            << "1 = 1" << false << sentenceTask << "1|0|0|0" << 0;
        QTest::newRow("refused mark, attempts refused")
            << "refused mark"
            << "UserAttempts"
            << "INSERT"
            << "1 = 1" << false << sentenceTask << "1|0|0|0" << 0;
        QTest::newRow("Help, score refused") << "Help"
                                             << "UserScores"
                                             << "UPDATE"
                                             << "1 = 1" << false << sentenceTask << "1|0|0|0" << 0;
        QTest::newRow("memory group, score refused")
            << "memory group"
            << "UserScores"
            << "UPDATE" << pointAdded << false << 5 << "0|0|0|0" << 0;
        QTest::newRow("memory group, attempts refused") << "memory group"
                                                        << "UserAttempts"
                                                        << "INSERT"
                                                        << "1 = 1" << false << 5 << "0|0|0|0" << 0;
        QTest::newRow("new score row refused") << "refused mark"
                                               << "UserScores"
                                               << "INSERT"
                                               << "1 = 1" << true << sentenceTask << QString() << 0;
        QTest::newRow("new score row, attempts refused")
            << "refused mark"
            << "UserAttempts"
            << "INSERT"
            << "1 = 1" << true << sentenceTask << QString() << 0;
        QTest::newRow("new score row written")
            << "refused mark" << QString() << QString() << QString() << true << sentenceTask
            << "1|0|0|1" << 1;
    }
    void anAttemptAndItsScoreAreWrittenTogether()
    {
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, condition);
        QFETCH(bool, scoreRowGone);
        QFETCH(int, task);
        QFETCH(QString, score);
        QFETCH(int, attempts);
        LESSON_FIXTURE_START(m_db, "syntavo_lesson_attempts");
        setUpLesson();
        const bool group = action == "memory group";
        if (group) // the window closes at once; it is run again below, to be finished
            m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        startEntry(action == "answer" ? 1 : group ? 5 : 3);
        m_frontEnd.wrongWords = {wrongWords};
        if (scoreRowGone)
            m_db.database().execute(
                QStringLiteral("DELETE FROM UserScores WHERE task_id = %1").arg(task));
        if (!table.isEmpty())
            m_db.refuse(table, event, condition);

        if (action == "answer") {
            engine().answerQuestion(0);
            engine().answerQuestion(1);
        } else if (action == "refused mark") {
            engine().diagramMarkRefused(adjectiveOnBirds);
        } else if (action == "Help") {
            engine().diagramAnswersRevealed(2);
        } else {
            engine().runCurrentTask();
        }
        QCOMPARE(m_db.attempts().size(), qsizetype(attempts));
        QCOMPARE(stored(task), score);
        // A refused penalty is not told; the other writes stop with their warning.
        QCOMPARE(warnings(), action == "refused mark" || table.isEmpty()
                                 ? QStringList()
                                 : QStringList{scoreFailed});
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        LessonAttemptsTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_lesson_attempts.moc"
