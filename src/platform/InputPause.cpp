/*
 * Waits a given time while the program keeps handling its events but drops what the user does
 * meanwhile. An event filter on the whole application swallows mouse, wheel, key, shortcut,
 * context-menu, touch and tablet events, and spontaneous close requests. A local event loop ends
 * on a precise one-shot timer, and the filter is removed once the loop returns.
 */
#include "platform/InputPause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {

class InputSwallower : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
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
        case QEvent::Close:
            // Closing the window in the middle would pull the page out from under the pause.
            if (event->spontaneous()) {
                // Only a close that the window system asks for is held back; a close the program
                // sends itself still passes.
                event->ignore();
                return true;
            }
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void pauseIgnoringInput(int milliseconds)
{
    InputSwallower swallower;
    // Installed on the application object, so the filter sees events for every object before they
    // reach it.
    QCoreApplication::instance()->installEventFilter(&swallower);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace platform
