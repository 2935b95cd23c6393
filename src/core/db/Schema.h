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
    AutoKey,
    BigInteger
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
    std::vector<QStringList> indexes; // plain indexes besides the key, columns in index order
};

namespace schema {

// The schema version this build writes and expects.
constexpr int currentVersion = 4;
// The first version with the attempts table (UserAttempts).
constexpr int attemptsVersion = 2;
// The first version that keeps the attempts counted by item (AttemptCounts).
constexpr int countsVersion = 4;

// The user tables of the current version.
std::vector<TableDef> userTables();
// The five content tables of a workbook: prefix + Lesson, Order, review, Question, Diagram.
std::vector<TableDef> workbookTables(const QString& prefix);

QStringList createStatements(const TableDef& table, Engine engine);

// Creates the user tables and the version table in an empty database, or upgrades an
// older one step by step, in one transaction. An older target stops there (a database of an
// earlier program). Throws EffDatabaseError.
void createOrUpgrade(Database& database, int targetVersion = currentVersion);
// The version the database holds; 0 when it has no version table.
int version(Database& database);

// Drops and creates a workbook's content tables (inside the caller's transaction).
void recreateWorkbookTables(Database& database, const QString& prefix);

} // namespace schema
} // namespace db
