// The workbook and lesson lists and the lesson task runner: opening a workbook lists its
// lessons with the student's dates and scores; opening a lesson runs its task entries in
// order from where the student left off.

#include "app/MainWindow.h"
#include "db/DataModule.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonPage.h"
#include "lessons/WorkbookPage.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Passed as the progress callback to long loads, so the window keeps repainting and handling input
// while rows or tasks are read. This is also why a second Open click can arrive while a lesson is
// still loading.
void keepPainting()
{
    QCoreApplication::processEvents();
}
} // namespace

// Every bottom button made in createPages goes to its handler here, so it must run after they all
// exist. The list double-click and selection handlers are connected separately, when the workbook
// and lesson bodies are first built.
void TfMain::connectPageHandlers()
{
    platform::guardedConnect(btnWorkbookOpen, &QPushButton::clicked, this,
                             &TfMain::btnWorkbookOpenClick);
    platform::guardedConnect(btnLessonCancel, &QPushButton::clicked, this,
                             &TfMain::btnLessonCancelClick);
    platform::guardedConnect(btnLessonOpen, &QPushButton::clicked, this,
                             &TfMain::btnLessonOpenClick);
    platform::guardedConnect(btnLessonCertificate, &QPushButton::clicked, this,
                             &TfMain::btnLessonCertificateClick);
    platform::guardedConnect(btnReviewNext, &QPushButton::clicked, this,
                             &TfMain::btnReviewNextClick);
    platform::guardedConnect(btnReviewCancel, &QPushButton::clicked, this,
                             &TfMain::btnReviewCancelClick);
    platform::guardedConnect(btnQANext, &QPushButton::clicked, this, &TfMain::btnQANextClick);
    platform::guardedConnect(btnQACancel, &QPushButton::clicked, this, &TfMain::btnQACancelClick);
    platform::guardedConnect(btnDiagramHelp, &QPushButton::clicked, this,
                             &TfMain::btnDiagramHelpClick);
    platform::guardedConnect(btnDiagramNext, &QPushButton::clicked, this,
                             &TfMain::btnDiagramNextClick);
    platform::guardedConnect(btnDiagramCancel, &QPushButton::clicked, this,
                             &TfMain::btnDiagramCancelClick);
}

db::Database& TfMain::database()
{
    return *m_dm.database();
}

// Built on first use and then kept. The engine receives a function that looks the database up on
// each call, rather than the database itself, and it receives this window as its front end.
lessons::LessonEngine& TfMain::engine()
{
    if (!m_engine) {
        lessons::LessonFrontEnd& frontEnd = *this;
        m_engine = std::make_unique<lessons::LessonEngine>(
            [this]() -> db::Database& { return database(); }, state, frontEnd);
    }
    return *m_engine;
}

// Nothing happens without a current workbook row. loadLessonList reads that same current item
// again.
void TfMain::btnWorkbookOpenClick()
{
    if (!workbookPage()->listWorkbook->currentItem())
        return;
    loadLessonList();
    showPage(tabLesson);
}

void TfMain::loadLessonList()
{
    const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem();
    if (!workbook)
        return;
    // The workbook's prefix is stored in state before the rows are read, and fillLessonRows
    // receives that state.
    state.workbookPrefix = workbook->text(TWorkbookPage::Prefix);
    {
        // The wait cursor lives only for this inner block, so it is restored before the column
        // widths are.
        platform::WaitCursor wait;
        lessonPage()->clear();
        lessons::fillLessonRows(
            database(), state, [this](const TLessonRow& row) { lessonPage()->addRow(row); },
            keepPainting);
    }
    lessonPage()->restoreColumnWidths(m_store);
}

// Each time the lesson list shows, any audio is stopped and the title is set from the current
// workbook. The welcome sound plays only on the first showing, which m_lessonWelcomed records. The
// selected row is then re-read, and it is redrawn only when refreshLessonRow reports true.
void TfMain::tabLessonShow()
{
    m_sound.StopAudio();
    if (const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem())
        showTitle(workbook->text(TWorkbookPage::Caption));
    if (!m_lessonWelcomed) {
        m_sound.PlayAudio(QStringLiteral("welcome2"));
        m_lessonWelcomed = true;
    }
    engine().lessonListShown();
    if (QTreeWidgetItem* selected = lessonPage()->selectedItem()) {
        TLessonRow row = TLessonPage::rowOf(selected);
        if (lessons::refreshLessonRow(database(), state, row)) {
            TLessonPage::showRow(selected, row);
            // A lesson just completed earns its certificate with the score just shown.
            listLessonChange();
        }
    }
    lessonPage()->listLesson->setFocus();
}

void TfMain::tabLessonHide()
{
    lessonPage()->saveColumnWidths(m_store);
}

void TfMain::showLessonPage()
{
    // When the lesson page is already current, its show handler is called directly, so the
    // selected row is still refreshed. Otherwise showPage switches to it.
    if (PageControl->currentWidget() == tabLesson)
        tabLessonShow();
    else
        showPage(tabLesson);
}

// Shows or hides the Certificate button for the selected row from its printCertificate flag and
// score. With no selection the button keeps whatever visibility it had.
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
    // The focused row is the one opened, not the selected one.
    QTreeWidgetItem* lesson = lessonPage()->focusedItem();
    // Window messages are processed while the tasks load: a second Open waits its turn.
    if (!lesson || m_openingLesson)
        return;
    m_openingLesson = true;
    // The guard clears the flag on any exit, including an exception from loading or resuming, so a
    // failed open does not leave Open blocked.
    const auto reopen = qScopeGuard([this] { m_openingLesson = false; });
    loadLessonItem(lesson);
    engine().resume();
}

void TfMain::loadLessonItem(QTreeWidgetItem* lesson)
{
    // The row opened is the row refreshed when the lesson page shows again.
    lessonPage()->listLesson->setCurrentItem(lesson);
    // keepPainting lets the window repaint while the lesson's tasks load.
    engine().openLesson(TLessonPage::rowOf(lesson).lessonID, keepPainting);
    // Cleared first, so that with no current workbook no earlier lesson's title remains.
    // showTaskPage shows m_lessonTitle only when it is not empty.
    m_lessonTitle.clear();
    if (const QTreeWidgetItem* workbook = workbookPage()->listWorkbook->currentItem()) {
        m_lessonTitle = workbook->text(TWorkbookPage::Caption) + QStringLiteral(" - ") +
                        lesson->text(TLessonPage::Lesson);
        showTitle(m_lessonTitle);
    }
}

// Searches the top-level rows of the current lesson list in order and opens the first row whose
// lessonID matches. It returns false when no row on the list has that id, and then nothing is
// opened.
bool TfMain::loadLesson(int lessonID)
{
    QTreeWidget* lessons = lessonPage()->listLesson;
    for (int row = 0; row < lessons->topLevelItemCount(); ++row) {
        QTreeWidgetItem* lesson = lessons->topLevelItem(row);
        if (TLessonPage::rowOf(lesson).lessonID == lessonID) {
            loadLessonItem(lesson);
            return true;
        }
    }
    return false;
}

void TfMain::RunCurrentTask()
{
    engine().runCurrentTask();
}

void TfMain::showWarning(const QString& caption, const QString& text)
{
    platform::showMessage(this, caption, text, platform::MessageIcon::Warning);
}

// The engine's completion report reuses the selection handler, so the Certificate button follows
// the new state of the selected row.
void TfMain::lessonCompleted()
{
    listLessonChange();
}

void TfMain::showLessonList()
{
    showLessonPage();
}
