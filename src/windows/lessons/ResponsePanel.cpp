#include "lessons/ResponsePanel.h"
#include "platform/TextScale.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// While it shows a response the panel is an alert named by it: a screen reader speaks an
// alert as it appears, wherever the focus is.
class ResponseAccessible : public QAccessibleWidget
{
public:
    explicit ResponseAccessible(TResponsePanel* panel) : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override
    {
        if (panel()->caption().isEmpty())
            return QAccessible::Grouping;
        return QAccessible::AlertMessage;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && !panel()->caption().isEmpty())
            return panel()->caption();
        return QAccessibleWidget::text(kind);
    }

private:
    TResponsePanel* panel() const { return static_cast<TResponsePanel*>(widget()); }
};

QAccessibleInterface* responseFactory(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<TResponsePanel*>(object))
        return new ResponseAccessible(panel);
    return nullptr;
}

// Installed as the application starts, before any panel is built (see SentenceAccessible.cpp).
void installResponseAccessibility()
{
    QAccessible::installFactory(responseFactory);
}

} // namespace
Q_COREAPP_STARTUP_FUNCTION(installResponseAccessibility)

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
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    if (!caption.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    update();
}

void TResponsePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    QFont big = font();
    big.setPixelSize(platform::scaled(24));
    painter.setFont(big);
    painter.setPen(Qt::red);
    painter.drawText(contentsRect().adjusted(12, 4, -12, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     m_caption);
}
