#pragma once
// The look the program's small windows share: buttons and labels named for screen readers,
// the OK/Cancel row at the bottom right, the place on the desktop.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace platform {

// A caption without its accelerator marks ("&Network" reads "Network", "&&" reads "&").
QString withoutAccelerator(const QString& caption);

// A push button with an object name and its caption as the accessible name.
QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent);

// The row of OK (default, Enter) and Cancel (Esc) at the bottom right of a dialog. OK only
// reports accepted(): the dialog's own handler writes its values and then closes.
QDialogButtonBox* makeOkCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel);

// Centres a top-level window on the screen it is shown on.
void centreOnScreen(QWidget* window);

} // namespace platform
