#include "db/Database.h"
#include "db/Log.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/StatementDeadline.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace db {

namespace {

// Every statement waits this long for the engine at most.
constexpr int engineWaitMs = 10000;
static_assert(Database::defaultStatementDeadline.count() > engineWaitMs,
              "a server that answers within its own wait must never be cut off");

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("syntavo-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // A driver that has lost its server reports an error without any text.
    if (text.isEmpty() || text == QLatin1String("no error"))
        text = QStringLiteral("The connection to the database server was lost.");
    return text;
}

// Whether a failed statement lost its server rather than being refused by it: the server
// says why it refuses with an SQLSTATE; connection failures (class 08), a server shutting
// down or ending the session (57P), a statement past its time (57014) and errors the client
// library raises itself (no state: the socket closed) mean the server is gone.
bool serverGoneFrom(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return error.type() == QSqlError::ConnectionError || state.isEmpty() ||
           state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) ||
           state == QLatin1String("57014");
}

// PostgreSQL's client library comes with Qt's driver plugin, loaded in network mode only; the
// one call we make ourselves is looked up in it, so that a standalone start never loads it.
using SocketCall = int (*)(const void* connection);

SocketCall socketCall()
{
    static const SocketCall call = [] {
        QLibrary client(QStringLiteral("pq"), 5);
        return reinterpret_cast<SocketCall>(client.resolve("PQsocket"));
    }();
    return call;
}

// The socket under a PostgreSQL connection, or -1.
int serverSocket(const QSqlDatabase& handle)
{
    const QVariant driverHandle = handle.driver()->handle();
    // Qt's type registry spells the driver's handle by its struct name.
    const QByteArray type = driverHandle.isValid() ? QByteArray(driverHandle.typeName()) : "";
    if (type != "PGconn*" && type != "pg_conn*")
        return -1;
    const void* connection = *static_cast<const void* const*>(driverHandle.constData());
    const SocketCall call = socketCall();
    return connection != nullptr && call != nullptr ? call(connection) : -1;
}

} // namespace

Database::EngineWait::EngineWait(Database& database) : m_database(database)
{
    if (m_database.m_waitDepth++ == 0)
        m_database.armDeadline();
}

Database::EngineWait::~EngineWait()
{
    if (--m_database.m_waitDepth == 0)
        m_database.disarmDeadline();
}

void Database::armDeadline()
{
    if (m_socket < 0 || m_cutOff)
        return;
    if (!m_deadline)
        m_deadline = std::make_unique<StatementDeadline>();
    m_deadline->arm(m_socket, m_deadlineLimit);
    m_armed = true;
}

void Database::disarmDeadline()
{
    if (!m_armed)
        return;
    m_armed = false;
    // Whether the wait failed or its answer came just in time, the socket is shut now.
    if (m_deadline->disarm())
        m_cutOff = true;
}

Database::Database(ConnectionConfig config)
    : m_config(std::move(config)), m_connectionName(nextConnectionName())
{
    const QString driver =
        m_config.engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    QSqlDatabase::addDatabase(driver, m_connectionName);
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::isOpen() const
{
    return m_wantOpen && QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Database::open()
{
    m_wantOpen = true;
    openConnection();
}

void Database::close()
{
    m_wantOpen = false;
    m_inTransaction = false;
    m_tables.clear();
    m_schemaVersion.reset();
    closeHandle();
}

// Prepared statements die with their session: they go before the handle does.
void Database::closeHandle()
{
    dropIdle();
    // The socket is closed below and its number may be reused: the watchdog lets go first.
    disarmDeadline();
    m_socket = -1;
    QSqlDatabase handle = QSqlDatabase::database(m_connectionName, false);
    if (handle.isValid())
        handle.close();
}

// Each prepared statement is deallocated on the server as it goes: a wait like any other.
void Database::dropIdle()
{
    if (m_idle.empty())
        return;
    EngineWait wait(*this);
    m_idle.clear();
}

void Database::openConnection()
{
    QSqlDatabase handle = QSqlDatabase::database(m_connectionName, false);
    if (!handle.isValid())
        throw EffDatabaseError(QStringLiteral("The database driver is not available."));
    closeHandle();
    ++m_generation;
    m_tables.clear();
    m_schemaVersion.reset();
    m_inTransaction = false;
    m_suspect = false;
    m_cutOff = false;

    if (m_config.engine == Engine::Sqlite && m_config.inMemory) {
        handle.setDatabaseName(QStringLiteral(":memory:"));
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(engineWaitMs));
    } else if (m_config.engine == Engine::Sqlite) {
        const QString path = QFileInfo(m_config.sqliteFile).absoluteFilePath();
        if (!m_config.createIfMissing && !QFileInfo::exists(path))
            throw EffDatabaseError(
                QStringLiteral("The database file %1 does not exist.").arg(path));
        // A URI with mode=rw never creates a file that is missing.
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(m_config.createIfMissing ? QStringLiteral("mode=rwc")
                                              : QStringLiteral("mode=rw"));
        handle.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        handle.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(engineWaitMs));
    } else {
        handle.setHostName(m_config.host);
        handle.setPort(m_config.port);
        QStringList options;
        if (!m_config.moreServers.empty()) {
            // libpq tries the servers in order and keeps the first that takes writes.
            QStringList hosts{m_config.host}, ports{QString::number(m_config.port)};
            for (const ServerAddress& server : m_config.moreServers) {
                hosts << server.host;
                ports << QString::number(server.port);
            }
            handle.setHostName(hosts.join(QLatin1Char(',')));
            handle.setPort(-1);
            options << QStringLiteral("port=%1").arg(ports.join(QLatin1Char(',')))
                    << QStringLiteral("target_session_attrs=read-write");
        }
        handle.setDatabaseName(m_config.database);
        handle.setUserName(m_config.user);
        handle.setPassword(m_config.password);
        options << QStringList{
            QStringLiteral("connect_timeout=%1").arg(qMax(1, m_config.connectTimeoutSeconds)),
            QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=30"),
            QStringLiteral("keepalives_interval=10"), QStringLiteral("keepalives_count=3"),
            // Data the server never acknowledges (a pulled cable) ends the connection.
            QStringLiteral("tcp_user_timeout=%1").arg(engineWaitMs),
            QStringLiteral("application_name=syntavo")};
        // Values from settings reach libpq only when they cannot smuggle in more options.
        static const auto plain = [](const QString& v) {
            return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar c) {
                return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
            });
        };
        if (plain(m_config.sslMode))
            options << QStringLiteral("sslmode=%1").arg(m_config.sslMode);
        if (plain(m_config.service))
            options << QStringLiteral("service=%1").arg(m_config.service);
        handle.setConnectOptions(options.join(QLatin1Char(';')));
    }

    if (!handle.open()) {
        const QSqlError error = handle.lastError();
        handle.close();
        throw EffDatabaseError(QStringLiteral("Could not open the database %1: %2")
                                   .arg(m_config.describe(), engineText(error)));
    }

    m_socket = serverSocket(handle);
    // Opened inside a wait: the wait goes on, on the new connection and with a fresh clock.
    if (m_waitDepth > 0)
        armDeadline();
    EngineWait wait(*this);

    const QStringList setup =
        m_config.engine == Engine::Sqlite
            ? QStringList{QStringLiteral("PRAGMA journal_mode=WAL"),
                          QStringLiteral("PRAGMA synchronous=FULL"),
                          // Replaced plain passwords must not linger in free pages, whatever
                          // the library's build default.
                          QStringLiteral("PRAGMA secure_delete=ON"),
                          // Fails at once on a file that is not a database.
                          QStringLiteral("SELECT count(*) FROM sqlite_master")}
            : QStringList{QStringLiteral("SET statement_timeout = %1").arg(engineWaitMs),
                          QStringLiteral("SET client_min_messages = warning")};
    for (const QString& statement : setup) {
        QSqlQuery query(handle);
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            query = QSqlQuery();
            closeHandle();
            throw EffDatabaseError(QStringLiteral("Could not open the database %1: %2")
                                       .arg(m_config.describe(), engineText(error)));
        }
    }
}

bool Database::probe()
{
    EngineWait wait(*this);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    return query.exec(QStringLiteral("SELECT 1")) && query.next();
}

QSqlDatabase Database::connection()
{
    if (!m_wantOpen)
        throw EffDatabaseError(QStringLiteral("The database is not open."));
    QSqlDatabase handle = QSqlDatabase::database(m_connectionName, false);
    // After a failure the server may have gone: look before the next statement, and
    // reopen when it is gone.
    if (!handle.isOpen() || m_cutOff || (m_suspect && !probe())) {
        const bool lostTransaction = m_inTransaction;
        try {
            openConnection();
        } catch (const EffDatabaseError& error) {
            ++m_failures;
            qCWarning(logDatabase).noquote() << "reconnecting failed:" << error.message();
            throw EffDatabaseError(error.message(), true);
        }
        // What the transaction wrote is gone with the old session: going on in a new one
        // would commit only the rest of it.
        if (lostTransaction) {
            ++m_failures;
            throw EffDatabaseError(QStringLiteral("The connection to the database server was "
                                                  "lost; the transaction was rolled back."),
                                   true);
        }
    }
    m_suspect = false;
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::fail(const QString& context, const QSqlError& error)
{
    ++m_failures;
    m_suspect = true;
    const QString reason = m_cutOff ? QStringLiteral("The database server did not answer in time.")
                                    : engineText(error);
    qCWarning(logDatabase).noquote() << context << "failed:" << reason;
    throw EffDatabaseError(context + QStringLiteral(": ") + reason,
                           m_cutOff ||
                               (m_config.engine == Engine::Postgres && serverGoneFrom(error)));
}

void Database::run(QSqlQuery& query, const QString& context)
{
    ++m_statements;
    bool done = false;
    {
        EngineWait wait(*this);
        done = query.exec();
    }
    if (!done)
        fail(context, query.lastError());
}

bool Database::nextRow(QSqlQuery& query)
{
    EngineWait wait(*this);
    return query.next();
}

Database::Prepared Database::acquire(const QString& sql, bool forwardOnly, const QString& context)
{
    QSqlDatabase handle = connection(); // a reconnection empties the idle statements
    Prepared prepared;
    prepared.key = (forwardOnly ? QLatin1Char('F') : QLatin1Char('S')) + sql;
    prepared.generation = m_generation;
    if (auto it = m_idle.find(prepared.key); it != m_idle.end()) {
        prepared.query = std::move(it->second);
        m_idle.erase(it);
        return prepared;
    }
    prepared.query = QSqlQuery(handle);
    prepared.query.setForwardOnly(forwardOnly);
    bool done = false;
    {
        EngineWait wait(*this); // a server prepares the statement at once
        done = prepared.query.prepare(sql);
    }
    if (!done)
        fail(context, prepared.query.lastError());
    return prepared;
}

void Database::release(Prepared prepared)
{
    // Kept only while its session lasts, when it did not fail, and not without bound.
    constexpr std::size_t maxIdle = 64;
    // Finishing reads what is left of a streamed result, and a statement dropped here is
    // deallocated on the server.
    EngineWait wait(*this);
    if (!m_wantOpen || prepared.generation != m_generation ||
        prepared.query.lastError().isValid()) {
        prepared.query = QSqlQuery(); // dropped now, while the wait is held
        return;
    }
    prepared.query.finish();
    if (m_idle.size() >= maxIdle)
        m_idle.clear();
    m_idle.insert_or_assign(prepared.key, std::move(prepared.query));
}

void Database::runPlain(const QString& sql)
{
    QSqlQuery query(connection());
    ++m_statements;
    bool done = false;
    {
        EngineWait wait(*this);
        done = query.exec(sql);
    }
    if (!done)
        fail(QStringLiteral("Could not run the statement"), query.lastError());
}

void Database::execute(const QString& sql)
{
    // Schema work may change what the cached table layouts and prepared statements say.
    m_tables.clear();
    m_schemaVersion.reset();
    dropIdle();
    runPlain(sql);
}

void Database::beginTransaction()
{
    runPlain(m_config.engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                               : QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Database::commit()
{
    // Still in the transaction while it commits: one lost with its connection must fail here,
    // not commit nothing on a new connection.
    try {
        runPlain(QStringLiteral("COMMIT"));
    } catch (...) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    {
        EngineWait wait(*this);
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        ++m_statements;
        query.exec(QStringLiteral("ROLLBACK")); // a lost connection has rolled back already
    }
    m_tables.clear();
    m_schemaVersion.reset();
    dropIdle();
}

} // namespace db
