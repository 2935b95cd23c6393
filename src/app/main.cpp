// The entry: the application, the data module, the main window, the message loop.

#include "app/Application.h"
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "app/Sound.h"
#include "assets/Assets.h"
#include "platform/ServerDiscovery.h"

int main(int argc, char* argv[])
{
    // The sound backend is chosen before the application object is built.
    TSound::selectBackend();
    SyntavoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("The Syntavo"));
    QApplication::setWindowIcon(assets::applicationIcon());

    TfDM fDM(QApplication::applicationDirPath());
    TfMain::StartupWindows windows;
    // Server discovery is handed to the main window as a callback, so it runs only when the window
    // calls it with a protocol.
    windows.listServers = [](int protocol) {
        return platform::ServerDiscovery::listServers(protocol);
    };
    TfMain fMain(fDM, windows);
    // The window is set up before app.exec starts the event loop.
    fMain.FormCreate();
    return app.exec();
}
