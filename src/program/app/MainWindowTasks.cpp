// The task kinds that run on the main window's own pages, review pages and questions, and
// the sounds and pages the lesson engine asks this window for. The buttons forward to the
// engine, which records each outcome or leaves for the lesson list.

#include "app/MainWindow.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonPosition.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "platform/InputPause.h"
#include "platform/Pauses.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

void TfMain::playSound(const QString& name)
{
    m_sound.PlayAudio(name);
}

void TfMain::stopSound()
{
    m_sound.StopAudio();
}

void TfMain::showTaskPage(lessons::TaskPage page)
{
    switch (page) {
    case lessons::TaskPage::Review:
        showPage(tabReview);
        break;
    case lessons::TaskPage::Question:
        showPage(tabQA);
        break;
    case lessons::TaskPage::Diagram:
        showPage(tabDiagram);
        break;
    case lessons::TaskPage::Blank:
        showPage(tabBlank);
        break;
    }
    showLessonPosition();
    // An entry may start while the lesson list shows (an author's preview steps there).
    if (!m_lessonTitle.isEmpty())
        showTitle(m_lessonTitle);
    Q_EMIT entryStarted();
}

void TfMain::showLessonPosition()
{
    const QString where = lessons::positionText(lessons::positionOf(state));
    for (QLabel* label : {lblReviewWhere, lblQAWhere, lblDiagramWhere}) {
        label->setText(where);
        label->setAccessibleName(where);
    }
}

void TfMain::showReview(const lessons::ReviewContent& review)
{
    reviewPage()->ShowReview(review);
}

void TfMain::btnReviewNextClick()
{
    engine().reviewNext();
}

void TfMain::btnReviewCancelClick()
{
    engine().cancelTask();
}

void TfMain::showQuestion(const lessons::QuestionContent& question)
{
    questionPage()->ShowQuestion(question);
    // Tab follows the reading order: the question, its answers, Cancel, Next. The answers
    // are new widgets for each question, so the order is set each time.
    QList<QWidget*> order = questionPage()->tabStops();
    order << btnQACancel << btnQANext;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfMain::showCorrectResponse(const QString& response)
{
    // The response stays in view for a moment; the window repaints but takes no input.
    questionPage()->showResponse(response);
    repaint();
    platform::pauseIgnoringInput(platform::pauses().correctResponseMs);
    questionPage()->showResponse(QString());
}

void TfMain::btnQANextClick()
{
    engine().answerQuestion(questionPage()->chosenIndex());
}

void TfMain::btnQACancelClick()
{
    engine().cancelTask();
}
