#pragma once
// Drives modal windows as a person would: waits until the expected window is up and acts on
// it from inside its modal loop.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Polls until a visible modal window of type W (meeting `ready`, when given) is the active
// modal widget, then runs `act` on it once. A window that does not turn up within timeoutMs
// fails the expectation and the modal window in the way is rejected, so a test fails instead
// of hanging. The expectation is met when `met` (if given) has been set.
template <class W>
void whenModal(std::function<void(W*)> act, std::function<bool(W*)> ready = {}, bool* met = nullptr,
               int timeoutMs = 20000)
{
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window && window->isVisible() && (!ready || ready(window))) {
            poll->stop();
            poll->deleteLater();
            delete clock;
            if (met)
                *met = true;
            act(window);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            delete clock;
            qWarning("whenModal: the expected window did not open");
            if (auto* inTheWay = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                inTheWay->reject();
        }
    });
    poll->start();
}

// The named child of a window, which must exist.
template <class C> C* child(QWidget* window, const char* name)
{
    C* found = window->findChild<C*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s in %s", name, qPrintable(window->objectName()));
    return found;
}

// A click on a button, as the mouse gives it: on a check box, on its box.
inline void click(QWidget* button)
{
    QPoint where = button->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        where = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
}

inline void click(QWidget* window, const char* buttonName)
{
    if (auto* button = child<QWidget>(window, buttonName))
        click(button);
}

// A key pressed where the window's keyboard focus is.
inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}
