#pragma once
// The program's deliberate waits. The program runs with these values; a test whose subject
// is not the wait itself may shorten them for its lifetime with ScopedPauses.

namespace platform {

struct Pauses
{
    int correctResponseMs = 2000; // a right answer's response stays in view, input ignored
    int keyClosingMs = 2500;      // a completed memory key stays in view before it closes
    int splashMs = 10000;         // the splash closes by itself after this
};

// The pauses in force.
const Pauses& pauses();

class ScopedPauses
{
public:
    explicit ScopedPauses(const Pauses& pauses);
    ~ScopedPauses();
    ScopedPauses(const ScopedPauses&) = delete;
    ScopedPauses& operator=(const ScopedPauses&) = delete;

    // Every pause a millisecond: for tests that walk through many tasks.
    static Pauses shortest() { return Pauses{1, 1, 1}; }

private:
    Pauses m_previous;
};

} // namespace platform
