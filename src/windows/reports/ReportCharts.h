#pragma once
// The reports' pictures, painted with QPainter rather than Qt Charts: no extra package, and the
// same painting prints to paper and PDF.

#include "reports/ReportData.h"

#include <QPoint>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QFontMetricsF;
class QPainter;

namespace reports {

// One bar: a lesson's label under it and its class average, none when nobody completed it.
struct ChartBar
{
    QString label;
    std::optional<double> percent;
};

std::vector<ChartBar> lessonAverageBars(const ClassOverview& overview);
// Bars from 0 to 100% over `area`, with the 70% line drawn across.
void paintBarChart(QPainter& painter, const QRectF& area, const std::vector<ChartBar>& bars);

// The confusion matrix as a grid: rows are the wanted marks, columns the marks tried, both in
// the vocabulary's order, and only marks that occur.
struct HeatMap
{
    std::vector<diagram::TSpeechPart> wanted;
    std::vector<diagram::TSpeechPart> tried;
    std::vector<std::vector<int>> counts; // [wanted row][tried column]
    int highest = 0;

    static HeatMap of(const std::vector<Confusion>& cells);
    bool isEmpty() const { return wanted.empty(); }
};

// Where the parts of a heat map go when painted in a font from (0, 0).
struct HeatMapGeometry
{
    double captionWidth = 0;  // the row captions' column
    double captionHeight = 0; // the column captions' band, written upwards
    double cell = 0;

    static HeatMapGeometry of(const QFontMetricsF& metrics, const HeatMap& map);
    QSizeF size(const HeatMap& map) const;
    QRectF cellRect(int row, int column) const;
    // The cell at a point, or none.
    std::optional<QPoint> cellAt(const QPointF& point, const HeatMap& map) const;
};

// Paints the map from (0, 0); `current` (x column, y row) is outlined.
void paintHeatMap(QPainter& painter, const HeatMap& map, const HeatMapGeometry& geometry,
                  std::optional<QPoint> current = std::nullopt);
// "Marked as X where Y was wanted", the words of a heat map's cell.
QString confusionCaption(diagram::TSpeechPart tried, diagram::TSpeechPart wanted);
// A cell's fill: white for none, to deep red for the map's highest count.
QColor heatColor(int count, int highest);

} // namespace reports
