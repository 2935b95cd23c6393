#pragma once
// Room for a window's title in a window manager's title bar.

#include <QString>

namespace platform {

// The width a window needs for its title to show in full: the text in a bold title-bar font,
// with room for the window's icon and its three buttons.
int titleBarWidth(const QString& title);

} // namespace platform
