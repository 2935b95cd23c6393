/*
 * Reads the teacher's reports from the database and assembles them in memory. workbooks and
 * students each run one statement. classOverview and studentReport run their statements through
 * ReportSteps, which reports progress after each statement and checks for cancelling before the
 * next. Their joined statements return one row per score row, ordered by student or by lesson and
 * then by task. The readers group consecutive rows into one StandingTally per lesson, and the
 * detail helpers turn these into standings, averages and the sort order.
 */
#include "reports/ReportQueries.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Query.h"
#include "lessons/Attempt.h"
#include "reports/ReportRows.h"
#include "reports/ReportSteps.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace reports {

using namespace detail;

std::vector<Workbook> workbooks(db::Database& database)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT   prefix, name\n"
                                "FROM     Workbook\n"
                                "WHERE    valid_workbook\n"
                                "ORDER BY sort_order, prefix"));
    std::vector<Workbook> result;
    for (query.open(); !query.eof(); query.next())
        result.push_back({query.fieldAsString(QStringLiteral("prefix")),
                          query.fieldAsString(QStringLiteral("name"))});
    query.close();
    return result;
}

std::vector<Student> students(db::Database& database, const StudentFilter& filter)
{
    db::Query query(database);
    // studentCondition binds its text parameters on this same query, so the condition has to be
    // built with the query that runs it. With an empty filter it only excludes administrators.
    const QString condition = studentCondition(filter, database.engine(), query);
    query.setSql(QStringLiteral("SELECT U.user_id, U.first_name, U.last_name\n"
                                "FROM   Users U\n"
                                "WHERE  %1")
                     .arg(condition));
    std::vector<Student> result;
    for (query.open(); !query.eof(); query.next())
        result.push_back(studentOf(query));
    query.close();
    // Sorted here: the engines order text by different rules.
    std::sort(result.begin(), result.end(), namedBefore);
    return result;
}

namespace {

// Statement 1 of the overview: the workbook's name and its lessons in lesson order.
std::vector<Lesson> readLessons(db::Database& database, const QString& prefix,
                                ClassOverview& overview)
{
    db::Query query(database);
    // The LEFT JOIN ON 1 = 1 pairs the workbook row with every lesson. It still yields one row,
    // with null lesson columns, when the lesson table is empty. So no row at all means there is no
    // valid workbook, and a lone null row means a workbook without lessons.
    query.setSql(
        QStringLiteral("SELECT   W.name AS workbook_name, L.lesson_id, L.sequence, L.name\n"
                       "FROM     Workbook W LEFT JOIN %1 L ON 1 = 1\n"
                       "WHERE    W.prefix = :wid AND W.valid_workbook\n"
                       "ORDER BY L.sequence, L.lesson_id")
            .arg(db::workbookTable(prefix, QStringLiteral("Lesson"))));
    query.setParam(QStringLiteral("wid"), prefix);
    query.open();
    if (query.eof())
        throw db::EffDatabaseError(
            QStringLiteral("There is no valid workbook with the prefix \"%1\".").arg(prefix));
    overview.workbookName = query.fieldAsString(QStringLiteral("workbook_name"));
    std::vector<Lesson> lessons;
    // Continues from the first row, which the eof test above left current.
    for (; !query.eof(); query.next())
        if (!query.isNull(QStringLiteral("lesson_id")))
            lessons.push_back({query.fieldAsInteger(QStringLiteral("lesson_id")),
                               query.fieldAsInteger(QStringLiteral("sequence")),
                               query.fieldAsString(QStringLiteral("name"))});
    query.close();
    return lessons;
}

// The columns and joins that bring, after a history row H, a completed lesson's score rows with
// their weights (addStandingRow reads them); the statement orders them by task.
const char* const standingColumns =
    "H.lesson_id AS history_lesson, H.date_started, H.date_ended, S.task_id AS score_task, "
    "O.weight, S.score";
// Score rows join only when the history row has an end date, so an unfinished lesson brings one
// row with null score columns. A score whose task is missing from the Order table keeps its row
// with a null weight.
QString standingJoins(const QString& prefix)
{
    return QStringLiteral("LEFT JOIN UserScores S ON S.user_id = H.user_id\n"
                          "       AND S.workbook_id = H.workbook_id AND S.lesson_id = H.lesson_id\n"
                          "       AND H.date_ended IS NOT NULL\n"
                          "LEFT JOIN %1 O ON O.lesson_id = S.lesson_id AND O.task_id = S.task_id")
        .arg(db::workbookTable(prefix, QStringLiteral("Order")));
}

// Holds a tally only for the lesson ids that have a history row; tallyOf returns nullptr for the
// others.
struct StudentTallies
{
    Student student;
    std::map<int, StandingTally> lessons;
};

// Statement 2 of the overview: each student the filter selects, with history and scores.
std::vector<StudentTallies> readStudentTallies(db::Database& database, const QString& prefix,
                                               const StudentFilter& filter)
{
    db::Query query(database);
    const QString condition = studentCondition(filter, database.engine(), query);
    // The LEFT JOIN keeps every selected student, with one null history row when the student has
    // none in this workbook. Sorting by user_id first makes each student's rows consecutive, which
    // the grouping below needs.
    query.setSql(QStringLiteral("SELECT   U.user_id, U.first_name, U.last_name, %1\n"
                                "FROM     Users U\n"
                                "LEFT JOIN UserHistory H ON H.user_id = U.user_id\n"
                                "       AND H.workbook_id = :wid\n"
                                "%2\n"
                                "WHERE    %3\n"
                                "ORDER BY U.user_id, H.lesson_id, S.task_id")
                     .arg(QLatin1String(standingColumns), standingJoins(prefix), condition));
    query.setParam(QStringLiteral("wid"), prefix);
    std::vector<StudentTallies> students;
    for (query.open(); !query.eof(); query.next()) {
        const QString userId = query.fieldAsString(QStringLiteral("user_id"));
        // Comparing only with back() is enough because of the ORDER BY; a student without history
        // ends with an empty lessons map.
        if (students.empty() || students.back().student.userId != userId)
            students.push_back({studentOf(query), {}});
        if (!query.isNull(QStringLiteral("history_lesson")))
            addStandingRow(
                students.back().lessons[query.fieldAsInteger(QStringLiteral("history_lesson"))],
                query);
    }
    query.close();
    return students;
}

const StandingTally* tallyOf(const std::map<int, StandingTally>& tallies, int lessonId)
{
    const auto found = tallies.find(lessonId);
    return found == tallies.end() ? nullptr : &found->second;
}

// With ByScore, students with an average come first, higher average first, and equal averages fall
// back to name order. For example, averages 80, none and 90 sort as 90, 80, none.
void sortRows(std::vector<OverviewRow>& rows, OverviewOrder order)
{
    std::sort(rows.begin(), rows.end(), [order](const OverviewRow& a, const OverviewRow& b) {
        if (order == OverviewOrder::ByScore && a.average != b.average) {
            if (!a.average || !b.average)
                return a.average.has_value();
            return *a.average > *b.average;
        }
        return namedBefore(a.student, b.student);
    });
}

// started counts every band except NotStarted, and completed counts the standings with a score.
// For example, not started, in progress, 80 and 60 give started 3, completed 2, average 70 and
// median 70.
LessonTotals totalsOf(const std::vector<OverviewRow>& rows, size_t lesson)
{
    LessonTotals totals;
    std::vector<double> scores;
    for (const OverviewRow& row : rows) {
        const LessonStanding& standing = row.lessons[lesson];
        if (standing.band == ScoreBand::NotStarted)
            continue;
        ++totals.started;
        if (standing.score) {
            ++totals.completed;
            scores.push_back(*standing.score);
        }
    }
    totals.average = mean(scores);
    totals.median = median(scores);
    return totals;
}

} // namespace

// Two statements: the lessons, then the students with their history and scores.
ClassOverview classOverview(db::Database& database, const QString& prefix,
                            const StudentFilter& filter, OverviewOrder order,
                            const ReportControl& control)
{
    // Lessons are read first: readLessons throws for a missing workbook before any student is
    // read, and the rows below are built in lesson order.
    ReportSteps steps(control, 2);
    ClassOverview overview;
    overview.workbookPrefix = prefix;
    overview.lessons = steps.step([&] { return readLessons(database, prefix, overview); });
    const std::vector<StudentTallies> tallies =
        steps.step([&] { return readStudentTallies(database, prefix, filter); });

    for (const StudentTallies& student : tallies) {
        OverviewRow row{student.student, {}, {}};
        std::vector<double> scores;
        // Index i of row.lessons matches lesson i, which totalsOf relies on. A tally for a lesson
        // the workbook does not list is never looked up.
        for (const Lesson& lesson : overview.lessons) {
            row.lessons.push_back(standingOf(tallyOf(student.lessons, lesson.lessonId)));
            if (row.lessons.back().score)
                scores.push_back(*row.lessons.back().score);
        }
        // Averages only the completed lessons; it is empty when none are completed, which sortRows
        // puts last.
        row.average = mean(scores);
        overview.students.push_back(std::move(row));
    }
    sortRows(overview.students, order);
    for (size_t lesson = 0; lesson < overview.lessons.size(); ++lesson)
        overview.totals.push_back(totalsOf(overview.students, lesson));
    return overview;
}

namespace {

// Statement 2 of a student's report: every lesson with the student's history and scores.
void readStudentLessons(db::Database& database, const QString& prefix, StudentReport& report)
{
    db::Query query(database);
    // Starts from the Lesson table, so every lesson appears, with one null history row when the
    // student has no history for it. Sorting by sequence and lesson id keeps each lesson's rows
    // together.
    query.setSql(QStringLiteral("SELECT   L.lesson_id, L.sequence, L.name, %1\n"
                                "FROM     %2 L\n"
                                "LEFT JOIN UserHistory H ON H.user_id = :uid\n"
                                "       AND H.workbook_id = :wid AND H.lesson_id = L.lesson_id\n"
                                "%3\n"
                                "ORDER BY L.sequence, L.lesson_id, S.task_id")
                     .arg(QLatin1String(standingColumns),
                          db::workbookTable(prefix, QStringLiteral("Lesson")),
                          standingJoins(prefix)));
    query.setParam(QStringLiteral("uid"), report.student.userId);
    query.setParam(QStringLiteral("wid"), prefix);
    std::vector<std::pair<Lesson, std::optional<StandingTally>>> lessons;
    for (query.open(); !query.eof(); query.next()) {
        const int lessonId = query.fieldAsInteger(QStringLiteral("lesson_id"));
        if (lessons.empty() || lessons.back().first.lessonId != lessonId)
            lessons.push_back({Lesson{lessonId, query.fieldAsInteger(QStringLiteral("sequence")),
                                      query.fieldAsString(QStringLiteral("name"))},
                               std::nullopt});
        std::optional<StandingTally>& tally = lessons.back().second;
        if (!query.isNull(QStringLiteral("history_lesson")))
            addStandingRow(tally ? *tally : tally.emplace(), query);
    }
    query.close();
    // Filled after the statement, in lesson order; readStudentAttempts later holds pointers into
    // report.lessons.
    for (const auto& [lesson, tally] : lessons) {
        StudentLesson row;
        row.lesson = lesson;
        row.standing = standingOf(tally ? &*tally : nullptr);
        report.lessons.push_back(row);
    }
}

// Statement 3 of a student's report: the attempts, counted by problem, kind and confusion.
void readStudentAttempts(db::Database& database, const QString& prefix, StudentReport& report)
{
    db::Query query(database);
    query.setSql(QStringLiteral(
        "SELECT   lesson_id, task_id, problem_id, kind, mark_tried, marks_wanted,\n"
        "         count(*) AS attempts,\n"
        "         sum(CASE WHEN first_try THEN 1 ELSE 0 END) AS first_tries,\n"
        "         sum(CASE WHEN first_try AND answer_right THEN 1 ELSE 0 END) AS first_right\n"
        "FROM     UserAttempts\n"
        "WHERE    user_id = :uid AND workbook_id = :wid\n"
        "GROUP BY lesson_id, task_id, problem_id, kind, mark_tried, marks_wanted"));
    query.setParam(QStringLiteral("uid"), report.student.userId);
    query.setParam(QStringLiteral("wid"), prefix);
    // Distinct (task, problem) pairs per lesson. One problem can arrive in several grouped rows,
    // one per kind and marks, and the sets count it once.
    struct Problems
    {
        QSet<QPair<int, int>> answered, right, sentences;
    };
    QHash<int, Problems> problems;
    // The pointers into report.lessons stay valid only while that vector does not grow.
    QHash<int, StudentLesson*> byLesson;
    for (StudentLesson& lesson : report.lessons)
        byLesson.insert(lesson.lesson.lessonId, &lesson);
    ConfusionCounts confusions;
    for (query.open(); !query.eof(); query.next()) {
        const int lessonId = query.fieldAsInteger(QStringLiteral("lesson_id"));
        StudentLesson* lesson = byLesson.value(lessonId);
        if (lesson == nullptr)
            continue; // a lesson the workbook no longer has
        const QPair<int, int> problem{query.fieldAsInteger(QStringLiteral("task_id")),
                                      query.fieldAsInteger(QStringLiteral("problem_id"))};
        const int attempts = query.fieldAsInteger(QStringLiteral("attempts"));
        Problems& seen = problems[lessonId];
        switch (lessons::AttemptKind(query.fieldAsInteger(QStringLiteral("kind")))) {
        case lessons::AttemptKind::QuestionAnswer:
            // A question counts as answered when any of its attempts was a first try, and as right
            // when a first try was right.
            if (query.fieldAsInteger(QStringLiteral("first_tries")) > 0)
                seen.answered.insert(problem);
            if (query.fieldAsInteger(QStringLiteral("first_right")) > 0)
                seen.right.insert(problem);
            break;
        case lessons::AttemptKind::RefusedMark:
            seen.sentences.insert(problem);
            lesson->penalties += attempts;
            countConfusion(confusions, query.fieldAsInteger(QStringLiteral("mark_tried")),
                           query.fieldValue(QStringLiteral("marks_wanted")).toLongLong(), attempts);
            break;
        case lessons::AttemptKind::Help:
            seen.sentences.insert(problem);
            lesson->helpsUsed += attempts;
            break;
        case lessons::AttemptKind::MemoryWord:
            lesson->memoryWordsWrong += attempts;
            break;
        }
    }
    query.close();
    // Every key in problems was inserted after its lesson was found, so the lookup is never null
    // here. Lessons without attempts keep the values StudentLesson starts with.
    for (auto it = problems.cbegin(); it != problems.cend(); ++it) {
        StudentLesson* lesson = byLesson.value(it.key());
        lesson->questionsAnswered = int(it->answered.size());
        lesson->questionsFirstTryRight = int(it->right.size());
        lesson->sentencesWorked = int(it->sentences.size());
    }
    report.confusions = mostFrequentFirst(confusions);
}

} // namespace

// Three statements: the workbook, student and schema version; the lessons with history and
// scores; the attempts, counted.
StudentReport studentReport(db::Database& database, const QString& prefix, const QString& userId,
                            const ReportControl& control)
{
    // The total is always three, even when the attempts statement is skipped, so progress still
    // reaches 3 of 3.
    ReportSteps steps(control, 3);
    const ReportHeader header =
        steps.step([&] { return readHeader(database, prefix, userId, std::nullopt); });
    StudentReport report;
    report.student = header.student;
    report.workbookPrefix = prefix;
    report.workbookName = header.workbookName;
    report.attemptsRecorded = header.attemptsRecorded();
    steps.step([&] { readStudentLessons(database, prefix, report); });
    // A schema version below 2 records no attempts; the counts keep their defaults and tablesOf
    // leaves them blank.
    if (report.attemptsRecorded)
        steps.step([&] { readStudentAttempts(database, prefix, report); });
    else
        steps.skip();
    return report;
}

} // namespace reports
