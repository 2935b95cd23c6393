#pragma once
// Runs the memory window of a task: the key window or group window that belongs to the
// task's type, shown modally over the main window with its narration.

#include "lessons/Attempt.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace memory {

enum class MemoryOutcome
{
    Finished,  // the window closed with OK
    Cancelled, // closed any other way
    NoWindow   // no window of this kind belongs to the task type
};

// How a memory window has the main window play and stop its sounds.
struct MemoryAudio
{
    std::function<void(const QString& name)> play;
    std::function<void()> stop;
};

// The key window's narration plays while it is open and stops when it closes.
MemoryOutcome runKeyTask(int taskType, QWidget* owner, const MemoryAudio& audio);
// A group window asks for its own sounds as the student goes on. wrongWords, when given,
// receives the words the window refused as wrong, in order.
MemoryOutcome runGroupTask(int taskType, QWidget* owner, const MemoryAudio& audio,
                           std::vector<lessons::WrongMemoryWord>* wrongWords = nullptr);

} // namespace memory
