#pragma once
// Table names built from workbook prefixes. A prefix goes into SQL only after it has
// passed the check, so no outside text can change what a statement does.

#include <QString>

namespace db {

// [A-Za-z][A-Za-z0-9_]*, at most 16 characters.
bool isValidPrefix(const QString& prefix);
// [A-Za-z][A-Za-z0-9_]*, at most 63 characters (PostgreSQL's limit).
bool isValidTableName(const QString& name);

// prefix + suffix ("SV" + "Order"); throws EffDatabaseError for a prefix that fails the
// check, as a missing table would.
QString workbookTable(const QString& prefix, const QString& suffix);

} // namespace db
