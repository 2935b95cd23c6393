/*
 * Builds the SQL that turns the rows of UserAttempts into per-item counts and keeps the
 * AttemptCounts table in step with them. countedSelect is the one query the others reuse: fill
 * inserts its rows into the empty table, source wraps it as a derived table when the schema lacks
 * the counts table, and subtractUser joins one user's counts to the table to take them away. Every
 * detail goes through detailKey, so a NULL detail in an attempt becomes -1, and a grouped key can
 * meet a stored key by plain equality.
 */
#include "db/AttemptCounts.h"

#include "db/Database.h"
#include "db/Query.h"

namespace db::attempt_counts {

namespace {

using T = ColumnType;

// The refused marks and the Helps: the attempts that make a student count on a sentence.
const char* const studentKinds = "kind IN (2, 3)";

// The item columns as one list; keyColumns splits it back on the same ", " separator, so the two
// must stay in that form.
QString itemColumns()
{
    return QStringLiteral("workbook_id, lesson_id, task_id, problem_id");
}

// The detail keys of UserAttempts' rows, named as the counts' columns or not.
QString keysOf(bool named)
{
    QStringList keys;
    // Named, a key reads like "COALESCE(CAST(kind AS INTEGER), -1) AS kind" for the SELECT list;
    // unnamed, it is the bare expression, which the GROUP BY repeats.
    for (const QString& key : detailKeys())
        keys << detailKey(key, key) + (named ? QStringLiteral(" AS ") + key : QString());
    return keys.join(QStringLiteral(", "));
}

} // namespace

TableDef table()
{
    // workbook_id is text of length 16 and the three item ids are integers; among the details only
    // marks_wanted is a big integer, matching the BIGINT cast that detailKey gives it.
    std::vector<ColumnDef> columns{{QStringLiteral("workbook_id"), T::String, 16, true}};
    for (const char* item : {"lesson_id", "task_id", "problem_id"})
        columns.push_back({QLatin1String(item), T::Integer, 0, true});
    for (const QString& key : detailKeys())
        columns.push_back(
            {key, key == QLatin1String("marks_wanted") ? T::BigInteger : T::Integer, 0, true});
    columns.push_back({QStringLiteral("attempts"), T::BigInteger});
    columns.push_back({QStringLiteral("word_text"), T::Memo});
    return {QStringLiteral("AttemptCounts"), columns, keyColumns(), {}};
}

QStringList detailKeys()
{
    return {QStringLiteral("kind"),          QStringLiteral("answer_line"),
            QStringLiteral("first_try"),     QStringLiteral("answer_right"),
            QStringLiteral("word_position"), QStringLiteral("mark_tried"),
            QStringLiteral("marks_wanted")};
}

QStringList keyColumns()
{
    return itemColumns().split(QStringLiteral(", ")) + detailKeys();
}

QString studentsDetails()
{
    // With seven detail keys this gives "0, -1, -1, -1, -1, -1, -1": the kind, then one -1 for
    // each other key in detailKeys order, so the row lines up with the first SELECT's columns.
    QStringList details{QString::number(studentsKind)};
    for (qsizetype i = 1; i < detailKeys().size(); ++i)
        details << QStringLiteral("-1");
    return details.join(QStringLiteral(", "));
}

QString detailKey(const QString& column, const QString& value)
{
    return QStringLiteral("COALESCE(CAST(%1 AS %2), -1)")
        .arg(value, column == QLatin1String("marks_wanted") ? QStringLiteral("BIGINT")
                                                            : QStringLiteral("INTEGER"));
}

QString countedSelect(const QString& condition)
{
    const QString where =
        condition.isEmpty() ? QString() : QStringLiteral("WHERE  %1\n").arg(condition);
    const QString alsoWhere =
        condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition);
    // The first SELECT counts attempts for each item and detail key. The second adds, for each
    // item, one students row that counts the distinct users with a kind 2 or 3 attempt, its
    // word_text NULL. The condition goes into both halves, after the kind test in the second, as
    // in "WHERE kind IN (2, 3) AND (user_id = :uid)".
    return QStringLiteral("SELECT   %1, %2, count(*) AS attempts, min(word_text) AS word_text\n"
                          "FROM     UserAttempts\n"
                          "%3"
                          "GROUP BY %1, %7\n"
                          "UNION ALL\n"
                          "SELECT   %1, %4, count(DISTINCT user_id), CAST(NULL AS TEXT)\n"
                          "FROM     UserAttempts\n"
                          "WHERE    %5%6\n"
                          "GROUP BY %1")
        .arg(itemColumns(), keysOf(true), where, studentsDetails(), QLatin1String(studentKinds),
             alsoWhere, keysOf(false));
}

QString source(Database& database)
{
    // Aliasing the derived table as AttemptCounts lets a report use the same FROM and column names
    // against either source.
    if (database.schemaVersion() >= schema::countsVersion)
        return QStringLiteral("AttemptCounts");
    return QStringLiteral("(%1) AS AttemptCounts").arg(countedSelect());
}

void fill(Database& database)
{
    // The column list follows the SELECT's order: item, details, attempts, word_text.
    database.execute(
        QStringLiteral("INSERT INTO AttemptCounts (%1, %2, attempts, word_text)\n%3")
            .arg(itemColumns(), detailKeys().join(QStringLiteral(", ")), countedSelect()));
}

void subtractUser(Database& database, const QString& userID)
{
    QStringList sameKey;
    // Every key column is matched, so each count row meets only the user's row with the same key,
    // students row included.
    for (const QString& column : keyColumns())
        sameKey << QStringLiteral("AttemptCounts.%1 = u.%1").arg(column);
    Query subtract(database);
    // The user's counts are read from UserAttempts, so this runs before their attempts are
    // deleted.
    subtract.setSql(QStringLiteral("UPDATE AttemptCounts\n"
                                   "SET    attempts = AttemptCounts.attempts - u.attempts\n"
                                   "FROM   (%1) AS u\n"
                                   "WHERE  %2")
                        .arg(countedSelect(QStringLiteral("user_id = :uid")),
                             sameKey.join(QStringLiteral("\n       AND "))));
    subtract.setParam(QStringLiteral("uid"), userID);
    subtract.execSql();
    // Rows brought to zero are dropped, such as a count of 3 attempts that were all this user's,
    // or a students row whose only student was this user. The sweep covers every row at or below
    // zero, not only the rows just changed.
    database.execute(QStringLiteral("DELETE FROM AttemptCounts WHERE attempts <= 0"));
}

} // namespace db::attempt_counts
