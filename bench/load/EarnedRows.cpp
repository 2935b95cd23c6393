/*
 * Builds, from the events a simulated run reports, the score, history and attempt rows one student
 * should have in one workbook, then checks them against the database. The simulator calls
 * entryStarted, attempted, scored and completed in run order. Tries are held in m_waiting until
 * the next score write moves them into m_attempts, and entryStarted and completed drop any still
 * held. differences() reads UserScores, UserHistory and UserAttempts for the same user and
 * workbook and renders both sides with the same line formatters. It then compares them line by
 * line, leaving out lessons that were set aside.
 */
#include "EarnedRows.h"

#include "db/Query.h"
#include "lessons/Progress.h"

namespace load {

namespace {

// best is printed with six decimals, so the float kept here and the column read back compare as
// the same text.
QString scoreLine(int lesson, int task, const ScoreRow& row)
{
    return QStringLiteral("score lesson %1 task %2: problem %3, %4 of %5, %6 errors, best %7")
        .arg(lesson)
        .arg(task)
        .arg(row.problem)
        .arg(row.running)
        .arg(row.possible)
        .arg(row.errors)
        .arg(QString::number(double(row.best), 'f', 6));
}

// On the database side, everEnded is taken from whether date_ended holds a valid date.
QString historyLine(int lesson, const HistoryRow& row)
{
    return QStringLiteral("history lesson %1: at task %2, %3")
        .arg(lesson)
        .arg(row.currentTask)
        .arg(row.everEnded ? "ended before" : "never ended");
}

QString attemptLine(int lesson, int kind, int count)
{
    return QStringLiteral("attempts lesson %1 kind %2: %3").arg(lesson).arg(kind).arg(count);
}

// Lines present on one side only, as "expected ..." and "found ...".
QStringList compare(const QStringList& expected, const QStringList& found)
{
    QStringList differences;
    for (const QString& line : expected)
        if (!found.contains(line))
            differences << QStringLiteral("expected ") + line;
    for (const QString& line : found)
        if (!expected.contains(line))
            differences << QStringLiteral("found    ") + line;
    return differences;
}

} // namespace

EarnedRows::EarnedRows(QString userID, QString workbook)
    : m_userID(std::move(userID)), m_workbook(std::move(workbook))
{
}

void EarnedRows::entryStarted(int lessonID, const TLesson& entry)
{
    // operator[] creates a history row the first time a lesson is seen.
    HistoryRow& history = m_history[lessonID];
    history.currentTask = entry.taskID;
    // Only the problem is updated. Totals already on the row are kept, and a missing row starts at
    // zero.
    ScoreRow& row = m_scores[{lessonID, entry.taskID}];
    row.problem = entry.problemID;
    // Tries made in an entry that never reached a score write are discarded.
    m_waiting.clear();
    m_waitingLesson = lessonID;
}

void EarnedRows::attempted(lessons::AttemptKind kind)
{
    ++m_waiting[int(kind)];
}

void EarnedRows::scored(int lessonID, int taskID, int problem, int possible, int earned, int errors)
{
    // possible and running add up over every write for the entry; errors either add up or are
    // reset.
    ScoreRow& row = m_scores[{lessonID, taskID}];
    row.problem = problem;
    row.possible += possible;
    row.running += earned;
    // Example: errors 2 followed by a write of 1 gives 3. A write of resetErrorCount gives 0
    // whatever came before.
    row.errors = errors == TProgress::resetErrorCount ? 0 : row.errors + errors;
    // Held tries are credited to the lesson of the last entry started, not to the lessonID passed
    // in.
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
        m_attempts[{m_waitingLesson, it.key()}] += *it;
    m_waiting.clear();
}

void EarnedRows::completed(int lessonID)
{
    for (auto it = m_scores.begin(); it != m_scores.end(); ++it) {
        if (it.key().first != lessonID)
            continue;
        ScoreRow& row = *it;
        // A row with nothing possible is skipped, which avoids dividing by zero and leaves best as
        // it was.
        if (row.possible != 0) {
            // Computed in double and narrowed to float, as the column holds it. Example: running 3
            // of possible 4 gives 0.75, which replaces a best of 0.5.
            const float ratio = float(double(row.running) / row.possible);
            if (row.best < ratio)
                row.best = ratio;
        }
        // Every field except best, problem included, goes back to zero once the run is folded in.
        row = ScoreRow{0, 0, 0, 0, row.best};
    }
    HistoryRow& history = m_history[lessonID];
    history.currentTask = 0;
    history.everEnded = true;
    m_waiting.clear();
}

const ScoreRow* EarnedRows::scoreRow(int lessonID, int taskID) const
{
    const auto it = m_scores.find({lessonID, taskID});
    // Null when the pair has no row; otherwise points into m_scores.
    return it == m_scores.end() ? nullptr : &*it;
}

QSet<int> EarnedRows::endedLessons() const
{
    QSet<int> ended;
    for (auto it = m_history.cbegin(); it != m_history.cend(); ++it)
        if (it->everEnded)
            ended.insert(it.key());
    return ended;
}

QStringList EarnedRows::differences(db::Database& database) const
{
    QStringList expected, found;
    for (auto it = m_scores.cbegin(); it != m_scores.cend(); ++it)
        if (!isSetAside(it.key().first))
            expected << scoreLine(it.key().first, it.key().second, *it);
    for (auto it = m_history.cbegin(); it != m_history.cend(); ++it)
        if (!isSetAside(it.key()))
            expected << historyLine(it.key(), *it);
    for (auto it = m_attempts.cbegin(); it != m_attempts.cend(); ++it)
        if (!isSetAside(it.key().first) && *it > 0)
            expected << attemptLine(it.key().first, it.key().second, *it);

    // All three queries are limited to the same user and workbook.
    const auto bind = [this](db::Query& query) {
        query.setParam(QStringLiteral("uid"), m_userID);
        query.setParam(QStringLiteral("wid"), m_workbook);
    };
    db::Query scores(database);
    scores.setSql(QStringLiteral("SELECT lesson_id, task_id, problem_id, pts_possible, "
                                 "pts_running, error_count, score FROM UserScores "
                                 "WHERE user_id = :uid AND workbook_id = :wid"));
    bind(scores);
    for (scores.open(); !scores.eof(); scores.next()) {
        const int lesson = scores.fieldAsInteger(QStringLiteral("lesson_id"));
        // Rows of set-aside lessons are skipped here as well as on the expected side.
        if (isSetAside(lesson))
            continue;
        found << scoreLine(lesson, scores.fieldAsInteger(QStringLiteral("task_id")),
                           ScoreRow{scores.fieldAsInteger(QStringLiteral("problem_id")),
                                    scores.fieldAsInteger(QStringLiteral("pts_possible")),
                                    scores.fieldAsInteger(QStringLiteral("pts_running")),
                                    scores.fieldAsInteger(QStringLiteral("error_count")),
                                    float(scores.fieldAsFloat(QStringLiteral("score")))});
    }
    db::Query history(database);
    history.setSql(QStringLiteral("SELECT lesson_id, current_task_id, date_ended FROM "
                                  "UserHistory WHERE user_id = :uid AND workbook_id = :wid"));
    bind(history);
    for (history.open(); !history.eof(); history.next()) {
        const int lesson = history.fieldAsInteger(QStringLiteral("lesson_id"));
        if (isSetAside(lesson))
            continue;
        found << historyLine(
            lesson, HistoryRow{history.fieldAsInteger(QStringLiteral("current_task_id")),
                               history.fieldAsDateTime(QStringLiteral("date_ended")).isValid()});
    }
    db::Query attempts(database);
    // One row per lesson and kind, holding the number of tries, to set against the counts kept in
    // m_attempts.
    attempts.setSql(QStringLiteral("SELECT lesson_id, kind, COUNT(*) AS tries FROM UserAttempts "
                                   "WHERE user_id = :uid AND workbook_id = :wid "
                                   "GROUP BY lesson_id, kind"));
    bind(attempts);
    for (attempts.open(); !attempts.eof(); attempts.next()) {
        const int lesson = attempts.fieldAsInteger(QStringLiteral("lesson_id"));
        if (!isSetAside(lesson))
            found << attemptLine(lesson, attempts.fieldAsInteger(QStringLiteral("kind")),
                                 attempts.fieldAsInteger(QStringLiteral("tries")));
    }
    return compare(expected, found);
}

} // namespace load
