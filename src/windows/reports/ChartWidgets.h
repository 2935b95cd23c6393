#pragma once
// The reports' pictures on screen: the overview's bar chart and the confusions' heat map,
// whose cells are chosen with the mouse or the arrow keys and opened with a click or Enter.

#include "reports/ReportCharts.h"

#include <QWidget>

namespace reports {

class BarChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BarChartWidget(QWidget* parent = nullptr);
    void setBars(std::vector<ChartBar> bars);
    const std::vector<ChartBar>& bars() const { return m_bars; }
    QSize sizeHint() const override { return QSize(400, 150); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ChartBar> m_bars;
};

class HeatMapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HeatMapWidget(QWidget* parent = nullptr);
    void setMap(HeatMap map);
    const HeatMap& map() const { return m_map; }
    // The cell under the keyboard cursor (x column, y row), none on an empty map.
    std::optional<QPoint> current() const { return m_current; }
    // The centre of a cell, for a pointer.
    QPoint cellCentre(int row, int column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A cell with a count was opened.
    void cellActivated(diagram::TSpeechPart tried, diagram::TSpeechPart wanted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HeatMapGeometry geometry() const;
    void activate(QPoint cell);
    // Moves the keyboard cursor, and tells a screen reader the cell it is on.
    void setCurrent(std::optional<QPoint> cell);

    HeatMap m_map;
    std::optional<QPoint> m_current;
};

} // namespace reports
