/*
 * Fills an empty database for the student-action benchmark using set-based INSERT ... SELECT
 * statements. Each table's rows come from a number series generated on the server, not from one
 * statement per row. fillDatabase creates the schema and lifts the statement deadline. Then,
 * inside one transaction, it recreates and fills both workbooks' tables, adds the bench student's
 * progress and account, and finally adds the other students' rows. The helpers build SQL text that
 * differs between SQLite and PostgreSQL, chosen by database.engine().
 */
#include "ActionFixture.h"

#include "db/Database.h"
#include "db/Names.h"
#include "db/Schema.h"

#include <QElapsedTimer>
#include <QScopeGuard>

namespace bench {

namespace {

// Quoted SQL literals, pasted straight into the generated statements as the start and end of every
// finished lesson.
const QString started = QStringLiteral("'2005-03-04T09:00:00.000'");
const QString ended = QStringLiteral("'2005-03-06T09:00:00.000'");

// Runs `insert` followed by "SELECT columns" over i = 0 .. count - 1, built on the server
// itself: a recursive CTE in SQLite, generate_series in PostgreSQL.
void insertSeries(db::Database& database, const QString& insert, const QString& columns,
                  qint64 count)
{
    // Without this check, `last` would be "-1". The SQLite CTE would still yield its seed row 0
    // and insert one row.
    if (count <= 0)
        return;
    // The series is inclusive at both ends: count 3 gives last "2", so i takes 0, 1 and 2.
    const QString last = QString::number(count - 1);
    if (database.engine() == db::Engine::Sqlite)
        database.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                        "FROM n WHERE i < %1) %2 SELECT %3 FROM n")
                             .arg(last, insert, columns));
    else
        database.execute(QStringLiteral("%1 SELECT %2 FROM generate_series(0, %3) AS i")
                             .arg(insert, columns, last));
}

// "S" and seven digits: other student number `number` (an SQL expression).
QString otherStudent(db::Database& database, const QString& number)
{
    // Both forms give the same text for the same number; 6 becomes "S0000006".
    return database.engine() == db::Engine::Sqlite
               ? QStringLiteral("printf('S%07d', %1)").arg(number)
               : QStringLiteral("'S' || lpad((%1)::text, 7, '0')").arg(number);
}

QString table(const WorkbookShape& workbook, const char* kind)
{
    // The name of this workbook's table of the given kind, as db::workbookTable builds it from the
    // prefix.
    return db::workbookTable(workbook.prefix, QLatin1String(kind));
}

void fillWorkbook(db::Database& database, const WorkbookShape& workbook)
{
    const qint64 lessons = workbook.lessons;
    // One row per lesson, numbered 1 to `lessons`. Each lesson prints a certificate.
    insertSeries(database,
                 QStringLiteral("INSERT INTO %1 (lesson_id, name, sequence, print_certificate)")
                     .arg(table(workbook, "Lesson")),
                 QStringLiteral("i + 1, 'Lesson ' || (i + 1), i + 1, TRUE"), lessons);
    // Four Order rows per lesson: i / 4 + 1 is the lesson and i % 4 + 1 is the task. For example,
    // i = 5 gives lesson 2, task 2, QA, weight 2. The literal 4 has to agree with tasksPerLesson.
    insertSeries(database,
                 QStringLiteral("INSERT INTO %1 (lesson_id, task_id, action, weight)")
                     .arg(table(workbook, "Order")),
                 QStringLiteral("i / 4 + 1, i % 4 + 1, CASE i % 4 WHEN 0 THEN 'REVIEW' WHEN 1 "
                                "THEN 'QA' WHEN 2 THEN 'DIAGRAM' ELSE 'MEMORYKEY' END, "
                                "CASE i % 4 WHEN 1 THEN 2 WHEN 2 THEN 3 ELSE 1 END"),
                 lessons * tasksPerLesson);
    // arg() fills both %1 places with problemsPerTask and leaves %2 for the task id. With 3
    // problems per task, i = 4 gives lesson 2, problem 2.
    const QString problem = QStringLiteral("i / %1 + 1, %2, i % %1 + 1, ").arg(problemsPerTask);
    // Three questions per lesson, all under task 2 (QA). Each has three answer choices.
    insertSeries(database,
                 QStringLiteral("INSERT INTO %1 (lesson_id, task_id, problem_id, question, "
                                "answers, correct_response, error_response)")
                     .arg(table(workbook, "Question")),
                 problem.arg(2) + QStringLiteral("'Which word is the subject?', 'a;b;c', "
                                                 "'Yes.', 'No.'"),
                 lessons * problemsPerTask);
    // Three sentences per lesson under task 3 (DIAGRAM), each with an empty phrase and
    // problem_type 0.
    insertSeries(database,
                 QStringLiteral("INSERT INTO %1 (lesson_id, task_id, problem_id, phrase, "
                                "problem_type)")
                     .arg(table(workbook, "Diagram")),
                 problem.arg(3) + QStringLiteral("'', 0"), lessons * problemsPerTask);
}

// The student's account, the odd lessons completed, and the resumed lesson at its question 2.
void fillStudent(db::Database& database, const WorkbookShape& workbook)
{
    // Wrapped in quotes so they can be pasted into the statements as SQL literals.
    const QString student = QLatin1Char('\'') + benchStudent + QLatin1Char('\'');
    const QString wid = QLatin1Char('\'') + workbook.prefix + QLatin1Char('\'');
    // Lesson 2i + 1 covers only the odd lessons. For 200 lessons that is 100 finished rows,
    // lessons 1 to 199, each with current task 0 and both dates set.
    insertSeries(database,
                 QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                                "current_task_id, date_started, date_ended)"),
                 QStringList{student, wid, QStringLiteral("2 * i + 1, 0"), started, ended}.join(
                     QStringLiteral(", ")),
                 workbook.lessons / 2);
    // Four scores per finished lesson. For example, i = 5 gives lesson 2 * 1 + 1 = 3, task 2,
    // score 0.5; the score rises by 0.25 per task.
    insertSeries(database,
                 QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                                "problem_id, pts_possible, pts_running, error_count, score)"),
                 QStringList{student, wid,
                             QStringLiteral("2 * (i / 4) + 1, i % 4 + 1, 0, 0, 0, 0, "
                                            "0.25 * (i % 4 + 1)")}
                     .join(QStringLiteral(", ")),
                 workbook.lessons / 2 * tasksPerLesson);
    // The resumed lesson stays open, with no date_ended and current task 2.
    database.execute(QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                                    "current_task_id, date_started) VALUES (%1, %2, %3, 2, %4)")
                         .arg(student, wid)
                         .arg(resumedLesson)
                         .arg(started));
    // Task 1 is scored, and task 2 stands at problem 2.
    database.execute(QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, "
                                    "task_id, problem_id, pts_possible, pts_running, error_count, "
                                    "score) VALUES (%1, %2, %3, 1, 0, 1, 1, 0, 0), "
                                    "(%1, %2, %3, 2, 2, 1, 1, 0, 0)")
                         .arg(student, wid)
                         .arg(resumedLesson));
}

// Rows in key order (student, lesson, task), as a school's years of use would leave them
// after a dump and restore; inserting them in that order keeps the fill quick.
void fillOtherStudents(db::Database& database, qint64 scoreRows)
{
    // Every other student has worked through the whole of the 200-lesson workbook.
    constexpr int historyPerStudent = 200;
    // 200 × 4 = 800 score rows per student, the figure the header promises.
    constexpr int scoresPerStudent = historyPerStudent * tasksPerLesson;
    // Score row i belongs to student i / 800, lesson (i / 4) % 200 + 1 and task i % 4 + 1 of
    // workbook SV. For example, i = 805 is student 1, lesson 2, task 2.
    insertSeries(database,
                 QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                                "problem_id, pts_possible, pts_running, error_count, score)"),
                 otherStudent(database, QStringLiteral("i / %1").arg(scoresPerStudent)) +
                     QStringLiteral(", 'SV', (i / 4) % 200 + 1, i % 4 + 1, 0, 4, 3, 0, 0.5"),
                 scoreRows);
    // One history row per lesson per student, a quarter of the score rows.
    insertSeries(database,
                 QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                                "current_task_id, date_started, date_ended)"),
                 otherStudent(database, QStringLiteral("i / %1").arg(historyPerStudent)) +
                     QStringLiteral(", 'SV', i % 200 + 1, 0, %1, %2").arg(started, ended),
                 scoreRows / tasksPerLesson);
    // Ceiling division gives an account to every student with any scores: 1000 score rows give
    // (1000 + 799) / 800 = 2 users.
    insertSeries(database,
                 QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, password, "
                                "is_admin)"),
                 otherStudent(database, QStringLiteral("i")) +
                     QStringLiteral(", 'Ada', 'Lovelace', 'not a hash', FALSE"),
                 (scoreRows + scoresPerStudent - 1) / scoresPerStudent);
}

} // namespace

double fillDatabase(db::Database& database, qint64 otherRows)
{
    QElapsedTimer timer;
    timer.start();
    // Creates the schema before anything is inserted.
    db::schema::createOrUpgrade(database);
    // Ten million rows take longer than the program's statement time-out and deadline allow.
    const std::chrono::milliseconds deadline = database.statementDeadline();
    const auto restoreDeadline = qScopeGuard([&] { database.setStatementDeadline(deadline); });
    database.setStatementDeadline(std::chrono::hours(1));
    // PostgreSQL also has its own server-side time-out, which is switched off for the fill.
    if (database.engine() == db::Engine::Postgres)
        database.execute(QStringLiteral("SET statement_timeout = 0"));
    // All inserts below share this one transaction and are committed together.
    database.beginTransaction();
    for (const WorkbookShape& workbook : {largeWorkbook, smallWorkbook}) {
        db::schema::recreateWorkbookTables(database, workbook.prefix);
        fillWorkbook(database, workbook);
        fillStudent(database, workbook);
    }
    // The bench student's single account, shared by both workbooks.
    database.execute(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, "
                                    "password, is_admin) VALUES ('%1', 'Ada', 'Byron', "
                                    "'not a hash', FALSE)")
                         .arg(benchStudent));
    fillOtherStudents(database, otherRows);
    database.commit();
    // ANALYZE runs after the commit so the planner sees the new rows. The time-out is then set to
    // a fixed 10000 ms, not to a saved value.
    if (database.engine() == db::Engine::Postgres) {
        database.execute(QStringLiteral("ANALYZE"));
        database.execute(QStringLiteral("SET statement_timeout = 10000"));
    }
    // Elapsed milliseconds converted to seconds. The total includes schema creation and ANALYZE.
    return timer.elapsed() / 1000.0;
}

} // namespace bench
