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

void savePreviewPages(const QString& sourceRoot, const QString& folder)
{
    platform::MessageRecorder quiet;
    TSoundRecorder silent;
    const QString source = sourceRoot + QStringLiteral("/content/SV/SV.yaml");
    const install::CheckedWorkbook checked = install::readAndCheckWorkbook(source);
    if (!checked.workbook) {
        std::printf("could not read %s\n", qPrintable(source));
        return;
    }
    // Lesson 1's diagram task, then its mechanics task.
    for (const auto& [task, name] : {std::pair{6, "diagram"}, std::pair{7, "mechanics"}}) {
        preview::PreviewSession session(source, QApplication::applicationDirPath());
        const QString problem = session.open(*checked.workbook, 1, task);
        if (!problem.isEmpty()) {
            std::printf("could not preview %s: %s\n", qPrintable(source), qPrintable(problem));
            return;
        }
        TfMain& main = session.window();
        main.setWindowState(Qt::WindowNoState);
        main.resize(1024, 700);
        saveShot(main, folder, QStringLiteral("preview-") + QLatin1String(name));
        main.findChild<QAction*>(QStringLiteral("mnuExpectedMarks"))->trigger();
        saveShot(main, folder,
                 QStringLiteral("preview-") + QLatin1String(name) + QStringLiteral("-expected"));
    }
}
