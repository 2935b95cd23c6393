#pragma once
// Walks a shown window's widgets as a keyboard or screen-reader user meets them: the controls
// Tab stops at, what the accessibility layer names them, and where they stand on the screen.
// Each check returns what it found wrong, one line a control, empty when all is well.

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace walk {

// "objectName (Class)" for a failure message.
inline QString describe(const QWidget* widget)
{
    const QString name =
        widget->objectName().isEmpty() ? QStringLiteral("<unnamed>") : widget->objectName();
    return QStringLiteral("%1 (%2)").arg(name, QLatin1String(widget->metaObject()->className()));
}

inline bool shownIn(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget->isVisible();
}

inline bool takesTab(const QWidget* widget)
{
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A field the user types into or picks a value in.
inline bool isInputField(const QWidget* widget)
{
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

inline QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The window's shown widgets, the window first, in creation order.
inline QList<QWidget*> shownWidgets(QWidget* window)
{
    QList<QWidget*> widgets{window};
    for (QWidget* child : window->findChildren<QWidget*>())
        if (shownIn(child, window))
            widgets << child;
    return widgets;
}

// Every control Tab stops at, and every input field, that a screen reader would announce
// without a name.
inline QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* widget : shownWidgets(window)) {
        // A part that hands its focus on (an editable list's field) is announced as that one.
        if (widget == window || widget->focusProxy() || !(takesTab(widget) || isInputField(widget)))
            continue;
        if (accessibleName(widget).isEmpty())
            unnamed << describe(widget);
    }
    return unnamed;
}

// Which of two controls a reader meets first: the higher, of two on a line the left one.
inline bool readFirst(const QRect& a, const QRect& b)
{
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
}

inline QRect placeIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The controls Tab visits, round from the one a reader meets first: Tab goes round, and a
// window may be built in any order as long as its round reads in order.
inline QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* next = window->nextInFocusChain(); next != window;
         next = next->nextInFocusChain()) {
        if (shownIn(next, window) && takesTab(next) && !next->focusProxy())
            stops << next;
        if (stops.size() > 1000)
            break; // a chain that never comes back to the window
    }
    const auto first = std::min_element(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) {
        return readFirst(placeIn(a, window), placeIn(b, window));
    });
    std::rotate(stops.begin(), first, stops.end());
    return stops;
}

// Whether `later` may be read after `earlier`: on a line below it, further right on the same
// line, or at the top of a column wholly to its right. A few pixels either way are forgiven.
inline bool readsAfter(const QRect& earlier, const QRect& later)
{
    constexpr int slack = 4;
    const bool sameLine =
        later.top() < earlier.bottom() - slack && earlier.top() < later.bottom() - slack;
    if (!sameLine && later.center().y() > earlier.center().y())
        return true;
    if (sameLine && later.left() >= earlier.left() - slack)
        return true;
    return later.left() >= earlier.right() - slack;
}

// Each step of Tab that goes back against the reading order: "from -> to".
inline QStringList tabOrderBreaks(QWidget* window)
{
    QStringList breaks;
    const QList<QWidget*> stops = tabStops(window);
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QRect from = placeIn(stops[i - 1], window);
        const QRect to = placeIn(stops[i], window);
        if (!readsAfter(from, to))
            breaks << QStringLiteral("%1 at (%2,%3) -> %4 at (%5,%6)")
                          .arg(describe(stops[i - 1]))
                          .arg(from.x())
                          .arg(from.y())
                          .arg(describe(stops[i]))
                          .arg(to.x())
                          .arg(to.y());
    }
    return breaks;
}

} // namespace walk
