#include "ServerSetup.h"

#include "InstallError.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace install {

ServerSetup::ServerSetup(db::Database& database) : m_database(database) {}

bool ServerSetup::isValidRoleName(const QString& name)
{
    // Anchored at the very end: "$" would also match before a final line feed.
    static const QRegularExpression identifier(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}")));
    return identifier.match(name).hasMatch();
}

QString ServerSetup::quoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void ServerSetup::actAs(db::Database& database, const QString& role)
{
    if (!isValidRoleName(role))
        throw InstallError(
            QStringLiteral("owner role \"%1\" is not a plain identifier").arg(role.left(80)));
    database.execute(QStringLiteral("SET ROLE %1").arg(quoteIdentifier(role)));
}

void ServerSetup::run(const QString& clientRole, const std::optional<QByteArray>& clientPassword,
                      const QString& ownerRole)
{
    if (m_database.engine() != db::Engine::Postgres)
        throw InstallError(QStringLiteral("a client role needs a PostgreSQL database"));
    if (!isValidRoleName(clientRole))
        throw InstallError(QStringLiteral("role name \"%1\" is not a plain identifier (letters, "
                                          "digits and underscores, not starting with a digit)")
                               .arg(clientRole.left(80)));
    if (clientPassword && clientPassword->isEmpty())
        throw InstallError(QStringLiteral("the client password is empty"));

    const bool owned = !ownerRole.isEmpty();
    if (owned)
        actAs(m_database, ownerRole);
    db::schema::createOrUpgrade(m_database);
    // Acting as the owner, this also refuses the owner as the client.
    checkRole(clientRole);
    // Computed before the transaction: it asks the server which method it uses.
    const QString verifier =
        clientPassword ? encryptedPassword(clientRole, *clientPassword) : QString();

    {
        db::Transaction transaction(m_database);
        // Roles are made by the connected role; the owner has no right to make them.
        if (owned)
            m_database.execute(QStringLiteral("RESET ROLE"));
        createOrAlterRole(clientRole);
        if (!verifier.isEmpty())
            m_database.execute(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'")
                                   .arg(quoteIdentifier(clientRole), verifier));
        // Granted as the owner, so that its later tables are granted by default.
        if (owned)
            actAs(m_database, ownerRole);
        grantPrivileges(clientRole);
        transaction.commit();
    }
    if (owned)
        m_database.execute(QStringLiteral("RESET ROLE"));
}

void ServerSetup::checkRole(const QString& role)
{
    // Taking away CREATE from the administrator would lock the installation out.
    db::Query query(m_database);
    query.setSql(QStringLiteral("SELECT rolsuper, rolname = current_user AS is_self\n"
                                "FROM   pg_roles\n"
                                "WHERE  rolname = :role"));
    query.setParam(QStringLiteral("role"), role);
    query.open();
    if (!query.eof() && (query.fieldAsBoolean(QStringLiteral("rolsuper")) ||
                         query.fieldAsBoolean(QStringLiteral("is_self"))))
        throw InstallError(QStringLiteral("role \"%1\" is a superuser or the role running the "
                                          "set-up; the client needs a role of its own")
                               .arg(role));
}

void ServerSetup::createOrAlterRole(const QString& role)
{
    db::Query query(m_database);
    query.setSql(QStringLiteral("SELECT count(*) roles FROM pg_roles WHERE rolname = :role"));
    query.setParam(QStringLiteral("role"), role);
    query.open();
    const bool exists = query.fieldAsInteger(QStringLiteral("roles")) > 0;
    query.close();
    const QString name = quoteIdentifier(role);
    if (exists)
        m_database.execute(QStringLiteral("ALTER ROLE %1 LOGIN NOCREATEDB NOCREATEROLE").arg(name));
    else
        m_database.execute(
            QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE").arg(name));
}

void ServerSetup::grantPrivileges(const QString& role)
{
    db::Query query(m_database);
    query.setSql(QStringLiteral("SELECT current_database() name"));
    query.open();
    const QString database = quoteIdentifier(query.fieldAsString(QStringLiteral("name")));
    query.close();
    const QString name = quoteIdentifier(role);
    const QStringList statements{
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(database, name),
        // No table of any kind: not in public (PUBLIC may create there before version 15),
        // and no temporary ones either.
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(name),
        QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(database),
        QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM %2").arg(database, name),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(name),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
            .arg(name),
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(name),
        // Imports drop and create content tables; the new ones are granted as they appear.
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, "
                       "DELETE ON TABLES TO %1")
            .arg(name),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT ON "
                       "SEQUENCES TO %1")
            .arg(name),
    };
    for (const QString& statement : statements)
        m_database.execute(statement);
}

QString ServerSetup::encryptedPassword(const QString& role, const QByteArray& password)
{
    if (password.contains('\0'))
        throw InstallError(QStringLiteral("the client password holds a NUL character"));
    const QVariant handle = m_database.connection().driver()->handle();
    // The driver's handle is a PGconn*, which Qt's type registry spells as its struct name.
    const QByteArray type = handle.isValid() ? QByteArray(handle.typeName()) : QByteArray();
    if (type != "PGconn*" && type != "pg_conn*")
        throw InstallError(QStringLiteral("cannot reach the PostgreSQL client library"));
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    // The server's password_encryption decides between SCRAM-SHA-256 and MD5.
    char* verifier =
        PQencryptPasswordConn(connection, password.constData(), role.toUtf8().constData(), nullptr);
    if (verifier == nullptr)
        throw InstallError(QStringLiteral("cannot encrypt the client password: %1")
                               .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
    const QString result = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    // A verifier holds no quote, but the statement must not depend on that.
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/=$:-]+")));
    if (!safe.match(result).hasMatch())
        throw InstallError(QStringLiteral("the client library gave an unexpected password form"));
    return result;
}

} // namespace install
