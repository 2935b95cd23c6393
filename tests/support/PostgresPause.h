#pragma once
// Keeps the PostgreSQL test server down for a scope, so a test can watch a lost connection.

namespace testsupport {

// Pauses the server on construction (throws std::runtime_error when it cannot) and resumes it on
// destruction, also when a failed check returns from the test early, so later tests find it up.
class PostgresPause
{
public:
    PostgresPause();
    ~PostgresPause();

    PostgresPause(const PostgresPause&) = delete;
    PostgresPause& operator=(const PostgresPause&) = delete;

    // Brings the server back before the scope ends; the destructor then does nothing.
    // Throws std::runtime_error when the server does not answer again.
    void resume();

private:
    bool paused_ = true;
};

} // namespace testsupport
