// The diagram page in the main window: the runner starts its problems here, and the page's
// buttons in the button bar act on it. The page itself is the diagram subsystem's.

#include "app/MainWindow.h"
#include "config/HandlerGuard.h"
#include "diagram/DiagramPage.h"

#include <QPushButton>

TDiagramPage* TfMain::diagramPage()
{
    if (m_diagramPage)
        return m_diagramPage;
    TDiagramPage::Host host;
    host.PlayAudio = [this](const QString& name) { m_sound.PlayAudio(name); };
    host.StopAudio = [this] { m_sound.StopAudio(); };
    host.finishTask = [this](int problemID, int possible, int earned, int errors) {
        finishTask(problemID, possible, earned, errors);
    };
    host.nextTask = [this] {
        ++state.taskIndex;
        RunCurrentTask();
    };
    host.showLessonPage = [this] { showLessonPage(); };
    host.runHandler = [](const std::function<void()>& handler) { config::runHandler(handler); };
    m_diagramPage = new TDiagramPage(std::move(host));
    m_diagramPage->setButtons(btnDiagramHelp, btnDiagramNext);
    installBody(tabDiagram, m_diagramPage);
    return m_diagramPage;
}

void TfMain::StartDiagramTask()
{
    diagramPage()->StartDiagramTask(database(), state, diagramTag);
}

void TfMain::btnDiagramHelpClick()
{
    diagramPage()->btnDiagramHelpClick();
}

void TfMain::btnDiagramNextClick()
{
    diagramPage()->btnDiagramNextClick();
}

void TfMain::btnDiagramCancelClick()
{
    diagramPage()->btnDiagramCancelClick();
}
