/*
 * Finds where the entry at state.taskIndex stands in state.taskList in one pass, counting task
 * boundaries and the entries that share the current entry's taskID. positionText turns that count
 * into the label. An index out of range yields a zero position, which positionText shows as empty.
 */
#include "lessons/LessonPosition.h"

namespace lessons {

LessonPosition positionOf(const TLessonState& state)
{
    LessonPosition position;
    const auto& entries = state.taskList;
    const int current = state.taskIndex;
    if (current < 0 || current >= int(entries.size()))
        return position;
    // A task's entries stand together in the list, in their order.
    for (size_t i = 0; i < entries.size(); ++i) {
        // A task starts wherever taskID differs from the previous entry. For example, with taskIDs
        // 5,5,7,7,7 and index 3, the result is task 2 of 2, entry 2 of 3.
        const bool startsTask = i == 0 || entries[i].taskID != entries[i - 1].taskID;
        if (startsTask)
            ++position.tasks;
        if (int(i) == current)
            position.task = position.tasks;
        // This counts every entry with the current taskID, which is correct only because a task's
        // entries are adjacent.
        if (entries[i].taskID == entries[size_t(current)].taskID) {
            ++position.entries;
            if (int(i) <= current)
                ++position.entry;
        }
    }
    position.taskType = entries[size_t(current)].taskType;
    return position;
}

QString positionText(const LessonPosition& position)
{
    if (position.task == 0)
        return {};
    const QString task = QStringLiteral("Task %1 of %2").arg(position.task).arg(position.tasks);
    QString problem;
    // Any other task type shows only the task part.
    if (position.taskType == ttQuestion)
        problem = QStringLiteral("Question");
    else if (position.taskType == ttDiagram)
        problem = QStringLiteral("Sentence");
    if (problem.isEmpty())
        return task;
    return task + QStringLiteral(" \u00b7 %1 %2 of %3")
                      .arg(problem)
                      .arg(position.entry)
                      .arg(position.entries);
}

} // namespace lessons
