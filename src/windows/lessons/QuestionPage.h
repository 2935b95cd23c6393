#pragma once
// The body of the question page: the question's text, its answers to choose from, and the
// panel that shows the correct response in their place for a moment.

#include "lessons/ContentStore.h"

#include <QWidget>

class QTextBrowser;
class TAnswerChoices;
class TResponsePanel;

class TQuestionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TQuestionPage(QWidget* parent = nullptr);

    // Shows a question with its answers, none chosen, in place of the last one.
    void ShowQuestion(const lessons::QuestionContent& question);

    // The chosen answer's number, -1 when none is chosen.
    int chosenIndex() const;

    // The page's stops for Tab in reading order: the question, then each answer.
    QList<QWidget*> tabStops() const;

    // Shows the text in red where the answers stand, or the answers again for an empty text.
    void showResponse(const QString& text);

    QTextBrowser* svQA = nullptr;
    TResponsePanel* panelQA = nullptr;
    TAnswerChoices* radioQA = nullptr;
};
