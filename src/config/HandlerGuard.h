#pragma once
// Kept for the user windows until they connect through platform::guardedConnect.

#include "platform/GuardedConnect.h"

namespace config {

template <class Handler> void runHandler(Handler&& handler)
{
    platform::runGuarded(std::forward<Handler>(handler));
}

} // namespace config
