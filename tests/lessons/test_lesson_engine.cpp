// The lesson engine without a window, on both engines: a lesson of every task kind worked
// from its first entry to its completion, cancelled entries resumed, refused writes and
// faulty entries stopping the run with their messages, and the diagram problem's points,
// penalties and Help. A recording front end stands where the main window's pages stand.

#include "LessonFixture.h"
#include "RecordingFrontEnd.h"

#include "lessons/LessonEngine.h"
#include "lessons/Progress.h"

#include <QtTest>

using lessons::MemoryOutcome;

namespace {
const QString ada = QStringLiteral("ADA");
const QString sv = QStringLiteral("SV");
constexpr int lesson = 1;
const QString phrase = QStringLiteral("Birds|PS_NOUN,PS_SIMPLE_SUBJECT\nsing|PS_SIMPLE_PREDICATE");
// The noun tool on the sentence's second word.
const lessons::RefusedMark nounOnSing{diagram::PS_NOUN, 2, "sing", {diagram::PS_SIMPLE_PREDICATE}};
const QString historyFailed =
    QStringLiteral("warning: Database Error: An error occurred while attempting to update the "
                   "user history.");
const QString scoreFailed =
    QStringLiteral("warning: Database Error: An error occurred while attempting to update the "
                   "lesson history.");
const QString completionFailed =
    QStringLiteral("warning: Database Error: An error occurred while attempting to update score "
                   "information for the completed lesson.");
const QString notComplete = QStringLiteral(
    "warning: Diagramming Error: Not all parts of the sentence have been identified.\nYou will "
    "lose one point for attempting to continue without completing the sentence diagramming.");
} // namespace

class LessonEngineTest : public QObject
{
    Q_OBJECT
public:
    explicit LessonEngineTest(db::Engine engine) : m_db(engine) {}

private:
    LessonFixture m_db;
    TLessonState m_state;
    RecordingFrontEnd m_frontEnd;
    std::unique_ptr<lessons::LessonEngine> m_engine;

    lessons::LessonEngine& engine() { return *m_engine; }
    // What the front end was asked since the last call, sounds apart.
    QStringList takeCalls() { return std::exchange(m_frontEnd.calls, {}); }
    QStringList takeSounds() { return std::exchange(m_frontEnd.sounds, {}); }
    // The score row of a task: problem|possible|running|errors.
    QString stored(int taskID) { return m_db.score(ada, sv, lesson, taskID).counters; }
    QString currentTask() { return m_db.history(ada, sv, lesson).currentTask; }

    // A review page, two questions, a sentence, a memory key and a memory group.
    void addEveryKindOfTask()
    {
        m_db.addLesson(sv, lesson, "Every kind", 1, "True");
        m_db.addTask(sv, lesson, 1, "REVIEW");
        m_db.addTask(sv, lesson, 2, "QA");
        m_db.addTask(sv, lesson, 3, "DIAGRAM");
        m_db.addTask(sv, lesson, 4, "ADVERBKEY");
        m_db.addTask(sv, lesson, 5, "RELPRONOUN");
        m_db.put(
            "SVreview",
            {{"lesson_id", lesson}, {"task_id", 1}, {"text", "Page one"}, {"wav_file", "SV0001"}});
        m_db.put("SVQuestion", {{"lesson_id", lesson},
                                {"task_id", 2},
                                {"problem_id", 1},
                                {"question", "First?"},
                                {"answers", "wrong|0\nright|1"},
                                {"correct_response", "Yes!"},
                                {"error_response", "Not quite."}});
        m_db.put("SVQuestion", {{"lesson_id", lesson},
                                {"task_id", 2},
                                {"problem_id", 2},
                                {"question", "Second?"},
                                {"answers", "right|1\nwrong"},
                                {"correct_response", "Right."},
                                {"error_response", "No."}});
        m_db.put("SVDiagram", {{"lesson_id", lesson},
                               {"task_id", 3},
                               {"problem_id", 1},
                               {"phrase", phrase},
                               {"problem_type", 0}});
    }

    void open()
    {
        engine().openLesson(lesson);
        engine().resume();
    }

private Q_SLOTS:
    void init()
    {
        LESSON_FIXTURE_START(m_db, "syntavo_lesson_engine");
        m_db.addWorkbookTables(sv);
        m_db.addWorkbookTables("DORA1");
        m_state = TLessonState();
        m_state.userID = ada;
        m_state.workbookPrefix = sv;
        m_frontEnd = RecordingFrontEnd();
        m_engine = std::make_unique<lessons::LessonEngine>(
            [this]() -> db::Database& { return m_db.database(); }, m_state, m_frontEnd);
        addEveryKindOfTask();
    }

    void cleanup() { m_engine.reset(); }

    void aLessonFromItsFirstEntryToItsCompletion()
    {
        engine().openLesson(lesson);
        QCOMPARE(m_state.taskList.size(), size_t(6));
        engine().resume();
        // The page first, then its content, then the narration.
        QCOMPARE(takeCalls(), QStringList({"page: Review", "review: Page one"}));
        QCOMPARE(takeSounds(), QStringList({"SV0001"}));
        QCOMPARE(currentTask(), QString("1"));
        QCOMPARE(stored(1), QString("0|0|0|0"));

        engine().reviewNext();
        QCOMPARE(takeCalls(), QStringList({"stop sound", "page: Question", "question: First?"}));
        QCOMPARE(stored(1), QString("0|1|1|0"));
        QCOMPARE(engine().question().answers.choices, QStringList({"wrong", "right"}));

        // A wrong answer keeps the question and costs its first-try point.
        engine().answerQuestion(0);
        QCOMPARE(takeCalls(), QStringList({"warning: Incorrect Answer: Not quite."}));
        QVERIFY(!engine().firstTry());
        engine().answerQuestion(1);
        QCOMPARE(takeSounds(), QStringList({"YES"}));
        QCOMPARE(takeCalls(),
                 QStringList({"response: Yes!", "page: Question", "question: Second?"}));
        QVERIFY(engine().firstTry());
        QCOMPARE(stored(2), QString("2|1|0|0"));
        engine().answerQuestion(0);
        QCOMPARE(stored(2), QString("2|2|1|0"));

        // The sentence: the introduction, three points, a refused mark and an early Next.
        QCOMPARE(takeCalls(),
                 QStringList({"response: Right.", "page: Diagram", "sentence: " + phrase}));
        QCOMPARE(takeSounds(), QStringList({"YES", "Diagram"}));
        QCOMPARE(engine().diagram().points, 3);
        engine().diagramMarkRefused(nounOnSing);
        QCOMPARE(takeCalls(), QStringList({"warning: Diagramming Error: The selected word is not "
                                           "identified with a noun."}));
        QCOMPARE(stored(3), QString("1|0|0|1"));
        engine().diagramNext(false);
        QCOMPARE(takeCalls(), QStringList({notComplete}));
        QCOMPARE(engine().diagram().errors, 2);
        QCOMPARE(stored(3), QString("1|0|0|2"));
        engine().diagramSentenceComplete();
        QCOMPARE(takeSounds(), QStringList({"YES"}));
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        engine().diagramNext(true);
        QCOMPARE(stored(3), QString("1|3|1|0"));

        // The key window closed by Cancel leaves with nothing recorded; opened again, both
        // memory windows finish one after the other, and the lesson completes.
        QCOMPARE(takeCalls(),
                 QStringList({"page: Blank", "key window: 5", "stop sound", "lesson list"}));
        QCOMPARE(stored(4), QString("0|0|0|0"));
        engine().lessonListShown();
        open();
        QCOMPARE(takeCalls(), QStringList({"page: Blank", "key window: 5", "page: Blank",
                                           "group window: 13", "lesson completed", "lesson list"}));
        const auto history = m_db.history(ada, sv, lesson);
        QCOMPARE(history.currentTask, QString("0"));
        QVERIFY(history.ended.isValid());
        const QList<float> best{1.0f, 0.5f, 1.0f / 3, 1.0f, 1.0f};
        for (int task = 1; task <= 5; ++task) {
            QCOMPARE(stored(task), QString("0|0|0|0"));
            QCOMPARE(m_db.score(ada, sv, lesson, task).score, best[task - 1]);
        }
        QCOMPARE(TProgress(m_db.database(), m_state).LessonScore(lesson), 76.66666f);
    }

    // Cancel leaves any entry for the lesson list with nothing recorded, and the lesson
    // resumes at that entry.
    void aCancelledEntryIsWhereTheLessonResumes_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("shownAgain");
        QTest::newRow("review") << 0 << QStringList({"page: Review", "review: Page one"});
        QTest::newRow("second question")
            << 2 << QStringList({"page: Question", "question: Second?"});
        QTest::newRow("sentence") << 3 << QStringList({"page: Diagram", "sentence: " + phrase});
        QTest::newRow("memory group") << 5 << QStringList({"page: Blank", "group window: 13"});
    }
    void aCancelledEntryIsWhereTheLessonResumes()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, shownAgain);
        const bool memory = shownAgain.first() == "page: Blank";
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        open();
        takeCalls();
        m_state.taskIndex = entry;
        engine().runCurrentTask();
        if (!memory) // a memory window closed by Cancel has left already
            engine().cancelTask();
        QCOMPARE(takeCalls().mid(shownAgain.size()), QStringList({"stop sound", "lesson list"}));
        for (int task = 1; task <= 5; ++task) // rows of the entries started, no points in them
            QVERIFY2(stored(task).isEmpty() || stored(task).section('|', 1) == "0|0|0",
                     qPrintable(stored(task)));

        engine().lessonListShown();
        open();
        QCOMPARE(takeCalls().mid(0, shownAgain.size()), shownAgain);
        QCOMPARE(m_state.currentTask, m_state.taskList.at(size_t(entry)));
    }

    // A penalty counted before Cancel comes back with the sentence.
    void aSentenceResumesWithItsPenalties()
    {
        open();
        for (int i = 0; i < 3; ++i)
            engine().nextTask();
        engine().diagramMarkRefused(nounOnSing);
        engine().cancelTask();
        open();
        QCOMPARE(engine().diagram().errors, 1);
        QCOMPARE(engine().diagram().points, 3);
    }

    // Penalties are stored while they do not exceed the points; all of them lower the score.
    void penaltiesBeyondThePointsStillCount()
    {
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled}; // the run stops after the sentence
        open();
        for (int i = 0; i < 3; ++i)
            engine().nextTask();
        for (int i = 0; i < 5; ++i)
            engine().diagramNext(false);
        QCOMPARE(engine().diagram().errors, 5);
        QCOMPARE(stored(3), QString("1|0|0|3"));
        engine().diagramNext(true);
        QCOMPARE(stored(3), QString("1|3|-2|0"));
    }

    // Help costs a point per revealed mark and records the problem at once, as the next one,
    // so that Next goes on without recording it again.
    void helpRecordsTheSentenceAtItsPrice()
    {
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled}; // the run stops after the sentence
        open();
        for (int i = 0; i < 3; ++i)
            engine().nextTask();
        engine().diagramMarkRefused(nounOnSing);
        takeCalls();
        engine().diagramAnswersRevealed(2);
        QVERIFY(engine().diagram().answersRevealed);
        QCOMPARE(engine().diagram().errors, 3);
        QCOMPARE(stored(3), QString("2|3|0|0"));
        QCOMPARE(takeCalls(), QStringList());
        engine().diagramNext(true);
        QCOMPARE(stored(3), QString("2|3|0|0"));
        QCOMPARE(takeCalls(),
                 QStringList({"page: Blank", "key window: 5", "stop sound", "lesson list"}));

        // A Help whose record is refused says so and stays on the sentence.
        m_state.taskIndex = 3;
        engine().runCurrentTask();
        takeCalls();
        m_db.refuse("UserScores", "UPDATE");
        engine().diagramAnswersRevealed(3);
        QCOMPARE(takeCalls(), QStringList({scoreFailed}));
    }

    // The introduction plays before the first sentence after the lesson list was shown; the
    // mechanics workbook has its own.
    void theIntroductionOncePerVisitOfTheLessonList()
    {
        open();
        for (int i = 0; i < 3; ++i)
            engine().nextTask();
        m_state.taskIndex = 3;
        engine().runCurrentTask();
        QCOMPARE(takeSounds(), QStringList({"SV0001", "Diagram"}));
        engine().lessonListShown();
        engine().runCurrentTask();
        QCOMPARE(takeSounds(), QStringList({"Diagram"}));

        m_state.workbookPrefix = "DORA1";
        m_db.addTask("DORA1", lesson, 1, "MECHANICS");
        m_db.put("DORA1Diagram", {{"lesson_id", lesson},
                                  {"task_id", 1},
                                  {"problem_id", 1},
                                  {"phrase", "Paris|PUNC_CAPITALIZATION"},
                                  {"problem_type", 2}});
        engine().lessonListShown();
        open();
        QCOMPARE(takeSounds(), QStringList({"DiagramPunc"}));
        QCOMPARE(engine().diagram().problemType, quint8(2));
        QCOMPARE(engine().diagram().points, 1);
    }

    // Next with no answer chosen is wrong when an answer is marked right, right when none is.
    void answersJudged_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("right");
        QTest::newRow("the marked one") << "a|0\nb|1" << 1 << true;
        QTest::newRow("another one") << "a|0\nb|1" << 0 << false;
        QTest::newRow("none chosen") << "a|0\nb|1" << -1 << false;
        QTest::newRow("none chosen, none marked") << "a\nb" << -1 << true;
        QTest::newRow("one chosen, none marked") << "a\nb" << 0 << false;
    }
    void answersJudged()
    {
        QFETCH(QString, answers);
        QFETCH(int, chosen);
        QFETCH(bool, right);
        m_db.put("SVQuestion", {{"lesson_id", lesson},
                                {"task_id", 6},
                                {"problem_id", 1},
                                {"question", "Q"},
                                {"answers", answers}});
        m_db.addTask(sv, lesson, 6, "QA");
        open();
        m_state.taskIndex = 6;
        engine().runCurrentTask();
        takeCalls();
        engine().answerQuestion(chosen);
        // A right answer to the last entry completes the lesson, its point folded into the best.
        QCOMPARE(m_state.taskIndex, right ? 7 : 6);
        QCOMPARE(stored(6), right ? QString("0|0|0|0") : QString("1|0|0|0"));
        QCOMPARE(m_db.score(ada, sv, lesson, 6).score, right ? 1.0f : 0.0f);
    }

    // A write the engine refuses stops the run on the lesson list with its message.
    void refusedWritesStopTheRun_data()
    {
        QTest::addColumn<QString>("action"); // what meets the refusal
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("currentTask"); // of the history row afterwards
        QTest::newRow("history row")
            << "open"
            << "UserHistory"
            << "INSERT"
            << "1 = 1" << QStringList({historyFailed, "lesson list"}) << QString();
        QTest::newRow("score row") << "open"
                                   << "UserScores"
                                   << "INSERT"
                                   << "1 = 1" << QStringList({scoreFailed, "lesson list"}) << "1";
        QTest::newRow("review's point")
            << "review next"
            << "UserScores"
            << "UPDATE"
            << "NEW.pts_possible > 0" << QStringList({"stop sound", scoreFailed, "lesson list"})
            << "1";
        QTest::newRow("memory group's point")
            << "group window"
            << "UserScores"
            << "UPDATE"
            << "NEW.pts_possible > 0"
            << QStringList({"page: Blank", "group window: 13", scoreFailed, "lesson list"}) << "5";
        QTest::newRow("completion")
            << "group window"
            << "UserHistory"
            << "UPDATE"
            << "NEW.current_task_id = 0"
            << QStringList({"page: Blank", "group window: 13", completionFailed, "lesson completed",
                            "lesson list"})
            << "5";
    }
    void refusedWritesStopTheRun()
    {
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, condition);
        QFETCH(QStringList, calls);
        QFETCH(QString, currentTask);
        if (action != "open") {
            open();
            takeCalls();
        }
        m_db.refuse(table, event, condition);
        if (action == "open") {
            open();
        } else if (action == "review next") {
            engine().reviewNext();
        } else {
            m_state.taskIndex = 5;
            engine().runCurrentTask();
        }
        QCOMPARE(takeCalls(), calls);
        QCOMPARE(this->currentTask(), currentTask);
        QVERIFY(!m_db.history(ada, sv, lesson).ended.isValid());
    }

    // Entries that no workbook gives, met only by a fault.
    void faultyEntriesStopTheRun_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type")
            << ttGroupSubConj + 1 << 0
            << "warning: Program Error: Hmmm...  I dunno what to do with this task type!";
        QTest::newRow("negative index")
            << int(ttReview) << -1
            << "warning: Database Error: Hmmm... An internal error has occurred and the lesson "
               "information cannot be located.";
        QTest::newRow("no key window") << int(ttKeyAdverb) << 0
                                       << "warning: Program Error: Hmmm...  I can't seem to find "
                                          "the correct key form to show.";
        QTest::newRow("no group window")
            << int(ttGroupPrep2) << 0
            << "warning: Program Error: Hmmm...  I can't seem to find the correct group form to "
               "show.";
    }
    void faultyEntriesStopTheRun()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(QString, message);
        m_state.lessonID = lesson;
        m_state.taskList = {TLesson(9, 0, type)};
        m_state.taskIndex = index;
        m_frontEnd.memoryOutcomes = {MemoryOutcome::NoWindow};
        engine().runCurrentTask();
        const QStringList calls = takeCalls();
        QCOMPARE(calls.mid(calls.size() - 2), QStringList({message, "lesson list"}));
        // The entry was started, rows first, unless it could not be found at all.
        QCOMPARE(currentTask(), index < 0 ? QString() : QString("9"));
    }

    // An author's preview goes straight to any entry of the open lesson, in either direction
    // and brought into the lesson's range; the entry starts as the run starts it, rows first.
    void goToEntryStartsAnyEntryInsideTheLesson_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("started");
        QTest::addColumn<QStringList>("shown");
        const QStringList secondQuestion{"stop sound", "page: Question", "question: Second?"};
        const QStringList review{"stop sound", "page: Review", "review: Page one"};
        QTest::newRow("forward") << 0 << 2 << 2 << secondQuestion;
        QTest::newRow("back") << 3 << 2 << 2 << secondQuestion;
        QTest::newRow("the same again") << 0 << 0 << 0 << review;
        QTest::newRow("before the first") << 3 << -3 << 0 << review;
        QTest::newRow("past the last")
            << 0 << 99 << 5 << QStringList({"stop sound", "page: Blank", "group window: 13"});
    }
    void goToEntryStartsAnyEntryInsideTheLesson()
    {
        QFETCH(int, from);
        QFETCH(int, index);
        QFETCH(int, started);
        QFETCH(QStringList, shown);
        open();
        engine().goToEntry(from);
        takeCalls();
        takeSounds();
        m_frontEnd.memoryOutcomes = {MemoryOutcome::Cancelled};
        engine().goToEntry(index);
        const QStringList calls = takeCalls();
        QCOMPARE(calls.mid(0, shown.size()), shown);
        QCOMPARE(m_state.taskIndex, started);
        QCOMPARE(m_state.currentTask, m_state.taskList.at(size_t(started)));
        QCOMPARE(currentTask(), QString::number(m_state.currentTask.taskID));
        // Only the review plays its narration.
        QCOMPARE(takeSounds(), started == 0 ? QStringList({"SV0001"}) : QStringList());
    }

    void firstEntryOfATask()
    {
        engine().openLesson(lesson);
        const QList<QPair<int, int>> entries{{1, 0}, {2, 1}, {3, 3}, {5, 5}, {6, -1}, {0, -1}};
        for (const auto& [task, entry] : entries)
            QCOMPARE(engine().firstEntryOfTask(task), entry);
    }

    // A lesson without entries completes at once, and does not stamp the entry that was being
    // worked in the lesson before it.
    void anEmptyLessonCompletesAtOnce()
    {
        m_state.currentTask = TLesson(4, 0, ttKeyAdverb);
        engine().openLesson(2);
        QVERIFY(m_state.taskList.empty());
        engine().resume();
        QCOMPARE(takeCalls(), QStringList({"lesson completed", "lesson list"}));
        QCOMPARE(m_state.currentTask, TLesson());
        QVERIFY(m_db.dump("UserScores", "task_id").isEmpty());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        LessonEngineTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_lesson_engine.moc"
