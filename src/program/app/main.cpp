// The entry: the application, the data module, the main window, the message loop; or, with
// --preview, an author's preview of a workbook source.

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "assets/Assets.h"
#include "db/DataModule.h"
#include "db/ProgramLocations.h"
#include "preview/PreviewArguments.h"
#include "preview/PreviewSession.h"
#include "syntavo/Version.h"

#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    // A preview's workbook is checked before any window: one with errors ends the program here.
    std::optional<preview::PreviewRequest> preview;
    if (const std::optional<int> status = preview::readPreviewRequest(argc, argv, preview))
        return *status;

    SyntavoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("The Syntavo"));
    QApplication::setApplicationVersion(QStringLiteral(SYNTAVO_VERSION));
    QApplication::setWindowIcon(assets::applicationIcon());

    const db::ProgramLocations where =
        db::locateProgram(QApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (preview) {
        preview::PreviewSession session(preview->arguments.workbook, where.programFiles);
        const QString problem =
            session.open(preview->workbook, preview->arguments.lessonID, preview->arguments.taskID);
        if (!problem.isEmpty()) {
            QTextStream(stderr) << "syntavo: " << problem << Qt::endl;
            return 1;
        }
        return app.exec();
    }

    TfDM fDM(where.programFiles, where.standaloneFolder);
    TfMain fMain(fDM, programStartupWindows(where));
    fMain.FormCreate();
    return app.exec();
}
