#pragma once
// The user accounts as the program keeps them: the Users table, and with a deletion the
// history and score rows of the user. The windows get and give plain values; every statement
// on these tables is made here. The password is stored only as its hash.

#include "users/UserEntryChecks.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Table;
} // namespace db

namespace users {

// A Users row as the windows show it; the password never leaves the store this way.
struct UserRecord
{
    QString userID; // as stored
    QString firstName;
    QString lastName;
    bool isAdmin = false;
};

// What a sign-in compares the typed password with.
struct SignInRecord
{
    QString password; // an Argon2id string, or the plain text of a row from before hashing
    bool isAdmin = false;
};

// Every failure inside the engine (a missing table, a refused row, a lost server) is thrown
// on as EffDatabaseError.
class UserStore
{
public:
    explicit UserStore(db::Database& database);
    ~UserStore();
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Opens the Users table afresh; the windows do so when they are made. Throws
    // EffDatabaseError when it is missing. The other calls open it when it is not open.
    void open();

    // Exact, case-sensitive comparisons of user_id.
    std::optional<SignInRecord> findForSignIn(const QString& userID);
    bool exists(const QString& userID);
    std::optional<UserRecord> find(const QString& userID);
    // "First Last" of the user, as a certificate names the student, in one statement.
    std::optional<QString> fullName(const QString& userID);
    // All users in key order.
    std::vector<UserRecord> users();

    // Appends a row for the entry; the password is stored as its hash.
    void addUser(const UserEntry& entry, bool isAdmin);
    // Gives the row of entry.userID the entry's names and password; user_id and is_admin stay.
    void changeUser(const UserEntry& entry);
    // Replaces the stored password of userID with a fresh hash of password; nothing when the
    // row is gone.
    void storePasswordAgain(const QString& userID, const QString& password);
    // Deletes the user with their history and scores, all or nothing (see deleteUser).
    void deleteUserWithHistory(const QString& userID);

private:
    void ensureOpen();
    UserRecord currentRecord() const;
    void setEntryFields(const UserEntry& entry, const QString& storedPassword);
    // A write that the engine refuses leaves no pending row.
    void postOrDiscard();

    db::Database& m_database;
    std::unique_ptr<db::Table> m_users;
};

} // namespace users
