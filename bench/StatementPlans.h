#pragma once
// The plans of the statements a piece of work sends, whatever code builds them: on SQLite the
// connection's trace collects each statement with its values and EXPLAIN QUERY PLAN explains
// it afterwards; on PostgreSQL auto_explain reports EXPLAIN (ANALYZE, BUFFERS) of each one as
// it runs, and the connection's notice handler collects the reports. Needs a superuser's
// connection on PostgreSQL (LOAD); meant for a connection of its own, whose timings it slows.

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

namespace bench {

class StatementPlans
{
public:
    explicit StatementPlans(db::Database& database); // throws std::runtime_error
    ~StatementPlans();
    StatementPlans(const StatementPlans&) = delete;
    StatementPlans& operator=(const StatementPlans&) = delete;

    // Runs `work` and returns each statement it sent with its plan, in order.
    QStringList plansOf(const std::function<void()>& work);

    // Called by the engine's hooks.
    void collect(const QString& text) { m_collected << text; }

private:
    QStringList explainSqlite(const QStringList& statements);

    db::Database& m_database;
    void* m_handle = nullptr; // sqlite3* or PGconn*
    QStringList m_collected;
};

} // namespace bench
