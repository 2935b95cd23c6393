#include "db/Log.h"

namespace db {
// Critical only by default: warnings are the administrator's to turn on.
Q_LOGGING_CATEGORY(logDatabase, "syntavo.db", QtCriticalMsg)
} // namespace db
