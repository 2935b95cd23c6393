/*
 * Builds the confusions page: a scope chooser, the heat map in a scroll area and a word table
 * beside it. Choosing a scope emits scopeChosen with a lesson id, or none for the whole workbook.
 * The owner answers with setMatrix, and answers a cell the heat map reports with setWords.
 * setMatrix drops any words shown, since they belong to the old matrix. tables and picture hand
 * what is shown to printing, and picture copies the map so its print callback does not depend on
 * the view.
 */
#include "reports/ConfusionView.h"

#include "platform/TextScale.h"
#include "reports/ChartWidgets.h"
#include "reports/LessonItemsView.h"
#include "reports/ReportLook.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace reports {

namespace {
const char* const pickACell = "Click a cell, or move to it with the arrow keys and press Enter, "
                              "to list the words behind it.";
}

ConfusionView::ConfusionView(QWidget* parent) : ReportView(parent)
{
    setObjectName(QStringLiteral("viewConfusions"));
    auto* controls = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Covering:"), this);
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("cmbScope"));
    m_scope->setMinimumWidth(platform::scaled(260));
    // The whole-workbook item carries id 0, which chosenLessonId turns into none.
    m_scope->addItem(QStringLiteral("The whole workbook"), 0);
    // fixedItems tells fillLessonChooser to keep this first item when it refills the lesson list.
    m_scope->setProperty("fixedItems", 1);
    label->setBuddy(m_scope);
    controls->addWidget(label);
    controls->addWidget(m_scope);
    controls->addSpacing(16);
    auto* explanation =
        new QLabel(QStringLiteral("Rows: the mark wanted. Columns: the mark given instead."), this);
    controls->addWidget(explanation, 1);
    body()->addLayout(controls);

    auto* panes = new QHBoxLayout;
    m_heatMap = new HeatMapWidget(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollHeatMap"));
    scroll->setWidget(m_heatMap);
    // The scroll area does not resize the map, so the map keeps its own size and scrolls when it
    // is larger than the pane.
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Base);
    // The map inside takes the focus; the frame around it is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    panes->addWidget(scroll, 2);

    auto* wordPane = new QVBoxLayout;
    m_wordHeading = makeHeading(QString::fromLatin1(pickACell), this);
    m_wordHeading->setObjectName(QStringLiteral("lblConfusedWords"));
    m_wordHeading->setWordWrap(true);
    m_words = makeTable(QStringLiteral("gridConfusedWords"),
                        {QStringLiteral("Lesson"), QStringLiteral("Sentence"),
                         QStringLiteral("Word"), QStringLiteral("Times")},
                        this);
    m_words->setAccessibleName(QStringLiteral("Confused words"));
    wordPane->addWidget(m_wordHeading);
    wordPane->addWidget(m_words, 1);
    panes->addLayout(wordPane, 3);
    body()->addLayout(panes, 1);

    connect(m_scope, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT scopeChosen(chosenLessonId()); });
    connect(m_heatMap, &HeatMapWidget::cellActivated, this, &ConfusionView::cellActivated);
}

void ConfusionView::setLessons(const std::vector<Lesson>& lessons)
{
    // fillLessonChooser blocks the combo's signals, so the scope is announced here only when the
    // chosen lesson changed. For example, this happens when the chosen lesson is gone and the
    // chooser falls back to the whole workbook.
    if (fillLessonChooser(m_scope, lessons))
        Q_EMIT scopeChosen(chosenLessonId());
}

std::optional<int> ConfusionView::chosenLessonId() const
{
    const int lessonId = m_scope->currentData().toInt();
    // Any id of 0 or less, including the whole-workbook item, means no lesson.
    return lessonId > 0 ? std::optional<int>(lessonId) : std::nullopt;
}

void ConfusionView::setMatrix(ConfusionMatrix matrix)
{
    m_matrix = std::move(matrix);
    m_shown = true;
    showAttemptsMissing(!m_matrix.attemptsRecorded);
    m_heatMap->setMap(HeatMap::of(m_matrix.cells));
    // Because the scroll area does not resize its widget, the map is resized to its new size hint
    // here.
    m_heatMap->adjustSize();
    clearWords();
}

void ConfusionView::setWords(diagram::TSpeechPart tried, diagram::TSpeechPart wanted,
                             std::vector<ConfusedWord> words)
{
    m_confusedWords = std::move(words);
    m_wordsShown = true;
    m_wordHeading->setText(confusionCaption(tried, wanted));
    std::vector<QStringList> rows;
    for (const ConfusedWord& word : m_confusedWords)
        rows.push_back(
            {lessonTitle(word.lesson), word.sentence, word.word, QString::number(word.count)});
    fillTable(m_words, rows, {3});
    // Only narrows the lesson and sentence columns, to at most 140 and 240 pixels. A column
    // already narrower keeps its width.
    m_words->setColumnWidth(0, std::min(m_words->columnWidth(0), 140));
    m_words->setColumnWidth(1, std::min(m_words->columnWidth(1), 240));
}

void ConfusionView::clearWords()
{
    m_confusedWords.clear();
    m_wordsShown = false;
    m_wordHeading->setText(QString::fromLatin1(pickACell));
    fillTable(m_words, {});
}

void ConfusionView::clear()
{
    // Resetting the matrix and m_shown makes reportTitle, tables and picture return nothing to
    // print.
    m_matrix = {};
    m_shown = false;
    m_heatMap->setMap({});
    clearWords();
    showAttemptsMissing(false);
}

QString ConfusionView::reportTitle() const
{
    if (!m_shown)
        return QString();
    // A matrix without a lesson covers the whole workbook and gets the plain title.
    return m_matrix.lesson ? QStringLiteral("Confusions: ") + lessonTitle(*m_matrix.lesson)
                           : QStringLiteral("Confusions");
}

std::vector<ReportTable> ConfusionView::tables() const
{
    if (!m_shown)
        return {};
    std::vector<ReportTable> tables = tablesOf(m_matrix);
    if (m_wordsShown) {
        ReportTable words = tableOf(m_confusedWords);
        // The words table is titled with the opened cell's caption, which setWords put in the
        // heading.
        words.title = m_wordHeading->text();
        tables.push_back(words);
    }
    return tables;
}

ReportPicture ConfusionView::picture() const
{
    // The map is copied, so the print callback below owns its own map.
    const HeatMap map = m_heatMap->map();
    if (!m_shown || map.isEmpty())
        return {};
    const HeatMapGeometry onScreen = HeatMapGeometry::of(QFontMetricsF(font()), map);
    const QSizeF size = onScreen.size(map);
    // The aspect comes from the on-screen geometry. At print time the geometry is rebuilt from the
    // printer's font and device, so the proportions can differ slightly.
    return {size.height() / size.width(), [map](QPainter& painter, const QRectF& area) {
                const HeatMapGeometry geometry =
                    HeatMapGeometry::of(QFontMetricsF(painter.font(), painter.device()), map);
                const QSizeF natural = geometry.size(map);
                // Scales down to fit the area but never up. For example, a natural 800 by 400 map
                // in a 400 by 600 area gets min(0.5, 1.5, 1) = 0.5.
                const double scale = std::min(
                    {area.width() / natural.width(), area.height() / natural.height(), 1.0});
                painter.save();
                painter.translate(area.topLeft());
                painter.scale(scale, scale);
                paintHeatMap(painter, map, geometry);
                painter.restore();
            }};
}

} // namespace reports
