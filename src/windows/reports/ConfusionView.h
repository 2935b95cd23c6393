#pragma once
// The class's confusions in a workbook or one lesson of it: a heat map of the marks given
// where others were wanted, and the sentences and words behind the cell opened.

#include "reports/ReportView.h"

#include <optional>

class QComboBox;
class QLabel;

namespace reports {

class HeatMapWidget;

class ConfusionView : public ReportView
{
    Q_OBJECT
public:
    explicit ConfusionView(QWidget* parent = nullptr);

    void setLessons(const std::vector<Lesson>& lessons);
    // The lesson the matrix covers; none for the whole workbook.
    std::optional<int> chosenLessonId() const;
    void setMatrix(ConfusionMatrix matrix);
    const ConfusionMatrix& matrix() const { return m_matrix; }
    // The words behind the cell opened.
    void setWords(diagram::TSpeechPart tried, diagram::TSpeechPart wanted,
                  std::vector<ConfusedWord> words);

    QString reportTitle() const override;
    std::vector<ReportTable> tables() const override;
    ReportPicture picture() const override;
    void clear() override;

    QComboBox* scopeChooser() const { return m_scope; }
    HeatMapWidget* heatMap() const { return m_heatMap; }
    QTableWidget* wordTable() const { return m_words; }
    QLabel* wordHeading() const { return m_wordHeading; }

Q_SIGNALS:
    void scopeChosen(std::optional<int> lessonId);
    void cellActivated(diagram::TSpeechPart tried, diagram::TSpeechPart wanted);

private:
    void clearWords();

    ConfusionMatrix m_matrix;
    bool m_shown = false;
    std::vector<ConfusedWord> m_confusedWords;
    bool m_wordsShown = false;
    QComboBox* m_scope;
    HeatMapWidget* m_heatMap;
    QLabel* m_wordHeading;
    QTableWidget* m_words;
};

} // namespace reports
