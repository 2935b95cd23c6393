#pragma once
// How long a child takes over each step of a lesson: log-normal around a median per step
// (half of the times within about 0.7 and 1.4 times the median, none above four times it),
// drawn from the student's own seeded generator, scaled for short runs.

#include <algorithm>
#include <chrono>
#include <random>

namespace load {

enum class Pause
{
    TypingPassword, // the sign-in window
    LessonList,     // choosing a lesson
    ReadingReview,  // a review page and its narration
    Question,       // reading a question and choosing an answer
    AfterWarning,   // reading a warning and closing it
    DiagramMark,    // choosing a word and a tool
    MemoryWindow,   // typing a memory key or group
};

// The median seconds of each pause, in Pause's order.
inline constexpr double pauseMedianSeconds[] = {6.0, 4.0, 20.0, 8.0, 3.0, 6.0, 25.0};

class ThinkTimes
{
public:
    ThinkTimes(std::mt19937_64& random, double scale) : m_random(random), m_scale(scale) {}

    std::chrono::milliseconds draw(Pause pause)
    {
        const double median = pauseMedianSeconds[int(pause)];
        std::lognormal_distribution<double> spread(0.0, 0.5);
        const double seconds = std::min(spread(m_random), 4.0) * median * m_scale;
        return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    }

private:
    std::mt19937_64& m_random;
    double m_scale;
};

} // namespace load
