/*
 * Keeps one Users table cursor for lookups by key, listing and writes, and uses separate one-shot
 * queries for sign-in and full name, which leave that cursor where it is. Writes hash the password
 * first, then append or edit the row, set its fields and post, cancelling the pending row if the
 * post throws. Deletion goes to deleteUser, which covers the other tables in one transaction.
 */
#include "users/UserStore.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "users/PasswordHash.h"
#include "users/UserDeletion.h"

namespace users {

namespace {

const QString userIdField = QStringLiteral("user_id");

} // namespace

UserStore::UserStore(db::Database& database)
    : m_database(database), m_users(std::make_unique<db::Table>(database))
{
    m_users->setTableName(QStringLiteral("Users"));
    // The index set here is the key order in which users() walks the rows.
    m_users->setIndexName(QStringLiteral("PrimaryKey"));
}

UserStore::~UserStore() = default;

void UserStore::open()
{
    m_users->open();
}

void UserStore::ensureOpen()
{
    if (!m_users->isOpen())
        m_users->open();
}

std::optional<SignInRecord> UserStore::findForSignIn(const QString& userID)
{
    db::Query sql(m_database);
    sql.setSql(QStringList{QStringLiteral("SELECT user_id, password, is_admin"),
                           QStringLiteral("FROM Users"), QStringLiteral("WHERE user_id = :uid")});
    sql.setParam(QStringLiteral("uid"), userID);
    sql.open();
    std::optional<SignInRecord> found;
    if (!sql.eof())
        found = SignInRecord{sql.fieldAsString(QStringLiteral("password")),
                             sql.fieldAsBoolean(QStringLiteral("is_admin"))};
    sql.close(); // hands the prepared statement back for the next sign-in
    return found;
}

bool UserStore::exists(const QString& userID)
{
    ensureOpen();
    // locate leaves the table cursor on the found row, and find relies on this when it reads the
    // row with currentRecord.
    return m_users->locate(userIdField, {userID});
}

// Reads whatever row the cursor is on, so the caller must first position it by locate or by
// stepping.
UserRecord UserStore::currentRecord() const
{
    return UserRecord{m_users->fieldAsString(userIdField),
                      m_users->fieldAsString(QStringLiteral("first_name")),
                      m_users->fieldAsString(QStringLiteral("last_name")),
                      m_users->fieldAsBoolean(QStringLiteral("is_admin"))};
}

std::optional<UserRecord> UserStore::find(const QString& userID)
{
    if (!exists(userID))
        return std::nullopt;
    return currentRecord();
}

std::optional<QString> UserStore::fullName(const QString& userID)
{
    db::Query sql(m_database);
    sql.setSql(QStringLiteral("SELECT first_name, last_name\nFROM   Users\nWHERE  user_id = :uid"));
    sql.setParam(QStringLiteral("uid"), userID);
    sql.open();
    std::optional<QString> name;
    if (!sql.eof())
        name = sql.fieldAsString(QStringLiteral("first_name")) + QLatin1Char(' ') +
               sql.fieldAsString(QStringLiteral("last_name"));
    sql.close();
    return name;
}

std::vector<UserRecord> UserStore::users()
{
    ensureOpen();
    std::vector<UserRecord> records;
    // Walks the shared cursor, so afterwards it stands past the last row and any earlier position
    // from find is lost.
    for (m_users->first(); !m_users->eof(); m_users->next())
        records.push_back(currentRecord());
    return records;
}

void UserStore::addUser(const UserEntry& entry, bool isAdmin)
{
    ensureOpen();
    // Hashed before the row is begun, so that a failure here leaves nothing pending.
    const QString stored = hashPassword(entry.password1);
    // append begins a pending row, and nothing reaches the table until postOrDiscard posts it.
    m_users->append();
    m_users->setField(userIdField, entry.userID);
    m_users->setField(QStringLiteral("is_admin"), isAdmin);
    setEntryFields(entry, stored);
    postOrDiscard();
}

void UserStore::changeUser(const UserEntry& entry)
{
    ensureOpen();
    const QString stored = hashPassword(entry.password1);
    // A row deleted in the meantime is reported as an error here, unlike in storePasswordAgain.
    if (!m_users->locate(userIdField, {entry.userID}))
        throw db::EffDatabaseError(
            QStringLiteral("Could not save the record in Users: the record was deleted by "
                           "another user."));
    m_users->edit();
    setEntryFields(entry, stored);
    postOrDiscard();
}

void UserStore::storePasswordAgain(const QString& userID, const QString& password)
{
    const QString stored = hashPassword(password);
    ensureOpen();
    // A user deleted between sign-in and this call is no error: the rehash has nothing left to
    // update.
    if (!m_users->locate(userIdField, {userID}))
        return;
    m_users->edit();
    m_users->setField(QStringLiteral("password"), stored);
    postOrDiscard();
}

void UserStore::deleteUserWithHistory(const QString& userID)
{
    users::deleteUser(m_database, userID);
}

void UserStore::setEntryFields(const UserEntry& entry, const QString& storedPassword)
{
    m_users->setField(QStringLiteral("first_name"), entry.firstName);
    m_users->setField(QStringLiteral("last_name"), entry.lastName);
    m_users->setField(QStringLiteral("password"), storedPassword);
}

void UserStore::postOrDiscard()
{
    try {
        // cancel drops the appended or edited row, so the next append or edit does not start from
        // a half-written record. The original exception is then thrown on unchanged.
        m_users->post();
    } catch (...) {
        m_users->cancel();
        throw;
    }
}

} // namespace users
