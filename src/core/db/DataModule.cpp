/*
 * Decides which database the program uses: the embedded file under the standalone folder's data
 * folder if it exists, else a server bound by name. Once the store is standalone, bindServer
 * changes nothing and database() opens the file on first use. lookForStandaloneDatabase lets a
 * file that appears later take over from a bound server.
 */
#include "db/DataModule.h"

#include <QDir>
#include <QFileInfo>

TfDM::TfDM(const QString& programFolder, const QString& standaloneFolder)
    : m_programFolder(QDir(programFolder).absolutePath()),
      m_standaloneFolder(standaloneFolder.isEmpty() ? m_programFolder
                                                    : QDir(standaloneFolder).absolutePath())
{
    m_standalone = QFileInfo(standaloneDatabaseFile(m_standaloneFolder)).isFile();
}

bool TfDM::lookForStandaloneDatabase()
{
    if (!m_standalone && QFileInfo(standaloneDatabaseFile(m_standaloneFolder)).isFile()) {
        m_standalone = true;
        m_database.reset(); // a server bound before is no longer used
    }
    return m_standalone;
}

db::Database* TfDM::database() const
{
    // The database is built lazily, and only when standalone. With no file and no server bound,
    // this returns null.
    if (!m_database && m_standalone)
        m_database = std::make_unique<db::Database>(db::ConnectionConfig::standalone(dataFolder()));
    return m_database.get();
}

QString TfDM::dataFolder() const
{
    return QDir(m_standaloneFolder).filePath(QStringLiteral("data")) + QDir::separator();
}

QString TfDM::standaloneDatabaseFile(const QString& programFolder)
{
    return QDir(programFolder)
        .filePath(QStringLiteral("data/") + db::ConnectionConfig::standaloneFileName());
}

void TfDM::useDatabase(std::unique_ptr<db::Database> database)
{
    m_standalone = true;
    m_database = std::move(database);
}

bool TfDM::bindServer(const QString& serverName, const QString& sslMode)
{
    if (m_standalone)
        return true;
    // The old connection goes first, so a name that fails to parse leaves no server bound and
    // returns false.
    m_database.reset();
    auto config = db::ConnectionConfig::fromServerName(serverName);
    if (!config)
        return false;
    config->sslMode = sslMode;
    m_database = std::make_unique<db::Database>(*config);
    return true;
}
