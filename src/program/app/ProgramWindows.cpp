/*
 * Builds the callbacks that TfMain's start-up sequence calls. The administrator set-up and sign-in
 * windows run as modal dialogs over the main window, each on a user store over its database. The
 * server list comes from ServerDiscovery for the protocol asked for. Setting this computer up
 * alone is filled in only when the program's locations show it is installed; otherwise that
 * callback stays empty.
 */
#include "app/ProgramWindows.h"

#include "app/ComputerSetUp.h"
#include "db/DataModule.h"
#include "platform/ServerDiscovery.h"
#include "users/AdminWindow.h"
#include "users/SignInWindow.h"
#include "users/UserStore.h"

#include <QCoreApplication>

TfMain::StartupWindows programStartupWindows(const db::ProgramLocations& where)
{
    TfMain::StartupWindows windows;
    windows.administratorSetUp = [](TfMain& main) {
        users::UserStore userStore(*main.dataModule().database());
        TfAdmin window(userStore, &main);
        return window.exec() == QDialog::Accepted;
    };
    windows.signIn = [](TfMain& main) {
        users::UserStore userStore(*main.dataModule().database());
        TfSignIn window(userStore, main.regStore(), main.isStandalone, &main);
        TSignInResult result;
        // userID and isAdmin are read even when the dialog is cancelled. runStartup ignores them
        // whenever ok is false.
        result.ok = window.exec() == QDialog::Accepted;
        result.userID = window.userID();
        result.isAdmin = window.isAdmin();
        return result;
    };
    windows.listServers = [](int protocol) {
        return platform::ServerDiscovery::listServers(protocol);
    };
    if (where.isInstalled()) {
        // where is captured by value because the callback runs after this function has returned.
        windows.setUpThisComputer = [where] {
            return setUpThisComputer(
                QCoreApplication::applicationDirPath() + QStringLiteral("/syntavo-install"), where);
        };
    }
    return windows;
}
