/*
 * Shows the report pictures on screen. The bar chart repaints its bars inside a small margin. The
 * heat map draws a HeatMap through HeatMapGeometry with a 4-pixel inset, and painting,
 * hit-testing, sizing and cellCentre all apply that inset the same way. The heat map keeps a
 * keyboard cursor as an optional cell (x column, y row): setMap resets it, the arrow keys move it
 * and a click sets it. activate moves the cursor and emits cellActivated only for a cell with a
 * count.
 */
#include "reports/ChartWidgets.h"

#include "platform/TextScale.h"
#include "reports/ReportLook.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace reports {

BarChartWidget::BarChartWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartAverages"));
    setMinimumHeight(platform::scaled(120));
}

void BarChartWidget::setBars(std::vector<ChartBar> bars)
{
    m_bars = std::move(bars);
    update();
}

void BarChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    // The chart area is inset 4 pixels on the left and top, 8 on the right and 2 at the bottom.
    paintBarChart(painter, QRectF(rect()).adjusted(4, 4, -8, -2), m_bars);
}

HeatMapWidget::HeatMapWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("heatMap"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Confusions: rows are the marks wanted, columns the marks "
                                     "given; Enter opens the words behind a cell"));
}

HeatMapGeometry HeatMapWidget::geometry() const
{
    // The geometry is rebuilt from the widget's current font on each call, so it follows font
    // changes without any cached state.
    return HeatMapGeometry::of(QFontMetricsF(font()), m_map);
}

void HeatMapWidget::setMap(HeatMap map)
{
    m_map = std::move(map);
    // An empty map has no cursor. Any other map puts the cursor on the top-left cell, which
    // discards the old position.
    setCurrent(m_map.isEmpty() ? std::nullopt : std::optional<QPoint>(QPoint(0, 0)));
    // The size hint depends on the map, so the layout is told to ask for it again.
    updateGeometry();
}

void HeatMapWidget::setCurrent(std::optional<QPoint> cell)
{
    m_current = cell;
    update();
    QString description;
    if (cell) {
        // counts is indexed row first: y picks the wanted mark and x the tried mark. For a count
        // of 3 the description reads as the caption followed by ": 3 times".
        const int count = m_map.counts[cell->y()][cell->x()];
        description = QStringLiteral("%1: %2").arg(
            confusionCaption(m_map.tried[cell->x()], m_map.wanted[cell->y()]),
            count == 0   ? QStringLiteral("none")
            : count == 1 ? QStringLiteral("once")
                         : QStringLiteral("%1 times").arg(count));
    }
    // The event is sent only when the text actually changes, so moving onto a cell with the same
    // description stays silent.
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QSize HeatMapWidget::sizeHint() const
{
    return geometry().size(m_map).toSize() + QSize(8, 8);
}

QPoint HeatMapWidget::cellCentre(int row, int column) const
{
    return geometry().cellRect(row, column).center().toPoint() + QPoint(4, 4);
}

void HeatMapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.translate(4, 4);
    // The cursor is drawn only while the map has focus.
    paintHeatMap(painter, m_map, geometry(), hasFocus() ? m_current : std::nullopt);
}

void HeatMapWidget::mousePressEvent(QMouseEvent* event)
{
    // The click position is shifted back by the same 4 pixels the paint translates by. A click
    // outside every cell goes to QWidget.
    const auto cell = geometry().cellAt(event->position() - QPointF(4, 4), m_map);
    if (!cell) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    activate(*cell);
}

void HeatMapWidget::keyPressEvent(QKeyEvent* event)
{
    if (!m_current) {
        QWidget::keyPressEvent(event);
        return;
    }
    QPoint cell = *m_current;
    switch (event->key()) {
    case Qt::Key_Left:
        // Each arrow key clamps at the map's edge. Columns run to the tried count and rows to the
        // wanted count, so a key at the edge leaves the cursor where it is.
        cell.rx() = std::max(0, cell.x() - 1);
        break;
    case Qt::Key_Right:
        cell.rx() = std::min(int(m_map.tried.size()) - 1, cell.x() + 1);
        break;
    case Qt::Key_Up:
        cell.ry() = std::max(0, cell.y() - 1);
        break;
    case Qt::Key_Down:
        cell.ry() = std::min(int(m_map.wanted.size()) - 1, cell.y() + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter and Space open the cell without going through setCurrent below, because activate
        // calls it itself.
        activate(cell);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    setCurrent(cell);
}

void HeatMapWidget::activate(QPoint cell)
{
    setCurrent(cell);
    // An empty cell moves the cursor but emits nothing, so the words pane is only asked for cells
    // that have words.
    if (m_map.counts[cell.y()][cell.x()] > 0)
        Q_EMIT cellActivated(m_map.tried[cell.x()], m_map.wanted[cell.y()]);
}

} // namespace reports
