#pragma once
// One open connection to the program's database, on SQLite or PostgreSQL, shared by the
// queries and tables that work on it. A failed operation marks the connection suspect,
// and the next operation reconnects when the server has gone away. On a server, no wait for an
// answer outlasts the statement deadline.

#include "db/ConnectionConfig.h"

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

class QSqlError;

namespace db {

// What a table is made of, read from the engine once per connection.
class StatementDeadline;

struct TableInfo
{
    QString name;           // as the engine spells it
    QStringList columns;    // in table order
    QStringList keyColumns; // primary key, in key order; empty when the table has none
};

class Database
{
public:
    explicit Database(ConnectionConfig config);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const ConnectionConfig& config() const { return m_config; }
    Engine engine() const { return m_config.engine; }

    void open(); // throws EffDatabaseError
    void close();
    bool isOpen() const;

    // The live connection, reopened first when an earlier failure lost it.
    QSqlDatabase connection();

    // Runs one statement without parameters or rows (schema work in the tools).
    void execute(const QString& sql);

    // All-or-nothing work. SQLite takes the write lock at once (BEGIN IMMEDIATE).
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    bool tableExists(const QString& table);
    // Throws EffDatabaseError when the table does not exist.
    const TableInfo& tableInfo(const QString& table);
    // The schema version the database holds (schema::version), read once per connection and
    // again after schema work, so that a write that depends on it costs no statement more.
    int schemaVersion();

    // Throws EffDatabaseError with the engine's message; marks the connection suspect.
    [[noreturn]] void fail(const QString& context, const QSqlError& error);
    // Prepares and runs a statement, turning every failure into EffDatabaseError.
    void run(QSqlQuery& query, const QString& context);
    // Moves to the next row of a result, which a forward-only one streams from a server.
    // False at the end and on a failure (lastError() tells them apart).
    bool nextRow(QSqlQuery& query);

    // A statement prepared on this connection, from the idle ones kept by text or made now
    // (throws EffDatabaseError when the engine refuses it). Preparing costs a round trip to a
    // server, so hand it back with release() once its rows are read.
    struct Prepared
    {
        QSqlQuery query;
        QString key;            // mode and text
        quint64 generation = 0; // the session it was prepared in
    };
    Prepared acquire(const QString& sql, bool forwardOnly, const QString& context);
    void release(Prepared prepared);

    // Statements sent to the engine on this connection since it was made (opening's own
    // set-up and the reconnection probe aside): what each student action costs in waits
    // on a remote server.
    quint64 statementCount() const { return m_statements; }
    // Statements and reconnections that failed on this connection, each thrown as an
    // EffDatabaseError: a caller that is not told of every failure (a penalty's write is
    // refused in silence) can still count them.
    quint64 failureCount() const { return m_failures; }

    // How long one wait on a server may last before the connection is cut: the engine's own
    // wait, which the server enforces while it works, and a margin for the answer to arrive.
    static constexpr std::chrono::milliseconds defaultStatementDeadline{11500};
    std::chrono::milliseconds statementDeadline() const { return m_deadlineLimit; }
    void setStatementDeadline(std::chrono::milliseconds limit) { m_deadlineLimit = limit; }

    // Holds the statement deadline over one wait on a server (a statement, a prepare, rows that
    // a forward-only result streams): past it the connection is cut, the wait ends with an
    // error and the next operation reconnects. Waits inside a held one share its deadline.
    class EngineWait
    {
    public:
        explicit EngineWait(Database& database);
        ~EngineWait();
        EngineWait(const EngineWait&) = delete;
        EngineWait& operator=(const EngineWait&) = delete;

    private:
        Database& m_database;
    };

private:
    void openConnection();
    void closeHandle();
    bool probe();
    void runPlain(const QString& sql);
    void dropIdle();
    void armDeadline();
    void disarmDeadline();

    ConnectionConfig m_config;
    QString m_connectionName;
    bool m_wantOpen = false;
    bool m_suspect = false;
    bool m_inTransaction = false;
    quint64 m_statements = 0;
    quint64 m_failures = 0;
    quint64 m_generation = 0;           // counts sessions: each (re)connection starts a new one
    QHash<QString, TableInfo> m_tables; // by lower-case name
    std::optional<int> m_schemaVersion;
    std::unordered_map<QString, QSqlQuery> m_idle; // prepared, not in use; by mode and text

    std::chrono::milliseconds m_deadlineLimit = defaultStatementDeadline;
    std::unique_ptr<StatementDeadline> m_deadline; // made at the first wait on a server
    int m_socket = -1;     // the session's socket on a server; -1 on SQLite or when closed
    int m_waitDepth = 0;   // EngineWait scopes held
    bool m_armed = false;  // the watchdog is counting for the session's socket
    bool m_cutOff = false; // the deadline shut this session's socket: it cannot be used again
};

} // namespace db
