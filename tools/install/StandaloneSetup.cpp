#include "StandaloneSetup.h"

#include "InstallError.h"
#include "db/ConnectionConfig.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace install {

QString StandaloneSetup::dataFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("data"));
}

QString StandaloneSetup::databaseFile(const QString& programDir)
{
    return QDir(dataFolder(programDir)).filePath(db::ConnectionConfig::standaloneFileName());
}

StandaloneSetup::Outcome StandaloneSetup::createOrUpgrade(const QString& programDir)
{
    // A mistyped program folder must not leave a stray data folder somewhere else.
    if (!QFileInfo(programDir).isDir())
        throw InstallError(QStringLiteral("%1 is not a folder").arg(programDir));
    const QString folder = dataFolder(programDir);
    if (!QDir().mkpath(folder))
        throw InstallError(QStringLiteral("cannot create the folder %1").arg(folder));

    const bool existed = QFileInfo::exists(databaseFile(programDir));
    // The database holds every account's password hash: a new one is readable by its owner
    // only, and the engine gives its journal files the same mode.
    if (!existed) {
        QFile file(databaseFile(programDir));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFile::ReadOwner | QFile::WriteOwner))
            throw InstallError(
                QStringLiteral("cannot create %1: %2").arg(file.fileName(), file.errorString()));
    }
    db::ConnectionConfig config = db::ConnectionConfig::standalone(folder);
    config.createIfMissing = true;
    db::Database database(config);
    database.open();
    const int before = db::schema::version(database);
    db::schema::createOrUpgrade(database);
    database.close();
    if (!existed)
        return Outcome::Created;
    return before == db::schema::currentVersion ? Outcome::UpToDate : Outcome::Upgraded;
}

} // namespace install
