// The main window's six pages and their bottom buttons. What fills each page comes from
// the subsystem that runs it; here the pages get their frames and buttons.

#include "app/MainWindow.h"
#include "diagram/DiagramPage.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Buttons are centred in the bar, so each one sits (50 - 27) / 2 = 11 pixels from its top.
constexpr int buttonBarHeight = 50;
constexpr int buttonWidth = 81;
constexpr int buttonHeight = 27;

} // namespace

// The accessible name drops the '&' mnemonic markers, so "Hel&p" becomes "Help"; every button gets
// the same fixed size.
QPushButton* TfMain::makeButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setFixedSize(buttonWidth, buttonHeight);
    button->setAutoDefault(false);
    return button;
}

// A page: its body above a bar whose buttons are placed by FormResize.
QWidget* TfMain::addPage(const QString& name, QWidget* body, const QList<QPushButton*>& buttons)
{
    // The body has stretch 1, so it fills all the height above the bar; a page without a body gets
    // an empty stretch instead.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (body)
        layout->addWidget(body, 1);
    else
        layout->addStretch(1);
    if (!buttons.isEmpty()) {
        auto* bar = new QWidget;
        bar->setObjectName(name + QStringLiteral("Buttons"));
        bar->setFixedHeight(buttonBarHeight);
        for (QPushButton* button : buttons) {
            button->setParent(bar);
            // Each button keeps the x it already has and only its y is set, which centres it in
            // the bar.
            button->move(button->x(), (buttonBarHeight - buttonHeight) / 2);
        }
        layout->addWidget(bar);
    }
    // Pages are added to the stack in the order of the calls, so their stack indexes follow the
    // order in createPages.
    PageControl->addWidget(page);
    return page;
}

void TfMain::createPages()
{
    // The stack has to exist before addPage is called, and every button has to exist before
    // connectPageHandlers connects them.
    PageControl = new QStackedWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    setCentralWidget(PageControl);

    btnWorkbookOpen = makeButton(QStringLiteral("btnWorkbookOpen"), QStringLiteral("Open"));
    btnLessonOpen = makeButton(QStringLiteral("btnLessonOpen"), QStringLiteral("Open"));
    btnLessonCancel = makeButton(QStringLiteral("btnLessonCancel"), QStringLiteral("Cancel"));
    btnLessonCertificate =
        makeButton(QStringLiteral("btnLessonCertificate"), QStringLiteral("Certificate"));
    // Only the certificate button is given an x here; it starts hidden until listLessonChange
    // shows it for a lesson that qualifies.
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

    // The blank page has no body and no button bar; the key and group tasks show it behind their
    // windows.
    tabBlank = addPage(QStringLiteral("tabBlank"), nullptr, {});
    workbookPage = new TWorkbookPage;
    tabWorkbook = addPage(QStringLiteral("tabWorkbook"), workbookPage, {btnWorkbookOpen});
    lessonPage = new TLessonPage;
    tabLesson = addPage(QStringLiteral("tabLesson"), lessonPage,
                        {btnLessonCertificate, btnLessonCancel, btnLessonOpen});
    reviewPage = new TReviewPage;
    tabReview = addPage(QStringLiteral("tabReview"), reviewPage, {btnReviewCancel, btnReviewNext});
    questionPage = new TQuestionPage;
    tabQA = addPage(QStringLiteral("tabQA"), questionPage, {btnQACancel, btnQANext});

    tabDiagram = addPage(QStringLiteral("tabDiagram"), createDiagramPage(),
                         {btnDiagramHelp, btnDiagramCancel, btnDiagramNext});

    connectPageHandlers();
}
