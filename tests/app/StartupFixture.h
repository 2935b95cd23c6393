#pragma once
// A program folder with its embedded database, settings in a private folder, and a main
// window built as the entry builds it, for driving the start-up sequence in tests.

#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "db/DataModule.h"
#include "db/Schema.h"
#include "platform/MessageBox.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class StartupFixture
{
public:
    QTemporaryDir programFolder;

    // The installation: the embedded database, optionally with a workbook's content tables.
    void createStandaloneDatabase(const QStringList& workbooksWithTables = {})
    {
        QDir(programFolder.path()).mkpath(QStringLiteral("data"));
        db::Database database(
            testsupport::sqliteConfig(programFolder.filePath(QStringLiteral("data"))));
        database.open();
        db::schema::createOrUpgrade(database);
        for (const QString& prefix : workbooksWithTables) {
            database.beginTransaction();
            db::schema::recreateWorkbookTables(database, prefix);
            database.commit();
        }
    }

    static void announce(const QString& prefix, const QString& name,
                         const QString& sortOrder = QString())
    {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        const QString section = config::settings::installSection(prefix);
        store.writeString(section, QStringLiteral("Name"), name);
        store.writeString(section, QStringLiteral("Author"), QStringLiteral("Syntavo Learning"));
        if (!sortOrder.isNull())
            store.writeString(section, QStringLiteral("SortOrder"), sortOrder);
    }

    static QString announcedName(const QString& prefix)
    {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        return store.readString(config::settings::installSection(prefix), QStringLiteral("Name"),
                                QString());
    }

    // Runs the start-up sequence to its end in a main window built as the entry builds it,
    // the splash clicked away. Returns whether the program is ready (not ended).
    bool start(TfMain::StartupWindows windows = defaultWindows())
    {
        window.reset();
        dm = std::make_unique<TfDM>(programFolder.path());
        window = std::make_unique<TfMain>(*dm, std::move(windows));
        QSignalSpy finished(window.get(), &TfMain::startupFinished);
        window->FormCreate();
        if (!window->splash())
            return false;
        QTest::mouseClick(window->splash(), Qt::LeftButton);
        if (!finished.wait(30000))
            return false;
        return finished.first().first().toBool();
    }

    static TfMain::StartupWindows defaultWindows()
    {
        TfMain::StartupWindows windows;
        windows.signIn = [](TfMain&) { return TSignInResult{true, QStringLiteral("ADA"), false}; };
        windows.listServers = [](int) { return QStringList(); };
        return windows;
    }

    std::unique_ptr<TfDM> dm;
    std::unique_ptr<TfMain> window;
};
