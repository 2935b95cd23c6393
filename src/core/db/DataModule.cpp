#include "db/DataModule.h"

#include <QDir>
#include <QFileInfo>

TfDM::TfDM(const QString& programFolder) : m_programFolder(QDir(programFolder).absolutePath())
{
    m_standalone = QFileInfo(standaloneDatabaseFile(m_programFolder)).isFile();
}

db::Database* TfDM::database() const
{
    if (!m_database && m_standalone)
        m_database = std::make_unique<db::Database>(db::ConnectionConfig::standalone(dataFolder()));
    return m_database.get();
}

QString TfDM::dataFolder() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("data")) + QDir::separator();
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
    m_database.reset();
    auto config = db::ConnectionConfig::fromServerName(serverName);
    if (!config)
        return false;
    config->sslMode = sslMode;
    m_database = std::make_unique<db::Database>(*config);
    return true;
}
