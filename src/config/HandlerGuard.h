#pragma once
// Runs a window's event handler so that no exception crosses Qt's event loop: one that
// escapes goes to the general error display, and the program goes on.

#include "app/Application.h"

#include <exception>

namespace config {

template <class Handler> void runHandler(Handler&& handler)
{
    std::exception_ptr error;
    try {
        handler();
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch: the message box runs an event loop of its own.
    if (error)
        SyntavoApplication::showException(error);
}

} // namespace config
