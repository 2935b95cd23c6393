#pragma once
// The program's logging categories. The program keeps no log file: each category is off by
// default and writes to standard error only when an administrator turns it on, e.g.
//   QT_LOGGING_RULES="syntavo.*.warning=true" syntavo
// so that the reason for a failure the student saw as a fixed text can be read.

#include <QLoggingCategory>

namespace db {
Q_DECLARE_LOGGING_CATEGORY(logDatabase) // syntavo.db: statements and connections that failed
} // namespace db
