/*
 * Plays one student on its own thread: signs in, opens the workbook, then loops over the page it
 * is on, making seeded random choices with think-time pauses. It drives a LessonEngine, which
 * calls back through the LessonFrontEnd overrides below to show pages, run memory windows and
 * report completion. Each step runs as a timed action: beginAction snapshots the connection's
 * statement and failure counters and endAction stores the elapsed time and statements used. Before
 * each write, m_earned is told what the database should then hold, and any failure is logged and
 * sets its lesson aside. The loop ends on a stop request, the deadline or a broken state.
 */
#include "SimulatedStudent.h"

#include "ThinkTimes.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonList.h"
#include "lessons/Progress.h"
#include "users/PasswordHash.h"
#include "users/UserStore.h"

#include <QThread>

#include <algorithm>

namespace load {

// Seeding from the options makes one seed repeat the same choices.
SimulatedStudent::SimulatedStudent(StudentOptions options)
    : m_options(std::move(options)), m_random(m_options.seed),
      m_earned(m_options.userID, m_options.workbook)
{
    m_state.workbookPrefix = m_options.workbook;
    // A negative first lesson is treated as 0.
    m_nextLesson = size_t(std::max(0, m_options.firstLesson));
}

SimulatedStudent::~SimulatedStudent() = default;

void SimulatedStudent::run(const std::atomic<bool>& stop, QDeadlineTimer deadline)
{
    m_stop = &stop;
    m_deadline = deadline;
    try {
        // The connection and engine are created inside run, on the thread that uses them. The
        // engine reaches the connection through a lambda rather than holding it.
        m_database = std::make_unique<db::Database>(m_options.config);
        m_engine = std::make_unique<lessons::LessonEngine>(
            [this]() -> db::Database& { return *m_database; }, m_state,
            static_cast<lessons::LessonFrontEnd&>(*this));
        work();
    } catch (const std::exception& error) {
        fail(QStringLiteral("stopped: ") + QString::fromUtf8(error.what()));
    }
    // An action cut short by an exception is still timed and recorded.
    if (m_inAction)
        endAction();
    // The engine goes first because its lambda refers to m_database.
    m_engine.reset();
    m_database.reset(); // the connection belongs to this thread
}

bool SimulatedStudent::stopping() const
{
    return m_broken || m_stop->load() || m_deadline.hasExpired();
}

bool SimulatedStudent::think(Pause pause)
{
    // Sleeps in slices of 1 to 100 ms, so a stop request or the deadline is noticed within about a
    // tenth of a second.
    const QDeadlineTimer until(ThinkTimes(m_random, m_options.thinkScale).draw(pause));
    while (!stopping() && !until.hasExpired())
        QThread::msleep(ulong(std::clamp<qint64>(until.remainingTime(), 1, 100)));
    return !stopping();
}

bool SimulatedStudent::chance(double probability)
{
    return std::bernoulli_distribution(probability)(m_random);
}

int SimulatedStudent::evenly(int low, int high)
{
    // Both bounds are included: evenly(0, 2) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

void SimulatedStudent::beginAction(StudentAction action)
{
    m_inAction = true;
    m_actionFailed = false;
    m_action = action;
    // Only differences against these counters are recorded. Example: 120 before and 124 after
    // records 4 statements.
    m_actionStatements = m_database->statementCount();
    m_actionFailures = m_database->failureCount();
    m_actionTimer.start();
}

void SimulatedStudent::endAction()
{
    // A refused penalty is not told to the student, but its score row is not what was earned.
    if (m_database->failureCount() > m_actionFailures && !m_actionFailed)
        fail(QStringLiteral("a statement failed that the lesson did not report"));
    if (!m_actionFailed)
        m_actionsSucceeded.fetch_add(1, std::memory_order_relaxed);
    // Failed actions are timed too, so runs and errors both come from the same records.
    ActionRecord& record = m_records[size_t(m_action)];
    record.milliseconds.push_back(double(m_actionTimer.nsecsElapsed()) / 1e6);
    record.statements.push_back(int(m_database->statementCount() - m_actionStatements));
    m_inAction = false;
}

void SimulatedStudent::fail(const QString& what)
{
    m_errors << QStringLiteral("%1, %2 lesson %3 entry %4: %5")
                    .arg(m_options.userID, actionName(m_action))
                    .arg(m_state.lessonID)
                    .arg(m_state.taskIndex)
                    .arg(what);
    // An action counts one error however many times fail is called during it.
    if (!m_actionFailed)
        ++m_records[size_t(m_action)].errors;
    m_actionFailed = true;
    // Lesson 0 means no lesson is open, so nothing is set aside.
    if (m_state.lessonID != 0)
        m_earned.setAside(m_state.lessonID);
}

// Database errors are caught here and send the student back to the lesson list. Other exceptions
// reach run. endAction runs only if an action is still open, because memoryWindow may already have
// ended this one and begun another, which this call then closes.
template <typename Fn> void SimulatedStudent::act(StudentAction action, Fn&& fn)
{
    beginAction(action);
    try {
        fn();
    } catch (const db::EffDatabaseError& error) {
        fail(error.message());
        m_page = Page::LessonList;
    }
    if (m_inAction)
        endAction();
}

void SimulatedStudent::work()
{
    if (!signIn())
        return;
    act(StudentAction::OpenWorkbook, [this] { openWorkbook(); });
    while (!stopping()) {
        switch (m_page) {
        case Page::LessonList:
            if (think(Pause::LessonList))
                openLesson();
            break;
        case Page::Review:
            if (!think(Pause::ReadingReview))
                return;
            // m_cancelNow was set by showTaskPage when the entry chosen for cancelling came up.
            if (m_cancelNow)
                cancel();
            else
                finishReview();
            break;
        case Page::Question:
            workQuestion();
            break;
        case Page::Diagram:
            workDiagram();
            break;
        case Page::Blank: // a memory window that did not close: the lesson list again
            fail(QStringLiteral("a memory task was left open"));
            m_page = Page::LessonList;
            break;
        }
    }
}

bool SimulatedStudent::signIn()
{
    if (!think(Pause::TypingPassword))
        return false;
    std::optional<users::SignInRecord> found;
    // If opening throws, act records the failure and the connection stays closed, so sign-in stops
    // here.
    act(StudentAction::Connect, [this] { m_database->open(); });
    if (!m_database->isOpen())
        return false;
    act(StudentAction::SignIn, [&] {
        found = users::UserStore(*m_database).findForSignIn(m_options.userID);
        // An administrator account counts as no student.
        if (!found || found->isAdmin)
            fail(QStringLiteral("sign-in found no student"));
    });
    if (!found || found->isAdmin)
        return false;
    bool right = false;
    act(StudentAction::PasswordCheck, [&] {
        // Any result except Wrong is accepted.
        right = users::checkPassword(found->password, m_options.password) !=
                users::PasswordMatch::Wrong;
        if (!right)
            fail(QStringLiteral("the password was refused"));
    });
    if (right)
        m_state.userID = m_options.userID;
    return right;
}

// The lesson list as the student first sees it.
void SimulatedStudent::openWorkbook()
{
    m_lessons.clear();
    for (const TLessonRow& row : lessons::readLessonRows(*m_database, m_state))
        m_lessons.push_back(row.lessonID);
    if (m_lessons.empty()) {
        // m_broken makes stopping() true, ending this student's loop.
        m_broken = true;
        fail(QStringLiteral("the workbook has no lessons"));
    }
}

// The next lesson in the workbook's order (round again after the last), or the lesson left
// part-way or interrupted by an error.
void SimulatedStudent::openLesson()
{
    if (m_lessons.empty()) {
        act(StudentAction::OpenWorkbook, [this] { openWorkbook(); });
        return;
    }
    const bool resuming = m_resumeAt >= 0;
    // A lesson still marked open, left by an error or a cancel, is reopened; otherwise the
    // rotation moves on. Example: 5 lessons with m_nextLesson 7 opens the third.
    const int lessonID =
        m_lessonOpen ? m_state.lessonID : m_lessons[m_nextLesson++ % m_lessons.size()];
    act(resuming ? StudentAction::Resume : StudentAction::OpenLesson, [&] {
        m_lessonOpen = true;
        m_engine->openLesson(lessonID);
        const int entries = int(m_state.taskList.size());
        // A cancel point is picked only on a fresh open with more than one entry, and never on the
        // first entry. Example: 6 entries give an index from 1 to 5.
        m_cancelAt = !resuming && entries > 1 && chance(m_options.cancelChance)
                         ? evenly(1, entries - 1)
                         : -1;
        m_cancelNow = false;
        m_engine->resume();
    });
}

void SimulatedStudent::cancel()
{
    // Remembered so showTaskPage can check that the lesson reopens at this entry.
    m_resumeAt = m_state.taskIndex;
    act(StudentAction::Cancel, [this] { m_engine->cancelTask(); });
}

void SimulatedStudent::finishReview()
{
    m_earned.scored(m_state.lessonID, m_state.currentTask.taskID, m_state.currentTask.problemID, 1,
                    1, 0);
    act(StudentAction::FinishTask, [this] { m_engine->reviewNext(); });
}

void SimulatedStudent::workQuestion()
{
    const lessons::QuestionContent& question = m_engine->question();
    const int choices = int(question.answers.choices.size());
    // Guards the index used below, so the right answer is a real choice.
    if (!question.found || question.answers.correct < 0 || question.answers.correct >= choices) {
        m_broken = true;
        return fail(QStringLiteral("a question without its right answer"));
    }
    if (!think(Pause::Question))
        return;
    if (m_cancelNow)
        return cancel();
    const int right = question.answers.correct;
    // (right + 1) % choices always differs from right when there are two or more choices. Example:
    // 4 choices with right 3 gives 0.
    if (choices > 1 && chance(m_options.wrongAnswerChance)) {
        m_earned.attempted(lessons::AttemptKind::QuestionAnswer);
        act(StudentAction::WrongAnswer, [&] { m_engine->answerQuestion((right + 1) % choices); });
        // The page changes if the wrong answer sent the student elsewhere, for example after a
        // database error.
        if (!think(Pause::AfterWarning) || m_page != Page::Question)
            return;
    }
    m_earned.attempted(lessons::AttemptKind::QuestionAnswer);
    // A point is earned only when the answer comes on the first try.
    m_earned.scored(m_state.lessonID, m_state.currentTask.taskID, m_state.currentTask.problemID, 1,
                    m_engine->firstTry() ? 1 : 0, 0);
    act(StudentAction::Answer, [&] { m_engine->answerQuestion(right); });
}

void SimulatedStudent::workDiagram()
{
    const int lesson = m_state.lessonID;
    const TLesson entry = m_state.currentTask;
    const int points = m_engine->diagram().points;
    const int refusals = evenly(0, 2);
    for (int refusal = 0; refusal < refusals; ++refusal) {
        if (!think(Pause::DiagramMark))
            return;
        if (m_cancelNow)
            return cancel();
        lessons::RefusedMark mark;
        // Each refusal is an adverb mark on word n where a noun was wanted.
        mark.tried = diagram::PS_ADVERB;
        mark.wordPosition = refusal + 1;
        mark.word = QStringLiteral("word%1").arg(refusal + 1);
        mark.wanted = {diagram::PS_NOUN};
        m_earned.attempted(lessons::AttemptKind::RefusedMark);
        // Penalties beyond the sentence's points wait for its outcome.
        if (m_engine->diagram().errors + 1 <= points)
            m_earned.scored(lesson, entry.taskID, entry.problemID, 0, 0, 1);
        act(StudentAction::RefusedMark, [&] { m_engine->diagramMarkRefused(mark); });
        if (!think(Pause::AfterWarning) || m_page != Page::Diagram)
            return;
    }
    if (!think(Pause::DiagramMark))
        return;
    if (m_cancelNow)
        return cancel();
    if (chance(m_options.helpChance)) {
        // Revealed marks cost points. Example: 5 points, 1 error and 2 marks leave 2 earned.
        const int marks = evenly(1, 2);
        m_earned.attempted(lessons::AttemptKind::Help);
        // The stored problem is the next one: a lesson resumed later does not return here.
        m_earned.scored(lesson, entry.taskID, entry.problemID + 1, points,
                        points - m_engine->diagram().errors - marks, TProgress::resetErrorCount);
        act(StudentAction::Help, [&] { m_engine->diagramAnswersRevealed(marks); });
        if (!think(Pause::AfterWarning) || m_page != Page::Diagram)
            return;
        act(StudentAction::FinishTask, [&] { m_engine->diagramNext(true); });
        return;
    }
    // Full points less the penalties taken. Example: 4 points with 1 error gives 3.
    m_earned.scored(lesson, entry.taskID, entry.problemID, points,
                    points - m_engine->diagram().errors, TProgress::resetErrorCount);
    act(StudentAction::FinishTask, [&] {
        m_engine->diagramSentenceComplete();
        m_engine->diagramNext(true);
    });
}

void SimulatedStudent::showTaskPage(lessons::TaskPage page)
{
    // Shown once the entry's history and score rows are written.
    m_earned.entryStarted(m_state.lessonID, m_state.currentTask);
    // Indexed by the TaskPage value, so the array's order must follow that enum's.
    static constexpr Page pages[] = {Page::Review, Page::Question, Page::Diagram, Page::Blank};
    m_page = pages[int(page)];
    if (m_resumeAt >= 0) {
        // A resumed lesson must open at the entry where it was cancelled.
        if (m_state.taskIndex != m_resumeAt)
            fail(QStringLiteral("the lesson left at entry %1 opened at entry %2")
                     .arg(m_resumeAt)
                     .arg(m_state.taskIndex));
        m_resumeAt = -1;
    }
    // The cancel point fires only once; clearing it stops a later pass over the same index from
    // cancelling again.
    m_cancelNow = m_state.taskIndex == m_cancelAt;
    if (m_cancelNow)
        m_cancelAt = -1;
}

// A sentence left with penalties gets them back; none is left so here but by a failure.
void SimulatedStudent::startDiagramSentence(const lessons::TDiagramProblem&)
{
    const ScoreRow* row = m_earned.scoreRow(m_state.lessonID, m_state.currentTask.taskID);
    // Penalties still on the score row carry into the sentence; with no row the count is 0.
    const int carried = row ? row->errors : 0;
    if (m_engine->diagram().errors != carried && !m_earned.isSetAside(m_state.lessonID))
        fail(QStringLiteral("the sentence starts with %1 penalties, not %2")
                 .arg(m_engine->diagram().errors)
                 .arg(carried));
}

lessons::MemoryOutcome SimulatedStudent::runKeyWindow(int)
{
    return memoryWindow(nullptr);
}

lessons::MemoryOutcome
SimulatedStudent::runGroupWindow(int, std::vector<lessons::WrongMemoryWord>& words)
{
    return memoryWindow(&words);
}

// The window is modal: the action that opened it ends here, and its closing is one of its own.
lessons::MemoryOutcome SimulatedStudent::memoryWindow(std::vector<lessons::WrongMemoryWord>* words)
{
    // Closes the action that opened the modal window, so the time spent in the window is not added
    // to it.
    if (m_inAction)
        endAction();
    // The end of the run closes the window untimed: every student stops at that instant,
    // which no classroom does.
    if (!m_cancelNow && !think(Pause::MemoryWindow))
        return lessons::MemoryOutcome::Cancelled;
    if (m_cancelNow) {
        m_resumeAt = m_state.taskIndex;
        // Left open here and closed by act once the engine call returns.
        beginAction(StudentAction::Cancel);
        return lessons::MemoryOutcome::Cancelled;
    }
    if (words) {
        // Adds 0 to 2 wrong words, each counted as one try.
        for (int word = evenly(0, 2); word > 0; --word) {
            words->push_back({word, QStringLiteral("the"), QStringLiteral("teh")});
            m_earned.attempted(lessons::AttemptKind::MemoryWord);
        }
    }
    m_earned.scored(m_state.lessonID, m_state.currentTask.taskID, m_state.currentTask.problemID, 1,
                    1, 0);
    // Also left open, so the engine's writes after the window closes are timed as FinishTask.
    beginAction(StudentAction::FinishTask);
    return lessons::MemoryOutcome::Finished;
}

void SimulatedStudent::showWarning(const QString& caption, const QString& text)
{
    // A wrong answer and a refused mark are told the student; anything else is a failure.
    if (caption != QLatin1String("Incorrect Answer") &&
        caption != QLatin1String("Diagramming Error"))
        fail(caption + QStringLiteral(": ") + text);
}

void SimulatedStudent::lessonCompleted()
{
    // The action still open is recorded under CompleteLesson when it ends, and failures after this
    // point name that action.
    m_action = StudentAction::CompleteLesson;
    m_earned.completed(m_state.lessonID);
    m_lessonOpen = false;
    m_justCompleted = true;
    ++m_lessonsCompleted;
}

void SimulatedStudent::showLessonList()
{
    m_page = Page::LessonList;
    m_cancelNow = false;
    m_cancelAt = -1;
    // No reads are made while stopping.
    if (stopping())
        return;
    if (m_justCompleted) {
        // The list reads the completed lesson's row again.
        m_justCompleted = false;
        TLessonRow row;
        row.lessonID = m_state.lessonID;
        // A row that fails to refresh, or that comes back without a completion, is a failure.
        if (!lessons::refreshLessonRow(*m_database, m_state, row) || row.completed.isEmpty())
            fail(QStringLiteral("the completed lesson's row shows no completion"));
        return;
    }
    readLessonList();
}

// The lesson list again: the lessons completed are those the student completed.
void SimulatedStudent::readLessonList()
{
    const QSet<int> ended = m_earned.endedLessons();
    for (const TLessonRow& row : lessons::readLessonRows(*m_database, m_state)) {
        if (m_earned.isSetAside(row.lessonID))
            continue;
        // Fails either way round: shown completed but never ended here, or ended here but shown as
        // not completed.
        if (row.completed.isEmpty() == ended.contains(row.lessonID))
            fail(QStringLiteral("the lesson list shows lesson %1 %2")
                     .arg(row.lessonID)
                     .arg(row.completed.isEmpty() ? "not completed" : "completed"));
    }
}

} // namespace load
