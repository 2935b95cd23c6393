#pragma once
// Fills the user windows as a person types: the five entries of the new-user and
// administrator set-up windows.

#include <QLineEdit>
#include <QTest>

namespace userforms {

inline void typeInto(QWidget* window, const QString& field, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

inline void fillUserEntry(QWidget* window, const QString& userID, const QString& firstName,
                          const QString& lastName, const QString& password)
{
    typeInto(window, QStringLiteral("edtUserID"), userID);
    typeInto(window, QStringLiteral("edtFirstName"), firstName);
    typeInto(window, QStringLiteral("edtLastName"), lastName);
    typeInto(window, QStringLiteral("edtPassword1"), password);
    typeInto(window, QStringLiteral("edtPassword2"), password);
}

} // namespace userforms
