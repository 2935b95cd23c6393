#include "platform/WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>

namespace platform {

int titleBarWidth(const QString& title)
{
    // Title bars use a bold face, often a point larger than the application's text.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    constexpr int iconAndButtons = 4 * 24;
    constexpr int margins = 2 * 16;
    return QFontMetrics(font).horizontalAdvance(title) + iconAndButtons + margins;
}

} // namespace platform
