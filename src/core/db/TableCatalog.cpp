// What the engine says a table is made of: read once per connection and kept until the
// connection or the schema changes.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Schema.h"

#include <QMap>
#include <QSqlQuery>

namespace db {

bool Database::tableExists(const QString& table)
{
    // Any EffDatabaseError from tableInfo, including one for a name that fails the check, counts
    // as a missing table; other errors pass on to the caller.
    try {
        tableInfo(table);
        return true;
    } catch (const EffDatabaseError&) {
        return false;
    }
}

int Database::schemaVersion()
{
    // Read once and kept; 0 is kept too, for a database with no version table.
    if (!m_schemaVersion)
        m_schemaVersion = schema::version(*this);
    return *m_schemaVersion;
}

const TableInfo& Database::tableInfo(const QString& table)
{
    // The cache is keyed by the lower-cased name, so 'SVOrder' and 'svorder' share one entry.
    const QString key = table.toLower();
    if (const auto it = m_tables.constFind(key); it != m_tables.cend())
        return *it;
    // Checked before any statement runs; the message cuts the name to 80 characters.
    if (!isValidTableName(table))
        throw EffDatabaseError(QStringLiteral("Table not found: \"%1\"").arg(table.left(80)));

    QSqlDatabase handle = connection();
    EngineWait wait(*this); // the rows stream from a server as they are read
    QSqlQuery query(handle);
    query.setForwardOnly(true);
    TableInfo info;
    if (m_config.engine == Engine::Sqlite) {
        // SQLite matches the name without regard to case, and the stored spelling becomes
        // info.name.
        query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name = ? COLLATE NOCASE"));
        query.addBindValue(table);
        run(query, QStringLiteral("Could not read the table list"));
        if (!query.next())
            throw EffDatabaseError(QStringLiteral("Table not found: \"%1\"").arg(table));
        info.name = query.value(0).toString();
        // Ends the first statement so the same query object can be prepared again.
        query.finish();
        query.prepare(QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"));
        query.addBindValue(info.name);
        run(query, QStringLiteral("Could not read the columns of %1").arg(table));
        QMap<int, QString> keyColumns;
        while (query.next()) {
            info.columns << query.value(0).toString();
            // pk is the column's 1-based place in the primary key, or 0 outside it. The map sorts
            // the key by it: pk 1 on lid and pk 2 on qid gives (lid, qid).
            if (const int pk = query.value(1).toInt(); pk > 0)
                keyColumns.insert(pk, info.columns.last());
        }
        info.keyColumns = keyColumns.values();
    } else {
        // Unquoted names are folded to lower case by PostgreSQL. indkey counts from 0.
        info.name = key;
        // The second column turns a column's place in indkey into a 1-based position, e.g. the
        // second entry gives 2. coalesce gives 0 for a column outside the key or a table with no
        // key.
        query.prepare(QStringLiteral(
            "SELECT a.attname, coalesce(array_position(CAST(i.indkey AS int2[]), a.attnum) "
            "- array_lower(CAST(i.indkey AS int2[]), 1) + 1, 0) "
            "FROM pg_catalog.pg_attribute a "
            "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
            "LEFT JOIN pg_catalog.pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            "WHERE c.relname = ? AND c.relkind = 'r' AND pg_catalog.pg_table_is_visible(c.oid) "
            "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
        query.addBindValue(key);
        run(query, QStringLiteral("Could not read the columns of %1").arg(table));
        QMap<int, QString> keyColumns;
        while (query.next()) {
            info.columns << query.value(0).toString();
            if (const int position = query.value(1).toInt(); position > 0)
                keyColumns.insert(position, info.columns.last());
        }
        // A missing table yields no rows here rather than an error, so an empty column list means
        // not found.
        if (info.columns.isEmpty())
            throw EffDatabaseError(QStringLiteral("Table not found: \"%1\"").arg(table));
        info.keyColumns = keyColumns.values();
    }
    // Kept under the lower-cased name until the cache is dropped.
    return *m_tables.insert(key, info);
}

} // namespace db
