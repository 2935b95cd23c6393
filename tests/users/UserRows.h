#pragma once
// The rows that keep something of a user, as the users tests make and count them without the
// store: the Users row, lessons of history and scores, and attempts.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

namespace userrows {

// In the order a deletion empties them.
inline const QStringList userTables{"UserAttempts", "UserHistory", "LessonScores", "UserScores",
                                    "Users"};

inline void addRow(db::Database& database, const QString& table, const QVariantMap& fields)
{
    db::Table rows(database);
    rows.setTableName(table);
    rows.open();
    rows.append();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        rows.setField(it.key(), it.value());
    rows.post();
    rows.close();
}

// `lessons` lessons of history and lesson scores, each with two task scores and, where the
// database has the table, an attempt.
inline void addProgress(db::Database& database, const QString& id, int lessons)
{
    for (int lesson = 1; lesson <= lessons && database.schemaVersion() >= 2; ++lesson) {
        db::Query attempt(database);
        attempt.setSql("INSERT INTO UserAttempts (user_id, workbook_id, lesson_id, task_id, "
                       "problem_id, kind, attempted_at, marks_revealed) "
                       "VALUES (:uid, 'SV', :lid, 1, 1, 3, :at, 2)");
        attempt.setParam("uid", id);
        attempt.setParam("lid", lesson);
        attempt.setParam("at", QVariant(QDateTime::currentDateTime()));
        attempt.execSql();
    }
    for (int lesson = 1; lesson <= lessons; ++lesson) {
        addRow(database, "UserHistory",
               {{"user_id", id},
                {"workbook_id", "SV"},
                {"lesson_id", lesson},
                {"current_task_id", 1},
                {"date_started", QDateTime::currentDateTime()}});
        addRow(database, "LessonScores",
               {{"user_id", id}, {"workbook_id", "SV"}, {"lesson_id", lesson}, {"score", 0.5}});
        for (int task = 1; task <= 2; ++task)
            addRow(database, "UserScores",
                   {{"user_id", id},
                    {"workbook_id", "SV"},
                    {"lesson_id", lesson},
                    {"task_id", task},
                    {"problem_id", 0},
                    {"pts_possible", 4},
                    {"pts_running", 3},
                    {"error_count", 0},
                    {"score", 0.75}});
    }
}

inline int rowsOf(db::Database& database, const QString& table, const QString& id)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT count(*) myCount FROM %1 WHERE user_id = :uid").arg(table));
    query.setParam("uid", id);
    query.open();
    return query.fieldAsInteger("myCount");
}

// Rows per user and table ("ADA/UserHistory"), to show what a deletion touched.
inline QMap<QString, int> census(db::Database& database, const QStringList& ids,
                                 const QStringList& tables = userTables)
{
    QMap<QString, int> counts;
    for (const QString& id : ids)
        for (const QString& table : tables)
            counts[id + "/" + table] = rowsOf(database, table, id);
    return counts;
}

} // namespace userrows
