#pragma once
// The district a load run works on: a fresh database with the schema, the demo workbook and
// one student account per simulated student.

#include "db/ConnectionConfig.h"

#include <QString>

namespace load {

// "LOAD0001" and so on: upper case, as the sign-in window stores them.
QString studentID(int number);
// Every student types this password; one hash serves them all.
inline const QString studentPassword = QStringLiteral("CHALK");

// Drops and creates `config`'s database on its server (through the server's "postgres"
// database, as the same role), then installs the schema, the demo workbook from `sourceDir`
// and `students` accounts. Throws std::runtime_error or EffDatabaseError.
void installDistrict(const db::ConnectionConfig& config, const QString& sourceDir, int students);

} // namespace load
