#pragma once
// Lists where the keyboard's row is always the selected row, as on every desktop.

class QAbstractItemView;

namespace platform {

// From now on, whatever makes a row current (arrows, Home, the first focus, a click) also
// selects it; a list whose rows are opened by the focused item and judged by the selected one
// can then never tell the two apart.
void selectFollowsCurrent(QAbstractItemView& view);

} // namespace platform
