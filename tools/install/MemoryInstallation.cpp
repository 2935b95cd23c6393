/*
 * Builds a fresh in-memory database for one workbook in the same order as a real installation: the
 * schema, the content import, the announcement in the given settings store, the registration read
 * back from that store, and finally one student account. Any failing step throws, and the open
 * database is handed to the caller.
 */
#include "MemoryInstallation.h"

#include "InstallError.h"
#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "config/SettingsStore.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "lessons/WorkbookRegistry.h"
#include "users/UserStore.h"

#include <QUuid>

namespace install {

std::unique_ptr<db::Database> installInMemory(const Workbook& workbook,
                                              config::SettingsStore& announcements,
                                              const QString& studentID)
{
    auto database = std::make_unique<db::Database>(db::ConnectionConfig::memory());
    database->open();
    db::schema::createOrUpgrade(*database);
    WorkbookImporter(*database).import(workbook);
    // Registration reads the announcement back from the store, so announce has to succeed first.
    if (!WorkbookAnnouncer(announcements).announce(workbook))
        throw InstallError(QStringLiteral("cannot write %1").arg(announcements.fileName()));
    if (!TWorkbookRegistry(*database, announcements).registerInstalledWorkbooks())
        throw InstallError(
            QStringLiteral("the workbook %1 could not be registered").arg(workbook.prefix.value));
    // Nobody signs in as this student: a password nobody knows.
    const QString password = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    // The password is a fresh random UUID in upper-case hex, passed as both password fields, so
    // nobody can sign in with it.
    users::UserStore(*database).addUser(
        {studentID, QStringLiteral("Preview"), QStringLiteral("Student"), password, password},
        false);
    return database;
}

} // namespace install
