#pragma once
// Where a database lives: an embedded SQLite file or a PostgreSQL server.

#include <QString>
#include <optional>
#include <vector>

namespace db {

enum class Engine
{
    Sqlite,
    Postgres
};

struct ServerAddress
{
    QString host;
    int port = 5432;
};

struct ConnectionConfig
{
    Engine engine = Engine::Sqlite;

    // SQLite: the database file. The program never creates it; the installation tool does.
    QString sqliteFile;
    bool createIfMissing = false;
    // SQLite: no file at all; the database lives as long as its connection.
    bool inMemory = false;

    // PostgreSQL. An empty user or password leaves them to libpq's own places
    // (PGUSER, ~/.pgpass, a service file), so the program keeps no secret of its own.
    QString host;
    int port = 5432;
    // Servers tried after host:port, in order, for the one that takes writes: a district's
    // standby, promoted when its primary is lost, serves the same name.
    std::vector<ServerAddress> moreServers;
    QString database;
    QString user;
    QString password;
    QString service; // a libpq service name (PGSERVICEFILE)
    QString sslMode; // empty: libpq's default ("prefer")
    int connectTimeoutSeconds = 5;

    // The file name of the embedded database inside a data folder.
    static QString standaloneFileName() { return QStringLiteral("syntavo.db"); }
    static ConnectionConfig standalone(const QString& dataFolder);
    // An SQLite database in memory, which nothing outside the process ever sees.
    static ConnectionConfig memory();

    // "database@host" or "database@host:port", or several servers of one database
    // ("database@host1:port1,host2:port2"), as the setting "Server Name" holds it. An IPv6
    // address is written in brackets.
    static std::optional<ConnectionConfig> fromServerName(const QString& serverName);
    // The server name that fromServerName reads back, every port written.
    QString serverName() const;

    // A libpq connection string ("host=... port=... dbname=... user=..."), as the tools take it.
    // Returns nothing when the text is not a well-formed connection string.
    static std::optional<ConnectionConfig> fromConnInfo(const QString& connInfo);

    // A short description for messages: the file, or database@host:port. Never a password.
    QString describe() const;
};

} // namespace db
