#include "diagram/ToolPanel.h"

#include "diagram/SVWord.h"
#include "platform/TextScale.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {
constexpr int bevelWidth = 2;
constexpr qreal minimumCaptionPoints = 7;

// A tool as a screen reader meets it: a button named by its caption that can be pressed and
// says whether it is the chosen tool. The toolkit's own interface for a checkable button
// offers only a toggle action.
class ToolAccessible : public QAccessibleWidget
{
public:
    explicit ToolAccessible(TToolPanel* tool) : QAccessibleWidget(tool, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return tool()->caption().isEmpty() ? tool()->accessibleName() : tool()->caption();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = tool()->isLowered();
        state.pressed = tool()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            tool()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TToolPanel* tool() const { return static_cast<TToolPanel*>(widget()); }
};

QAccessibleInterface* toolFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TToolPanel") && object && object->isWidgetType())
        return new ToolAccessible(static_cast<TToolPanel*>(object));
    return nullptr;
}

// Installed as the application starts: a widget that names itself in its constructor already
// makes the accessibility layer build its interface, from the factories known by then.
void installToolAccessibility()
{
    QAccessible::installFactory(toolFactory);
}

// Black captions on the light tool colours, white on the few dark ones.
QColor captionColor(const QColor& face)
{
    const double luminance = 0.2126 * face.redF() + 0.7152 * face.greenF() + 0.0722 * face.blueF();
    return luminance < 0.4 ? QColor(Qt::white) : QColor(Qt::black);
}
} // namespace

TToolPanel::TToolPanel(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(platform::scaled(toolWidth), platform::scaled(toolHeight));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    m_color = palette().color(QPalette::Button);
    // Assistive technology may toggle a checkable button directly: that chooses the tool as a
    // click does, and the page decides what is lowered.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_pageSetsState)
            return;
        {
            const QSignalBlocker quiet(this);
            setChecked(!on);
        }
        Q_EMIT clicked(isChecked());
    });
}

void TToolPanel::setLowered(bool lowered)
{
    m_pageSetsState = true;
    setChecked(lowered);
    m_pageSetsState = false;
}

void TToolPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    // The button's text is what a screen reader names it by; the panel paints its own.
    setText(caption);
    setAccessibleName(caption);
    update();
}

void TToolPanel::setColor(diagram::TColor color)
{
    m_color = color != 0 ? diagram::toQColor(color) : palette().color(QPalette::Button);
    update();
}

void TToolPanel::setKeyHint(const QString& key)
{
    m_keyHint = key;
    setAccessibleDescription(key.isEmpty() ? QString() : QStringLiteral("Key %1").arg(key));
    update();
}

void TToolPanel::paintEvent(QPaintEvent* /*event*/)
{
    const bool lowered = isLowered();
    QPainter painter(this);
    const QPalette bevel(m_color);
    qDrawShadePanel(&painter, rect(), bevel, lowered, bevelWidth, &bevel.brush(QPalette::Button));
    const QRect face = rect().adjusted(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
    const QColor ink = captionColor(m_color);
    // The key stands small in the left corner; the caption is centred in the room beside it.
    int keyRoom = 0;
    if (!m_keyHint.isEmpty()) {
        QFont keyFont = font();
        keyFont.setPointSizeF(minimumCaptionPoints);
        painter.setFont(keyFont);
        painter.setPen(ink);
        keyRoom = painter.fontMetrics().horizontalAdvance(m_keyHint) + 3;
        painter.drawText(face.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_keyHint);
    }
    QFont captionFont = font();
    captionFont.setBold(lowered);
    // Long captions ("Predicate Nominative") get a smaller font rather than lose letters.
    const QRect captionBox = face.adjusted(keyRoom, 0, -keyRoom, 0);
    const int room = captionBox.width() - 6;
    while (QFontMetrics(captionFont).horizontalAdvance(m_caption) > room &&
           captionFont.pointSizeF() > minimumCaptionPoints)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    painter.setFont(captionFont);
    painter.setPen(ink);
    const QString shown = painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, room);
    // The lowered tool's caption moves with its face, as a pressed button's does.
    painter.drawText(lowered ? captionBox.translated(1, 1) : captionBox, Qt::AlignCenter, shown);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = face.adjusted(1, 1, -1, -1);
        option.backgroundColor = m_color;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

Q_COREAPP_STARTUP_FUNCTION(installToolAccessibility)
