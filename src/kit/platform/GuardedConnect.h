#pragma once
// The one way to connect a handler that can fail, and the general error display. No exception
// may leave a slot (Qt's event loop cannot carry one): what escapes the handler is shown, and
// the program goes on.

#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>

namespace platform {

// The general error display: a message box with the error's text.
void showError(std::exception_ptr error);
// A database error's message, a standard exception's what(), else a fixed sentence.
QString errorMessageOf(std::exception_ptr error);

template <class Handler> void runGuarded(Handler&& handler)
{
    std::exception_ptr error;
    try {
        handler();
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch: the message box runs an event loop of its own.
    if (error)
        showError(error);
}

// Connects signal to handler, a callable or a member function of receiver taking no
// arguments, with whatever escapes it shown. The connection ends with the receiver.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection guardedConnect(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler]() {
        runGuarded([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                (receiver->*handler)();
            else
                handler();
        });
    });
}

} // namespace platform
