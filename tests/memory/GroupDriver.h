#pragma once
// Drives a memory group window as a student would: clicks the words up one by one, types
// into whatever field has the focus and leaves it with Tab.

#include "memory/ClickLabel.h"
#include "memory/GroupWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace memorytest {

inline void memoriseAll(memory::TfGroup& window)
{
    for (memory::ClickLabel* panel : window.p)
        QTest::mouseClick(panel, Qt::LeftButton);
}

// Types into the field that has the focus, then lets the window handle what that started.
inline void type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents(); // a refused word is reported once the focus settles
}

inline void typeAndTab(const QString& text)
{
    type(text);
    press(Qt::Key_Tab);
}

// Types the first count words of the list, each followed by Tab.
inline void typeWords(memory::TfGroup& window, int count)
{
    const QStringList words = window.member().words();
    for (int i = 0; i < count; ++i)
        typeAndTab(words[i]);
}

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Types every word of a group window right and finishes; a mistake given is typed first into
// the first field, told wrong, and cleared.
inline void typeGroupWords(QWidget* window, const QString& mistake)
{
    auto* group = qobject_cast<memory::TfGroup*>(window);
    QVERIFY(group);
    group->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(group));
    memoriseAll(*group);
    if (!mistake.isEmpty()) {
        typeAndTab(mistake);
        group->edit.front()->clear();
    }
    typeWords(*group, int(group->member().words().size()));
    click(group->btnNext);
}

} // namespace memorytest
