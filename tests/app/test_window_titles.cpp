// Every window of the program is wide enough for a window manager to show its whole title.

#include "StartupFixture.h"

#include "app/AboutWindow.h"
#include "app/Application.h"
#include "config/ConfigureNetworkWindow.h"
#include "config/ConfigureStandaloneWindow.h"
#include "config/ConnectWindow.h"
#include "config/IsolatedConfig.h"
#include "memory/GroupMembers.h"
#include "memory/GroupWindow.h"
#include "memory/KeyMembers.h"
#include "memory/KeyWindow.h"
#include "users/AdminWindow.h"
#include "users/NewUserWindow.h"
#include "users/SignInWindow.h"
#include "users/UserEditorWindow.h"
#include "users/UserStore.h"

#include <QFontMetrics>
#include <functional>
#include <map>

class WindowTitlesTest : public QObject
{
    Q_OBJECT

    StartupFixture installation;
    std::unique_ptr<TfDM> dm;
    std::unique_ptr<users::UserStore> userStore;
    config::SettingsStore store;
    std::map<QString, std::function<std::unique_ptr<QWidget>()>> windows;

    // A title bar's needs: the title in a bold face, and room for the icon and three buttons.
    static int neededWidth(const QString& title)
    {
        QFont bold = QApplication::font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(title) + 100;
    }

private Q_SLOTS:
    void initTestCase()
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
        windows["connect"] = [this, noServers] {
            return std::make_unique<TfConnect>(*dm, store, noServers, nullptr);
        };
        windows["sign in"] = [this] { return std::make_unique<TfSignIn>(*userStore, store, true); };
        windows["new user"] = [this] {
            return std::make_unique<TfNewUser>(*userStore, TfNewUser::Form::NewUser);
        };
        windows["administrator"] = [this] { return std::make_unique<TfAdmin>(*userStore); };
        windows["user editor"] = [this] { return std::make_unique<TfUserEditor>(*userStore); };
        windows["about"] = [] { return std::make_unique<TfAbout>(); };
        for (const memory::KeyMember& key : memory::keyMembers())
            windows[key.windowName] = [&key] { return std::make_unique<memory::TfKey>(key); };
        for (const memory::GroupMember& group : memory::groupMembers())
            windows[group.windowName] = [&group] {
                return std::make_unique<memory::TfGroup>(group, [](const QString&) {});
            };
    }

    void titleShowsInFull_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto& [name, make] : windows)
            QTest::newRow(qPrintable(name)) << name;
    }

    void titleShowsInFull()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = windows.at(window)();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const QString title = shown->windowTitle();
        QVERIFY(!title.isEmpty());
        QVERIFY2(shown->width() >= neededWidth(title),
                 qPrintable(QString("\"%1\" needs %2 pixels, the window has %3")
                                .arg(title)
                                .arg(neededWidth(title))
                                .arg(shown->width())));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, WindowTitlesTest)

#include "test_window_titles.moc"
