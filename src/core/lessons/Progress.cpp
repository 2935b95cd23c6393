#include "lessons/Progress.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "lessons/Log.h"
#include "lessons/ScoreTally.h"

namespace {

// Moves the run of a lesson on, or ends it: a run of a completed lesson (current task 0) starts
// anew and keeps its last end date; otherwise the run moves on to :task, or ends at :ended.
const char* const moveRunSql =
    "UPDATE UserHistory\n"
    "SET    date_started = CASE WHEN current_task_id = 0 THEN :now ELSE date_started END,\n"
    "       current_task_id = CASE WHEN current_task_id = 0 OR :ending = 0 THEN :task\n"
    "                              ELSE 0 END,\n"
    "       date_ended = CASE WHEN current_task_id = 0 OR :ending = 0 THEN date_ended\n"
    "                         ELSE :ended END\n"
    "WHERE  user_id = :uid\n"
    "       AND workbook_id = :wid\n"
    "       AND lesson_id = :lid";

// The finished run folded into each task's best score on the server, in the single precision
// the program compares and stores ratios in; a task worth nothing in this run keeps its best.
const char* const foldOnServerSql =
    "WITH folded AS (\n"
    "  UPDATE UserScores\n"
    "  SET    score = CASE WHEN COALESCE(pts_possible, 0) <> 0\n"
    "                       AND CAST(COALESCE(score, 0) AS REAL) < CAST(CAST(COALESCE(\n"
    "                           pts_running, 0) AS DOUBLE PRECISION) / pts_possible AS REAL)\n"
    "                      THEN CAST(CAST(COALESCE(pts_running, 0) AS DOUBLE PRECISION)\n"
    "                                / pts_possible AS REAL)\n"
    "                      ELSE score END,\n"
    "         problem_id = 0, pts_possible = 0, pts_running = 0, error_count = 0\n"
    "  WHERE  user_id = :uid\n"
    "         AND workbook_id = :wid\n"
    "         AND lesson_id = :lid\n"
    "  RETURNING 1)\n";

} // namespace

void TProgress::logRefused(const char* what, const db::EffDatabaseError& error) const
{
    qCWarning(lessons::logLesson).noquote()
        << "Could not write" << what << "lesson" << m_state.lessonID << "of"
        << m_state.workbookPrefix << "for" << m_state.userID << "at task"
        << m_state.currentTask.taskID << "-" << error.message();
}

TProgress::TProgress(db::Database& database, TLessonState& state)
    : m_database(database), m_state(state)
{
}

// One statement while the student's row exists; a second one creates it the first time.
bool TProgress::UpdateUserHistory(const QDateTime& dateEnded)
{
    try {
        db::Query update(m_database);
        update.setSql(QString::fromLatin1(moveRunSql));
        bindRun(update, dateEnded);
        if (update.execSql() == 0)
            startHistory();
    } catch (const db::EffDatabaseError& error) {
        logRefused("the history of", error);
        return false;
    }
    return true;
}

void TProgress::bindRun(db::Query& query, const QDateTime& dateEnded) const
{
    const QDateTime now = QDateTime::currentDateTime();
    bindLesson(query);
    query.setParam(QStringLiteral("now"), QVariant(now));
    query.setParam(QStringLiteral("ending"), dateEnded.isNull() ? 0 : 1);
    query.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
    query.setParam(QStringLiteral("ended"),
                   dateEnded.isNull() ? QVariant(now) : QVariant(dateEnded));
}

void TProgress::startHistory()
{
    db::Query insert(m_database);
    insert.setSql(QStringLiteral("INSERT INTO UserHistory\n"
                                 "       (workbook_id, lesson_id, user_id, current_task_id,\n"
                                 "        date_started)\n"
                                 "VALUES (:wid, :lid, :uid, :task, :now)"));
    bindLesson(insert);
    insert.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
    insert.setParam(QStringLiteral("now"), QVariant(QDateTime::currentDateTime()));
    insert.execSql();
}

// One statement while the task's row exists; a second one creates it the first time. The
// attempts and their counts go with the score they were scored in: on a server in the same
// statement, which appends them only once the row was found (the second statement appends them
// otherwise), in the embedded database in one transaction. A database without the attempts
// table keeps the scores alone, one without the counts the scores and the attempts.
bool TProgress::UpdateUserScore(int problemID, int possible, int earned, int errors,
                                const std::vector<lessons::Attempt>& attempts)
{
    const ScoreChange change{problemID == 0 ? m_state.currentTask.problemID : problemID, possible,
                             earned, errors};
    try {
        const int version = attempts.empty() ? 0 : m_database.schemaVersion();
        if (version < db::schema::attemptsVersion) {
            if (updateScore(change, {}) == 0)
                insertScore(change, {});
        } else if (m_database.engine() == db::Engine::Postgres) {
            if (updateScore(change, attempts) == 0)
                insertScore(change, attempts);
        } else {
            db::Transaction transaction(m_database);
            if (updateScore(change, {}) == 0)
                insertScore(change, {});
            QStringList statements;
            if (version >= db::schema::countsVersion)
                statements << lessons::countStudentSql(db::Engine::Sqlite)
                           << lessons::countAttemptsSql(db::Engine::Sqlite);
            statements << lessons::insertAttemptsSql(db::Engine::Sqlite);
            for (const QString& statement : statements) {
                db::Query write(m_database);
                write.setSql(statement);
                bindAttempts(write, attempts);
                write.execSql();
            }
            transaction.commit();
        }
    } catch (const db::EffDatabaseError& error) {
        logRefused("the score row of", error);
        return false;
    }
    return true;
}

// The counts that go with the attempts on a server, as CTEs after `joined`'s, when the
// database keeps them.
QString TProgress::countsOnServer(const QString& joined)
{
    if (m_database.schemaVersion() < db::schema::countsVersion)
        return {};
    return QStringLiteral(",\ncounted AS (\n%1),\nstudent AS (\n%2)")
        .arg(lessons::countAttemptsSql(db::Engine::Postgres, joined),
             lessons::countStudentSql(db::Engine::Postgres, joined));
}

int TProgress::updateScore(const ScoreChange& change, const std::vector<lessons::Attempt>& attempts)
{
    const QString update =
        QStringLiteral("UPDATE UserScores\n"
                       "SET    problem_id = :problem,\n"
                       "       pts_possible = COALESCE(pts_possible, 0) + :possible,\n"
                       "       pts_running = COALESCE(pts_running, 0) + :earned,\n"
                       "       error_count = CASE WHEN :reset = 1 THEN 0\n"
                       "                          ELSE COALESCE(error_count, 0) + :errors END\n"
                       "WHERE  user_id = :uid\n"
                       "       AND workbook_id = :wid\n"
                       "       AND lesson_id = :lid\n"
                       "       AND task_id = :task");
    if (attempts.empty())
        return writeScore(update, change, attempts);
    // As many rows as attempts when the score row was there, none otherwise.
    const QString scored = QStringLiteral("scored");
    return writeScore(QStringLiteral("WITH scored AS (\n%1\nRETURNING 1)%2\n%3")
                          .arg(update, countsOnServer(scored),
                               lessons::insertAttemptsSql(db::Engine::Postgres, scored)),
                      change, attempts);
}

void TProgress::insertScore(const ScoreChange& change,
                            const std::vector<lessons::Attempt>& attempts)
{
    const QString insert =
        QStringLiteral("INSERT INTO UserScores\n"
                       "       (workbook_id, lesson_id, user_id, task_id, problem_id,\n"
                       "        pts_possible, pts_running, error_count, score)\n"
                       "VALUES (:wid, :lid, :uid, :task, :problem, :possible,\n"
                       "        :earned, :errors, 0)");
    if (attempts.empty()) {
        writeScore(insert, change, attempts);
        return;
    }
    writeScore(
        QStringLiteral("WITH attempt AS (\n%1)%2\n%3")
            .arg(lessons::insertAttemptsSql(db::Engine::Postgres), countsOnServer({}), insert),
        change, attempts);
}

int TProgress::writeScore(const QString& sql, const ScoreChange& change,
                          const std::vector<lessons::Attempt>& attempts)
{
    db::Query query(m_database);
    query.setSql(sql);
    if (!attempts.empty())
        bindAttempts(query, attempts);
    bindLesson(query);
    query.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
    query.setParam(QStringLiteral("problem"), change.problem);
    query.setParam(QStringLiteral("possible"), change.possible);
    query.setParam(QStringLiteral("earned"), change.earned);
    query.setParam(QStringLiteral("reset"), change.errors == resetErrorCount ? 1 : 0);
    query.setParam(QStringLiteral("errors"), change.errors == resetErrorCount ? 0 : change.errors);
    return query.execSql();
}

// Attempts belong to the entry being worked, whichever problem its score row goes on to.
void TProgress::bindAttempts(db::Query& query, const std::vector<lessons::Attempt>& attempts) const
{
    bindLesson(query);
    query.setParam(QStringLiteral("task"), m_state.currentTask.taskID);
    query.setParam(QStringLiteral("attempt_problem"), m_state.currentTask.problemID);
    query.setParam(QStringLiteral("attempts"), lessons::attemptsDocument(attempts));
}

// All or nothing: the scores are folded and the run ended together, so that a failure or a
// crash never leaves a folded lesson waiting at its last task. On a server that is one
// statement; the embedded database does it in one transaction of its own.
bool TProgress::CompleteLesson()
{
    const QDateTime ended = QDateTime::currentDateTime();
    try {
        if (m_database.engine() == db::Engine::Postgres) {
            db::Query complete(m_database);
            complete.setSql(QString::fromLatin1(foldOnServerSql) + QString::fromLatin1(moveRunSql));
            bindRun(complete, ended);
            if (complete.execSql() == 0)
                startHistory(); // a lesson without history; its scores are folded already
            return true;
        }
        db::Transaction transaction(m_database);
        foldScores();
        db::Query update(m_database);
        update.setSql(QString::fromLatin1(moveRunSql));
        bindRun(update, ended);
        if (update.execSql() == 0)
            startHistory();
        transaction.commit();
    } catch (const db::EffDatabaseError& error) {
        logRefused("the completion of", error);
        return false;
    }
    return true;
}

// Keeps the better of each task's best score and this run's ratio, and clears the run.
void TProgress::foldScores()
{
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
        const float ratio = static_cast<float>(static_cast<double>(running) / possible);
        if (rows.fieldAsFloat(QStringLiteral("score")) < ratio) {
            cases << QStringLiteral("WHEN :t%1 THEN :s%1").arg(improved.size() / 2);
            improved << rows.fieldAsInteger(QStringLiteral("task_id"))
                     << static_cast<double>(ratio);
        }
    }
    rows.close();
    if (!any)
        return;

    const QString newScores =
        cases.isEmpty() ? QString()
                        : QStringLiteral("score = CASE task_id %1 ELSE score END,\n       ")
                              .arg(cases.join(QLatin1Char(' ')));
    db::Query update(m_database);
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

int TProgress::ProblemErrors()
{
    db::Query sql(m_database);
    sql.setSql(QStringLiteral("SELECT error_count, pts_possible\nFROM   UserScores\n"
                              "WHERE  workbook_id = :wid\n       AND lesson_id = :lid\n"
                              "       AND user_id = :uid\n       AND task_id = :tid\n"
                              "       AND problem_id = :pid"));
    bindLesson(sql);
    sql.setParam(QStringLiteral("tid"), m_state.currentTask.taskID);
    sql.setParam(QStringLiteral("pid"), m_state.currentTask.problemID);
    sql.open();
    const int errors = sql.eof() ? 0 : sql.fieldAsInteger(QStringLiteral("error_count"));
    sql.close();
    return errors;
}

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
    return tally.percent();
}

} // namespace lessons
