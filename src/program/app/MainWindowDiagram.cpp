// The diagram page in the main window: the engine starts its problems here, and the page's
// buttons in the button bar act on it. The page itself is the diagram subsystem's.

#include "app/MainWindow.h"
#include "diagram/DiagramPage.h"
#include "lessons/LessonEngine.h"

#include <QPushButton>

TDiagramPage* TfMain::diagramPage()
{
    if (m_diagramPage)
        return m_diagramPage;
    m_diagramPage = new TDiagramPage(engine());
    m_diagramPage->setButtons(btnDiagramHelp, btnDiagramNext, btnDiagramCancel);
    installBody(tabDiagram, m_diagramPage);
    return m_diagramPage;
}

void TfMain::startDiagramSentence(const lessons::TDiagramProblem& problem)
{
    diagramPage()->startSentence(problem);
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
