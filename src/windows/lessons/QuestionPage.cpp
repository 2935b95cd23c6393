/*
 * Lays out a question page: a rich-text view of the question that takes the spare height, above a
 * fixed-height response panel holding the answer buttons. ShowQuestion fills both, and
 * showResponse swaps the answers for a caption in the same panel.
 */
#include "lessons/QuestionPage.h"

#include "lessons/AnswerChoices.h"
#include "lessons/ResponsePanel.h"
#include "lessons/RichTextView.h"
#include "platform/TextScale.h"

#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

TQuestionPage::TQuestionPage(QWidget* parent) : QWidget(parent)
{
    svQA = lessons::richTextView(QStringLiteral("svQA"), QStringLiteral("Question"));
    QFont questionFont = svQA->font();
    questionFont.setBold(true);
    questionFont.setPixelSize(platform::scaled(16));
    svQA->setFont(questionFont);
    // This overrides the shared view's always-on bar, so a short question shows none.
    svQA->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    svQA->document()->setDocumentMargin(16);

    radioQA = new TAnswerChoices;
    QFont answerFont = radioQA->font();
    answerFont.setPixelSize(platform::scaled(16));
    radioQA->setFont(answerFont);
    panelQA = new TResponsePanel(radioQA);
    panelQA->setFixedHeight(platform::scaled(152));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(svQA, 1);
    layout->addWidget(panelQA);
}

void TQuestionPage::ShowQuestion(const lessons::QuestionContent& question)
{
    // Cleared first, so a question that was not found leaves the view empty instead of showing the
    // last one.
    svQA->clear();
    if (question.found)
        lessons::showRichText(*svQA, question.question);
    radioQA->setChoices(question.answers.choices);
    // New answers start scrolled to the top.
    panelQA->scrollArea()->ensureVisible(0, 0);
}

QList<QWidget*> TQuestionPage::tabStops() const
{
    QList<QWidget*> stops{svQA};
    for (int number = 0; number < radioQA->count(); ++number)
        stops << radioQA->button(number);
    return stops;
}

int TQuestionPage::chosenIndex() const
{
    return radioQA->itemIndex();
}

void TQuestionPage::showResponse(const QString& text)
{
    panelQA->setCaption(text);
    // Hiding the answers leaves the panel's own painted caption in view.
    panelQA->scrollArea()->setVisible(text.isEmpty());
}
