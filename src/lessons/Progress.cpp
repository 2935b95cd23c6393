#include "lessons/Progress.h"

#include "db/DatabaseError.h"
#include "db/Names.h"

namespace {

// Closes the working table however the operation ends, so no half-made row stays pending.
class TableCloser
{
public:
    explicit TableCloser(db::Table& table) : m_table(table) {}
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

bool TProgress::UpdateUserHistory(const QDateTime& dateEnded)
{
    tbl.setTableName(QStringLiteral("UserHistory"));
    TableCloser closer(tbl);
    try {
        tbl.open();
        if (tbl.locate(QStringLiteral("workbook_id;lesson_id;user_id"),
                       {m_state.workbookPrefix, m_state.lessonID, m_state.userID})) {
            tbl.edit();
            if (tbl.fieldAsString(QStringLiteral("current_task_id")) == QLatin1String("0")) {
                // A new run of a completed lesson; its last end date stays.
                tbl.setField(QStringLiteral("date_started"), QDateTime::currentDateTime());
                tbl.setField(QStringLiteral("current_task_id"), m_state.currentTask.taskID);
            } else if (!dateEnded.isNull()) {
                tbl.setField(QStringLiteral("current_task_id"), 0);
                tbl.setField(QStringLiteral("date_ended"), dateEnded);
            } else {
                tbl.setField(QStringLiteral("current_task_id"), m_state.currentTask.taskID);
            }
            tbl.post();
        } else {
            tbl.append();
            tbl.setField(QStringLiteral("workbook_id"), m_state.workbookPrefix);
            tbl.setField(QStringLiteral("lesson_id"), m_state.lessonID);
            tbl.setField(QStringLiteral("user_id"), m_state.userID);
            tbl.setField(QStringLiteral("current_task_id"), m_state.currentTask.taskID);
            tbl.setField(QStringLiteral("date_started"), QDateTime::currentDateTime());
            tbl.post();
        }
    } catch (const db::EffDatabaseError&) {
        tbl.cancel();
        return false;
    }
    return true;
}

bool TProgress::UpdateUserScore(int problemID, int possible, int earned, int errors)
{
    tbl.setTableName(QStringLiteral("UserScores"));
    TableCloser closer(tbl);
    try {
        tbl.open();
        if (!tbl.locate(QStringLiteral("workbook_id;lesson_id;user_id;task_id"),
                        {m_state.workbookPrefix, m_state.lessonID, m_state.userID,
                         m_state.currentTask.taskID})) {
            tbl.append();
            tbl.setField(QStringLiteral("workbook_id"), m_state.workbookPrefix);
            tbl.setField(QStringLiteral("lesson_id"), m_state.lessonID);
            tbl.setField(QStringLiteral("user_id"), m_state.userID);
            tbl.setField(QStringLiteral("task_id"), m_state.currentTask.taskID);
            for (const char* counter : {"problem_id", "pts_possible", "pts_running", "error_count"})
                tbl.setField(QLatin1String(counter), 0);
            tbl.setField(QStringLiteral("score"), 0.0);
            tbl.post();
        }
        tbl.edit();
        tbl.setField(QStringLiteral("problem_id"),
                     problemID == 0 ? m_state.currentTask.problemID : problemID);
        tbl.setField(QStringLiteral("pts_possible"),
                     tbl.fieldAsInteger(QStringLiteral("pts_possible")) + possible);
        tbl.setField(QStringLiteral("pts_running"),
                     tbl.fieldAsInteger(QStringLiteral("pts_running")) + earned);
        tbl.setField(QStringLiteral("error_count"),
                     errors == -999 ? 0
                                    : tbl.fieldAsInteger(QStringLiteral("error_count")) + errors);
        tbl.post();
    } catch (const db::EffDatabaseError&) {
        tbl.cancel();
        return false;
    }
    return true;
}

bool TProgress::CompleteLesson()
{
    tbl.setTableName(QStringLiteral("UserScores"));
    tbl.setIndexName(QStringLiteral("PrimaryKey"));
    {
        TableCloser closer(tbl);
        try {
            tbl.open();
            // The key begins with user, workbook and lesson: the lesson's rows follow each other.
            bool inLesson = tbl.locate(QStringLiteral("user_id;workbook_id;lesson_id"),
                                       {m_state.userID, m_state.workbookPrefix, m_state.lessonID});
            while (inLesson) {
                completeScoreRow();
                tbl.next();
                inLesson =
                    !tbl.eof() && tbl.fieldAsString(QStringLiteral("user_id")) == m_state.userID &&
                    tbl.fieldAsString(QStringLiteral("workbook_id")) == m_state.workbookPrefix &&
                    tbl.fieldAsInteger(QStringLiteral("lesson_id")) == m_state.lessonID;
            }
        } catch (const db::EffDatabaseError&) {
            tbl.cancel();
            return false;
        }
    }
    UpdateUserHistory(QDateTime::currentDateTime());
    return true;
}

// Keeps the better of the task's best score and this run's ratio, and clears the run.
void TProgress::completeScoreRow()
{
    const int possible = tbl.fieldAsInteger(QStringLiteral("pts_possible"));
    const int running = tbl.fieldAsInteger(QStringLiteral("pts_running"));
    tbl.edit();
    // A task worth nothing in this run has no ratio: its best score stays.
    if (possible != 0) {
        const float ratio = static_cast<float>(static_cast<double>(running) / possible);
        if (tbl.fieldAsFloat(QStringLiteral("score")) < ratio)
            tbl.setField(QStringLiteral("score"), static_cast<double>(ratio));
    }
    for (const char* counter : {"problem_id", "pts_possible", "pts_running", "error_count"})
        tbl.setField(QLatin1String(counter), 0);
    tbl.post();
}

float TProgress::LessonScore(int lessonID, const std::function<void()>& afterRow)
{
    return lessons::lessonScore(m_database, m_state.userID, m_state.workbookPrefix, lessonID,
                                afterRow);
}

namespace lessons {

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
                               "        AND US.lesson_id = :lid")
                    .arg(db::workbookTable(prefix, QStringLiteral("Order"))));
    sql2.setParam(QStringLiteral("wid"), prefix);
    sql2.setParam(QStringLiteral("uid"), userID);
    sql2.setParam(QStringLiteral("lid"), lessonID);
    sql2.open();
    float sum = 0.0f;
    int totalWeight = 0;
    for (; !sql2.eof(); sql2.next()) {
        const int weight = sql2.fieldAsInteger(QStringLiteral("weight"));
        totalWeight += weight;
        sum = static_cast<float>(sum + sql2.fieldAsFloat(QStringLiteral("score")) * weight);
        if (afterRow)
            afterRow();
    }
    sql2.close();
    if (totalWeight > 0)
        return static_cast<float>(static_cast<double>(sum) / totalWeight * 100.0);
    return 100.0f;
}

} // namespace lessons
