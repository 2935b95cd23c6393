/*
 * Drives one lesson over the shared TLessonState. runCurrentTask writes the entry's history row
 * and a zero score, then sends it by task type to a review, question, diagram or memory handler.
 * The front end calls back into those handlers, and most of them end in finishTask: it writes the
 * score through recordScore and moves to the next entry. Attempts gather in m_attempts between
 * score writes and go with each UpdateUserScore call; they are cleared when a write succeeds or a
 * new entry starts.
 */
#include "lessons/LessonEngine.h"

#include "diagram/MarkMessage.h"
#include "diagram/PhraseNotation.h"
#include "lessons/LessonFrontEnd.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"

#include <algorithm>

namespace lessons {

namespace {
// Shared by the score writes; a failure warns with this text.
const char* const historyWriteFailed =
    "An error occurred while attempting to update the lesson history.";
} // namespace

LessonEngine::LessonEngine(std::function<db::Database&()> database, TLessonState& state,
                           LessonFrontEnd& frontEnd)
    : m_database(std::move(database)), m_state(state), m_frontEnd(frontEnd)
{
}

void LessonEngine::openLesson(int lessonID, const std::function<void()>& afterRow)
{
    // Stored in the shared state before LoadLessonTasks, which is handed that state.
    m_state.lessonID = lessonID;
    LoadLessonTasks(database(), m_state, afterRow);
}

void LessonEngine::resume()
{
    // Any saved index is accepted: runCurrentTask completes the lesson when it is past the end and
    // warns when it is negative.
    m_state.taskIndex = savedTaskIndex(database(), m_state);
    runCurrentTask();
}

void LessonEngine::warnAndLeave(const QString& caption, const QString& text)
{
    m_frontEnd.showWarning(caption, text);
    m_frontEnd.showLessonList();
}

void LessonEngine::runCurrentTask()
{
    // Five entries and index 5 means the last one is done, so the lesson is completed.
    if (m_state.taskIndex >= int(m_state.taskList.size())) {
        // A lesson without entries must not stamp the task of the lesson run before it.
        if (m_state.taskList.empty())
            m_state.currentTask = TLesson();
        // A failed completion write is only warned about; the lesson still counts as completed and
        // the list still shows.
        if (!TProgress(database(), m_state).CompleteLesson())
            m_frontEnd.showWarning(QStringLiteral("Database Error"),
                                   QStringLiteral("An error occurred while attempting to update "
                                                  "score information for the completed lesson."));
        m_frontEnd.lessonCompleted();
        m_frontEnd.showLessonList();
        return;
    }
    if (m_state.taskIndex < 0) {
        warnAndLeave(QStringLiteral("Database Error"),
                     QStringLiteral("Hmmm... An internal error has occurred and the lesson "
                                    "information cannot be located."));
        return;
    }
    m_state.currentTask = m_state.taskList.at(size_t(m_state.taskIndex));
    // Attempts left unwritten by the entry shown before are dropped, as that entry recorded no
    // score.
    m_attempts.clear();
    TProgress progress(database(), m_state);
    // History and a zero score are written before any page is shown; if either fails, the student
    // goes back to the list without seeing the entry.
    if (!progress.UpdateUserHistory()) {
        warnAndLeave(
            QStringLiteral("Database Error"),
            QStringLiteral("An error occurred while attempting to update the user history."));
        return;
    }
    if (!progress.UpdateUserScore(0, 0, 0, 0)) {
        warnAndLeave(QStringLiteral("Database Error"), QString::fromLatin1(historyWriteFailed));
        return;
    }
    const TLesson& task = m_state.currentTask;
    const int type = task.taskType;
    // Built for each entry on the database that is bound now.
    ContentStore content(database());
    if (type == ttDiagram) {
        m_frontEnd.showTaskPage(TaskPage::Diagram);
        startDiagram();
    } else if (type == ttReview) {
        m_frontEnd.showTaskPage(TaskPage::Review);
        const ReviewContent review =
            content.review(m_state.workbookPrefix, m_state.lessonID, task.taskID);
        // The text is in place before its narration starts.
        m_frontEnd.showReview(review);
        m_frontEnd.playSound(review.narration);
    } else if (type == ttQuestion) {
        m_frontEnd.showTaskPage(TaskPage::Question);
        m_question =
            content.question(m_state.workbookPrefix, m_state.lessonID, task.taskID, task.problemID);
        // Each new question starts with its first-try point available.
        m_firstTry = true;
        m_frontEnd.showQuestion(m_question);
    } else if (type >= ttKeySimpleSubject && type <= ttKeyTotal) {
        m_frontEnd.showTaskPage(TaskPage::Blank);
        runMemoryTask(true);
    } else if (type >= ttGroupDeterminer && type <= ttGroupSubConj) {
        m_frontEnd.showTaskPage(TaskPage::Blank);
        runMemoryTask(false);
    } else {
        warnAndLeave(QStringLiteral("Program Error"),
                     QStringLiteral("Hmmm...  I dunno what to do with this task type!"));
    }
}

void LessonEngine::finishTask(int problemID, int possible, int earned, int errors)
{
    if (!recordScore(problemID, possible, earned, errors)) {
        warnAndLeave(QStringLiteral("Database Error"), QString::fromLatin1(historyWriteFailed));
        return;
    }
    nextTask();
}

void LessonEngine::nextTask()
{
    ++m_state.taskIndex;
    runCurrentTask();
}

void LessonEngine::cancelTask()
{
    m_frontEnd.stopSound();
    m_frontEnd.showLessonList();
}

// Three entries: index 7 gives 2, and index -4 gives 0. With no entries, last is -1, so the index
// becomes 0, which is past the end and completes the lesson.
void LessonEngine::goToEntry(int index)
{
    m_frontEnd.stopSound();
    const int last = int(m_state.taskList.size()) - 1;
    m_state.taskIndex = std::max(0, std::min(index, last));
    runCurrentTask();
}

int LessonEngine::firstEntryOfTask(int taskID) const
{
    const auto& entries = m_state.taskList;
    const auto entry =
        std::find_if(entries.cbegin(), entries.cend(),
                     [taskID](const TLesson& task) { return task.taskID == taskID; });
    return entry == entries.cend() ? -1 : int(entry - entries.cbegin());
}

void LessonEngine::reviewNext()
{
    m_frontEnd.stopSound();
    // A review is always worth one point, and that point is earned.
    finishTask(0, 1, 1, 0);
}

void LessonEngine::answerQuestion(int chosen)
{
    const bool right = chosen == m_question.answers.correct;
    // Every answer, right or wrong, waits as an attempt. It is stamped with firstTry before a
    // wrong answer clears it.
    m_attempts.push_back(Attempt::questionAnswer(chosen, m_firstTry, right));
    if (!right) {
        m_firstTry = false;
        m_frontEnd.showWarning(QStringLiteral("Incorrect Answer"), m_question.errorResponse);
        return;
    }
    m_frontEnd.playSound(QStringLiteral("YES"));
    m_frontEnd.showCorrectResponse(m_question.correctResponse);
    // A wrong answer followed by the right one gives 1 possible and 0 earned, written together
    // with both attempts.
    finishTask(0, 1, m_firstTry ? 1 : 0, 0);
}

void LessonEngine::runMemoryTask(bool key)
{
    const int type = m_state.currentTask.taskType;
    std::vector<WrongMemoryWord> wrongWords;
    const MemoryOutcome outcome =
        key ? m_frontEnd.runKeyWindow(type) : m_frontEnd.runGroupWindow(type, wrongWords);
    switch (outcome) {
    case MemoryOutcome::Finished:
        // Wrong words are kept only when the window finished; a key window never fills the list.
        for (const WrongMemoryWord& word : wrongWords)
            m_attempts.push_back(Attempt::memoryWord(word));
        finishTask(0, 1, 1, 0);
        break;
    case MemoryOutcome::Cancelled:
        cancelTask();
        break;
    case MemoryOutcome::NoWindow:
        warnAndLeave(
            QStringLiteral("Program Error"),
            key ? QStringLiteral("Hmmm...  I can't seem to find the correct key form to show.")
                : QStringLiteral("Hmmm...  I can't seem to find the correct group form to show."));
        break;
    }
}

void LessonEngine::startDiagram()
{
    // The introduction plays once until lessonListShown clears the flag.
    if (!m_introductionPlayed) {
        // The mechanics workbook has an introduction of its own.
        const bool punctuation = m_state.workbookPrefix == QLatin1String("DORA1");
        m_frontEnd.playSound(punctuation ? QStringLiteral("DiagramPunc")
                                         : QStringLiteral("Diagram"));
        m_introductionPlayed = true;
    }
    const TLesson& task = m_state.currentTask;
    const TDiagramProblem problem =
        ContentStore(database())
            .diagramProblem(m_state.workbookPrefix, m_state.lessonID, task.taskID, task.problemID);
    // Reset before the new problem's values are loaded, so nothing of the last problem remains.
    m_diagram = DiagramScore();
    m_diagram.problemType = problem.problemType;
    // A student who left the problem half done gets back the penalties counted so far.
    m_diagram.errors = TProgress(database(), m_state).ProblemErrors();
    m_diagram.points = diagram::phrasePoints(problem.phrase);
    m_frontEnd.startDiagramSentence(problem);
}

void LessonEngine::diagramMarkRefused(const RefusedMark& mark)
{
    m_frontEnd.showWarning(QStringLiteral("Diagramming Error"),
                           diagram::refusedMarkMessage(mark.tried));
    ++m_diagram.errors;
    // The attempt is added before recordPenalty, so it travels with the penalty write.
    m_attempts.push_back(Attempt::refusedMark(mark));
    recordPenalty();
}

void LessonEngine::diagramSentenceComplete()
{
    m_frontEnd.playSound(QStringLiteral("YES"));
}

void LessonEngine::diagramAnswersRevealed(int marks)
{
    m_diagram.errors += marks;
    m_diagram.answersRevealed = true;
    m_attempts.push_back(Attempt::help(marks));
    // The stored problem is the next one: a lesson resumed later does not return here.
    if (!recordScore(m_state.currentTask.problemID + 1, m_diagram.points,
                     m_diagram.points - m_diagram.errors, TProgress::resetErrorCount))
        m_frontEnd.showWarning(QStringLiteral("Database Error"),
                               QString::fromLatin1(historyWriteFailed));
}

void LessonEngine::diagramNext(bool sentenceComplete)
{
    if (sentenceComplete) {
        // After Help the outcome is already written, so nothing more is recorded.
        if (m_diagram.answersRevealed)
            nextTask();
        else
            finishTask(0, m_diagram.points, m_diagram.points - m_diagram.errors,
                       TProgress::resetErrorCount);
        return;
    }
    // Trying to go on with the sentence unfinished costs one point, like a refused mark.
    ++m_diagram.errors;
    m_frontEnd.showWarning(QStringLiteral("Diagramming Error"),
                           QStringLiteral("Not all parts of the sentence have been identified.\n"
                                          "You will lose one point for attempting to continue "
                                          "without completing the sentence diagramming."));
    recordPenalty();
}

void LessonEngine::recordPenalty()
{
    // Penalties beyond the points still lower the earned points when the problem is recorded.
    if (m_diagram.errors <= m_diagram.points)
        recordScore(0, 0, 0, 1);
}

// A refused write keeps the attempts for the entry's next one, which carries the penalties
// that this one could not store (the sentence's earned points count every penalty).
bool LessonEngine::recordScore(int problemID, int possible, int earned, int errors)
{
    if (!TProgress(database(), m_state)
             .UpdateUserScore(problemID, possible, earned, errors, m_attempts))
        return false;
    // Cleared only after a successful write, so a failed write keeps them for the next one.
    m_attempts.clear();
    return true;
}

} // namespace lessons
