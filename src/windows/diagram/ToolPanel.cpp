#include "diagram/ToolPanel.h"

#include "diagram/SVWord.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {
constexpr int bevelWidth = 2;
constexpr qreal minimumCaptionPoints = 7;

// Black captions on the light tool colours, white on the few dark ones.
QColor captionColor(const QColor& face)
{
    const double luminance = 0.2126 * face.redF() + 0.7152 * face.greenF() + 0.0722 * face.blueF();
    return luminance < 0.4 ? QColor(Qt::white) : QColor(Qt::black);
}
} // namespace

TToolPanel::TToolPanel(QWidget* parent) : QWidget(parent)
{
    setFixedSize(toolWidth, toolHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_color = palette().color(QPalette::Button);
}

void TToolPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    update();
}

void TToolPanel::setColor(diagram::TColor color)
{
    m_color = color != 0 ? diagram::toQColor(color) : palette().color(QPalette::Button);
    update();
}

void TToolPanel::setLowered(bool lowered)
{
    m_lowered = lowered;
    update();
}

void TToolPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QPalette bevel(m_color);
    qDrawShadePanel(&painter, rect(), bevel, m_lowered, bevelWidth, &bevel.brush(QPalette::Button));
    const QRect face = rect().adjusted(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
    QFont captionFont = font();
    captionFont.setBold(m_lowered);
    // Long captions ("Predicate Nominative") get a smaller font rather than lose letters.
    const int room = face.width() - 6;
    while (QFontMetrics(captionFont).horizontalAdvance(m_caption) > room &&
           captionFont.pointSizeF() > minimumCaptionPoints)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    painter.setFont(captionFont);
    painter.setPen(captionColor(m_color));
    const QString shown = painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, room);
    // The lowered tool's caption moves with its face, as a pressed button's does.
    painter.drawText(m_lowered ? face.translated(1, 1) : face, Qt::AlignCenter, shown);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = face.adjusted(1, 1, -1, -1);
        option.backgroundColor = m_color;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TToolPanel::mousePressEvent(QMouseEvent* event)
{
    m_pressing = event->button() == Qt::LeftButton;
}

void TToolPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressing && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressing = false;
    if (click)
        Q_EMIT clicked();
}

void TToolPanel::keyPressEvent(QKeyEvent* event)
{
    // The tool that has the focus is chosen with the space bar, as a button is.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
