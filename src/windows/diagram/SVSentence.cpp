#include "diagram/SVSentence.h"

#include <QMouseEvent>
#include <QPainter>

TSVSentence::TSVSentence(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diagramSentence"));
    setAccessibleName(QStringLiteral("Sentence"));
    // Moves without a button pressed keep the click point current, as the toolkit's mouse
    // handling does.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout.SetFont(font());
    m_layout.onInvalidate = [this] { update(); };
    m_layout.OnWordClick = [this](diagram::TSVWord& word) {
        if (OnWordClick)
            OnWordClick(*this, word);
    };
    m_layout.OnSelect = [this] {
        if (OnSelect)
            OnSelect(*this);
    };
}

void TSVSentence::SetFont(const QFont& font)
{
    setFont(font);
    m_layout.SetFont(font);
}

void TSVSentence::paintEvent(QPaintEvent* /*event*/)
{
    QPainter canvas(this);
    m_layout.Paint(canvas);
}

void TSVSentence::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.setSize(size());
}

void TSVSentence::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_clickPending = event->button() == Qt::LeftButton;
    m_layout.DoMouseDown(event->button(), at.x(), at.y());
}

void TSVSentence::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_layout.DoMouseMove(at.x(), at.y());
}

void TSVSentence::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A click comes before the release is handled, as the toolkit reports them.
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        if (rect().contains(at))
            m_layout.Clicked();
    }
    m_layout.DoMouseUp(event->button(), at.x(), at.y());
}
