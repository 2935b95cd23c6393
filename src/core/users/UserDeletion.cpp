#include "users/UserDeletion.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <exception>

namespace users {

namespace {

// The user's own rows go before the account, so that a failure never leaves rows without
// their user. Scores go too: an account made later with the same ID must start afresh.
const char* const userTables[] = {"UserHistory", "LessonScores", "UserScores", "Users"};

} // namespace

void deleteUser(db::Database& database, const QString& userID)
{
    db::Transaction transaction(database);
    for (const char* table : userTables) {
        db::Query query(database);
        query.setSql(
            QStringLiteral("DELETE FROM %1 WHERE user_id = :uid").arg(QLatin1String(table)));
        query.setParam(QStringLiteral("uid"), userID);
        query.execSql();
    }
    transaction.commit();
}

} // namespace users
