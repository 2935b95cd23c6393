#pragma once
// The attempts counted by item, kept beside the attempts themselves so that a report over a
// lesson or a workbook reads a few hundred counts whatever the size of the district. A count's
// key is an attempt's item and details with every empty detail as -1 (a key has no NULL); kind
// 0 counts the students who were refused a mark or took Help on a sentence.

#include "db/Schema.h"

#include <QString>
#include <QStringList>

namespace db {

class Database;

namespace attempt_counts {

// The kind of the row that counts a sentence's students.
constexpr int studentsKind = 0;

TableDef table();

// The key columns after the item's (workbook, lesson, task, problem): kind and details.
QStringList detailKeys();
// Every key column: the item's (workbook, lesson, task, problem), then detailKeys().
QStringList keyColumns();
// The details of a students row (kind 0, every other detail -1), as SQL values.
QString studentsDetails();

// A detail as a key: `value` (that detail of an attempt) as an integer, -1 when empty.
QString detailKey(const QString& column, const QString& value);

// The counts that the attempts of UserAttempts make, as rows of the counts table, for the
// attempts matching `condition` (a WHERE expression over UserAttempts, or empty for all).
QString countedSelect(const QString& condition = {});

// What a report counts from: the counts table, or on a database that predates it the same
// counts made from the attempts as the report runs.
QString source(Database& database);

// Fills the empty counts table from the attempts.
void fill(Database& database);

// Takes a user's attempts out of the counts before they are deleted (inside the caller's
// transaction).
void subtractUser(Database& database, const QString& userID);

} // namespace attempt_counts
} // namespace db
