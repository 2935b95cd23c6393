#pragma once
// Shows the hourglass for the lifetime of a scope, so that every way out of a blocking step,
// an exception included, brings the normal cursor back.

#include <QApplication>

namespace platform {

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
