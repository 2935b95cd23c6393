// The task kinds that run on the main window's own pages: review pages and questions.
// Each records its outcome through finishTask, or leaves for the lesson list on Cancel.

#include "app/MainWindow.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "platform/InputPause.h"
#include "platform/MessageBox.h"
#include "platform/Pauses.h"

#include <QPushButton>

void TfMain::ShowReview()
{
    // The text is in place before its narration starts.
    const QString narration = reviewPage()->ShowReview(database(), state);
    m_sound.PlayAudio(narration);
}

void TfMain::btnReviewNextClick()
{
    m_sound.StopAudio();
    finishTask(0, 1, 1, 0);
}

void TfMain::btnReviewCancelClick()
{
    m_sound.StopAudio();
    showLessonPage();
}

void TfMain::ShowQuestion()
{
    questionPage()->ShowQuestion(database(), state);
    // Tab follows the reading order: the question, its answers, Cancel, Next. The answers
    // are new widgets for each question, so the order is set each time.
    QList<QWidget*> order = questionPage()->tabStops();
    order << btnQACancel << btnQANext;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfMain::btnQANextClick()
{
    if (questionPage()->chosenIndex() != questionPage()->correctIndex()) {
        questionPage()->markWrongTry();
        platform::showMessage(this, QStringLiteral("Incorrect Answer"),
                              questionPage()->errorResponse(), platform::MessageIcon::Warning);
        return;
    }
    m_sound.PlayAudio(QStringLiteral("YES"));
    // The response stays in view for a moment; the window repaints but takes no input.
    questionPage()->showResponse(questionPage()->correctResponse());
    repaint();
    platform::pauseIgnoringInput(platform::pauses().correctResponseMs);
    questionPage()->showResponse(QString());
    finishTask(0, 1, questionPage()->isFirstTry() ? 1 : 0, 0);
}

void TfMain::btnQACancelClick()
{
    m_sound.StopAudio();
    showLessonPage();
}
