#pragma once
// The data module: decides at creation whether the program runs standalone, on the
// embedded database in data/ of its standalone folder (beside the program file unless the
// program is installed, see db/ProgramLocations.h), or as a client of a database server, and holds
// the one database connection the program uses. Nothing is opened until the connection step asks
// for it.

#include "db/ConnectionConfig.h"
#include "db/Database.h"

#include <QString>
#include <memory>

class TfDM
{
public:
    // programFolder: the folder of the program's own files. standaloneFolder: the folder
    // whose data/ holds the embedded database; the program folder when empty.
    explicit TfDM(const QString& programFolder, const QString& standaloneFolder = {});

    bool isStandalone() const { return m_standalone; }
    QString programFolder() const { return m_programFolder; }
    // The folder "data" of the standalone folder, with its trailing separator.
    QString dataFolder() const;
    // Looks again for the embedded database, which a set-up made after the start may have
    // created; true when the program now runs standalone.
    bool lookForStandaloneDatabase();

    // The database: the embedded one in standalone mode, set up when first asked for (its
    // driver is not loaded before the first window); in network mode bound to the server
    // named by bindServer(), and absent before that.
    db::Database* database() const;
    // The database if it has been set up; never sets it up.
    db::Database* existingDatabase() const { return m_database.get(); }

    // Runs on a database the caller built (an author's preview in memory) as a standalone
    // installation would, in place of the one held before.
    void useDatabase(std::unique_ptr<db::Database> database);

    // Network mode: points the connection at "database@host[:port]". Returns false for a
    // name that cannot name a server; the database is then left unbound.
    bool bindServer(const QString& serverName, const QString& sslMode = {});

    // The embedded database's file for a program folder; its presence selects standalone use.
    static QString standaloneDatabaseFile(const QString& programFolder);

private:
    QString m_programFolder;
    QString m_standaloneFolder;
    bool m_standalone = false;
    mutable std::unique_ptr<db::Database> m_database;
};
