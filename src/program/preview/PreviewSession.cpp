/*
 * Runs an author's preview. open installs a checked workbook into an in-memory database, builds
 * the main window around it on the asked lesson and entry, then adds the Preview menu and starts
 * watching the source. The watcher's file and folder signals restart a single-shot timer. When the
 * timer fires and no modal window is up, reload reads and checks the source again, swaps the
 * database and returns to the lesson and entry that were shown. updatePlace keeps the corner label
 * and the stepping actions in step with the lesson state. Every slot reaches through m_main, so
 * the menu and the watch are set up only after open has made the window.
 */
#include "preview/PreviewSession.h"

#include "CheckedWorkbook.h"
#include "MemoryInstallation.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "db/Database.h"
#include "diagram/DiagramPage.h"
#include "lessons/LessonEngine.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "preview/PreviewArguments.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace preview {

namespace {

// Editors write a file in several steps: the source is read once they are done.
constexpr int reloadDelayMs = 300;

} // namespace

// Used both for the in-memory installation and for signing the window in, so the rows written and
// the student signed in agree.
const QString PreviewSession::studentID = QStringLiteral("PREVIEW");

// m_settingsFolder is declared before m_announcements, so the temporary folder exists when its
// path is taken. If the folder could not be made, open reports it before anything is installed.
PreviewSession::PreviewSession(QString workbookPath, const QString& programFolder)
    : m_path(std::move(workbookPath)),
      m_announcements(m_settingsFolder.filePath(QStringLiteral("announcements.ini"))),
      m_dm(programFolder)
{
    // Each change restarts the timer, so a burst of writes closer together than reloadDelayMs ends
    // in a single reload.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(reloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &PreviewSession::reloadWhenIdle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &PreviewSession::fileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &PreviewSession::folderChanged);
}

PreviewSession::~PreviewSession() = default;

// open and reload both install through here, so both use the same announcements store and student.
std::unique_ptr<db::Database> PreviewSession::installWorkbook(const install::Workbook& workbook)
{
    return install::installInMemory(workbook, m_announcements, studentID);
}

QString PreviewSession::open(const install::Workbook& workbook, int lessonID,
                             std::optional<int> taskID)
{
    // Checked before anything is installed, so an unknown lesson or task leaves no database and no
    // window.
    if (const QString missing = missingPlace(workbook, lessonID, taskID); !missing.isEmpty())
        return missing;
    if (!m_settingsFolder.isValid())
        return QStringLiteral("cannot make a temporary folder for the preview's settings");
    // If the installation throws, useDatabase is never reached and the exception's message is
    // returned instead.
    try {
        m_dm.useDatabase(installWorkbook(workbook));
    } catch (...) {
        return SyntavoApplication::messageOf(std::current_exception());
    }

    // The window keeps its settings (the sound switch, column widths) beside the
    // announcements, never in the user's own file.
    m_main =
        std::make_unique<TfMain>(m_dm, TfMain::StartupWindows{},
                                 std::make_unique<config::SettingsStore>(
                                     m_settingsFolder.filePath(QStringLiteral("settings.ini"))));
    m_main->setTitlePrefix(QStringLiteral("The Syntavo - Preview - ") +
                           QFileInfo(m_path).fileName());
    // Signs in as studentID, the same student the installation was made for.
    m_main->signedIn({true, studentID, false});
    // A throwaway installation has nothing to configure.
    m_main->mnuConfigure->setVisible(false);
    m_main->loadWorkbookList();
    m_main->loadLessonList();
    m_main->loadLesson(lessonID);
    // With no task asked for, entry 0 is the lesson's first. A negative result from
    // firstEntryOfTask means the task has no entries, and open stops before any window is shown.
    const int entry = taskID ? m_main->engine().firstEntryOfTask(*taskID) : 0;
    if (entry < 0)
        return QStringLiteral("task %1 of lesson %2 has nothing to show")
            .arg(*taskID)
            .arg(lessonID);

    // The menu is made before goToEntry runs, so updatePlace is already connected to entryStarted
    // when the first entry starts.
    createMenu();
    watch(workbook);
    m_main->showWindow();
    m_main->engine().goToEntry(entry);
    return QString();
}

void PreviewSession::createMenu()
{
    QMenuBar* bar = m_main->menuBar();
    auto* menu = new QMenu(QStringLiteral("&Preview"), bar);
    // Before Help, which stays last.
    bar->insertMenu(bar->actions().constLast(), menu);
    // Each action goes on the main window as well as in the menu, so its shortcuts belong to the
    // window.
    const auto add = [this, menu](const QString& text, const char* name,
                                  const QList<QKeySequence>& keys) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        // The window's own shortcuts, whatever has the focus in it.
        action->setShortcutContext(Qt::WindowShortcut);
        m_main->addAction(action);
        return action;
    };
    m_nextEntry =
        add(QStringLiteral("&Next Entry"), "mnuNextEntry",
            {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)});
    m_previousEntry =
        add(QStringLiteral("&Previous Entry"), "mnuPreviousEntry",
            {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)});
    menu->addSeparator();
    m_expectedMarks = add(QStringLiteral("Show &Expected Marks"), "mnuExpectedMarks",
                          {QKeySequence(Qt::CTRL | Qt::Key_E)});
    // Checkable: the toggled signal carries the tick to the diagram page. It fires on setChecked
    // too, so showExpectedMarks reaches the page the same way a click does.
    m_expectedMarks->setCheckable(true);
    menu->addSeparator();
    m_reload = add(QStringLiteral("&Reload Workbook"), "mnuReload", {QKeySequence(Qt::Key_F5)});
    platform::guardedConnect(m_nextEntry, &QAction::triggered, this, &PreviewSession::nextEntry);
    platform::guardedConnect(m_previousEntry, &QAction::triggered, this,
                             &PreviewSession::previousEntry);
    platform::guardedConnect(m_expectedMarks, &QAction::toggled, this, [this] {
        m_main->diagramPage()->showExpectedMarks(m_expectedMarks->isChecked());
    });
    platform::guardedConnect(m_reload, &QAction::triggered, this, &PreviewSession::reload);

    // The label sits in the menu bar's top-right corner. updatePlace refills it whenever an entry
    // starts or the page control changes page.
    m_place = new QLabel(bar);
    m_place->setObjectName(QStringLiteral("lblPreviewPlace"));
    m_place->setContentsMargins(8, 0, 8, 0);
    bar->setCornerWidget(m_place, Qt::TopRightCorner);
    connect(m_main.get(), &TfMain::entryStarted, this, &PreviewSession::updatePlace);
    connect(m_main->PageControl, &QStackedWidget::currentChanged, this,
            &PreviewSession::updatePlace);
    // Called once here, so the label and the actions' enabled state match the window before any
    // signal arrives.
    updatePlace();
}

bool PreviewSession::onTaskPage() const
{
    // Only the four pages that show an entry count. On any other page the label is empty, and
    // reload returns to the lesson page.
    const QWidget* page = m_main->PageControl->currentWidget();
    return page == m_main->tabReview || page == m_main->tabQA || page == m_main->tabDiagram ||
           page == m_main->tabBlank;
}

QString PreviewSession::placeText() const
{
    const TLessonState& state = m_main->state;
    const int count = int(state.taskList.size());
    // An index outside the task list, such as -1 before any entry has started, gives an empty
    // label.
    if (!onTaskPage() || state.taskIndex < 0 || state.taskIndex >= count)
        return QString();
    const TLesson& entry = state.currentTask;
    // For example, taskIndex 3 of 10 entries on question 5 of task 2 in lesson 3 gives "Lesson 3,
    // task 2, question 5 (entry 4 of 10)". Other task types get no third part.
    QString text = QStringLiteral("Lesson %1, task %2").arg(state.lessonID).arg(entry.taskID);
    if (entry.taskType == ttQuestion)
        text += QStringLiteral(", question %1").arg(entry.problemID);
    else if (entry.taskType == ttDiagram)
        text += QStringLiteral(", sentence %1").arg(entry.problemID);
    return text + QStringLiteral(" (entry %1 of %2)").arg(state.taskIndex + 1).arg(count);
}

void PreviewSession::updatePlace()
{
    const TLessonState& state = m_main->state;
    m_place->setText(placeText());
    // The menu bar sizes its corner only when the corner is set.
    m_main->menuBar()->setCornerWidget(m_place, Qt::TopRightCorner);
    // With 10 entries, index 9 gives 10 < 10, so Next is off on the last entry. Previous needs an
    // index above 0.
    m_nextEntry->setEnabled(state.taskIndex + 1 < int(state.taskList.size()));
    m_previousEntry->setEnabled(state.taskIndex > 0 && !state.taskList.empty());
    // Expected marks belong to the diagram page only.
    m_expectedMarks->setEnabled(m_main->PageControl->currentWidget() == m_main->tabDiagram);
}

void PreviewSession::nextEntry()
{
    const TLessonState& state = m_main->state;
    // Checked again here because nextEntry is public and can be called without the action.
    if (state.taskIndex + 1 < int(state.taskList.size()))
        m_main->engine().goToEntry(state.taskIndex + 1);
}

void PreviewSession::previousEntry()
{
    const TLessonState& state = m_main->state;
    if (state.taskIndex > 0)
        m_main->engine().goToEntry(state.taskIndex - 1);
}

void PreviewSession::showExpectedMarks(bool shown)
{
    m_expectedMarks->setChecked(shown); // the sentence follows the tick
}

void PreviewSession::watch(const install::Workbook& workbook)
{
    // The source itself and every file it names. The list is replaced each time, so files the new
    // source no longer names drop out.
    m_watchedFiles = QStringList{m_path} + workbook.namedFiles();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    // An editor that saves by writing a new file and renaming it over the old one ends the
    // watch on the old file: the folders tell when the new one is there.
    QStringList folders;
    for (const QString& file : std::as_const(m_watchedFiles))
        folders << QFileInfo(file).absolutePath();
    // Files in one folder share a single folder watch.
    folders.removeDuplicates();
    m_watcher.addPaths(folders);
    rewatch();
}

// Watches every file of the source that exists and is not watched yet.
void PreviewSession::rewatch()
{
    // A file that does not exist yet, or that was replaced and so dropped from the watcher, is
    // added on a later call.
    const QStringList watched = m_watcher.files();
    for (const QString& file : std::as_const(m_watchedFiles))
        if (!watched.contains(file) && QFileInfo::exists(file))
            m_watcher.addPath(file);
}

void PreviewSession::fileChanged()
{
    // Restarting the timer puts the reload off until writes have stopped for reloadDelayMs.
    m_reloadTimer.start();
}

void PreviewSession::folderChanged()
{
    // Only a file of the source written anew counts; other files of its folders do not.
    const int before = int(m_watcher.files().size());
    // When rewatch adds a file, the count grows: a source file written anew by renaming is back,
    // and a reload is due. A change to an unrelated file in the folder leaves the count the same.
    rewatch();
    if (int(m_watcher.files().size()) != before)
        m_reloadTimer.start();
}

void PreviewSession::reloadWhenIdle()
{
    // A message box or a memory window has a lesson step of its own waiting under it.
    if (QApplication::activeModalWidget()) {
        // Started again, so the reload is retried every reloadDelayMs until no modal window is up.
        m_reloadTimer.start();
        return;
    }
    // Guarded here because the timer's connection in the constructor is a plain connect.
    platform::runGuarded([this] { reload(); });
}

void PreviewSession::reloadFailed(const QStringList& messages)
{
    platform::showMessage(m_main.get(), QStringLiteral("Preview"),
                          QStringLiteral("The workbook was not reloaded:\n\n") +
                              messages.join(QLatin1Char('\n')),
                          platform::MessageIcon::Warning);
    Q_EMIT reloaded(false);
}

void PreviewSession::reload()
{
    // Stopping the timer keeps a pending automatic reload from repeating one started from the
    // menu.
    m_reloadTimer.stop();
    // Done first, so a file replaced since the last watch is watched again even when this reload
    // fails.
    rewatch();
    install::CheckedWorkbook checked = install::readAndCheckWorkbook(m_path);
    // Every message is printed, whether or not a workbook came out of the check.
    QTextStream errors(stderr);
    for (const QString& line : std::as_const(checked.messages))
        errors << line << Qt::endl;
    // No workbook means the check failed, and the old database and window are left as they were.
    if (!checked.workbook) {
        reloadFailed(checked.messages);
        return;
    }
    // The new database is built before the old one is dropped, so a failed installation also
    // leaves the preview unchanged.
    std::unique_ptr<db::Database> database;
    try {
        database = installWorkbook(*checked.workbook);
    } catch (...) {
        reloadFailed({SyntavoApplication::messageOf(std::current_exception())});
        return;
    }

    // The place is kept: the same lesson, and the same entry when one was shown.
    const int lessonID = m_main->state.lessonID;
    const int entry = m_main->state.taskIndex;
    const bool inEntry = onTaskPage();
    m_dm.useDatabase(std::move(database));
    m_main->loadWorkbookList();
    m_main->loadLessonList();
    // When the lesson is gone from the new source, or no entry was on screen, the lesson page is
    // shown instead.
    const bool lessonKept = m_main->loadLesson(lessonID);
    if (inEntry && lessonKept)
        m_main->engine().goToEntry(entry);
    else
        m_main->showLessonPage();
    // Watched anew from the new workbook, which may name other files.
    watch(*checked.workbook);
    updatePlace();
    Q_EMIT reloaded(true);
}

} // namespace preview
