/*
 * Runs a task's memory window modally. Accepted becomes Finished, any other result Cancelled, and
 * a task type without a member becomes NoWindow before any window is made.
 */
#include "memory/MemoryTasks.h"

#include "memory/GroupWindow.h"
#include "memory/KeyWindow.h"
#include "platform/ModalLoop.h"

namespace memory {

MemoryOutcome runKeyTask(int taskType, QWidget* owner, const MemoryAudio& audio)
{
    const KeyMember* member = keyMember(taskType);
    if (!member)
        return MemoryOutcome::NoWindow;
    TfKey window(*member, owner);
    // Either audio function may be empty; each is called only when set.
    if (audio.play)
        audio.play(member->sound);
    const int result = platform::runModal(window);
    if (audio.stop)
        audio.stop();
    return result == QDialog::Accepted ? MemoryOutcome::Finished : MemoryOutcome::Cancelled;
}

MemoryOutcome runGroupTask(int taskType, QWidget* owner, const MemoryAudio& audio,
                           std::vector<lessons::WrongMemoryWord>* wrongWords)
{
    const GroupMember* member = groupMember(taskType);
    if (!member)
        return MemoryOutcome::NoWindow;
    // The window lives on the stack through the modal run, so its wrong words can still be read
    // after it closes.
    TfGroup window(*member, audio.play, owner);
    const int result = platform::runModal(window);
    if (wrongWords)
        *wrongWords = window.wrongWords();
    return result == QDialog::Accepted ? MemoryOutcome::Finished : MemoryOutcome::Cancelled;
}

} // namespace memory
