/*
 * Configures a line edit once at construction; the upper-case option works through a handler on
 * user edits.
 */
#include "users/EntryField.h"

namespace users {

EntryField::EntryField(const QString& name, int maxLength, bool upperCase, bool masked,
                       QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    setMaxLength(maxLength);
    if (masked)
        setEchoMode(QLineEdit::Password);
    if (upperCase)
        connect(this, &QLineEdit::textEdited, this, &EntryField::upperCaseText);
}

void EntryField::upperCaseText(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    // Only user edits call this, so setText does not call it again; the cursor is put back because
    // setText moves it to the end.
    const int cursor = cursorPosition();
    setText(upper.left(maxLength()));
    setCursorPosition(qMin(cursor, upper.size()));
}

} // namespace users
