/*
 * Collects each statement that a piece of work sends, together with its plan. The constructor
 * takes the driver's native handle. On PostgreSQL it also installs a notice processor and enables
 * auto_explain, so plans arrive as notices while the work runs. On SQLite, plansOf installs a
 * statement trace only while the work runs, then explains each traced statement afterwards. Both
 * hooks append through collect() to m_collected, which plansOf clears first.
 */
#include "StatementPlans.h"

#include "db/Database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

int traceStatement(unsigned /*type*/, void* context, void* statement, void* /*text*/)
{
    // The expanded text has the bound values filled in. A null result is skipped. The string
    // belongs to SQLite and must be released with sqlite3_free.
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (expanded) {
        static_cast<StatementPlans*>(context)->collect(QString::fromUtf8(expanded));
        sqlite3_free(expanded);
    }
    return 0;
}

void noticeReceived(void* context, const char* message)
{
    static_cast<StatementPlans*>(context)->collect(QString::fromUtf8(message).trimmed());
}

// The driver's handle, whose type Qt names `typeName` or, for libpq's, `alias`.
template <typename Handle>
Handle* driverHandle(db::Database& database, const char* typeName, const char* alias = "")
{
    // Qt returns the native handle as a QVariant holding a pointer. The type name is checked
    // before that pointer is reinterpreted.
    const QVariant handle = database.connection().driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), typeName) != 0 && qstrcmp(handle.typeName(), alias) != 0))
        throw std::runtime_error(std::string("the connection's handle is a ") +
                                 (handle.isValid() ? handle.typeName() : "nothing") + ", no " +
                                 typeName);
    return *static_cast<Handle* const*>(handle.constData());
}

} // namespace

StatementPlans::StatementPlans(db::Database& database) : m_database(database)
{
    if (database.engine() == db::Engine::Sqlite) {
        m_handle = driverHandle<sqlite3>(database, "sqlite3*");
        return;
    }
    m_handle = driverHandle<PGconn>(database, "PGconn*", "pg_conn*");
    // From here on, notices on this connection reach collect(). The destructor removes the
    // processor again.
    PQsetNoticeProcessor(static_cast<PGconn*>(m_handle), noticeReceived, this);
    // A minimum duration of 0 reports every statement. Logging at notice level, with the client
    // accepting notices, sends the reports to this connection rather than only to the server log.
    for (const char* statement :
         {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
          "SET auto_explain.log_analyze = on", "SET auto_explain.log_buffers = on",
          "SET auto_explain.log_level = notice", "SET client_min_messages = notice"})
        database.execute(QLatin1String(statement));
}

StatementPlans::~StatementPlans()
{
    if (m_database.engine() == db::Engine::Postgres && m_handle)
        PQsetNoticeProcessor(static_cast<PGconn*>(m_handle), nullptr, nullptr);
}

QStringList StatementPlans::plansOf(const std::function<void()>& work)
{
    m_collected.clear();
    if (m_database.engine() == db::Engine::Postgres) {
        work();
        return m_collected;
    }
    sqlite3* handle = static_cast<sqlite3*>(m_handle);
    // The trace is removed both on a throw and on a normal return, so later statements on this
    // connection are not collected.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, this);
    try {
        work();
    } catch (...) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // This runs after the trace is removed, so the EXPLAIN queries themselves are not collected.
    return explainSqlite(m_collected);
}

// Each statement, then its plan as a tree indented by depth.
QStringList StatementPlans::explainSqlite(const QStringList& statements)
{
    QStringList plans;
    for (const QString& statement : statements) {
        QSqlQuery query(m_database.connection());
        // A statement that cannot be explained still appears in the result, with "(no plan)".
        if (!query.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement)) {
            plans << statement + QStringLiteral("\n  (no plan)");
            continue;
        }
        QString plan = statement;
        std::map<int, int> depth; // by node id
        while (query.next()) {
            const int id = query.value(0).toInt();
            const int parent = query.value(1).toInt();
            // A node whose parent has not been seen gets depth 1. For example, id 2 with parent 0
            // gets depth 1, and id 5 with parent 2 gets depth 2, so it is indented four spaces.
            // The count() check avoids inserting the missing parent.
            depth[id] = depth.count(parent) ? depth[parent] + 1 : 1;
            plan += QLatin1Char('\n') + QString(depth[id] * 2, QLatin1Char(' ')) +
                    query.value(3).toString();
        }
        plans << plan;
    }
    return plans;
}

} // namespace bench
