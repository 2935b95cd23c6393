/*
 * Runs two one-row parameterised queries keyed by the current entry: the problem's phrase and type
 * from the workbook's own Diagram table, and the error count stored for this user in UserScores.
 * When no row matches, each returns its default value.
 */
#include "diagram/DiagramProblem.h"

#include "db/Names.h"
#include "db/Query.h"

namespace diagram {

TDiagramProblem readDiagramProblem(db::Database& database, const TLessonState& state)
{
    db::Query sql(database);
    // The table name depends on the workbook prefix, so it is put into the statement text with
    // arg. Only values are bound as parameters.
    sql.setSql(QStringLiteral("SELECT phrase, problem_type\nFROM   %1\nWHERE  lesson_id = :lid\n"
                              "       AND task_id = :task\n       AND problem_id = :prb")
                   .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("Diagram"))));
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    sql.setParam(QStringLiteral("task"), state.currentTask.taskID);
    sql.setParam(QStringLiteral("prb"), state.currentTask.problemID);
    sql.open();
    TDiagramProblem problem;
    // With no row, the default TDiagramProblem is returned: an empty phrase and type 0.
    if (!sql.eof()) {
        problem.phrase = sql.fieldAsString(QStringLiteral("phrase"));
        // Only 2 is mechanics: a type beyond 8 bits must not wrap onto it (258 would), so it
        // reads as a diagram problem, as every other value does.
        const int type = sql.fieldAsInteger(QStringLiteral("problem_type"));
        problem.problemType = type >= 0 && type <= 255 ? quint8(type) : 0;
    }
    sql.close();
    return problem;
}

int readProblemErrors(db::Database& database, const TLessonState& state)
{
    db::Query sql(database);
    sql.setSql(QStringLiteral("SELECT error_count, pts_possible\nFROM   UserScores\n"
                              "WHERE  workbook_id = :wid\n       AND lesson_id = :lid\n"
                              "       AND user_id = :uid\n       AND task_id = :tid\n"
                              "       AND problem_id = :pid"));
    sql.setParam(QStringLiteral("wid"), state.workbookPrefix);
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    sql.setParam(QStringLiteral("uid"), state.userID);
    sql.setParam(QStringLiteral("tid"), state.currentTask.taskID);
    sql.setParam(QStringLiteral("pid"), state.currentTask.problemID);
    sql.open();
    // An entry with no score row for this user counts 0 penalties.
    const int errors = sql.eof() ? 0 : sql.fieldAsInteger(QStringLiteral("error_count"));
    sql.close();
    return errors;
}

} // namespace diagram
