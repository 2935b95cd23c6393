#pragma once
// A pause in which the program takes no input, for a message that must stay in view for a
// set time: clicks and keys are thrown away, but windows keep painting and timers run.

namespace platform {

void pauseIgnoringInput(int milliseconds);

} // namespace platform
