/*
 * Turns report data into pictures painted with QPainter: a bar chart of each lesson's class
 * average, and a heat map of which mark was given where another was wanted. HeatMap::of reduces
 * confusion records to sorted, duplicate-free row and column marks with summed counts.
 * HeatMapGeometry::of measures the captions and cells for a font, and paintHeatMap and cellAt both
 * place cells through that geometry, so what is painted and what is hit-tested line up. Each
 * painting function saves and restores the painter's state.
 */
#include "reports/ReportCharts.h"

#include "reports/ReportLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace reports {

std::vector<ChartBar> lessonAverageBars(const ClassOverview& overview)
{
    std::vector<ChartBar> bars;
    // Bar i takes lesson i's sequence number as its label and totals[i]'s average, or no value
    // when the totals list is shorter.
    for (std::size_t i = 0; i < overview.lessons.size(); ++i)
        bars.push_back({QString::number(overview.lessons[i].sequence),
                        i < overview.totals.size() ? overview.totals[i].average : std::nullopt});
    return bars;
}

void paintBarChart(QPainter& painter, const QRectF& area, const std::vector<ChartBar>& bars)
{
    painter.save();
    const QFontMetricsF metrics(painter.font());
    // The left margin fits the widest axis label, "100%", plus a gap; the plot starts half a line
    // down so the 100% label is not cut off at the top, and leaves a line below for the bar
    // labels.
    const double axisWidth = metrics.horizontalAdvance(QStringLiteral("100%")) + 6;
    const double labelHeight = metrics.height() + 4;
    const QRectF plot(area.left() + axisWidth, area.top() + metrics.height() / 2,
                      area.width() - axisWidth, area.height() - labelHeight - metrics.height() / 2);
    // Maps a percent to a height in the plot, 0 at the bottom and 100 at the top: with a plot 200
    // high, 70% lies 140 above the bottom.
    auto yOf = [&](double percent) { return plot.bottom() - plot.height() * percent / 100; };

    // Grey gridlines at 0, 50 and 100, and the 70% line dashed, thicker and red, each labelled in
    // the left margin.
    for (int percent : {0, 50, 70, 100}) {
        const double y = yOf(percent);
        QPen pen(percent == 70 ? QColor(0xc0, 0x39, 0x2b) : QColor(0xcc, 0xcc, 0xcc));
        pen.setWidthF(percent == 70 ? 1.5 : 1);
        if (percent == 70)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::darkGray);
        painter.drawText(
            QRectF(area.left(), y - metrics.height() / 2, axisWidth - 4, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent));
    }
    if (!bars.empty()) {
        // Each bar gets an equal slot and is 60% of it wide, but at most 40% of the plot height: a
        // 400 by 100 plot with two bars has 200-wide slots and 40-wide bars rather than 120.
        const double slot = plot.width() / bars.size();
        const double barWidth = std::min(slot * 0.6, plot.height() * 0.4);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const double centre = plot.left() + slot * (i + 0.5);
            if (bars[i].percent) {
                // Values outside 0 to 100 are clamped so the bar stays in the plot; the colour
                // follows the clamped value, passed at 70 or more.
                const double percent = std::clamp(*bars[i].percent, 0.0, 100.0);
                const QRectF bar(centre - barWidth / 2, yOf(percent), barWidth,
                                 plot.bottom() - yOf(percent));
                painter.fillRect(
                    bar,
                    bandColor(percent >= 70 ? ScoreBand::Passed : ScoreBand::Under70).darker(130));
                painter.setPen(Qt::black);
                painter.drawText(
                    QRectF(centre - slot / 2, bar.top() - metrics.height(), slot, metrics.height()),
                    Qt::AlignCenter, QString::number(percent, 'f', 0));
            }
            // A lesson without an average still gets its label under an empty slot.
            painter.setPen(Qt::black);
            painter.drawText(QRectF(centre - slot / 2, plot.bottom() + 2, slot, labelHeight),
                             Qt::AlignHCenter | Qt::AlignTop, bars[i].label);
        }
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.restore();
}

HeatMap HeatMap::of(const std::vector<Confusion>& cells)
{
    HeatMap map;
    for (const Confusion& cell : cells) {
        map.wanted.push_back(cell.wanted);
        map.tried.push_back(cell.tried);
    }
    // Sorting and then removing adjacent duplicates leaves each mark once, in TSpeechPart order,
    // which lets lower_bound below find a record's row and column by binary search.
    for (auto* marks : {&map.wanted, &map.tried}) {
        std::sort(marks->begin(), marks->end());
        marks->erase(std::unique(marks->begin(), marks->end()), marks->end());
    }
    map.counts.assign(map.wanted.size(), std::vector<int>(map.tried.size(), 0));
    // Records with the same wanted and tried marks add into one cell, so (A, B, 2) and (A, B, 3)
    // give a count of 5; highest tracks the largest summed cell and stays 0 when there are no
    // records.
    for (const Confusion& cell : cells) {
        const auto row = std::lower_bound(map.wanted.begin(), map.wanted.end(), cell.wanted) -
                         map.wanted.begin();
        const auto column =
            std::lower_bound(map.tried.begin(), map.tried.end(), cell.tried) - map.tried.begin();
        map.counts[row][column] += cell.count;
        map.highest = std::max(map.highest, map.counts[row][column]);
    }
    return map;
}

HeatMapGeometry HeatMapGeometry::of(const QFontMetricsF& metrics, const HeatMap& map)
{
    HeatMapGeometry geometry;
    // Row captions lie flat, so their width sets the caption column; column captions are written
    // upwards, so their width becomes the caption band's height. Each gets one line height of
    // padding.
    for (diagram::TSpeechPart mark : map.wanted)
        geometry.captionWidth =
            std::max(geometry.captionWidth, metrics.horizontalAdvance(markCaption(mark)));
    for (diagram::TSpeechPart mark : map.tried)
        geometry.captionHeight =
            std::max(geometry.captionHeight, metrics.horizontalAdvance(markCaption(mark)));
    geometry.captionWidth += metrics.height();
    geometry.captionHeight += metrics.height();
    // A cell is wide enough for a three-digit count with margin, and at least 1.8 lines high.
    geometry.cell =
        std::max(metrics.horizontalAdvance(QStringLiteral("888")) + 8, metrics.height() * 1.8);
    return geometry;
}

QSizeF HeatMapGeometry::size(const HeatMap& map) const
{
    // The extra pixel leaves room for the last grid line on the right and at the bottom.
    return QSizeF(captionWidth + cell * map.tried.size() + 1,
                  captionHeight + cell * map.wanted.size() + 1);
}

QRectF HeatMapGeometry::cellRect(int row, int column) const
{
    return QRectF(captionWidth + cell * column, captionHeight + cell * row, cell, cell);
}

std::optional<QPoint> HeatMapGeometry::cellAt(const QPointF& point, const HeatMap& map) const
{
    // Points in the caption areas miss, and the cell <= 0 test avoids dividing by zero on a
    // geometry never measured.
    if (point.x() < captionWidth || point.y() < captionHeight || cell <= 0)
        return std::nullopt;
    // Truncation picks the cell: with captionWidth 60 and cell 20, x = 105 is 45 into the grid,
    // column 2.
    const int column = int((point.x() - captionWidth) / cell);
    const int row = int((point.y() - captionHeight) / cell);
    if (row >= int(map.wanted.size()) || column >= int(map.tried.size()))
        return std::nullopt;
    return QPoint(column, row);
}

QString confusionCaption(diagram::TSpeechPart tried, diagram::TSpeechPart wanted)
{
    return QStringLiteral("Marked as %1 where %2 was wanted")
        .arg(markCaption(tried), markCaption(wanted));
}

QColor heatColor(int count, int highest)
{
    if (count <= 0 || highest <= 0)
        return Qt::white;
    // The share starts at 0.15 so even a count of 1 is tinted; count 5 of highest 10 gives 0.575,
    // and red blends from 255 towards 176 as 255 - 79 * 0.575, truncated to 209.
    const double share = 0.15 + 0.85 * double(count) / highest;
    const QColor deep(0xb0, 0x1c, 0x1c);
    auto blend = [share](int from, int to) { return int(from + (to - from) * share); };
    return QColor(blend(255, deep.red()), blend(255, deep.green()), blend(255, deep.blue()));
}

void paintHeatMap(QPainter& painter, const HeatMap& map, const HeatMapGeometry& geometry,
                  std::optional<QPoint> current)
{
    painter.save();
    painter.setPen(Qt::black);
    // Row captions are right-aligned, ending 6 pixels before the grid.
    for (std::size_t row = 0; row < map.wanted.size(); ++row)
        painter.drawText(QRectF(0, geometry.captionHeight + geometry.cell * row,
                                geometry.captionWidth - 6, geometry.cell),
                         Qt::AlignRight | Qt::AlignVCenter, markCaption(map.wanted[row]));
    for (std::size_t column = 0; column < map.tried.size(); ++column) {
        // Written upwards, ending just above its column.
        painter.save();
        // Moving to the column's centre at the foot of the caption band and turning by -90 degrees
        // points the text's x axis up, so each caption runs upwards from just above the grid,
        // centred on its column.
        painter.translate(geometry.captionWidth + geometry.cell * (column + 0.5),
                          geometry.captionHeight - 4);
        painter.rotate(-90);
        painter.drawText(QRectF(0, -geometry.cell / 2, geometry.captionHeight, geometry.cell),
                         Qt::AlignLeft | Qt::AlignVCenter, markCaption(map.tried[column]));
        painter.restore();
    }
    for (std::size_t row = 0; row < map.wanted.size(); ++row) {
        for (std::size_t column = 0; column < map.tried.size(); ++column) {
            const int count = map.counts[row][column];
            const QRectF cell = geometry.cellRect(int(row), int(column));
            painter.fillRect(cell, heatColor(count, map.highest));
            painter.setPen(QColor(0xdd, 0xdd, 0xdd));
            painter.drawRect(cell);
            if (count > 0) {
                // Counts over half the highest sit on dark red, so they are written in white.
                painter.setPen(count * 2 > map.highest ? Qt::white : Qt::black);
                painter.drawText(cell, Qt::AlignCenter, QString::number(count));
            }
        }
    }
    if (current) {
        QPen pen(Qt::black);
        pen.setWidthF(2.5);
        painter.setPen(pen);
        // QPoint carries the column in x and the row in y, hence cellRect(y, x); the outline is
        // inset a pixel so it stays within the cell.
        painter.drawRect(geometry.cellRect(current->y(), current->x()).adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

} // namespace reports
