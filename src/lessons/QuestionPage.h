#pragma once
// The body of the question page: the question's text, its answers to choose from, and the
// panel that shows the correct response in their place for a moment.

#include "lessons/LessonState.h"

#include <QWidget>

class QTextBrowser;
class TAnswerChoices;
class TResponsePanel;
namespace db {
class Database;
}

class TQuestionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TQuestionPage(QWidget* parent = nullptr);

    // Loads the question of the entry being worked: a new first try.
    void ShowQuestion(db::Database& database, const TLessonState& state);

    // The number of the correct choice, -1 when no answer line is marked.
    int correctIndex() const { return m_correct; }
    // The chosen answer's number, -1 when none is chosen.
    int chosenIndex() const;
    bool isFirstTry() const { return m_firstTry; }
    void markWrongTry() { m_firstTry = false; }
    QString correctResponse() const { return m_correctResponse; }
    QString errorResponse() const { return m_errorResponse; }

    // The page's stops for Tab in reading order: the question, then each answer.
    QList<QWidget*> tabStops() const;

    // Shows the text in red where the answers stand, or the answers again for an empty text.
    void showResponse(const QString& text);

    QTextBrowser* svQA = nullptr;
    TResponsePanel* panelQA = nullptr;
    TAnswerChoices* radioQA = nullptr;

private:
    int m_correct = -1;
    bool m_firstTry = true;
    QString m_correctResponse;
    QString m_errorResponse;
};
