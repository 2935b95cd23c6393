/*
 * Builds the question page's widgets and fills them from one row of the workbook's Question table,
 * found by lesson, task and problem. The parsed answers feed the choices and the correct index,
 * and the row's two response texts are kept for the caller. showResponse switches the panel
 * between a response caption and the answer choices. Each question loaded starts a new first try.
 */
#include "lessons/QuestionPage.h"

#include "db/Names.h"
#include "db/Query.h"
#include "lessons/AnswerChoices.h"
#include "lessons/AnswerLines.h"
#include "lessons/ResponsePanel.h"
#include "lessons/RichTextView.h"

#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

TQuestionPage::TQuestionPage(QWidget* parent) : QWidget(parent)
{
    svQA = lessons::richTextView(QStringLiteral("svQA"), QStringLiteral("Question"));
    QFont questionFont = svQA->font();
    questionFont.setBold(true);
    // Fixed pixel sizes, so these texts do not follow the system font.
    questionFont.setPixelSize(16);
    svQA->setFont(questionFont);
    svQA->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    svQA->document()->setDocumentMargin(16);

    radioQA = new TAnswerChoices;
    QFont answerFont = radioQA->font();
    answerFont.setPixelSize(16);
    radioQA->setFont(answerFont);
    // The choices live inside the response panel's scroll area, which showResponse hides and
    // shows.
    panelQA = new TResponsePanel(radioQA);
    panelQA->setFixedHeight(152);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the question all height left after the panel's fixed 152 pixels.
    layout->addWidget(svQA, 1);
    layout->addWidget(panelQA);
}

void TQuestionPage::ShowQuestion(db::Database& database, const TLessonState& state)
{
    db::Query sql(database);
    sql.setSql(QStringLiteral("SELECT *\nFROM   %1\nWHERE  lesson_id = :lid\n       AND task_id = "
                              ":task\n       AND problem_id = :prb")
                   .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("Question"))));
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    sql.setParam(QStringLiteral("task"), state.currentTask.taskID);
    sql.setParam(QStringLiteral("prb"), state.currentTask.problemID);
    sql.open();
    // A missing row leaves the text empty and applies a default-constructed TParsedAnswers, with
    // both response texts empty.
    const bool found = !sql.eof();
    svQA->clear();
    TParsedAnswers answers;
    if (found) {
        lessons::showRichText(*svQA, sql.fieldAsString(QStringLiteral("question")));
        answers = parseAnswers(sql.fieldAsString(QStringLiteral("answers")));
    }
    m_correct = answers.correct;
    radioQA->setChoices(answers.choices);
    // Each new question starts with the choices scrolled to the top.
    panelQA->scrollArea()->ensureVisible(0, 0);
    // Read before close() below, while the row is still current.
    m_correctResponse = found ? sql.fieldAsString(QStringLiteral("correct_response")) : QString();
    m_errorResponse = found ? sql.fieldAsString(QStringLiteral("error_response")) : QString();
    sql.close();
    m_firstTry = true;
}

QList<QWidget*> TQuestionPage::tabStops() const
{
    // The question comes first, then the answers in button order.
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
    // A non-empty text hides the choices; an empty one hides nothing and shows them again.
    panelQA->scrollArea()->setVisible(text.isEmpty());
}
