#pragma once
// One classroom machine under load: on its own connection, in the thread that runs it, a
// student signs in, opens the workbook and works its lessons through the lesson engine as the
// main window would, pausing as a child does between steps. It answers some questions wrong,
// has marks refused, asks for Help, types memory words wrongly, and now and then leaves a
// lesson part-way and opens it again. Each action's time in the engine and the database is
// measured, and what the student earned is kept for checking the rows afterwards.
//
// A failed statement is that action's error; the student goes back to the lesson list and
// goes on, and the next statement reconnects when the server went away.

#include "EarnedRows.h"
#include "StudentAction.h"

#include "db/ConnectionConfig.h"
#include "lessons/LessonFrontEnd.h"
#include "lessons/LessonState.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <random>

namespace db {
class Database;
}
namespace lessons {
class LessonEngine;
}

namespace load {

enum class Pause;

struct StudentOptions
{
    db::ConnectionConfig config;
    QString userID;   // stored in upper case
    QString password; // as typed, upper case
    QString workbook = QStringLiteral("SV");
    quint64 seed = 1;
    // Where in the workbook's order the student starts (after its last lesson, the first
    // again): a class is spread through a workbook.
    int firstLesson = 0;
    double thinkScale = 1.0; // 1: a child's pace; 0.01 for a smoke run
    // How often, where the student may: a wrong first answer, a lesson left part-way, Help
    // on a sentence. Refused marks (0 to 2 a sentence) and memory words typed wrongly (0 to 2
    // a group) are drawn evenly.
    double wrongAnswerChance = 0.3;
    double cancelChance = 0.3;
    double helpChance = 0.15;
};

class SimulatedStudent : private lessons::LessonFrontEnd
{
public:
    explicit SimulatedStudent(StudentOptions options);
    ~SimulatedStudent() override;

    // Works until `stop` is set or the deadline passes; never throws.
    void run(const std::atomic<bool>& stop, QDeadlineTimer deadline);

    const StudentOptions& options() const { return m_options; }
    const ActionRecords& records() const { return m_records; }
    // What every write the student saw succeed left in the database.
    const EarnedRows& earned() const { return m_earned; }
    // One line per error: the action and what went wrong.
    const QStringList& errors() const { return m_errors; }
    int lessonsCompleted() const { return m_lessonsCompleted; }
    // Actions ended without an error so far; read from any thread while the student works.
    int actionsSucceeded() const { return m_actionsSucceeded.load(std::memory_order_relaxed); }

private:
    enum class Page
    {
        LessonList,
        Review,
        Question,
        Diagram,
        Blank
    };

    void work();
    bool signIn();
    void openWorkbook();
    void openLesson();
    void finishReview();
    void workQuestion();
    void workDiagram();
    void cancel();

    // Sleeps for the pause unless the run ends first; false when it ended.
    bool think(Pause pause);
    bool stopping() const;
    bool chance(double probability);
    int evenly(int low, int high);

    // Runs fn as `action`, timed; a database error is the action's error and leads back to
    // the lesson list.
    template <typename Fn> void act(StudentAction action, Fn&& fn);
    void beginAction(StudentAction action);
    void endAction();
    void fail(const QString& what);
    void readLessonList();

    // lessons::LessonFrontEnd
    void playSound(const QString&) override {}
    void stopSound() override {}
    void showTaskPage(lessons::TaskPage page) override;
    void showReview(const lessons::ReviewContent&) override {}
    void showQuestion(const lessons::QuestionContent&) override {}
    void showCorrectResponse(const QString&) override {}
    void startDiagramSentence(const lessons::TDiagramProblem& problem) override;
    lessons::MemoryOutcome runKeyWindow(int taskType) override;
    lessons::MemoryOutcome runGroupWindow(int taskType,
                                          std::vector<lessons::WrongMemoryWord>& words) override;
    lessons::MemoryOutcome memoryWindow(std::vector<lessons::WrongMemoryWord>* words);
    void showWarning(const QString& caption, const QString& text) override;
    void lessonCompleted() override;
    void showLessonList() override;

    StudentOptions m_options;
    std::mt19937_64 m_random;
    const std::atomic<bool>* m_stop = nullptr;
    QDeadlineTimer m_deadline;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<lessons::LessonEngine> m_engine;
    TLessonState m_state;
    EarnedRows m_earned;
    ActionRecords m_records;
    QStringList m_errors;

    Page m_page = Page::LessonList;
    std::vector<int> m_lessons; // the workbook's, in sequence
    size_t m_nextLesson = 0;
    bool m_lessonOpen = false; // the lesson in m_state is worked, not completed
    bool m_justCompleted = false;
    int m_cancelAt = -1; // the entry of the open lesson to leave, -1 for none
    bool m_cancelNow = false;
    int m_resumeAt = -1; // the entry the left lesson must open at
    int m_lessonsCompleted = 0;
    bool m_broken = false; // the workbook is not what the student can work

    bool m_inAction = false;
    bool m_actionFailed = false;
    StudentAction m_action = StudentAction::SignIn;
    QElapsedTimer m_actionTimer;
    quint64 m_actionStatements = 0;
    quint64 m_actionFailures = 0;
    std::atomic<int> m_actionsSucceeded{0};
};

} // namespace load
