// The main window's six pages and their bottom buttons. What fills each page comes from
// the subsystem that runs it; here the pages get their frames and buttons, and the bodies
// are built when first needed, so that none of them delays the first window.

#include "app/MainWindow.h"
#include "diagram/DiagramPage.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"
#include "platform/GuardedConnect.h"
#include "platform/TextScale.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Laid out for 10-point text; they grow with larger text.
int buttonBarHeight()
{
    // At 10-point text the bar is 50 and a button 27 high, so addPage places each button's top at
    // (50 - 27) / 2 = 11.
    return platform::scaled(50);
}
int buttonHeight()
{
    return platform::scaled(27);
}

} // namespace

int TfMain::buttonWidth()
{
    return platform::scaled(81);
}

// The accessible name drops '&' mnemonic marks, so "Hel&p" is read as "Help". autoDefault is off
// so that focus does not make a button the default one. Every button shares one fixed size.
QPushButton* TfMain::makeButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setFixedSize(TfMain::buttonWidth(), buttonHeight());
    button->setAutoDefault(false);
    return button;
}

// A page: its body above a bar whose buttons are placed by FormResize.
QWidget* TfMain::addPage(const QString& name, QWidget* body, const QList<QPushButton*>& buttons)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With no body, a stretch holds index 0 of the layout. installBody later deletes that item and
    // puts the real body in its place, so the body or its stretch must be added first.
    if (body)
        layout->addWidget(body, 1);
    else
        layout->addStretch(1);
    // A page with no buttons, such as tabBlank, gets no bar, and so has no "Buttons" child for
    // addWhereLabel to find.
    if (!buttons.isEmpty()) {
        auto* bar = new QWidget;
        bar->setObjectName(name + QStringLiteral("Buttons"));
        bar->setFixedHeight(buttonBarHeight());
        // Each button keeps the x it already has (Certificate was moved to 12 before this) and is
        // centred vertically in the bar. Integer division rounds down, giving 11 at 10-point text.
        for (QPushButton* button : buttons) {
            button->setParent(bar);
            button->move(button->x(), (buttonBarHeight() - buttonHeight()) / 2);
        }
        layout->addWidget(bar);
    }
    // Pages enter the stack in the order addPage is called.
    PageControl->addWidget(page);
    return page;
}

void TfMain::createPages()
{
    // The order matters. Buttons are made first because addPage reparents them into the bars.
    // Where-labels come after the pages because they look their bar up by name. Handlers are
    // connected last, once every button exists.
    PageControl = new QStackedWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    setCentralWidget(PageControl);

    btnWorkbookOpen = makeButton(QStringLiteral("btnWorkbookOpen"), QStringLiteral("Open"));
    btnLessonOpen = makeButton(QStringLiteral("btnLessonOpen"), QStringLiteral("Open"));
    btnLessonCancel = makeButton(QStringLiteral("btnLessonCancel"), QStringLiteral("Cancel"));
    btnLessonCertificate =
        makeButton(QStringLiteral("btnLessonCertificate"), QStringLiteral("Certificate"));
    // Placed at x 12 on the lesson bar, which gets no where-label at that spot. It stays hidden
    // until listLessonChange finds a row that earns a certificate.
    btnLessonCertificate->move(12, 0);
    btnLessonCertificate->hide();
    btnReviewNext = makeButton(QStringLiteral("btnReviewNext"), QStringLiteral("Next"));
    btnReviewCancel = makeButton(QStringLiteral("btnReviewCancel"), QStringLiteral("Cancel"));
    btnQANext = makeButton(QStringLiteral("btnQANext"), QStringLiteral("Next"));
    btnQACancel = makeButton(QStringLiteral("btnQACancel"), QStringLiteral("Cancel"));
    btnDiagramNext = makeButton(QStringLiteral("btnDiagramNext"), QStringLiteral("&Next"));
    btnDiagramCancel = makeButton(QStringLiteral("btnDiagramCancel"), QStringLiteral("&Cancel"));
    // Alt+H belongs to the Help menu.
    btnDiagramHelp = makeButton(QStringLiteral("btnDiagramHelp"), QStringLiteral("Hel&p"));

    // Every page starts with a null body, and therefore with a stretch. Each page's getter
    // installs the body the first time it is called.
    tabBlank = addPage(QStringLiteral("tabBlank"), nullptr, {});
    tabWorkbook = addPage(QStringLiteral("tabWorkbook"), nullptr, {btnWorkbookOpen});
    tabLesson = addPage(QStringLiteral("tabLesson"), nullptr,
                        {btnLessonCertificate, btnLessonCancel, btnLessonOpen});
    tabReview = addPage(QStringLiteral("tabReview"), nullptr, {btnReviewCancel, btnReviewNext});
    tabQA = addPage(QStringLiteral("tabQA"), nullptr, {btnQACancel, btnQANext});
    tabDiagram = addPage(QStringLiteral("tabDiagram"), nullptr,
                         {btnDiagramHelp, btnDiagramCancel, btnDiagramNext});

    lblReviewWhere = addWhereLabel(tabReview);
    lblQAWhere = addWhereLabel(tabQA);
    lblDiagramWhere = addWhereLabel(tabDiagram);

    connectPageHandlers();
}

// Finds the page's bar by the name addPage gave it, page name plus "Buttons". All three pages
// given a label here have bars. The label name swaps the "tab" prefix, so "tabReview" yields
// "lblWhereReview".
QLabel* TfMain::addWhereLabel(QWidget* page)
{
    auto* bar = page->findChild<QWidget*>(page->objectName() + QStringLiteral("Buttons"));
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("lblWhere") + page->objectName().mid(3));
    label->setAccessibleDescription(QStringLiteral("Where you are in the lesson"));
    label->move(12, 0);
    label->setFixedHeight(buttonBarHeight());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void TfMain::installBody(QWidget* page, QWidget* body)
{
    // Relies on the page's layout being the QVBoxLayout made by addPage, with its stretch at index
    // 0. Each page getter calls this only while its pointer is still null, so it runs once per
    // page.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    delete layout->takeAt(0); // the stretch that held its place
    layout->insertWidget(0, body, 1);
    body->show();
}

// Calls the matching getter only for the side effect of building the body. tabBlank has no body,
// so nothing is done for it.
void TfMain::buildBodyOf(QWidget* page)
{
    if (page == tabWorkbook)
        workbookPage();
    else if (page == tabLesson)
        lessonPage();
    else if (page == tabReview)
        reviewPage();
    else if (page == tabQA)
        questionPage();
    else if (page == tabDiagram)
        diagramPage();
}

// A double-click on a workbook row acts like its Open button.
TWorkbookPage* TfMain::workbookPage()
{
    if (!m_workbookPage) {
        m_workbookPage = new TWorkbookPage;
        installBody(tabWorkbook, m_workbookPage);
        platform::guardedConnect(m_workbookPage->listWorkbook, &QTreeWidget::itemDoubleClicked,
                                 this, &TfMain::btnWorkbookOpenClick);
    }
    return m_workbookPage;
}

// A double-click opens the lesson, and a change of selection updates the Certificate button.
TLessonPage* TfMain::lessonPage()
{
    if (!m_lessonPage) {
        m_lessonPage = new TLessonPage;
        installBody(tabLesson, m_lessonPage);
        platform::guardedConnect(m_lessonPage->listLesson, &QTreeWidget::itemDoubleClicked, this,
                                 &TfMain::btnLessonOpenClick);
        platform::guardedConnect(m_lessonPage->listLesson, &QTreeWidget::itemSelectionChanged, this,
                                 &TfMain::listLessonChange);
    }
    return m_lessonPage;
}

TReviewPage* TfMain::reviewPage()
{
    if (!m_reviewPage) {
        m_reviewPage = new TReviewPage;
        installBody(tabReview, m_reviewPage);
    }
    return m_reviewPage;
}

TQuestionPage* TfMain::questionPage()
{
    if (!m_questionPage) {
        m_questionPage = new TQuestionPage;
        installBody(tabQA, m_questionPage);
    }
    return m_questionPage;
}
