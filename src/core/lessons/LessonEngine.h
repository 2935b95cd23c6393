#pragma once
// Runs a lesson without a window: loads its task entries, resumes where the student left
// off, starts each entry (its history and score rows first), judges question answers, keeps
// a diagram problem's points, penalties and the cost of Help, records memory outcomes and
// completes the lesson. A LessonFrontEnd shows what it decides and reports the student's
// actions back to it.
//
// What the student tried goes with the score write it belongs to: a wrong answer with the
// question's point, a refused mark with its penalty (or, past the points, with the sentence's
// outcome), Help with its price, the wrong words of a memory group with the group's point.
// An entry left before its score is written records none of them, as it records no score.
//
// Database errors of the reads escape as EffDatabaseError to the caller's handler; failed
// writes of history and scores are told to the student as the fixed warnings.

#include "diagram/SpeechPart.h"
#include "lessons/Attempt.h"
#include "lessons/ContentStore.h"
#include "lessons/LessonState.h"

#include <functional>

namespace db {
class Database;
}

namespace lessons {

class LessonFrontEnd;

// The diagram or mechanics problem being worked.
struct DiagramScore
{
    quint8 problemType = 0;
    int points = 0; // one per code of the phrase
    int errors = 0; // penalties so far, those of an earlier visit included
    bool answersRevealed = false;
};

class LessonEngine
{
public:
    // database is asked for each time it is used: the program may bind another server.
    LessonEngine(std::function<db::Database&()> database, TLessonState& state,
                 LessonFrontEnd& frontEnd);

    // Loads the task entries of a lesson of the open workbook; afterRow runs after each row.
    void openLesson(int lessonID, const std::function<void()>& afterRow = {});
    // Runs the lesson from the entry it was left at.
    void resume();
    // Starts state.taskIndex's entry, or completes the lesson past its last one.
    void runCurrentTask();
    // Records a finished entry's outcome, then starts the next entry.
    void finishTask(int problemID, int possible, int earned, int errors);
    // Starts the next entry with nothing recorded.
    void nextTask();
    // Leaves the entry for the lesson list; the entry is where the lesson resumes.
    void cancelTask();
    // Starts the open lesson's entry at index, brought into the lesson's range, whatever
    // entry was shown before: an author's preview steps through a lesson this way.
    void goToEntry(int index);
    // The position of the first entry of a task of the open lesson; -1 when it has none.
    int firstEntryOfTask(int taskID) const;
    // The lesson list was shown: the next diagram problem plays the introduction again.
    void lessonListShown() { m_introductionPlayed = false; }

    // Review page
    void reviewNext();

    // Question
    const QuestionContent& question() const { return m_question; }
    bool firstTry() const { return m_firstTry; }
    // chosen: the answer's number, -1 for none. A wrong answer costs the first-try point.
    void answerQuestion(int chosen);

    // Diagram or mechanics problem
    const DiagramScore& diagram() const { return m_diagram; }
    // A word refused the chosen tool's mark: the student is told, and it costs a point.
    void diagramMarkRefused(const RefusedMark& mark);
    // Every word has its marks.
    void diagramSentenceComplete();
    // Help marked `marks` words' missing marks, a point each; the outcome is recorded at once.
    void diagramAnswersRevealed(int marks);
    void diagramNext(bool sentenceComplete);

private:
    db::Database& database() { return m_database(); }
    void startDiagram();
    void runMemoryTask(bool key);
    void recordPenalty();
    // Writes the entry's score with the attempts waiting for it; written, they wait no more.
    bool recordScore(int problemID, int possible, int earned, int errors);
    void warnAndLeave(const QString& caption, const QString& text);

    std::function<db::Database&()> m_database;
    TLessonState& m_state;
    LessonFrontEnd& m_frontEnd;
    QuestionContent m_question;
    bool m_firstTry = true;
    DiagramScore m_diagram;
    bool m_introductionPlayed = false;
    std::vector<Attempt> m_attempts; // of the entry, waiting for its next score write
};

} // namespace lessons
