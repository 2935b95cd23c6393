#pragma once
// The Users table as the new-user and administrator windows write it: one row per account,
// its password kept only as a hash. A write that the engine refuses leaves no pending row.

#include "db/Table.h"
#include "users/UserEntryChecks.h"

#include <optional>

namespace users {

struct UserNames
{
    QString userID; // as stored
    QString firstName;
    QString lastName;
};

class UserTable
{
public:
    explicit UserTable(db::Database& database);

    void open(); // throws EffDatabaseError when the table is missing
    void close();

    // Exact, case-sensitive comparison of user_id.
    bool exists(const QString& userID);
    std::optional<UserNames> find(const QString& userID);

    // Appends a row for the entry; the password is stored as its hash.
    void addUser(const UserEntry& entry, bool isAdmin);
    // Gives the row of entry.userID the entry's names and password; user_id and is_admin stay.
    void changeUser(const UserEntry& entry);

private:
    void ensureOpen();
    void setEntryFields(const UserEntry& entry);
    void postOrDiscard();

    db::Table tblUsers;
};

} // namespace users
