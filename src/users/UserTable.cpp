/*
 * Reads and writes rows of the Users table through one db::Table on its PrimaryKey index, and each
 * public call reopens the table if a window has closed it. locate moves the table's cursor, so
 * find reads the fields of the row that exists has just found. Writes hash the password first,
 * then append or edit, set the fields and post. A refused post cancels the row and rethrows.
 */
#include "users/UserTable.h"

#include "db/DatabaseError.h"
#include "users/PasswordHash.h"

namespace users {

UserTable::UserTable(db::Database& database) : tblUsers(database)
{
    tblUsers.setTableName(QStringLiteral("Users"));
    tblUsers.setIndexName(QStringLiteral("PrimaryKey"));
}

void UserTable::open()
{
    tblUsers.open();
}

void UserTable::close()
{
    tblUsers.close();
}

// A window that is shown again after it closed finds its table open again.
void UserTable::ensureOpen()
{
    if (!tblUsers.isOpen())
        tblUsers.open();
}

bool UserTable::exists(const QString& userID)
{
    ensureOpen();
    return tblUsers.locate(QStringLiteral("user_id"), {userID});
}

std::optional<UserNames> UserTable::find(const QString& userID)
{
    if (!exists(userID))
        return std::nullopt;
    return UserNames{tblUsers.fieldAsString(QStringLiteral("user_id")),
                     tblUsers.fieldAsString(QStringLiteral("first_name")),
                     tblUsers.fieldAsString(QStringLiteral("last_name"))};
}

void UserTable::addUser(const UserEntry& entry, bool isAdmin)
{
    ensureOpen();
    // Hashed before the row is begun, so that a failure here leaves nothing pending.
    const QString stored = hashPassword(entry.password1);
    tblUsers.append();
    tblUsers.setField(QStringLiteral("user_id"), entry.userID);
    tblUsers.setField(QStringLiteral("is_admin"), isAdmin);
    setEntryFields(entry);
    tblUsers.setField(QStringLiteral("password"), stored);
    postOrDiscard();
}

void UserTable::changeUser(const UserEntry& entry)
{
    ensureOpen();
    // Hashed before the row is located and put in edit, so an out-of-memory throw leaves no row in
    // edit.
    const QString stored = hashPassword(entry.password1);
    // A row deleted since the window read it is reported as a database error, not written as a new
    // row.
    if (!tblUsers.locate(QStringLiteral("user_id"), {entry.userID}))
        throw db::EffDatabaseError(
            QStringLiteral("Could not save the record in Users: the record was deleted by "
                           "another user."));
    tblUsers.edit();
    setEntryFields(entry);
    // Each change stores a fresh hash of password1, with a salt of its own.
    tblUsers.setField(QStringLiteral("password"), stored);
    postOrDiscard();
}

void UserTable::setEntryFields(const UserEntry& entry)
{
    tblUsers.setField(QStringLiteral("first_name"), entry.firstName);
    tblUsers.setField(QStringLiteral("last_name"), entry.lastName);
}

void UserTable::postOrDiscard()
{
    try {
        tblUsers.post();
    } catch (...) {
        // cancel drops the pending append or edit so the next write starts clean, and the original
        // error is rethrown unchanged.
        tblUsers.cancel();
        throw;
    }
}

} // namespace users
