#pragma once
// The windows are laid out for 10-point text. A user who needs larger text sets a larger
// system font; the program's own fixed sizes (the lesson pages' large type, the buttons of
// the main window, the sentence and its tools) grow with it by this factor.

namespace platform {

// The point size the windows are laid out for.
inline constexpr double designPoints = 10.0;

// The application font's size over designPoints, never below 1.
double textScale();

// A length laid out for 10-point text, grown by textScale().
int scaled(int designLength);

} // namespace platform
