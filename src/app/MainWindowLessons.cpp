// The workbook and lesson lists and the lesson task runner: opening a workbook lists its
// lessons with the student's dates and scores; opening a lesson runs its task entries in
// order from where the student left off.

#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "config/HandlerGuard.h"
#include "lessons/LessonPage.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"
#include "lessons/WorkbookPage.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Passed as a callback to the loaders so that the window repaints and handles events while rows or
// tasks load; because of this, a second Open click can arrive during loading.
void keepPainting()
{
    QCoreApplication::processEvents();
}
} // namespace

// The lambda captures this and the member pointer by value, so it can be stored in a connection;
// each click runs the handler inside config::runHandler.
std::function<void()> TfMain::guarded(void (TfMain::*handler)())
{
    return [this, handler] { config::runHandler([&] { (this->*handler)(); }); };
}

// Must run after createPages has made every button; a connection from a null sender would fail.
void TfMain::connectPageHandlers()
{
    connect(btnWorkbookOpen, &QPushButton::clicked, this, guarded(&TfMain::btnWorkbookOpenClick));
    connect(btnLessonCancel, &QPushButton::clicked, this, guarded(&TfMain::btnLessonCancelClick));
    connect(btnLessonOpen, &QPushButton::clicked, this, guarded(&TfMain::btnLessonOpenClick));
    connect(btnLessonCertificate, &QPushButton::clicked, this,
            guarded(&TfMain::btnLessonCertificateClick));
    connect(btnReviewNext, &QPushButton::clicked, this, guarded(&TfMain::btnReviewNextClick));
    connect(btnReviewCancel, &QPushButton::clicked, this, guarded(&TfMain::btnReviewCancelClick));
    connect(btnQANext, &QPushButton::clicked, this, guarded(&TfMain::btnQANextClick));
    connect(btnQACancel, &QPushButton::clicked, this, guarded(&TfMain::btnQACancelClick));
    connect(btnDiagramHelp, &QPushButton::clicked, this, guarded(&TfMain::btnDiagramHelpClick));
    connect(btnDiagramNext, &QPushButton::clicked, this, guarded(&TfMain::btnDiagramNextClick));
    connect(btnDiagramCancel, &QPushButton::clicked, this, guarded(&TfMain::btnDiagramCancelClick));
}

// Dereferences the data module's pointer without a check, so a database must exist before any
// handler runs.
db::Database& TfMain::database()
{
    return *m_dm.database();
}

// Makes a new TProgress on each call from the current state, so every update sees the task that is
// current at the time of the call.
TProgress TfMain::progress()
{
    return TProgress(database(), state);
}

// Does nothing when no workbook is selected. The prefix is stored before the fill so that
// fillLessonRows lists that workbook's lessons; the wait cursor lasts only for the fill, not for
// the width restore or the page change.
void TfMain::btnWorkbookOpenClick()
{
    const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem();
    if (!workbook)
        return;
    state.workbookPrefix = workbook->text(TWorkbookPage::Prefix);
    {
        platform::WaitCursor wait;
        lessonPage()->clear();
        lessons::fillLessonRows(
            database(), state, [this](const TLessonRow& row) { lessonPage()->addRow(row); },
            keepPainting);
    }
    lessonPage()->restoreColumnWidths(m_store);
    showPage(tabLesson);
}

// Runs on every showing of the lesson page: stops audio, shows the workbook caption in the title,
// plays the welcome only on the first showing, and refreshes the selected row from the database.
void TfMain::tabLessonShow()
{
    m_sound.StopAudio();
    if (const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem())
        setWindowTitle(workbook->text(TWorkbookPage::Caption));
    if (!m_lessonWelcomed) {
        m_sound.PlayAudio(QStringLiteral("welcome2"));
        m_lessonWelcomed = true;
    }
    diagramTag = 0;
    if (QTreeWidgetItem* selected = lessonPage()->selectedItem()) {
        TLessonRow row = TLessonPage::rowOf(selected);
        // The row is redrawn and the certificate button checked again only when refreshLessonRow
        // reports true.
        if (lessons::refreshLessonRow(database(), state, row)) {
            TLessonPage::showRow(selected, row);
            // A lesson just completed earns its certificate with the score just shown.
            listLessonChange();
        }
    }
    lessonPage()->listLesson->setFocus();
}

// The widths saved here are read back by restoreColumnWidths when a workbook is opened.
void TfMain::tabLessonHide()
{
    lessonPage()->saveColumnWidths(m_store);
}

// When the lesson page is already current, tabLessonShow is called directly so that its refresh
// still runs.
void TfMain::showLessonPage()
{
    if (PageControl->currentWidget() == tabLesson)
        tabLessonShow();
    else
        showPage(tabLesson);
}

// The button's visibility follows lessons::certificateShown for the row's print flag and score;
// with no selection the button is left as it is.
void TfMain::listLessonChange()
{
    const QTreeWidgetItem* selected = lessonPage()->selectedItem();
    if (!selected)
        return;
    const TLessonRow row = TLessonPage::rowOf(selected);
    btnLessonCertificate->setVisible(lessons::certificateShown(row.printCertificate, row.score));
}

void TfMain::btnLessonCancelClick()
{
    m_sound.StopAudio();
    showPage(tabWorkbook);
}

void TfMain::btnLessonOpenClick()
{
    m_sound.StopAudio();
    QTreeWidgetItem* lesson = lessonPage()->focusedItem();
    // Window messages are processed while the tasks load: a second Open waits its turn.
    if (!lesson || m_openingLesson)
        return;
    // The row opened is the row refreshed when the lesson page shows again.
    lessonPage()->listLesson->setCurrentItem(lesson);
    m_openingLesson = true;
    // The guard clears m_openingLesson on every exit from this method, including an exception
    // thrown while the tasks load.
    const auto reopen = qScopeGuard([this] { m_openingLesson = false; });
    state.lessonID = TLessonPage::rowOf(lesson).lessonID;
    lessons::LoadLessonTasks(database(), state, keepPainting);
    if (const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem())
        setWindowTitle(workbook->text(TWorkbookPage::Caption) + QStringLiteral(" - ") +
                       lesson->text(TLessonPage::Lesson));
    // Resumes at the saved index; RunCurrentTask checks it against both ends of the task list.
    state.taskIndex = lessons::savedTaskIndex(database(), state);
    RunCurrentTask();
}

// Dispatches the task at state.taskIndex. An index past the end completes the lesson; a negative
// index, a failed history or score write, or an unknown type warns and returns to the lesson page.
// Each task ends in finishTask, which advances the index and calls this again.
void TfMain::RunCurrentTask()
{
    const auto warn = [this](const QString& caption, const QString& text) {
        platform::showMessage(this, caption, text, platform::MessageIcon::Warning);
        showLessonPage();
    };
    // With three entries, index 3 means all of them are done; an empty list with index 0 also ends
    // here.
    if (state.taskIndex >= int(state.taskList.size())) {
        // A lesson without entries must not stamp the task of the lesson run before it.
        if (state.taskList.empty())
            state.currentTask = TLesson();
        // A failed completion write is reported, but the certificate check and the lesson page
        // still follow.
        if (!progress().CompleteLesson())
            platform::showMessage(this, QStringLiteral("Database Error"),
                                  QStringLiteral("An error occurred while attempting to update "
                                                 "score information for the completed lesson."),
                                  platform::MessageIcon::Warning);
        listLessonChange();
        showLessonPage();
        return;
    }
    if (state.taskIndex < 0) {
        warn(QStringLiteral("Database Error"),
             QStringLiteral("Hmmm... An internal error has occurred and the lesson information "
                            "cannot be located."));
        return;
    }
    state.currentTask = state.taskList.at(size_t(state.taskIndex));
    if (!progress().UpdateUserHistory()) {
        warn(QStringLiteral("Database Error"),
             QStringLiteral("An error occurred while attempting to update the user history."));
        return;
    }
    // Writes a zero score when the task starts; finishTask later calls UpdateUserScore with the
    // task's own figures.
    if (!progress().UpdateUserScore(0, 0, 0, 0)) {
        warn(QStringLiteral("Database Error"),
             QStringLiteral("An error occurred while attempting to update the lesson history."));
        return;
    }
    const int type = state.currentTask.taskType;
    if (type == ttDiagram) {
        showPage(tabDiagram);
        StartDiagramTask();
    } else if (type == ttReview) {
        showPage(tabReview);
        ShowReview();
    } else if (type == ttQuestion) {
        showPage(tabQA);
        ShowQuestion();
    } else if (type >= ttKeySimpleSubject && type <= ttKeyTotal) {
        showPage(tabBlank);
        ShowKeyForm();
    } else if (type >= ttGroupDeterminer && type <= ttGroupSubConj) {
        showPage(tabBlank);
        ShowGroupForm();
    } else {
        warn(QStringLiteral("Program Error"),
             QStringLiteral("Hmmm...  I dunno what to do with this task type!"));
    }
}

// Records the task's figures, then runs the next task; if the write fails, the index stays put and
// the lesson page is shown.
void TfMain::finishTask(int problemID, int possible, int earned, int errors)
{
    if (!progress().UpdateUserScore(problemID, possible, earned, errors)) {
        showDatabaseWriteError(
            QStringLiteral("An error occurred while attempting to update the lesson history."));
        return;
    }
    ++state.taskIndex;
    RunCurrentTask();
}

void TfMain::showDatabaseWriteError(const QString& text)
{
    platform::showMessage(this, QStringLiteral("Database Error"), text,
                          platform::MessageIcon::Warning);
    showLessonPage();
}
