#pragma once
// A lesson front end that shows nothing: it writes down, in order, what the engine asks of
// it, answers each memory window with the next scripted outcome, and can hand a problem's
// sentence or a warning on to a real page.

#include "lessons/LessonFrontEnd.h"

#include <QStringList>
#include <deque>
#include <functional>

class RecordingFrontEnd : public lessons::LessonFrontEnd
{
public:
    QStringList sounds; // each sound played, by name
    QStringList calls;  // everything else, as "what: detail"
    // How the memory windows close, one per window; Finished once it runs out.
    std::deque<lessons::MemoryOutcome> memoryOutcomes;
    // The words each group window reports typed wrongly, one list per window.
    std::deque<std::vector<lessons::WrongMemoryWord>> wrongWords;
    std::function<void(const lessons::TDiagramProblem&)> onSentence;
    std::function<void(const QString& caption, const QString& text)> onWarning;

    void playSound(const QString& name) override { sounds << name; }
    void stopSound() override { calls << "stop sound"; }
    void showTaskPage(lessons::TaskPage page) override
    {
        static const char* const names[] = {"Review", "Question", "Diagram", "Blank"};
        calls << QStringLiteral("page: %1").arg(QLatin1String(names[int(page)]));
    }
    void showReview(const lessons::ReviewContent& review) override
    {
        calls << QStringLiteral("review: %1").arg(review.found ? review.text : "none");
    }
    void showQuestion(const lessons::QuestionContent& question) override
    {
        calls << QStringLiteral("question: %1").arg(question.found ? question.question : "none");
    }
    void showCorrectResponse(const QString& response) override
    {
        calls << QStringLiteral("response: %1").arg(response);
    }
    void startDiagramSentence(const lessons::TDiagramProblem& problem) override
    {
        calls << QStringLiteral("sentence: %1").arg(problem.phrase);
        if (onSentence)
            onSentence(problem);
    }
    lessons::MemoryOutcome runKeyWindow(int taskType) override
    {
        calls << QStringLiteral("key window: %1").arg(taskType);
        return nextOutcome();
    }
    lessons::MemoryOutcome runGroupWindow(int taskType,
                                          std::vector<lessons::WrongMemoryWord>& words) override
    {
        calls << QStringLiteral("group window: %1").arg(taskType);
        if (!wrongWords.empty()) {
            words = wrongWords.front();
            wrongWords.pop_front();
        }
        return nextOutcome();
    }
    void showWarning(const QString& caption, const QString& text) override
    {
        calls << QStringLiteral("warning: %1: %2").arg(caption, text);
        if (onWarning)
            onWarning(caption, text);
    }
    void lessonCompleted() override { calls << "lesson completed"; }
    void showLessonList() override { calls << "lesson list"; }

private:
    lessons::MemoryOutcome nextOutcome()
    {
        if (memoryOutcomes.empty())
            return lessons::MemoryOutcome::Finished;
        const lessons::MemoryOutcome outcome = memoryOutcomes.front();
        memoryOutcomes.pop_front();
        return outcome;
    }
};
