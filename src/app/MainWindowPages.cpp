// The main window's six pages and their bottom buttons. What fills each page comes from
// the subsystem that runs it; here the pages get their frames and buttons.

#include "app/MainWindow.h"
#include "lessons/WorkbookPage.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int buttonBarHeight = 50;
constexpr int buttonWidth = 81;
constexpr int buttonHeight = 27;

QWidget* namedWidget(QWidget* widget, const QString& name)
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    return widget;
}

QTreeWidget* reportList(const QString& name, const QStringList& columns)
{
    auto* list = new QTreeWidget;
    namedWidget(list, name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(columns);
    list->header()->setStretchLastSection(false);
    return list;
}

QTextBrowser* richTextView(const QString& name)
{
    auto* view = new QTextBrowser;
    namedWidget(view, name);
    view->setFrameShape(QFrame::NoFrame);
    view->setOpenLinks(false);
    return view;
}

} // namespace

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
            button->move(button->x(), (buttonBarHeight - buttonHeight) / 2);
        }
        layout->addWidget(bar);
    }
    PageControl->addWidget(page);
    return page;
}

void TfMain::createPages()
{
    PageControl = new QStackedWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    setCentralWidget(PageControl);

    btnWorkbookOpen = makeButton(QStringLiteral("btnWorkbookOpen"), QStringLiteral("Open"));
    btnLessonOpen = makeButton(QStringLiteral("btnLessonOpen"), QStringLiteral("Open"));
    btnLessonCancel = makeButton(QStringLiteral("btnLessonCancel"), QStringLiteral("Cancel"));
    btnLessonCertificate =
        makeButton(QStringLiteral("btnLessonCertificate"), QStringLiteral("Certificate"));
    btnLessonCertificate->move(12, 0);
    btnLessonCertificate->hide();
    btnReviewNext = makeButton(QStringLiteral("btnReviewNext"), QStringLiteral("Next"));
    btnReviewCancel = makeButton(QStringLiteral("btnReviewCancel"), QStringLiteral("Cancel"));
    btnQANext = makeButton(QStringLiteral("btnQANext"), QStringLiteral("Next"));
    btnQACancel = makeButton(QStringLiteral("btnQACancel"), QStringLiteral("Cancel"));
    btnDiagramNext = makeButton(QStringLiteral("btnDiagramNext"), QStringLiteral("&Next"));
    btnDiagramCancel = makeButton(QStringLiteral("btnDiagramCancel"), QStringLiteral("&Cancel"));
    btnDiagramHelp = makeButton(QStringLiteral("btnDiagramHelp"), QStringLiteral("&Help"));

    tabBlank = addPage(QStringLiteral("tabBlank"), nullptr, {});
    workbookPage = new TWorkbookPage;
    tabWorkbook = addPage(QStringLiteral("tabWorkbook"), workbookPage, {btnWorkbookOpen});
    tabLesson = addPage(QStringLiteral("tabLesson"),
                        reportList(QStringLiteral("listLesson"),
                                   {QStringLiteral("Lesson"), QStringLiteral("Started"),
                                    QStringLiteral("Completed"), QStringLiteral("Score")}),
                        {btnLessonCertificate, btnLessonCancel, btnLessonOpen});

    // The review text stands on white with a white margin of 25 pixels to its left.
    auto* review = new QWidget;
    review->setObjectName(QStringLiteral("panelReview"));
    review->setAutoFillBackground(true);
    review->setPalette(QPalette(Qt::white));
    auto* reviewLayout = new QVBoxLayout(review);
    reviewLayout->setContentsMargins(25, 0, 0, 0);
    reviewLayout->addWidget(richTextView(QStringLiteral("svReview")));
    tabReview = addPage(QStringLiteral("tabReview"), review, {btnReviewCancel, btnReviewNext});

    auto* question = new QWidget;
    auto* questionLayout = new QVBoxLayout(question);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    QTextBrowser* svQA = richTextView(QStringLiteral("svQA"));
    QFont questionFont = svQA->font();
    questionFont.setBold(true);
    questionFont.setPixelSize(16);
    svQA->setFont(questionFont);
    questionLayout->addWidget(svQA, 1);
    auto* panelQA = new QGroupBox;
    namedWidget(panelQA, QStringLiteral("panelQA"));
    panelQA->setFixedHeight(152);
    questionLayout->addWidget(panelQA);
    tabQA = addPage(QStringLiteral("tabQA"), question, {btnQACancel, btnQANext});

    auto* diagram = new QWidget;
    auto* diagramLayout = new QVBoxLayout(diagram);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    diagramLayout->addStretch(1); // the sentence control takes this place
    auto* panelDiagram = new QWidget;
    namedWidget(panelDiagram, QStringLiteral("panelDiagram"));
    panelDiagram->setFixedHeight(175);
    diagramLayout->addWidget(panelDiagram);
    tabDiagram = addPage(QStringLiteral("tabDiagram"), diagram,
                         {btnDiagramHelp, btnDiagramCancel, btnDiagramNext});

    connect(btnLessonCancel, &QPushButton::clicked, this, [this] { showPage(tabWorkbook); });
}
