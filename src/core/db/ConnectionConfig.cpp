/*
 * Builds ConnectionConfig values for the two engines and turns them back into text. fromServerName
 * and serverName are a pair: the setting's "database@host:port,..." form is parsed into a first
 * server plus moreServers, and written back with every port and with any IPv6 host in brackets.
 * fromConnInfo reads a libpq-style key=value string through parseConnInfo and refuses any key it
 * does not map. describe gives a label for messages that holds no password.
 */
#include "db/ConnectionConfig.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace db {

ConnectionConfig ConnectionConfig::standalone(const QString& dataFolder)
{
    ConnectionConfig config;
    config.engine = Engine::Sqlite;
    config.sqliteFile = QDir(dataFolder).filePath(standaloneFileName());
    return config;
}

ConnectionConfig ConnectionConfig::memory()
{
    ConnectionConfig config;
    config.engine = Engine::Sqlite;
    config.inMemory = true;
    return config;
}

std::optional<ConnectionConfig> ConnectionConfig::fromServerName(const QString& serverName)
{
    // database@servers: each server host or host:port, an IPv6 host in brackets
    // (db@[::1]:5432), several apart by commas.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(([^@\s]+)@([^@\s]+))")));
    static const QRegularExpression server(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\[[0-9A-Fa-f:.]+\]|[^@:,\s\[\]]+)(?::(\d{1,5}))?)")));
    // The whole trimmed text must be one database@servers pair: "db@a@b" and "db @a" both fail,
    // since neither part may hold an @ or a blank.
    const auto match = form.match(serverName.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    std::vector<ServerAddress> servers;
    // Each comma-separated server has to match on its own, so an empty part, as in "db@a,,b",
    // rejects the whole name.
    for (const QString& part : match.captured(2).split(QLatin1Char(','))) {
        const auto address = server.match(part);
        if (!address.hasMatch())
            return std::nullopt;
        ServerAddress found;
        found.host = address.captured(1);
        // The brackets are stripped, so "[::1]" is stored as "::1"; serverName adds them back
        // because the host holds a colon.
        if (found.host.startsWith(QLatin1Char('[')))
            found.host = found.host.mid(1, found.host.size() - 2);
        // Without a port the ServerAddress default of 5432 stays. "db@h:0" and "db@h:70000" are
        // refused, though the pattern takes up to five digits.
        if (address.hasCaptured(2) && !address.captured(2).isEmpty()) {
            found.port = address.captured(2).toInt();
            if (found.port < 1 || found.port > 65535)
                return std::nullopt;
        }
        servers.push_back(found);
    }
    ConnectionConfig config;
    config.engine = Engine::Postgres;
    config.database = match.captured(1);
    // servers is never empty here, since the captured part is non-empty and every part matched.
    // The first server fills host and port, and the rest keep their order in moreServers.
    config.host = servers.front().host;
    config.port = servers.front().port;
    config.moreServers.assign(servers.begin() + 1, servers.end());
    return config;
}

QString ConnectionConfig::serverName() const
{
    QStringList servers;
    // For example, database "db" with host "::1" on port 5432 and one more server "b" on port 6000
    // gives "db@[::1]:5432,b:6000".
    const auto add = [&](const QString& host, int port) {
        servers << QStringLiteral("%1:%2")
                       .arg(host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host)
                                                            : host)
                       .arg(port);
    };
    add(host, port);
    for (const ServerAddress& server : moreServers)
        add(server.host, server.port);
    return database + QLatin1Char('@') + servers.join(QLatin1Char(','));
}

namespace {

// Splits "key=value key='quoted \' value'" as libpq reads a connection string.
std::optional<QHash<QString, QString>> parseConnInfo(const QString& text)
{
    QHash<QString, QString> pairs;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    // Each pass reads a key, optional blanks, '=', optional blanks and a value. An empty key, or a
    // key with no '=' after it, fails the whole string.
    while (true) {
        skipBlanks();
        if (i >= n)
            break;
        const int keyStart = i;
        while (i < n && text[i] != QLatin1Char('=') && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skipBlanks();
        if (key.isEmpty() || i >= n || text[i] != QLatin1Char('='))
            return std::nullopt;
        ++i;
        skipBlanks();
        QString value;
        // Inside quotes blanks are kept and a backslash takes the next character literally:
        // password='it\'s a' gives "it's a". A quote that is never closed returns nothing.
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        // A key given twice keeps its last value.
        pairs.insert(key, value);
    }
    return pairs;
}

} // namespace

std::optional<ConnectionConfig> ConnectionConfig::fromConnInfo(const QString& connInfo)
{
    const auto pairs = parseConnInfo(connInfo);
    if (!pairs)
        return std::nullopt;
    ConnectionConfig config;
    config.engine = Engine::Postgres;
    for (auto it = pairs->cbegin(); it != pairs->cend(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            config.host = it.value();
        else if (key == QLatin1String("port")) {
            // A port that is not a whole number, or lies outside 1..65535, refuses the whole
            // string.
            bool ok = false;
            config.port = it.value().toInt(&ok);
            if (!ok || config.port < 1 || config.port > 65535)
                return std::nullopt;
        } else if (key == QLatin1String("dbname"))
            config.database = it.value();
        else if (key == QLatin1String("user"))
            config.user = it.value();
        else if (key == QLatin1String("password"))
            config.password = it.value();
        else if (key == QLatin1String("service"))
            config.service = it.value();
        else if (key == QLatin1String("sslmode"))
            config.sslMode = it.value();
        else if (key == QLatin1String("connect_timeout"))
            config.connectTimeoutSeconds = it.value().toInt();
        else
            return std::nullopt; // an option we would silently drop
    }
    return config;
}

QString ConnectionConfig::describe() const
{
    // A service with no host is described by its name alone. Otherwise each server is listed as
    // host:port after the database, for example "db@h1:5432,h2:5433".
    if (engine == Engine::Sqlite)
        return inMemory ? QStringLiteral("an in-memory database") : sqliteFile;
    if (!service.isEmpty() && host.isEmpty())
        return QStringLiteral("service %1").arg(service);
    QString servers = QStringLiteral("%1:%2").arg(host).arg(port);
    for (const ServerAddress& server : moreServers)
        servers += QStringLiteral(",%1:%2").arg(server.host).arg(server.port);
    return QStringLiteral("%1@%2").arg(database, servers);
}

} // namespace db
