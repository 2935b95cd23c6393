#pragma once
// Prepares a PostgreSQL database for the program: the schema, and a client role that may
// read and write rows but neither create nor drop tables, now or after later imports.

#include <QByteArray>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace install {

class ServerSetup
{
public:
    // An open PostgreSQL database, connected as its owner (or a superuser). Imports must
    // later run as the same role, whose new tables the client role is granted by default.
    explicit ServerSetup(db::Database& database);

    // Creates or upgrades the schema, creates the role or brings an existing one in line,
    // and sets its password when one is given. Throws InstallError or db::EffDatabaseError;
    // no message ever holds the password. With an owner role, the connected role (a
    // superuser) makes the client role, while the schema, the grants and the default
    // privileges are the owner's: imports then run as that owner (see actAs).
    void run(const QString& clientRole, const std::optional<QByteArray>& clientPassword,
             const QString& ownerRole = QString());

    // Makes the session act as role (SET ROLE) for the statements that follow, so that the
    // tables it creates belong to that role. Throws InstallError or db::EffDatabaseError.
    static void actAs(db::Database& database, const QString& role);

    // Letters, digits and underscores, not starting with a digit, at most 63 characters.
    static bool isValidRoleName(const QString& name);
    // "name" with inner double quotes doubled.
    static QString quoteIdentifier(const QString& name);

private:
    // The password in the form the server keeps (a SCRAM or MD5 verifier), computed here
    // so that the clear text never travels in a statement or reaches the server's logs.
    QString encryptedPassword(const QString& role, const QByteArray& password);
    void checkRole(const QString& role);
    void createOrAlterRole(const QString& role);
    void grantPrivileges(const QString& role);

    db::Database& m_database;
};

} // namespace install
