// The entry: the application, the data module, the main window, the message loop.

#include "app/Application.h"
#include "db/DataModule.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "assets/Assets.h"

int main(int argc, char* argv[])
{
    SyntavoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("The Syntavo"));
    QApplication::setWindowIcon(assets::applicationIcon());

    TfDM fDM(QApplication::applicationDirPath());
    TfMain fMain(fDM, programStartupWindows());
    fMain.FormCreate();
    return app.exec();
}
