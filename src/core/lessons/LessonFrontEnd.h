#pragma once
// What the lesson engine asks of whatever shows a lesson: the main window's pages for a
// student, a recording in the engine's tests. It shows, plays and asks; it decides nothing.

#include "lessons/Attempt.h"
#include "lessons/ContentStore.h"

#include <QString>

namespace lessons {

// The page a task runs on.
enum class TaskPage
{
    Review,
    Question,
    Diagram,
    Blank // under a memory window
};

// How a memory window closed.
enum class MemoryOutcome
{
    Finished,  // with OK
    Cancelled, // any other way
    NoWindow   // no window of this kind belongs to the task type
};

class LessonFrontEnd
{
public:
    virtual ~LessonFrontEnd() = default;

    virtual void playSound(const QString& name) = 0;
    virtual void stopSound() = 0;

    // Switches to a task's page; its content is read and shown after it.
    virtual void showTaskPage(TaskPage page) = 0;
    virtual void showReview(const ReviewContent& review) = 0;
    // A new question, with nothing chosen.
    virtual void showQuestion(const QuestionContent& question) = 0;
    // Shows the right answer's response for the pause after it, taking no input, then clears it.
    virtual void showCorrectResponse(const QString& response) = 0;
    // Sets the sentence and tools of the problem in place of the last one's.
    virtual void startDiagramSentence(const TDiagramProblem& problem) = 0;
    // Run the memory window of a task type modally and say how it closed; a group window also
    // gives the words typed wrongly in it, in the order they were refused.
    virtual MemoryOutcome runKeyWindow(int taskType) = 0;
    virtual MemoryOutcome runGroupWindow(int taskType,
                                         std::vector<WrongMemoryWord>& wrongWords) = 0;

    // A warning the student acknowledges.
    virtual void showWarning(const QString& caption, const QString& text) = 0;
    // The run has reached the end of the lesson; the lesson list shows next.
    virtual void lessonCompleted() = 0;
    virtual void showLessonList() = 0;
};

} // namespace lessons
