/*
 * Opens chosen entries of the demo workbooks in the author's preview and grabs each twice, as
 * shown and with its expected marks. Each SentenceShot names a workbook folder, a lesson, a task
 * and how far into the task to step. save reads and checks the workbook, opens a preview session
 * on it and walks forward to the entry before grabbing.
 */
#include "PreviewShots.h"
#include "ShotFile.h"

#include "CheckedWorkbook.h"
#include "app/MainWindow.h"
#include "platform/MessageBox.h"
#include "preview/PreviewSession.h"
#include "sound/Sound.h"

#include <QAction>
#include <QApplication>
#include <cstdio>

namespace {

struct SentenceShot
{
    const char* workbook;
    int lesson;
    int task;
    int entry; // 1 for the task's first
    const char* name;
};

const SentenceShot shots[] = {
    {"SV", 1, 6, 1, "diagram"},
    {"SV", 1, 7, 1, "mechanics"},
    {"ASV", 6, 4, 7, "long-sentence"},
    {"ASV", 3, 3, 23, "compound-sentence"},
    {"DORA1", 2, 3, 22, "two-sentences"},
    {"DORA1", 6, 3, 11, "two-sentences-with-title"},
};

void save(const QString& sourceRoot, const QString& folder, const SentenceShot& shot)
{
    // With shot.workbook "SV" the path is sourceRoot/content/SV/SV.yaml.
    const QString source =
        QStringLiteral("%1/content/%2/%2.yaml").arg(sourceRoot, QLatin1String(shot.workbook));
    const install::CheckedWorkbook checked = install::readAndCheckWorkbook(source);
    if (!checked.workbook) {
        std::printf("could not read %s\n", qPrintable(source));
        return;
    }
    preview::PreviewSession session(source, QApplication::applicationDirPath());
    const QString problem = session.open(*checked.workbook, shot.lesson, shot.task);
    if (!problem.isEmpty()) {
        std::printf("could not preview %s: %s\n", qPrintable(source), qPrintable(problem));
        return;
    }
    // entry counts from 1, so entry 7 means six calls to nextEntry and entry 1 means none.
    for (int entry = 1; entry < shot.entry; ++entry)
        session.nextEntry();
    TfMain& main = session.window();
    main.setWindowState(Qt::WindowNoState);
    main.resize(1024, 700);
    const QString name = QStringLiteral("preview-") + QLatin1String(shot.name);
    saveShot(main, folder, name);
    // Triggering the main window's mnuExpectedMarks action gives the second picture, saved with
    // the -expected suffix.
    main.findChild<QAction*>(QStringLiteral("mnuExpectedMarks"))->trigger();
    saveShot(main, folder, name + QStringLiteral("-expected"));
}

} // namespace

void savePreviewPages(const QString& sourceRoot, const QString& folder)
{
    // Held for the whole loop, so every shot runs under the same two recorders.
    platform::MessageRecorder quiet;
    TSoundRecorder silent;
    for (const SentenceShot& shot : shots)
        save(sourceRoot, folder, shot);
}
