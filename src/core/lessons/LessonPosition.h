#pragma once
// Where a student stands in the lesson being worked: which task of how many, and inside a task
// of several problems, which problem of how many. The pages show it, so that a student always
// knows how far they have come and how far there is to go.

#include "lessons/LessonState.h"

#include <QString>

namespace lessons {

struct LessonPosition
{
    int task = 0; // from 1; 0 when no entry is being worked
    int tasks = 0;
    int entry = 0;   // the problem's place in its task, from 1
    int entries = 0; // the task's problems; 1 for a task of one step
    int taskType = ttReview;
};

LessonPosition positionOf(const TLessonState& state);

// "Task 3 of 6 · Sentence 2 of 8", "Task 2 of 6 · Question 1 of 9", "Task 1 of 6"; empty when
// no entry is being worked.
QString positionText(const LessonPosition& position);

} // namespace lessons
