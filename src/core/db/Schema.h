#pragma once
// The tables of the program's database, defined once and written as DDL for either
// engine. Only the installation tool creates them; the program creates no table.

#include "db/ConnectionConfig.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Database;

enum class ColumnType
{
    String,
    Integer,
    Float,
    Boolean,
    DateTime,
    Memo,
    AutoKey
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int width = 0; // strings only
    bool notNull = false;
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    QStringList indexedColumns; // one plain index each, besides the key
};

namespace schema {

// The schema version this build writes and expects.
constexpr int currentVersion = 1;

std::vector<TableDef> userTables();
// The five content tables of a workbook: prefix + Lesson, Order, review, Question, Diagram.
std::vector<TableDef> workbookTables(const QString& prefix);

QStringList createStatements(const TableDef& table, Engine engine);

// Creates the user tables and the version table in an empty database, or upgrades an
// older one step by step. Throws EffDatabaseError.
void createOrUpgrade(Database& database);
// The version the database holds; 0 when it has no version table.
int version(Database& database);

// Drops and creates a workbook's content tables (inside the caller's transaction).
void recreateWorkbookTables(Database& database, const QString& prefix);

} // namespace schema
} // namespace db
