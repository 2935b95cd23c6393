/*
 * Rewrites ADA's lesson 2 of workbook SV in the database so the lesson looks started and stopped
 * at taskID and problemID. Earlier history and score rows for that lesson are deleted first, so no
 * older run is left beside the new one. The score row starts with zero points and zero errors.
 */
#include "ResumePoint.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QDateTime>
#include <QStringList>

void leaveLessonTwoAt(db::Database& database, int taskID, int problemID)
{
    const QStringList statements = {
        QStringLiteral("DELETE FROM UserHistory WHERE user_id = 'ADA' AND lesson_id = 2"),
        QStringLiteral("DELETE FROM UserScores WHERE user_id = 'ADA' AND lesson_id = 2"),
        QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                       "current_task_id, date_started) VALUES ('ADA', 'SV', 2, :task, :now)"),
        QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                       "problem_id, pts_possible, pts_running, error_count, score) VALUES "
                       "('ADA', 'SV', 2, :task, :problem, 0, 0, 0, 0)"),
    };
    for (const QString& statement : statements) {
        db::Query query(database);
        query.setSql(statement);
        // Each parameter is bound only on statements that name it, so the DELETEs run with none.
        if (statement.contains(QLatin1String(":task")))
            query.setParam(QStringLiteral("task"), taskID);
        if (statement.contains(QLatin1String(":now")))
            query.setParam(QStringLiteral("now"), QDateTime::currentDateTime());
        if (statement.contains(QLatin1String(":problem")))
            query.setParam(QStringLiteral("problem"), problemID);
        query.execSql();
    }
}
