/*
 * Fills a database with a synthetic school district for benchmarking. It installs the district's
 * workbooks, reads their attempt templates with readDistrictContent, and derives each student's
 * lesson sessions from seeds tied to the student and the class. The content and the sessions are
 * copied into temporary Fill tables. A few INSERT … SELECT statements then expand them into users,
 * history, scores and attempts inside one transaction, using mixSql so that SQLite and Postgres
 * draw the same templates. How much work each session does is calibrated on the whole district, so
 * a partial fill gives the same rows per student as a full one; fillDistrict runs the steps in
 * dependency order and returns the row counts.
 */
#include "DistrictFiller.h"

#include "Diagnostics.h"
#include "DistrictContent.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "db/AttemptCounts.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

// The district as a whole, whatever part of it is filled: the attempts are calibrated on it.
constexpr int districtStudents = 10'000;
// The target total of UserAttempts rows for all districtStudents; calibratedSessions spreads what
// the question answers leave of it over the sessions' work.
constexpr qint64 districtAttempts = 10'000'000;
// 2025-09-01 00:00 UTC, the first school day.
constexpr qint64 firstDayEpoch = 1756684800;

// `expr` (an integer below 2^31) mixed twice, its high 21 bits: mixDraw in SQL that both
// engines compute alike.
QString mixSql(const QString& expr)
{
    // The CAST to BIGINT keeps the product exact: an input below 2^31 times 1103515245 stays below
    // 2^62, and the modulo brings each step back under 2^31 before the second multiplication.
    // Dividing by 1024 drops the low 10 of the 31 bits.
    return QStringLiteral("((((CAST(%1 AS BIGINT) * 1103515245 + 12345) % 2147483648) * "
                          "1103515245 + 12345) % 2147483648 / 1024)")
        .arg(expr);
}

// A timestamp `seconds` (an SQL expression) after the first school day, as the engine stores
// the program's own.
QString timeSql(db::Engine engine, const QString& seconds)
{
    // SQLite keeps timestamps as text, so the seconds are added to the epoch and formatted with
    // milliseconds. Postgres adds an interval to a timestamp literal that names the same first
    // school day as firstDayEpoch.
    if (engine == db::Engine::Sqlite)
        return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S.000', %1 + %2, 'unixepoch')")
            .arg(firstDayEpoch)
            .arg(seconds);
    return QStringLiteral("(TIMESTAMP '2025-09-01 00:00:00' + (%1) * INTERVAL '1 second')")
        .arg(seconds);
}

// Renders a string as an SQL literal, doubling embedded quotes. A null QString becomes NULL, while
// an empty one becomes '' so the two stay distinct in the tables.
QString text(const QString& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// An empty optional becomes NULL and a set one its decimal digits, so optional template fields can
// go straight into a VALUES row.
template <typename T> QString number(const std::optional<T>& value)
{
    return value ? QString::number(*value) : QStringLiteral("NULL");
}

// A three-valued rendering: TRUE, FALSE, or NULL when no value is set.
QString boolean(const std::optional<bool>& value)
{
    return value ? (*value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                 : QStringLiteral("NULL");
}

// Inserts literal rows a few hundred to a statement.
void insertValues(db::Database& database, const QString& table, const QString& columns,
                  const std::vector<QString>& rows)
{
    // Rows are sent in chunks to keep each statement bounded; 1000 rows go as 400, 400 and 200,
    // and an empty vector sends no statement at all.
    constexpr size_t perStatement = 400;
    for (size_t first = 0; first < rows.size(); first += perStatement) {
        QStringList values;
        // The bound is min(size, first + 400), so the last chunk takes only the rows that remain.
        for (size_t i = first; i < std::min(rows.size(), first + perStatement); ++i)
            values << QLatin1Char('(') + rows[i] + QLatin1Char(')');
        database.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                             .arg(table, columns, values.join(QLatin1Char(','))));
    }
}

// Counts a table's rows, read back through the text field and converted, so the engines' different
// integer types for count(*) need no special handling.
qint64 count(db::Database& database, const QString& table)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table));
    query.open();
    return query.fieldAsString(QStringLiteral("n")).toLongLong();
}

// Each district workbook is read from content/<prefix>/<prefix>.yaml under the source tree and
// imported through the program's own importer. After that, the Workbook row that registers it is
// added.
void installWorkbooks(db::Database& database)
{
    for (const QString& prefix : districtWorkbooks) {
        const QString path =
            testsupport::sourceDir() + QStringLiteral("/content/%1/%1.yaml").arg(prefix);
        install::Diagnostics diagnostics(path);
        const std::optional<install::Workbook> workbook =
            install::WorkbookReader(diagnostics).read(path);
        // A workbook that parses but reports errors is refused as well; the exception carries
        // every diagnostic line so the failing file can be found.
        if (!workbook || diagnostics.hasErrors())
            throw std::runtime_error(diagnostics.lines().join(QLatin1Char('\n')).toStdString());
        install::WorkbookImporter(database).import(*workbook);
        // The row the program adds when it first finds the announced workbook.
        database.execute(QStringLiteral("INSERT INTO Workbook (name, author, copyright, "
                                        "prnt_workbook, sort_order, valid_workbook, prefix) "
                                        "VALUES (%1, %2, %3, %4, %5, TRUE, %6)")
                             .arg(text(workbook->name.value), text(workbook->author.value),
                                  text(workbook->copyright.value),
                                  text(workbook->printWorkbook.value))
                             .arg(workbook->sortOrder.value)
                             .arg(text(prefix)));
    }
}

// Scratch tables that the bulk INSERT … SELECT statements join against. They are created inside
// the fill transaction and dropped again before commit. Slot and template numbers are the
// positions in DistrictContent's vectors, so the base and count ranges computed in C++ stay valid
// in SQL.
const char* const fillTables[] = {
    "CREATE TEMPORARY TABLE FillTemplate (template_no INTEGER PRIMARY KEY, workbook_id "
    "VARCHAR(16), lesson_id INTEGER, task_id INTEGER, problem_id INTEGER, kind INTEGER, "
    "answer_line INTEGER, answer_right BOOLEAN, word_position INTEGER, word_text TEXT, "
    "mark_tried INTEGER, marks_wanted BIGINT, word_typed TEXT, marks_revealed INTEGER)",
    "CREATE TEMPORARY TABLE FillSlot (slot_no INTEGER PRIMARY KEY, template_no INTEGER)",
    "CREATE TEMPORARY TABLE FillQuestion (question_no INTEGER PRIMARY KEY, workbook_id "
    "VARCHAR(16), lesson_id INTEGER, task_id INTEGER, problem_id INTEGER, task_rank INTEGER, "
    "choice_base INTEGER, choice_count INTEGER, right_template INTEGER)",
    "CREATE INDEX FillQuestion_lesson ON FillQuestion (workbook_id, lesson_id)",
    "CREATE TEMPORARY TABLE FillTask (workbook_id VARCHAR(16), lesson_id INTEGER, task_id "
    "INTEGER, task_rank INTEGER, weight INTEGER, problems INTEGER, PRIMARY KEY (workbook_id, "
    "lesson_id, task_rank))",
    // One student's work in one lesson: tasks before last_task_rank done (all when completed).
    "CREATE TEMPORARY TABLE FillSession (session_no INTEGER PRIMARY KEY, user_id VARCHAR(18), "
    "student_no INTEGER, workbook_id VARCHAR(16), workbook_no INTEGER, lesson_id INTEGER, "
    "lesson_rank INTEGER, last_task_rank INTEGER, completed INTEGER, day INTEGER, skill "
    "INTEGER, work_base INTEGER, work_span INTEGER, work_count INTEGER)",
    "CREATE TEMPORARY TABLE FillNumber (i INTEGER PRIMARY KEY)",
};

// Copies the content into the Fill tables so that the attempt statements can draw templates by
// slot, questions by lesson and tasks by rank without a round trip per row.
void writeContent(db::Database& database, const DistrictContent& content)
{
    std::vector<QString> rows;
    for (const AttemptTemplate& t : content.templates)
        rows.push_back(QStringList{
            QString::number(t.number), text(t.workbook), QString::number(t.lesson),
            QString::number(t.task), QString::number(t.problem), QString::number(t.kind),
            number(t.answerLine), boolean(t.answerRight), number(t.wordPosition), text(t.wordText),
            number(t.markTried), number(t.marksWanted), text(t.wordTyped), number(t.marksRevealed)}
                           .join(QLatin1Char(',')));
    insertValues(database, QStringLiteral("FillTemplate"),
                 QStringLiteral("template_no, workbook_id, lesson_id, task_id, problem_id, kind, "
                                "answer_line, answer_right, word_position, word_text, mark_tried, "
                                "marks_wanted, word_typed, marks_revealed"),
                 rows);
    rows.clear();
    // slot_no is the vector index, which is exactly what choiceBase and workBase ranges refer to;
    // FillSlot maps each slot back to its template.
    for (size_t slot = 0; slot < content.slots.size(); ++slot)
        rows.push_back(QStringLiteral("%1,%2").arg(slot).arg(content.slots[slot]));
    insertValues(database, QStringLiteral("FillSlot"), QStringLiteral("slot_no, template_no"),
                 rows);
    rows.clear();
    for (const QuestionDraw& q : content.questions)
        rows.push_back(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                           .arg(q.number)
                           .arg(text(q.workbook))
                           .arg(q.lesson)
                           .arg(q.task)
                           .arg(q.problem)
                           .arg(q.taskRank)
                           .arg(q.choiceBase)
                           .arg(q.choiceCount)
                           .arg(q.rightTemplate));
    insertValues(database, QStringLiteral("FillQuestion"),
                 QStringLiteral("question_no, workbook_id, lesson_id, task_id, problem_id, "
                                "task_rank, choice_base, choice_count, right_template"),
                 rows);
    rows.clear();
    // FillTask gets one row per task of every lesson, keyed by rank, so that history and scores
    // can find the task a session stands at or has done.
    for (const LessonShape& lesson : content.lessons)
        for (const TaskShape& task : lesson.tasks)
            rows.push_back(QStringLiteral("%1,%2,%3,%4,%5,%6")
                               .arg(text(lesson.workbook))
                               .arg(lesson.lesson)
                               .arg(task.task)
                               .arg(task.rank)
                               .arg(task.weight)
                               .arg(task.problems));
    insertValues(database, QStringLiteral("FillTask"),
                 QStringLiteral("workbook_id, lesson_id, task_id, task_rank, weight, problems"),
                 rows);
}

// One student's work in one lesson, decided in C++ and later written to FillSession.
struct Session
{
    int student = 0;
    const LessonShape* lesson = nullptr;
    int lastTaskRank = 0; // the task the student stands at; the last one when completed
    bool completed = false;
    int day = 0;   // from the first school day
    int skill = 0; // 0 to 100
    int workBase = 0;
    int workSpan = 0; // the lesson's work slots up to the last task done
    // Each question reached brings 1 + wrongShare answer rows on average: the first try, plus a
    // right answer after a wrong first one.
    double expectedQuestionRows = 0;
    double workWeight = 0; // sentences worked, by the student's tendency to slip
    double dither = 0;     // rounds the session's share of the work up or down
    int workCount = 0;
};

// A draw in [0, 1); every draw comes from the caller's generator, so the sequence depends only on
// that generator's seed.
double uniform(std::mt19937_64& random)
{
    return std::uniform_real_distribution<double>(0, 1)(random);
}

// Every student's lessons, decided by the student's and the class's own seeds only.
std::vector<Session> districtSessions(const DistrictContent& content, int students)
{
    // The answers a lesson's questions bring when its first n tasks are done, by n.
    std::vector<std::vector<double>> questionRows;
    // For each lesson, rows[n] sums the expected answer rows once its first n tasks are done. A
    // question at task rank 1 with wrongShare 0.25 adds 1.25 to rows[2] and every later entry, and
    // nothing to rows[0] or rows[1].
    for (const LessonShape& lesson : content.lessons) {
        std::vector<double> rows(lesson.tasks.size() + 1, 0.0);
        for (const QuestionDraw& q : content.questions)
            if (q.workbook == lesson.workbook && q.lesson == lesson.lesson)
                for (size_t done = size_t(q.taskRank) + 1; done < rows.size(); ++done)
                    rows[done] += 1 + q.wrongShare;
        questionRows.push_back(rows);
    }
    std::vector<Session> sessions;
    // Each student has a generator seeded by the student number alone, and class values come from
    // mix of the class number. Student k's sessions are therefore the same whether 100 or all
    // 10,000 students are generated.
    for (int student = 0; student < students; ++student) {
        const int classNo = student / classSize;
        std::mt19937_64 random(0x5eed0000 + quint64(student));
        // uniform is below 1, so skill falls in 0 to 99.
        const int skill = int(uniform(random) * 100);
        // Weaker students slip more: 0.5 to 1.7 times the usual refused marks.
        const double slips = 1.7 - 1.2 * std::pow(skill / 100.0, 0.7);
        const double own = uniform(random);
        for (int workbookNo = 0; workbookNo < int(districtWorkbooks.size()); ++workbookNo) {
            // The second workbook is taken only by classes whose number is a multiple of 3.
            if (workbookNo == 1 && classNo % 3 != 0)
                continue;
            std::vector<const LessonShape*> lessons;
            for (const LessonShape& lesson : content.lessons)
                if (lesson.workbookNo == workbookNo)
                    lessons.push_back(&lesson);
            // The class pace is in [0, 0.999]; the student's own draw moves the reach by up to
            // ±0.2. With pace 0.5 and own 0.5, reach is 0.15 + 0.3 = 0.45, so a workbook of 20
            // lessons gets lround(9.0) = 9 lessons started.
            const double classPace = double(mix(classNo * 3 + workbookNo) % 1000) / 1000;
            const double reach = std::clamp(0.15 + 0.6 * classPace + 0.4 * (own - 0.5), 0.0, 1.0);
            const int started = int(std::lround(reach * double(lessons.size())));
            // Classes start 0 to 9 days in, and each later workbook 2 days later still.
            const int classStart = int(mix(classNo * 7 + workbookNo) % 10) + 2 * workbookNo;
            for (int rank = 0; rank < started; ++rank) {
                const LessonShape& lesson = *lessons[size_t(rank)];
                const bool last = rank == started - 1;
                // Every started lesson except the last is completed. The last one is completed
                // with chance 0.8 when the student started the whole workbook, and 0.4 otherwise.
                const bool completed =
                    !last || uniform(random) < (started == int(lessons.size()) ? 0.8 : 0.4);
                const int tasks = int(lesson.tasks.size());
                // An unfinished lesson stops at a uniformly drawn task, so 0 to tasks − 1 tasks
                // are done. The max guards the modulo against a lesson without tasks.
                const int lastTaskRank =
                    completed ? tasks - 1 : int(random() % quint64(std::max(tasks, 1)));
                const int doneTasks = completed ? tasks : lastTaskRank;
                Session session;
                session.student = student;
                session.lesson = &lesson;
                session.lastTaskRank = lastTaskRank;
                session.completed = completed;
                // One lesson a week in rank order, plus 0 to 3 days of jitter.
                session.day = classStart + 7 * rank + int(random() % 4);
                session.skill = skill;
                session.dither = uniform(random);
                session.workBase = lesson.workBase;
                // With no task done, workSpan and workWeight stay 0, so the session draws no work
                // rows and adds nothing to the calibration weight.
                if (doneTasks > 0) {
                    const TaskShape& done = lesson.tasks[size_t(doneTasks - 1)];
                    session.workSpan = done.workEnd;
                    session.workWeight = done.sentencesUpTo * slips;
                }
                // The lesson's index in content.lessons is recovered by pointer difference, which
                // relies on lessons pointing into that vector.
                session.expectedQuestionRows =
                    questionRows[size_t(&lesson - content.lessons.data())][size_t(doneTasks)];
                sessions.push_back(session);
            }
        }
    }
    return sessions;
}

// How many refused marks, Helps and memory words each session draws, so that the whole
// district comes to districtAttempts rows; returns the sessions of the first `students`.
std::vector<Session> calibratedSessions(const DistrictContent& content, int students)
{
    // Always the full district, so the rate below, and with it each student's work count, does not
    // depend on how many students are filled.
    std::vector<Session> all = districtSessions(content, districtStudents);
    double questionRows = 0, workWeight = 0;
    for (const Session& session : all) {
        questionRows += session.expectedQuestionRows;
        workWeight += session.workWeight;
    }
    // Work attempts per unit of weight: the target less the expected answer rows, spread over the
    // total weight. If answers take 3M of the 10M rows and the weights sum to 1.4M, the rate is 5.
    const double rate = (double(districtAttempts) - questionRows) / workWeight;
    std::vector<Session> chosen;
    for (Session& session : all) {
        if (session.student >= students)
            continue;
        if (session.workSpan > 0)
            session.workCount = int(std::floor(session.workWeight * rate + session.dither));
        chosen.push_back(session);
    }
    // In the order the work was done, as the attempts table would receive it.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Session& a, const Session& b) { return a.day < b.day; });
    return chosen;
}

// session_no is the position after the day sort, which is the order the attempt statements visit
// sessions in SQLite.
void writeSessions(db::Database& database, const std::vector<Session>& sessions)
{
    std::vector<QString> rows;
    int maxWork = 0;
    for (size_t n = 0; n < sessions.size(); ++n) {
        const Session& s = sessions[n];
        rows.push_back(QStringList{
            QString::number(n), text(studentId(s.student)), QString::number(s.student),
            text(s.lesson->workbook), QString::number(s.lesson->workbookNo),
            QString::number(s.lesson->lesson), QString::number(s.lesson->rank),
            QString::number(s.lastTaskRank), QString::number(s.completed ? 1 : 0),
            QString::number(s.day), QString::number(s.skill), QString::number(s.workBase),
            QString::number(s.workSpan), QString::number(s.workCount)}
                           .join(QLatin1Char(',')));
        maxWork = std::max(maxWork, s.workCount);
    }
    insertValues(database, QStringLiteral("FillSession"),
                 QStringLiteral("session_no, user_id, student_no, workbook_id, workbook_no, "
                                "lesson_id, lesson_rank, last_task_rank, completed, day, skill, "
                                "work_base, work_span, work_count"),
                 rows);
    rows.clear();
    // FillNumber holds 0 to maxWork − 1. Joining a session against it with n.i < work_count
    // multiplies the session into work_count rows; it stays empty when no session does any work.
    for (int i = 0; i < maxWork; ++i)
        rows.push_back(QString::number(i));
    insertValues(database, QStringLiteral("FillNumber"), QStringLiteral("i"), rows);
}

const char* const firstNames[] = {"Ada",  "Ben",   "Chloe", "Diego", "Emma", "Farid", "Grace",
                                  "Hiro", "Iris",  "Jonas", "Kira",  "Liam", "Maya",  "Noah",
                                  "Olga", "Pavel", "Quinn", "Rosa",  "Sami", "Tess"};
const char* const lastNames[] = {"Abbott",   "Brennan", "Castillo", "Dubois",   "Eriksen",
                                 "Fischer",  "Garcia",  "Hughes",   "Ivanova",  "Jensen",
                                 "Kowalski", "Lambert", "Moreau",   "Nakamura", "Okafor",
                                 "Petrov",   "Quist",   "Rossi",    "Schmidt",  "Tanaka"};

// One admin row, then one user per student with a placeholder password. Names come from different
// bits of mix(student + 17): divided by 64 for the first name and by 4096 for the last, each taken
// modulo 20.
void writeUsers(db::Database& database, int students)
{
    std::vector<QString> rows{QStringLiteral("'ADMIN', 'District', 'Office', 'not a hash', TRUE")};
    for (int student = 0; student < students; ++student) {
        const qint64 seed = mix(student + 17);
        rows.push_back(
            QStringLiteral("%1, '%2', '%3', 'not a hash', FALSE")
                .arg(text(studentId(student)),
                     QLatin1String(firstNames[seed / 64 % qint64(std::size(firstNames))]),
                     QLatin1String(lastNames[seed / 4096 % qint64(std::size(lastNames))])));
    }
    insertValues(database, QStringLiteral("Users"),
                 QStringLiteral("user_id, first_name, last_name, password, is_admin"), rows);
}

void writeHistoryAndScores(db::Database& database)
{
    const db::Engine engine = database.engine();
    // One history row per session, joined to the task at last_task_rank. A completed session gets
    // current_task_id 0 and an end time; an unfinished one gets its standing task and a NULL end,
    // from the CASE without ELSE. It starts at day × 86400 + 32400 seconds and ends 0 to 2 days
    // later, by student_no % 3, at + 39600.
    database.execute(
        QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, current_task_id, "
                       "date_started, date_ended)\n"
                       "SELECT s.user_id, s.workbook_id, s.lesson_id,\n"
                       "       CASE WHEN s.completed = 1 THEN 0 ELSE t.task_id END, %1,\n"
                       "       CASE WHEN s.completed = 1 THEN %2 END\n"
                       "FROM   FillSession s JOIN FillTask t ON t.workbook_id = s.workbook_id\n"
                       "       AND t.lesson_id = s.lesson_id AND t.task_rank = s.last_task_rank")
            .arg(timeSql(engine, QStringLiteral("s.day * 86400 + 32400")),
                 timeSql(engine, QStringLiteral("s.day * 86400 + 86400 * (s.student_no % 3) + "
                                                "39600"))));
    // A task's best score: what a student of this skill earns, give or take; a page read
    // scores in full.
    const QString percent = QStringLiteral("CASE WHEN t.problems = 0 THEN 100 ELSE "
                                           "(CASE WHEN 40 + s.skill / 2 + %1 % 30 > 100 THEN 100 "
                                           "ELSE 40 + s.skill / 2 + %1 % 30 END) END")
                                .arg(mixSql(QStringLiteral("s.student_no * 4096 + s.workbook_no "
                                                           "* 1024 + s.lesson_rank * 32 + "
                                                           "t.task_rank")));
    // One score row per task done: all tasks when completed, since completed adds 1 to the bound,
    // and the tasks before the standing one otherwise. With 7 problems and a percent of 82 (skill
    // 60 gives 40 + 30, plus a mix share of 12), pts_running is 574 / 100 = 5 by integer division
    // and score is 0.82.
    database.execute(
        QStringLiteral(
            "INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, problem_id, "
            "pts_possible, pts_running, error_count, score)\n"
            "SELECT s.user_id, s.workbook_id, s.lesson_id, t.task_id, 0, t.problems,\n"
            "       t.problems * (%1) / 100, 0, (%1) / 100.0\n"
            "FROM   FillSession s JOIN FillTask t ON t.workbook_id = s.workbook_id\n"
            "       AND t.lesson_id = s.lesson_id AND t.task_rank < s.last_task_rank + "
            "s.completed")
            .arg(percent));
}

// Every question a session reached answered once at the first try, then right after a wrong
// first answer; then the session's refused marks, Helps and memory words drawn by weight.
void writeAttempts(db::Database& database)
{
    const db::Engine engine = database.engine();
    // Each statement below is this column list followed by a SELECT that fills it in the same
    // order.
    const QString insert = QStringLiteral(
        "INSERT INTO UserAttempts (user_id, workbook_id, lesson_id, task_id, problem_id, kind, "
        "attempted_at, answer_line, first_try, answer_right, word_position, word_text, "
        "mark_tried, marks_wanted, word_typed, marks_revealed)\n");
    // SQLite joins in the order written (CROSS JOIN): session by session, the order of the
    // days, as the table would have received the rows.
    const QString answered =
        QStringLiteral("FROM   FillSession s CROSS JOIN FillQuestion q CROSS JOIN FillSlot c\n"
                       "       CROSS JOIN FillTemplate t%1\n"
                       "WHERE  q.workbook_id = s.workbook_id AND q.lesson_id = s.lesson_id\n"
                       "       AND q.task_rank < s.last_task_rank + s.completed\n"
                       "       AND c.slot_no = q.choice_base + %2 % q.choice_count\n"
                       "       AND t.template_no = c.template_no");
    // The answer slot is choice_base + this draw % choice_count. The right line has more slots
    // than each wrong one, so a right first answer is the most likely draw.
    const QString choice = mixSql(QStringLiteral("s.student_no * 1000 + q.question_no"));
    // Answers start at second 32400 of the session's day, 900 s per task rank and 40 s per problem
    // later.
    const QString answerTime =
        QStringLiteral("s.day * 86400 + 32400 + q.task_rank * 900 + q.problem_id * 40");
    // First tries: one row per question reached, carrying the drawn template's line and
    // correctness. The empty first argument leaves out the extra join.
    database.execute(insert +
                     QStringLiteral("SELECT s.user_id, q.workbook_id, q.lesson_id, q.task_id, "
                                    "q.problem_id, 1, %1, t.answer_line, TRUE, t.answer_right, "
                                    "NULL, NULL, NULL, NULL, NULL, NULL\n")
                         .arg(timeSql(engine, answerTime)) +
                     answered.arg(QString(), choice));
    // Corrections: where the drawn first answer was wrong, a second row 20 s later gives the right
    // template's line with first_try FALSE. The draw repeats the same mix, so it picks the same
    // wrong template as the first statement.
    database.execute(insert +
                     QStringLiteral("SELECT s.user_id, q.workbook_id, q.lesson_id, q.task_id, "
                                    "q.problem_id, 1, %1, r.answer_line, FALSE, TRUE, NULL, "
                                    "NULL, NULL, NULL, NULL, NULL\n")
                         .arg(timeSql(engine, answerTime + QStringLiteral(" + 20"))) +
                     answered.arg(QStringLiteral(" CROSS JOIN FillTemplate r"), choice) +
                     QStringLiteral("\n       AND t.answer_right = FALSE AND r.template_no = "
                                    "q.right_template"));
    // Work rows: each session is expanded into work_count rows through FillNumber. Each row draws
    // a slot in [work_base, work_base + work_span), so only the tasks done are reachable, and the
    // rows are 25 s apart from second 36000. The packed mix key stays below 2^31 for the
    // district's 10,000 students.
    database.execute(
        insert +
        QStringLiteral(
            "SELECT s.user_id, t.workbook_id, t.lesson_id, t.task_id, t.problem_id, t.kind, %1,\n"
            "       NULL, NULL, NULL, t.word_position, t.word_text, t.mark_tried,\n"
            "       t.marks_wanted, t.word_typed, t.marks_revealed\n"
            "FROM   FillSession s CROSS JOIN FillNumber n CROSS JOIN FillSlot w\n"
            "       CROSS JOIN FillTemplate t\n"
            "WHERE  n.i < s.work_count AND w.slot_no = s.work_base + %2 % s.work_span\n"
            "       AND t.template_no = w.template_no")
            .arg(timeSql(engine, QStringLiteral("s.day * 86400 + 36000 + n.i * 25")),
                 mixSql(QStringLiteral("((s.student_no * 4 + s.workbook_no) * 16 + "
                                       "s.lesson_rank) * 1024 + n.i"))));
}

// An index's name and the statement that recreates it.
struct IndexDef
{
    QString name;
    QString sql;
};

// The attempts table's own indexes (not its key), to drop before the bulk load and build after.
std::vector<IndexDef> attemptIndexes(db::Database& database)
{
    // SQLite records no sql for automatic key indexes, so only created ones are listed. Postgres
    // folds the unquoted table name to lower case, and its key index is excluded by the pkey
    // suffix.
    db::Query query(database);
    query.setSql(database.engine() == db::Engine::Sqlite
                     ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                      "AND tbl_name = 'UserAttempts' AND sql IS NOT NULL")
                     : QStringLiteral("SELECT indexname AS name, indexdef AS sql FROM pg_indexes "
                                      "WHERE tablename = 'userattempts' AND indexname NOT LIKE "
                                      "'%pkey'"));
    std::vector<IndexDef> indexes;
    for (query.open(); !query.eof(); query.next())
        indexes.push_back({query.fieldAsString(QStringLiteral("name")),
                           query.fieldAsString(QStringLiteral("sql"))});
    return indexes;
}

} // namespace

// The class number padded to three digits between C and S; class 7 gives C007S.
QString classCode(int classNo)
{
    return QStringLiteral("C%1S").arg(classNo, 3, 10, QLatin1Char('0'));
}

// The class code followed by the student's place in the class, padded to two digits; the first
// student of class 7 is C00700.
QString studentId(int student)
{
    return classCode(student / classSize) +
           QStringLiteral("%1").arg(student % classSize, 2, 10, QLatin1Char('0'));
}

// The ordering matters. The schema and workbooks come first, then the content read back from them,
// then the sessions; all Fill tables must exist before the statements that join them. Attempt
// indexes are dropped only around the attempt load.
FillFigures fillDistrict(db::Database& database, int students)
{
    QElapsedTimer timer;
    timer.start();
    db::schema::createOrUpgrade(database);
    const std::chrono::milliseconds deadline = database.statementDeadline();
    // The scope guard puts the caller's deadline back however the function exits, including by an
    // exception.
    const auto restoreDeadline = qScopeGuard([&] { database.setStatementDeadline(deadline); });
    database.setStatementDeadline(std::chrono::hours(2));
    const bool server = database.engine() == db::Engine::Postgres;
    if (server) {
        // Postgres gets no server-side timeout and more memory for rebuilding the indexes after
        // the bulk load.
        database.execute(QStringLiteral("SET statement_timeout = 0"));
        database.execute(QStringLiteral("SET maintenance_work_mem = '1GB'"));
    }
    installWorkbooks(database);
    const DistrictContent content = readDistrictContent(database, districtWorkbooks);
    const std::vector<Session> sessions = calibratedSessions(content, students);

    database.beginTransaction();
    for (const char* statement : fillTables)
        database.execute(QLatin1String(statement));
    writeContent(database, content);
    writeSessions(database, sessions);
    // ANALYZE gives the Postgres planner row counts for the freshly filled scratch tables before
    // the large joins.
    if (server)
        for (const char* table :
             {"FillTemplate", "FillSlot", "FillQuestion", "FillTask", "FillSession", "FillNumber"})
            database.execute(QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
    writeUsers(database, students);
    writeHistoryAndScores(database);
    const std::vector<IndexDef> indexes = attemptIndexes(database);
    // Dropping the secondary indexes lets the bulk insert skip maintaining them row by row; they
    // are rebuilt from the saved definitions right after.
    for (const IndexDef& index : indexes)
        database.execute(QStringLiteral("DROP INDEX %1").arg(index.name));
    writeAttempts(database);
    for (const IndexDef& index : indexes)
        database.execute(index.sql);
    // The counts the program would have raised attempt by attempt, made at once.
    db::attempt_counts::fill(database);
    for (const char* table :
         {"FillTemplate", "FillSlot", "FillQuestion", "FillTask", "FillSession", "FillNumber"})
        database.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    // VACUUM cannot run inside a transaction block in Postgres, so it follows the commit.
    database.commit();
    // What the server's autovacuum would have done by the time a teacher asks.
    if (server)
        database.execute(QStringLiteral("VACUUM ANALYZE"));

    FillFigures figures;
    // The elapsed time covers the whole fill, vacuum included, but not the counting below.
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.users = count(database, QStringLiteral("Users"));
    figures.history = count(database, QStringLiteral("UserHistory"));
    figures.scores = count(database, QStringLiteral("UserScores"));
    figures.attempts = count(database, QStringLiteral("UserAttempts"));
    return figures;
}

} // namespace bench
