// The memory tasks: a key window or a group window, modal over the blank page. Finishing
// the window records the task's point; closing it any other way records nothing.

#include "app/MainWindow.h"
#include "memory/MemoryTasks.h"
#include "platform/MessageBox.h"

namespace {

void closeMemoryTask(TfMain& window, memory::MemoryOutcome outcome, const QString& noWindowText)
{
    switch (outcome) {
    case memory::MemoryOutcome::Finished:
        window.finishTask(0, 1, 1, 0);
        break;
    case memory::MemoryOutcome::Cancelled:
        window.sound().StopAudio();
        window.showLessonPage();
        break;
    case memory::MemoryOutcome::NoWindow:
        platform::showMessage(&window, QStringLiteral("Program Error"), noWindowText,
                              platform::MessageIcon::Warning);
        window.showLessonPage();
        break;
    }
}

memory::MemoryAudio audioOf(TSound& sound)
{
    return {[&sound](const QString& name) { sound.PlayAudio(name); },
            [&sound] { sound.StopAudio(); }};
}

} // namespace

void TfMain::ShowKeyForm()
{
    const auto outcome = memory::runKeyTask(state.currentTask.taskType, this, audioOf(m_sound));
    closeMemoryTask(*this, outcome,
                    QStringLiteral("Hmmm...  I can't seem to find the correct key form to show."));
}

void TfMain::ShowGroupForm()
{
    const auto outcome = memory::runGroupTask(state.currentTask.taskType, this, audioOf(m_sound));
    closeMemoryTask(
        *this, outcome,
        QStringLiteral("Hmmm...  I can't seem to find the correct group form to show."));
}
