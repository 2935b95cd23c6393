#pragma once
// One lesson's items: each question with the share right at the first try and how often each
// wrong answer was chosen; each sentence with its average penalties and Helps; the words most
// often marked wrongly with what they were marked as.

#include "reports/ReportView.h"

class QComboBox;

namespace reports {

class LessonItemsView : public ReportView
{
    Q_OBJECT
public:
    explicit LessonItemsView(QWidget* parent = nullptr);

    // The lessons to choose from; keeps the one chosen when it is still there.
    void setLessons(const std::vector<Lesson>& lessons);
    int chosenLessonId() const; // 0 for none
    void setItems(LessonItems items);
    const LessonItems& items() const { return m_items; }

    QString reportTitle() const override;
    std::vector<ReportTable> tables() const override;
    void clear() override;

    QComboBox* lessonChooser() const { return m_lesson; }
    QTableWidget* questionTable() const { return m_questions; }
    QTableWidget* sentenceTable() const { return m_sentences; }
    QTableWidget* wordTable() const { return m_words; }

Q_SIGNALS:
    void lessonChosen(int lessonId);

private:
    LessonItems m_items;
    bool m_shown = false;
    QComboBox* m_lesson;
    QTableWidget* m_questions;
    QTableWidget* m_sentences;
    QTableWidget* m_words;
};

// Fills a lesson chooser; keeps the lesson chosen when it is still there. True when the
// chosen lesson changed.
bool fillLessonChooser(QComboBox* chooser, const std::vector<Lesson>& lessons);

} // namespace reports
