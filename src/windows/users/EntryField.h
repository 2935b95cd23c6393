#pragma once
// An entry field as the sign-in and user windows use them: a length limit, letters turned
// to upper case as they are typed, optionally masked; its value is the text without the
// blanks around it.

#include <QLineEdit>

namespace users {

class EntryField : public QLineEdit
{
    Q_OBJECT
public:
    EntryField(const QString& name, int maxLength, bool upperCase, bool masked = false,
               QWidget* parent = nullptr);

    // The text without blanks around it; empty when it holds only blanks.
    QString value() const { return text().trimmed(); }
    bool isBlank() const { return value().isEmpty(); }

private:
    void upperCaseText(const QString& text);
};

} // namespace users
