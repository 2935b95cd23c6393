/*
 * Builds the reports dialog and drives its reports: a workbook chooser, four tab views, export and
 * print buttons, and a progress row shown only while the ReportRunner works. Each tab's choices
 * reduce to a key made of the workbook prefix and that tab's choice. refreshCurrentTab compares
 * that key with the key the tab last showed and with the one running, and starts the tab's report
 * only when it differs. Each run method copies its inputs and queries in the job, and its delivery
 * records the shown key and fills the view. A new workbook clears every key and view and starts
 * with the overview, whose lessons feed the other tabs' choosers.
 */
#include "reports/ReportsWindow.h"

#include "platform/DialogLook.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/TextScale.h"
#include "reports/ConfusionView.h"
#include "reports/LessonItemsView.h"
#include "reports/OverviewView.h"
#include "reports/ReportLook.h"
#include "reports/ReportQueries.h"
#include "reports/ReportRunner.h"
#include "reports/StudentView.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

QString askSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                    const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

} // namespace

ReportsWindow::ReportsWindow(db::Database& database, QString school, QWidget* parent)
    : QDialog(parent), m_school(std::move(school)), m_runner(new ReportRunner(database, this))
{
    setObjectName(QStringLiteral("fReports"));
    setWindowTitle(QStringLiteral("Reports"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // The real file dialog is the default; tests put their own answer in chooseSaveFile.
    chooseSaveFile = [this](const QString& caption, const QString& suggested,
                            const QString& filter) {
        return askSaveFile(this, caption, suggested, filter);
    };

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* workbookLabel = new QLabel(QStringLiteral("&Workbook:"), this);
    m_workbook = new QComboBox(this);
    m_workbook->setObjectName(QStringLiteral("cmbWorkbook"));
    m_workbook->setMinimumWidth(platform::scaled(280));
    workbookLabel->setBuddy(m_workbook);
    m_export = platform::makeButton(QStringLiteral("btnExportCsv"),
                                    QStringLiteral("&Export CSV..."), this);
    m_print = platform::makeButton(QStringLiteral("btnPrint"), QStringLiteral("&Print..."), this);
    m_savePdf =
        platform::makeButton(QStringLiteral("btnSavePdf"), QStringLiteral("Save as P&DF..."), this);
    top->addWidget(workbookLabel);
    top->addWidget(m_workbook);
    top->addStretch();
    top->addWidget(m_export);
    top->addWidget(m_print);
    top->addWidget(m_savePdf);
    layout->addLayout(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsReports"));
    m_overview = new OverviewView(m_tabs);
    m_student = new StudentView(m_tabs);
    m_lesson = new LessonItemsView(m_tabs);
    m_confusions = new ConfusionView(m_tabs);
    m_tabs->addTab(m_overview, QStringLiteral("Class &overview"));
    m_tabs->addTab(m_student, QStringLiteral("&Student"));
    m_tabs->addTab(m_lesson, QStringLiteral("&Lesson items"));
    m_tabs->addTab(m_confusions, QStringLiteral("&Confusions"));
    layout->addWidget(m_tabs, 1);

    auto* bottom = new QHBoxLayout;
    m_progressLabel = new QLabel(QStringLiteral("Reading the report..."), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressReport"));
    m_progress->setMaximumWidth(platform::scaled(260));
    m_progress->setTextVisible(false);
    m_cancel =
        platform::makeButton(QStringLiteral("btnCancelReport"), QStringLiteral("Cancel"), this);
    auto* close = platform::makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), this);
    bottom->addWidget(m_progressLabel);
    bottom->addWidget(m_progress);
    bottom->addWidget(m_cancel);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // showRunning also enables the output buttons by the current view, so it must come after the
    // tabs exist.
    showRunning(false);

    // Laid out for 10-point text: larger text asks for a larger window.
    resize(platform::scaled(1000), platform::scaled(700));
    setMinimumSize(platform::scaled(760), platform::scaled(520));

    connect(m_runner, &ReportRunner::started, this, [this] { showRunning(true); });
    connect(m_runner, &ReportRunner::finished, this,
            [this] { showRunning(m_runner->isRunning()); });
    connect(m_runner, &ReportRunner::progressed, this, [this](int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    // Cancel goes straight to the runner; its finished signal then hides the progress row.
    connect(m_cancel, &QPushButton::clicked, m_runner, &ReportRunner::cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    platform::guardedConnect(m_export, &QPushButton::clicked, this, &ReportsWindow::showExportMenu);
    platform::guardedConnect(m_print, &QPushButton::clicked, this, [this] { printView(false); });
    platform::guardedConnect(m_savePdf, &QPushButton::clicked, this, [this] { printView(true); });
    platform::guardedConnect(m_workbook, &QComboBox::currentIndexChanged, this,
                             &ReportsWindow::workbookChosen);
    platform::guardedConnect(m_tabs, &QTabWidget::currentChanged, this,
                             &ReportsWindow::refreshCurrentTab);
    // Switching tabs both runs the new tab's report if needed and enables the output buttons by
    // what that view already shows.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ReportsWindow::updateButtons);
    platform::guardedConnect(m_overview, &OverviewView::filterChanged, this,
                             &ReportsWindow::refreshCurrentTab);
    platform::guardedConnect(m_student, &StudentView::studentChosen, this,
                             &ReportsWindow::refreshCurrentTab);
    platform::guardedConnect(m_lesson, &LessonItemsView::lessonChosen, this,
                             &ReportsWindow::refreshCurrentTab);
    platform::guardedConnect(m_confusions, &ConfusionView::scopeChosen, this,
                             &ReportsWindow::refreshCurrentTab);
    connect(m_confusions, &ConfusionView::cellActivated, this,
            [this](diagram::TSpeechPart tried, diagram::TSpeechPart wanted) {
                platform::runGuarded([&] { runConfusedWords(tried, wanted); });
            });

    // Workbooks and students are read through the runner like any report, so even this first read
    // does not hold the window.
    loadChoices();
}

ReportsWindow::~ReportsWindow()
{
    // The runner, a child, cancels its report as it is destroyed after this window's own
    // part is gone: that end of the report must not reach the window.
    m_runner->disconnect(this);
}

ReportView* ReportsWindow::currentView() const
{
    return qobject_cast<ReportView*>(m_tabs->currentWidget());
}

QString ReportsWindow::prefix() const
{
    // The prefix is the chosen item's data; it stays empty while the chooser has no items, and
    // then no report runs.
    return m_workbook->currentData().toString();
}

void ReportsWindow::showRunning(bool running)
{
    m_progressLabel->setVisible(running);
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    if (running) {
        // A 0..0 range shows a busy bar until the first progressed signal sets a real range.
        m_progress->setRange(0, 0);
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    updateButtons();
}

void ReportsWindow::updateButtons()
{
    // A view that shows nothing yet has nothing to export or print.
    const bool shown = !currentView()->reportTitle().isEmpty();
    for (QPushButton* button : {m_export, m_print, m_savePdf})
        button->setEnabled(shown);
}

void ReportsWindow::loadChoices()
{
    // This job ignores the cancel control; its delivery gets the workbook and student lists by
    // copy.
    m_runner->run([this](db::Database& database, const ReportControl&) -> ReportRunner::Delivery {
        auto books = workbooks(database);
        auto everyone = students(database, {});
        return [this, books, everyone] {
            {
                // Blocking the chooser's signals while items are added stops workbookChosen from
                // running once per item; it is called once after the block ends.
                const QSignalBlocker quiet(m_workbook);
                for (const Workbook& book : books)
                    m_workbook->addItem(book.name, book.prefix);
            }
            // setStudents may itself emit studentChosen, which runs refreshCurrentTab before
            // workbookChosen clears the keys.
            m_student->setStudents(everyone);
            workbookChosen();
        };
    });
}

void ReportsWindow::workbookChosen()
{
    // Clearing each shown key makes every tab run again for the new workbook, even when its own
    // choice is unchanged.
    for (QString& key : m_shownKey)
        key.clear();
    for (ReportView* view :
         {static_cast<ReportView*>(m_overview), static_cast<ReportView*>(m_student),
          static_cast<ReportView*>(m_lesson), static_cast<ReportView*>(m_confusions)})
        view->clear();
    // The lessons come with the overview, which the other views' choosers need.
    if (!prefix().isEmpty())
        runOverview();
}

// A key joins the prefix and the tab's choice with a newline, e.g. prefix "B1" and student "KIM"
// give "B1\nKIM"; an empty key means nothing to run: no workbook, no student, or lesson 0.
QString ReportsWindow::wantedKey(Tab tab) const
{
    if (prefix().isEmpty())
        return QString();
    switch (tab) {
    case OverviewTab:
        return prefix() + QLatin1Char('\n') + m_overview->filterText();
    case StudentTab:
        return m_student->chosenUserId().isEmpty()
                   ? QString()
                   : prefix() + QLatin1Char('\n') + m_student->chosenUserId();
    case LessonTab:
        return m_lesson->chosenLessonId() == 0
                   ? QString()
                   : prefix() + QLatin1Char('\n') + QString::number(m_lesson->chosenLessonId());
    case ConfusionTab:
        // No lesson chosen counts as 0 here, so the confusion tab always has a key and runs for
        // the whole workbook.
        return prefix() + QLatin1Char('\n') +
               QString::number(m_confusions->chosenLessonId().value_or(0));
    case TabCount:
        break;
    }
    return QString();
}

void ReportsWindow::refreshCurrentTab()
{
    // The tab index is cast to Tab, so the enum order must match the addTab order in the
    // constructor.
    const Tab tab = Tab(m_tabs->currentIndex());
    const QString wanted = wantedKey(tab);
    // A tab is skipped when nothing is chosen, when it already shows this key, or when this key is
    // already running; any other key starts a run, and run() drops the older one.
    if (wanted.isEmpty() || wanted == m_shownKey[tab] ||
        (m_runner->isRunning() && wanted == m_runningKey))
        return;
    m_runningKey = wanted;
    switch (tab) {
    case OverviewTab:
        runOverview();
        break;
    case StudentTab:
        runStudent();
        break;
    case LessonTab:
        runLesson();
        break;
    case ConfusionTab:
        runConfusions();
        break;
    case TabCount:
        break;
    }
}

void ReportsWindow::runOverview()
{
    const QString book = prefix();
    const QString key = wantedKey(OverviewTab);
    const StudentFilter filter{m_overview->filterText()};
    const OverviewOrder order = m_overview->order();
    // Every input is copied before the job starts, so the job never reads widgets while it runs on
    // its own thread.
    m_runner->run([=, this](db::Database& database, const ReportControl& control) {
        auto overview =
            std::make_shared<ClassOverview>(classOverview(database, book, filter, order, control));
        return [=, this] {
            m_shownKey[OverviewTab] = key;
            // The lesson lists go to the other choosers before the overview shows, and
            // refreshCurrentTab then runs the current tab if it is another tab whose key now
            // differs.
            m_lesson->setLessons(overview->lessons);
            m_confusions->setLessons(overview->lessons);
            m_overview->setOverview(std::move(*overview));
            refreshCurrentTab();
        };
    });
}

void ReportsWindow::runStudent()
{
    const QString book = prefix();
    const QString key = wantedKey(StudentTab);
    const QString userId = m_student->chosenUserId();
    m_runner->run([=, this](db::Database& database, const ReportControl& control) {
        auto report =
            std::make_shared<StudentReport>(studentReport(database, book, userId, control));
        return [=, this] {
            // The key taken when the run started is recorded, so it names what the view really
            // shows even if the choice changed meanwhile.
            m_shownKey[StudentTab] = key;
            m_student->setReport(std::move(*report));
        };
    });
}

void ReportsWindow::runLesson()
{
    const QString book = prefix();
    const QString key = wantedKey(LessonTab);
    const int lessonId = m_lesson->chosenLessonId();
    m_runner->run([=, this](db::Database& database, const ReportControl& control) {
        auto items = std::make_shared<LessonItems>(lessonItems(database, book, lessonId, control));
        return [=, this] {
            m_shownKey[LessonTab] = key;
            m_lesson->setItems(std::move(*items));
        };
    });
}

void ReportsWindow::runConfusions()
{
    const QString book = prefix();
    const QString key = wantedKey(ConfusionTab);
    const std::optional<int> lessonId = m_confusions->chosenLessonId();
    m_runner->run([=, this](db::Database& database, const ReportControl& control) {
        auto matrix =
            std::make_shared<ConfusionMatrix>(confusionMatrix(database, book, lessonId, control));
        return [=, this] {
            m_shownKey[ConfusionTab] = key;
            m_confusions->setMatrix(std::move(*matrix));
        };
    });
}

void ReportsWindow::runConfusedWords(quint8 tried, quint8 wanted)
{
    const QString book = prefix();
    // The words come from the lesson of the matrix on screen, not from the chooser's current
    // choice, so they match the cell that was activated.
    const std::optional<int> lessonId =
        m_confusions->matrix().lesson ? std::optional<int>(m_confusions->matrix().lesson->lessonId)
                                      : std::nullopt;
    m_runner->run([=, this](db::Database& database, const ReportControl& control) {
        auto words = std::make_shared<std::vector<ConfusedWord>>(
            confusedWords(database, book, lessonId, tried, wanted, control));
        // No shown key is recorded for the word list, so refreshCurrentTab never skips or repeats
        // it.
        return [=, this] { m_confusions->setWords(tried, wanted, std::move(*words)); };
    });
}

} // namespace reports
