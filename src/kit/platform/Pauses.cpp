/*
 * Keeps one process-wide Pauses value; each ScopedPauses swaps its own in and restores the value
 * it replaced.
 */
#include "platform/Pauses.h"

namespace platform {

namespace {

Pauses& current()
{
    static Pauses inForce;
    return inForce;
}

} // namespace

const Pauses& pauses()
{
    return current();
}

ScopedPauses::ScopedPauses(const Pauses& pauses) : m_previous(current())
{
    current() = pauses;
}

ScopedPauses::~ScopedPauses()
{
    current() = m_previous;
}

} // namespace platform
