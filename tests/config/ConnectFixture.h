#pragma once
// The connection window with what surrounds it at start-up: a program folder (network mode
// unless a database is put in its data folder), a settings file, a server lister, recorded
// message boxes, and a window that notes what it looked like during each attempt.

#include "ModalDriver.h"
#include "ServerListerSpy.h"
#include "SettingsFile.h"
#include "config/ConnectWindow.h"
#include "db/DataModule.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "platform/MessageBox.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// What the window looked like while an attempt ran.
struct AttemptSeen
{
    QString page;
    bool hourglass = false;
    bool windowVisible = false;
};

// The real window; an attempt may be replaced by a script to reach failures that a real
// engine does not produce.
class ObservedConnect : public TfConnect
{
public:
    using TfConnect::TfConnect;

    std::function<void()> script;
    QList<AttemptSeen> attempts;
    int shows = 0;

protected:
    void openClientAndDatabase() override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        attempts << AttemptSeen{currentPage()->objectName(),
                                cursor && cursor->shape() == Qt::WaitCursor, isVisible()};
        if (script)
            script();
        else
            TfConnect::openClientAndDatabase();
    }

    void showEvent(QShowEvent* event) override
    {
        ++shows;
        TfConnect::showEvent(event);
    }
};

class ConnectFixture
{
public:
    QTemporaryDir program;
    SettingsFile settings;
    ServerListerSpy servers;
    platform::MessageRecorder messages;
    std::unique_ptr<TfDM> dm;
    std::unique_ptr<ObservedConnect> window;

    // Raw texts of "Network"/"Protocol" and "Network"/"Server Name"; a null text is left out.
    void storeNetwork(const QString& protocol, const QString& serverName)
    {
        settings.put({{keys::protocol, protocol}, {keys::serverName, serverName}});
    }

    // The embedded database in data/ beside the program, which makes the program standalone.
    void createStandaloneDatabase()
    {
        QDir(program.path()).mkpath("data");
        db::Database database(testsupport::sqliteConfig(program.filePath("data")));
        database.open();
        db::schema::createOrUpgrade(database);
    }

    // The data module is created as the entry creates it, after the files are in place.
    ObservedConnect& makeWindow()
    {
        dm = std::make_unique<TfDM>(program.path());
        window = std::make_unique<ObservedConnect>(*dm, settings.store, servers.lister(), nullptr);
        return *window;
    }

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 1;
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

    static QString unreachableServer()
    {
        return QStringLiteral("postgres@127.0.0.1:%1").arg(closedPort());
    }

    static QString unknownErrorCaption() { return QStringLiteral("Unknown Database Error"); }
    static QString unknownErrorText()
    {
        return QStringLiteral(
            "An unknown error occurred while attempting to open The Syntavo database.");
    }
};

// Whether the connection window is up on the named page.
inline std::function<bool(TfConnect*)> onPage(const char* page)
{
    return [page](TfConnect* window) {
        return window->currentPage()->objectName() == QLatin1String(page);
    };
}
