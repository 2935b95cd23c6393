#pragma once
// Every window of the program that opens on its own (all but the main window's pages), each
// built by name over a standalone installation, for tests that look at each one of them.

#include "StartupFixture.h"

#include "app/AboutWindow.h"
#include "config/ConfigureNetworkWindow.h"
#include "config/ConfigureStandaloneWindow.h"
#include "config/ConnectWindow.h"
#include "memory/GroupMembers.h"
#include "memory/GroupWindow.h"
#include "memory/KeyMembers.h"
#include "memory/KeyWindow.h"
#include "reports/ReportsWindow.h"
#include "users/AdminWindow.h"
#include "users/NewUserWindow.h"
#include "users/SignInWindow.h"
#include "users/UserEditorWindow.h"
#include "users/UserStore.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <functional>
#include <map>

class ProgramDialogs
{
public:
    using Make = std::function<std::unique_ptr<QWidget>()>;

    // Creates the installation; call from initTestCase, where a failure can be reported.
    void create()
    {
        installation.createStandaloneDatabase();
        dm = std::make_unique<TfDM>(installation.programFolder.path());
        dm->database()->open();
        userStore = std::make_unique<users::UserStore>(*dm->database());
        const auto noServers = [](int) { return QStringList(); };
        windows["configure standalone"] = [this] {
            return std::make_unique<TfConfigureStandalone>(store);
        };
        windows["configure network"] = [this, noServers] {
            return std::make_unique<TfConfigureNetwork>(store, noServers, nullptr);
        };
        // The connection window once on each of its pages.
        for (const char* page : {"tabWait", "tabFirsttime", "tabError"})
            windows[QStringLiteral("connect ") + QLatin1String(page)] = [this, noServers, page] {
                auto window = std::make_unique<TfConnect>(*dm, store, noServers, nullptr);
                auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("pageControl"));
                pages->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(page)));
                return window;
            };
        windows["sign in"] = [this] { return std::make_unique<TfSignIn>(*userStore, store, true); };
        windows["new user"] = [this] {
            return std::make_unique<TfNewUser>(*userStore, TfNewUser::Form::NewUser);
        };
        windows["administrator"] = [this] { return std::make_unique<TfAdmin>(*userStore); };
        windows["user editor"] = [this] { return std::make_unique<TfUserEditor>(*userStore); };
        windows["about"] = [] { return std::make_unique<TfAbout>(); };
        // The reports window once with each of its views in front.
        for (int view = 0; view < 4; ++view)
            windows[QStringLiteral("reports %1").arg(view + 1)] = [this, view] {
                auto window = std::make_unique<reports::ReportsWindow>(
                    *dm->database(), QStringLiteral("Standalone"));
                window->tabs()->setCurrentIndex(view);
                return window;
            };
        for (const memory::KeyMember& key : memory::keyMembers())
            windows[key.windowName] = [&key] { return std::make_unique<memory::TfKey>(key); };
        for (const memory::GroupMember& group : memory::groupMembers())
            windows[group.windowName] = [&group] {
                return std::make_unique<memory::TfGroup>(group, [](const QString&) {});
            };
    }

    // A "window" column with a row for each window.
    void addRows() const
    {
        QTest::addColumn<QString>("window");
        for (const auto& [name, make] : windows)
            QTest::newRow(qPrintable(name)) << name;
    }

    std::unique_ptr<QWidget> make(const QString& name) const { return windows.at(name)(); }

    users::UserStore& users() { return *userStore; }

private:
    StartupFixture installation;
    std::unique_ptr<TfDM> dm;
    std::unique_ptr<users::UserStore> userStore;
    config::SettingsStore store;
    std::map<QString, Make> windows;
};
