#pragma once
// An author's preview: a workbook source installed in memory and shown in the main window
// as a student sees it, straight on a lesson's entry, with a Preview menu to step through
// the lesson's entries, show a sentence's expected marks, and read the source again (which
// also happens by itself when it or a file it names changes). Nothing is written outside
// the process but its own settings, in a temporary folder deleted with it.

#include "WorkbookSource.h"
#include "config/SettingsStore.h"
#include "db/DataModule.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class TfMain;

namespace preview {

class PreviewSession : public QObject
{
    Q_OBJECT
public:
    // The student the preview runs as.
    static const QString studentID;

    // workbookPath: the source as the author named it. programFolder: where the program's
    // own sounds are; nothing is written there.
    PreviewSession(QString workbookPath, const QString& programFolder);
    ~PreviewSession() override;

    // Installs the checked workbook and shows the main window on the lesson, at the first entry
    // of the task (of the lesson when none is given). Returns why it cannot (no such lesson or
    // task, the installation failed); no window is shown then.
    QString open(const install::Workbook& workbook, int lessonID, std::optional<int> taskID);

    TfMain& window() { return *m_main; }
    // The lesson, task, problem and entry shown, as the window's menu bar shows them.
    QString placeText() const;

    void nextEntry();
    void previousEntry();
    void showExpectedMarks(bool shown);
    // Reads, checks and installs the source again and returns to the same lesson and entry
    // (the nearest one left). A source with errors leaves everything as it was and shows them.
    void reload();

Q_SIGNALS:
    // A reload has run; ok is false when the source failed its check and nothing changed.
    void reloaded(bool ok);

private:
    std::unique_ptr<db::Database> installWorkbook(const install::Workbook& workbook);
    void createMenu();
    void watch(const install::Workbook& workbook);
    void rewatch();
    void fileChanged();
    void folderChanged();
    void reloadWhenIdle();
    void reloadFailed(const QStringList& messages);
    void updatePlace();
    bool onTaskPage() const;

    QString m_path;
    QTemporaryDir m_settingsFolder;
    config::SettingsStore m_announcements;
    TfDM m_dm;
    std::unique_ptr<TfMain> m_main;
    QFileSystemWatcher m_watcher;
    QStringList m_watchedFiles;
    QTimer m_reloadTimer;
    QAction* m_nextEntry = nullptr;
    QAction* m_previousEntry = nullptr;
    QAction* m_expectedMarks = nullptr;
    QAction* m_reload = nullptr;
    QLabel* m_place = nullptr;
};

} // namespace preview
