/*
 * Records a student's progress in UserHistory and UserScores and scores lessons. Each update first
 * runs one UPDATE; only when it matches no row does it append a new row through the shared table
 * tbl. CompleteLesson folds each task's run points into its best score and then stamps the
 * history's end. lessonScore weights each task's best score by the workbook's Order weight through
 * TScoreTally. Database errors of type EffDatabaseError end as a false result from the public
 * methods; foldScores lets them pass to CompleteLesson.
 */
#include "lessons/Progress.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "lessons/ScoreTally.h"

namespace {

// Closes the working table however the operation ends, so no half-made row stays pending.
class TableCloser
{
public:
    // Holds the table by reference; the table must outlive the closer.
    explicit TableCloser(db::Table& table) : m_table(table) {}
    // Runs also when append, setField or post throws, because the closer is made before the table
    // is opened.
    ~TableCloser() { m_table.close(); }
    TableCloser(const TableCloser&) = delete;
    TableCloser& operator=(const TableCloser&) = delete;

private:
    db::Table& m_table;
};

} // namespace

TProgress::TProgress(db::Database& database, TLessonState& state)
    : m_database(database), m_state(state), tbl(database)
{
}

// One statement while the student's row exists; a second one creates it the first time.
bool TProgress::UpdateUserHistory(const QDateTime& dateEnded)
{
    // Read once, so the new start date and the fallback end date carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    try {
        // A run of a completed lesson (current task 0) starts anew and its last end date
        // stays; otherwise the run moves on to the current task, or ends at dateEnded.
        db::Query update(m_database);
        // Current task 0 gives a new start, the new task, and the old end date. Task 7 without
        // dateEnded moves to the new task. Task 7 with dateEnded sets task 0 and the end date.
        update.setSql(QStringLiteral(
            "UPDATE UserHistory\n"
            "SET    date_started = CASE WHEN current_task_id = 0 THEN :now\n"
            "                           ELSE date_started END,\n"
            "       current_task_id = CASE WHEN current_task_id = 0 OR :ending = 0 THEN :task\n"
            "                              ELSE 0 END,\n"
            "       date_ended = CASE WHEN current_task_id = 0 OR :ending = 0 THEN date_ended\n"
            "                         ELSE :ended END\n"
            "WHERE  user_id = :uid\n"
            "       AND workbook_id = :wid\n"
            "       AND lesson_id = :lid"));
        bindLesson(update);
        update.setParam(QStringLiteral("now"), QVariant(now));
        // 1 marks an ending call; a null dateEnded means the run goes on.
        update.setParam(QStringLiteral("ending"), dateEnded.isNull() ? 0 : 1);
        update.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
        // Bound in both cases so every placeholder has a value; it is written only when ending is
        // 1.
        update.setParam(QStringLiteral("ended"),
                        dateEnded.isNull() ? QVariant(now) : QVariant(dateEnded));
        // A matched row means the student's history already exists; no match falls through to
        // creating it.
        if (update.execSql() > 0)
            return true;

        // The first row holds only the start date and current task; date_ended stays unset.
        tbl.setTableName(QStringLiteral("UserHistory"));
        TableCloser closer(tbl);
        tbl.open();
        tbl.append();
        tbl.setField(QStringLiteral("workbook_id"), m_state.workbookPrefix);
        tbl.setField(QStringLiteral("lesson_id"), m_state.lessonID);
        tbl.setField(QStringLiteral("user_id"), m_state.userID);
        tbl.setField(QStringLiteral("current_task_id"), m_state.currentTask.taskID);
        tbl.setField(QStringLiteral("date_started"), now);
        tbl.post();
    } catch (const db::EffDatabaseError&) {
        return false;
    }
    return true;
}

// One statement while the task's row exists; a second one creates it the first time.
bool TProgress::UpdateUserScore(int problemID, int possible, int earned, int errors)
{
    // A problemID of 0 means the problem of the task being worked.
    const int problem = problemID == 0 ? m_state.currentTask.problemID : problemID;
    try {
        db::Query update(m_database);
        // COALESCE lets a null total count as 0, so the first addition to a fresh column gives the
        // added value, not null.
        update.setSql(QStringLiteral(
            "UPDATE UserScores\n"
            "SET    problem_id = :problem,\n"
            "       pts_possible = COALESCE(pts_possible, 0) + :possible,\n"
            "       pts_running = COALESCE(pts_running, 0) + :earned,\n"
            "       error_count = CASE WHEN :reset = 1 THEN 0\n"
            "                          ELSE COALESCE(error_count, 0) + :errors END\n"
            "WHERE  user_id = :uid\n"
            "       AND workbook_id = :wid\n"
            "       AND lesson_id = :lid\n"
            "       AND task_id = :task"));
        bindLesson(update);
        update.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
        update.setParam(QStringLiteral("problem"), problem);
        update.setParam(QStringLiteral("possible"), possible);
        update.setParam(QStringLiteral("earned"), earned);
        // -999 resets error_count to 0 instead of adding to it: errors 3 adds 3, while errors -999
        // leaves 0.
        update.setParam(QStringLiteral("reset"), errors == -999 ? 1 : 0);
        update.setParam(QStringLiteral("errors"), errors == -999 ? 0 : errors);
        if (update.execSql() > 0)
            return true;

        tbl.setTableName(QStringLiteral("UserScores"));
        TableCloser closer(tbl);
        tbl.open();
        tbl.append();
        tbl.setField(QStringLiteral("workbook_id"), m_state.workbookPrefix);
        tbl.setField(QStringLiteral("lesson_id"), m_state.lessonID);
        tbl.setField(QStringLiteral("user_id"), m_state.userID);
        tbl.setField(QStringLiteral("task_id"), m_state.currentTask.taskID);
        tbl.setField(QStringLiteral("problem_id"), problem);
        tbl.setField(QStringLiteral("pts_possible"), possible);
        tbl.setField(QStringLiteral("pts_running"), earned);
        tbl.setField(QStringLiteral("error_count"), errors == -999 ? 0 : errors);
        // A new task starts with best score 0, so any positive ratio in foldScores replaces it.
        tbl.setField(QStringLiteral("score"), 0.0);
        tbl.post();
    } catch (const db::EffDatabaseError&) {
        // Drops a pending appended row before the closer closes the table.
        tbl.cancel();
        return false;
    }
    return true;
}

// At most three statements however long the lesson: read its score rows, write them all in
// one statement, stamp the history.
bool TProgress::CompleteLesson()
{
    // The history is stamped only after the scores are folded; a failed fold leaves UserHistory
    // unchanged.
    try {
        foldScores();
    } catch (const db::EffDatabaseError&) {
        return false;
    }
    return UpdateUserHistory(QDateTime::currentDateTime());
}

// Keeps the better of each task's best score and this run's ratio, and clears the run.
void TProgress::foldScores()
{
    // Collects each improved task as a task, score pair, then writes every row of the lesson in
    // one UPDATE whose CASE names those pairs as :t0/:s0, :t1/:s1 and so on.
    db::Query rows(m_database);
    rows.setSql(QStringLiteral("SELECT task_id, pts_possible, pts_running, score\n"
                               "FROM   UserScores\n"
                               "WHERE  user_id = :uid\n"
                               "       AND workbook_id = :wid\n"
                               "       AND lesson_id = :lid"));
    bindLesson(rows);
    QStringList cases;
    QVariantList improved; // task, score, task, score...
    bool any = false;
    for (rows.open(); !rows.eof(); rows.next()) {
        any = true;
        const int possible = rows.fieldAsInteger(QStringLiteral("pts_possible"));
        // A task worth nothing in this run has no ratio: its best score stays.
        if (possible == 0)
            continue;
        const int running = rows.fieldAsInteger(QStringLiteral("pts_running"));
        // 7 of 10 points gives 0.7: a stored 0.6 is raised to 0.7, a stored 0.8 stays.
        const float ratio = static_cast<float>(static_cast<double>(running) / possible);
        if (rows.fieldAsFloat(QStringLiteral("score")) < ratio) {
            // improved.size() / 2 counts the pairs already added, so the names match the ones
            // bound in the loop below.
            cases << QStringLiteral("WHEN :t%1 THEN :s%1").arg(improved.size() / 2);
            improved << rows.fieldAsInteger(QStringLiteral("task_id"))
                     << static_cast<double>(ratio);
        }
    }
    rows.close();
    // With no rows nothing is written; a lesson whose tasks were all skipped still has its run
    // totals reset.
    if (!any)
        return;

    // With no improvement the SET list starts at problem_id; otherwise "score = CASE task_id WHEN
    // :t0 THEN :s0 … ELSE score END," comes first.
    const QString newScores =
        cases.isEmpty() ? QString()
                        : QStringLiteral("score = CASE task_id %1 ELSE score END,\n       ")
                              .arg(cases.join(QLatin1Char(' ')));
    db::Query update(m_database);
    // Every row of the lesson has its run totals, problem and error count zeroed, so the next run
    // starts clean.
    update.setSql(QStringLiteral("UPDATE UserScores\n"
                                 "SET    %1problem_id = 0, pts_possible = 0, pts_running = 0,\n"
                                 "       error_count = 0\n"
                                 "WHERE  user_id = :uid\n"
                                 "       AND workbook_id = :wid\n"
                                 "       AND lesson_id = :lid")
                      .arg(newScores));
    bindLesson(update);
    for (qsizetype i = 0; i < improved.size(); i += 2) {
        update.setParam(QStringLiteral("t%1").arg(i / 2), improved[i]);
        update.setParam(QStringLiteral("s%1").arg(i / 2), improved[i + 1]);
    }
    update.execSql();
}

// Every query passed here must use the placeholders uid, wid and lid.
void TProgress::bindLesson(db::Query& query) const
{
    query.setParam(QStringLiteral("uid"), m_state.userID);
    query.setParam(QStringLiteral("wid"), m_state.workbookPrefix);
    query.setParam(QStringLiteral("lid"), m_state.lessonID);
}

float TProgress::LessonScore(int lessonID, const std::function<void()>& afterRow)
{
    return lessons::lessonScore(m_database, m_state.userID, m_state.workbookPrefix, lessonID,
                                afterRow);
}

namespace lessons {

// Joins the student's score rows with the workbook's Order table on lesson and task, so a task
// without an Order row adds nothing. Each weight and best score goes to the tally in task order,
// and afterRow runs after each row.
float lessonScore(db::Database& database, const QString& userID, const QString& prefix,
                  int lessonID, const std::function<void()>& afterRow)
{
    db::Query sql2(database);
    sql2.setSql(QStringLiteral("SELECT  LO.weight, US.score\n"
                               "FROM    UserScores US, %1 LO\n"
                               "WHERE   US.lesson_id = LO.lesson_id\n"
                               "        AND US.task_id = LO.task_id\n"
                               "        AND US.workbook_id = :wid\n"
                               "        AND US.user_id = :uid\n"
                               "        AND US.lesson_id = :lid\n"
                               "ORDER BY US.task_id")
                    .arg(db::workbookTable(prefix, QStringLiteral("Order"))));
    sql2.setParam(QStringLiteral("wid"), prefix);
    sql2.setParam(QStringLiteral("uid"), userID);
    sql2.setParam(QStringLiteral("lid"), lessonID);
    sql2.open();
    TScoreTally tally;
    for (; !sql2.eof(); sql2.next()) {
        tally.add(sql2.fieldAsInteger(QStringLiteral("weight")),
                  sql2.fieldAsFloat(QStringLiteral("score")));
        if (afterRow)
            afterRow();
    }
    sql2.close();
    // The lesson's result is whatever TScoreTally::percent makes of the weighted scores.
    return tally.percent();
}

} // namespace lessons
