#include "lessons/ResponsePanel.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

TResponsePanel::TResponsePanel(QWidget* content, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panelQA"));
    setAccessibleName(QStringLiteral("Response"));
    setFrameShape(QFrame::StyledPanel);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The answers inside take the focus; the frame around them is no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_scroll);
}

void TResponsePanel::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleDescription(caption);
    update();
}

void TResponsePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    QFont big = font();
    big.setPixelSize(24);
    painter.setFont(big);
    painter.setPen(Qt::red);
    painter.drawText(contentsRect().adjusted(12, 4, -12, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     m_caption);
}
