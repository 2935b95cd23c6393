// deleteUser removes one account and everything the program keeps about it, all or nothing.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace users {

// Deletes the rows of userID from UserHistory, LessonScores and UserScores, then its Users
// row, in one transaction. On failure the transaction is rolled back, so nothing of the user
// is gone, and the engine's EffDatabaseError is thrown on.
void deleteUser(db::Database& database, const QString& userID);

} // namespace users
