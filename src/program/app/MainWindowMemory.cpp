// The memory tasks: a key window or a group window, modal over the blank page. The engine
// records the task's point when the window finishes, and nothing when it closes any other way.

#include "app/MainWindow.h"
#include "memory/MemoryTasks.h"

namespace {

memory::MemoryAudio audioOf(TSound& sound)
{
    return {[&sound](const QString& name) { sound.PlayAudio(name); },
            [&sound] { sound.StopAudio(); }};
}

lessons::MemoryOutcome outcomeOf(memory::MemoryOutcome outcome)
{
    switch (outcome) {
    case memory::MemoryOutcome::Finished:
        return lessons::MemoryOutcome::Finished;
    case memory::MemoryOutcome::Cancelled:
        return lessons::MemoryOutcome::Cancelled;
    case memory::MemoryOutcome::NoWindow:
        break;
    }
    return lessons::MemoryOutcome::NoWindow;
}

} // namespace

lessons::MemoryOutcome TfMain::runKeyWindow(int taskType)
{
    return outcomeOf(memory::runKeyTask(taskType, this, audioOf(m_sound)));
}

lessons::MemoryOutcome TfMain::runGroupWindow(int taskType,
                                              std::vector<lessons::WrongMemoryWord>& wrongWords)
{
    return outcomeOf(memory::runGroupTask(taskType, this, audioOf(m_sound), &wrongWords));
}
