#pragma once
// Shows a dialog modally until it finishes. Unlike QDialog::exec(), the wait survives the
// dialog hiding itself while it opens another window.

class QDialog;

namespace platform {

// Returns the dialog's result code.
int runModal(QDialog& dialog);

} // namespace platform
