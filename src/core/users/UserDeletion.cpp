#include "users/UserDeletion.h"

#include "db/AttemptCounts.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <exception>

namespace users {

namespace {

// The user's own rows go before the account, so that a failure never leaves rows without
// their user. Scores and attempts go too: an account made later with the same ID must start
// afresh.
const char* const userTables[] = {"UserAttempts", "UserHistory", "LessonScores", "UserScores",
                                  "Users"};

} // namespace

void deleteUser(db::Database& database, const QString& userID)
{
    const int version = database.schemaVersion();
    const bool attempts = version >= db::schema::attemptsVersion;
    db::Transaction transaction(database);
    // The class's counts no longer hold what the user tried.
    if (version >= db::schema::countsVersion)
        db::attempt_counts::subtractUser(database, userID);
    for (const char* table : userTables) {
        if (!attempts && qstrcmp(table, "UserAttempts") == 0)
            continue;
        db::Query query(database);
        query.setSql(
            QStringLiteral("DELETE FROM %1 WHERE user_id = :uid").arg(QLatin1String(table)));
        query.setParam(QStringLiteral("uid"), userID);
        query.execSql();
    }
    transaction.commit();
}

} // namespace users
