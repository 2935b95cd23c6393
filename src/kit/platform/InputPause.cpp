#include "platform/InputPause.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

class InputSwallower : public QObject
{
public:
    InputSwallower() : m_modalBefore(QApplication::activeModalWidget()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool input = isInput(event->type());
        if (!input && event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // A window opened during the pause (an error's message box) takes input as usual:
        // the pause cannot end while it is open, and it could not be closed otherwise.
        if (inModalOpenedSince(watched))
            return false;
        if (input)
            return true;
        // Closing the window in the middle would pull the page out from under the pause.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool inModalOpenedSince(QObject* watched) const
    {
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_modalBefore)
            return false;
        if (const auto* widget = qobject_cast<const QWidget*>(watched))
            return widget->window() == modal;
        if (const auto* window = qobject_cast<const QWindow*>(watched))
            return window == modal->windowHandle();
        return false;
    }

    QPointer<QWidget> m_modalBefore;
};

} // namespace

void pauseIgnoringInput(int milliseconds)
{
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace platform
