/*
 * Sets up a fresh database on the engine under test and gives the lesson tests helpers to insert
 * lessons, tasks, problems, history and scores, and to read scores, history, attempts and whole
 * tables back as "|"-joined text for comparison. Every write goes through the private exec, which
 * binds named parameters into one db::Query. Table names, prefixes and ORDER BY text are spliced
 * into the SQL, and only values are bound. refuse and allow add and remove a trigger that makes
 * the engine reject writes, so a test can check how the code under test handles a failed write.
 * The LESSON_FIXTURE_START macro has to open the database before any helper is used.
 */
#pragma once
// A fresh database on the engine under test with one workbook's content tables, and the rows
// of lessons, tasks, problems, history and scores that the lesson tests set up and read back.

#include "db/DatabaseError.h"
#include "db/EngineFixture.h"
#include "db/Query.h"

#include <QDateTime>
#include <QVariant>

// Derives from EngineFixture and takes its constructors, so database(), engine() and start() come
// from there.
class LessonFixture : public EngineFixture
{
public:
    using EngineFixture::EngineFixture;

    // Writes to the table "<prefix>Lesson", so one fixture can fill the lesson tables of several
    // workbooks. printCertificate is a QVariant so a test can store SQL NULL as well as a value.
    void addLesson(const QString& prefix, int lessonID, const QString& name, int sequence,
                   const QVariant& printCertificate)
    {
        exec(QStringLiteral("INSERT INTO %1Lesson (lesson_id, name, sequence, print_certificate) "
                            "VALUES (:l, :n, :s, :p)")
                 .arg(prefix),
             {{"l", lessonID}, {"n", name}, {"s", sequence}, {"p", printCertificate}});
    }

    // Writes to "<prefix>Order". When weight is not given, the row gets weight 1.
    void addTask(const QString& prefix, int lessonID, int taskID, const QString& action,
                 int weight = 1)
    {
        exec(QStringLiteral("INSERT INTO %1Order (lesson_id, task_id, action, weight) "
                            "VALUES (:l, :t, :a, :w)")
                 .arg(prefix),
             {{"l", lessonID}, {"t", taskID}, {"a", action}, {"w", weight}});
    }

    // A sentence ("Diagram") or a question ("Question") of a task.
    void addProblem(const QString& table, int lessonID, int taskID, int problemID)
    {
        exec(QStringLiteral("INSERT INTO %1 (lesson_id, task_id, problem_id) VALUES (:l, :t, :p)")
                 .arg(table),
             {{"l", lessonID}, {"t", taskID}, {"p", problemID}});
    }

    // One row of any table, its columns named by the keys.
    void put(const QString& table, const QVariantMap& values)
    {
        // Builds both lists from the same ordered QVariantMap, so column i always pairs with
        // placeholder i. For example, {"b": 2, "a": 1} becomes "INSERT INTO T (a, b) VALUES (:a,
        // :b)". Each key must be a column name, because keys go into the SQL text unchecked.
        QStringList columns, params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << QLatin1Char(':') + it.key();
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, columns.join(QLatin1String(", ")), params.join(QLatin1String(", "))),
             values);
    }

    // Deletes any earlier row for the same user, workbook and lesson first, so a repeated call
    // replaces the history instead of adding a second row.
    void putHistory(const QString& user, const QString& workbook, int lessonID,
                    const QVariant& currentTask, const QDateTime& started,
                    const QDateTime& ended = {})
    {
        exec(QStringLiteral("DELETE FROM UserHistory WHERE user_id = :u AND workbook_id = :w "
                            "AND lesson_id = :l"),
             {{"u", user}, {"w", workbook}, {"l", lessonID}});
        exec(QStringLiteral("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                            "current_task_id, date_started, date_ended) "
                            "VALUES (:u, :w, :l, :c, :s, :e)"),
             {{"u", user},
              {"w", workbook},
              {"l", lessonID},
              {"c", currentTask},
              {"s", started.isNull() ? QVariant() : QVariant(started)},
              {"e", ended.isNull() ? QVariant() : QVariant(ended)}});
    }

    // Unlike putHistory, this removes no earlier row; each call is a plain insert.
    void putScore(const QString& user, const QString& workbook, int lessonID, int taskID,
                  int problem, int possible, int running, int errors, double score)
    {
        exec(QStringLiteral("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                            "problem_id, pts_possible, pts_running, error_count, score) "
                            "VALUES (:u, :w, :l, :t, :p, :pp, :pr, :e, :s)"),
             {{"u", user},
              {"w", workbook},
              {"l", lessonID},
              {"t", taskID},
              {"p", problem},
              {"pp", possible},
              {"pr", running},
              {"e", errors},
              {"s", score}});
    }

    // What score() returns. When no row matches, exists stays false, counters stays empty and
    // score stays 0.
    struct Score
    {
        bool exists = false;
        // For example, problem 2, 10 points possible, 7 running and 1 error reads "2|10|7|1".
        QString counters; // "problem|possible|running|errors"
        double score = 0;
    };

    // Reads only the row the cursor lands on after open(); when nothing matches, eof() is true at
    // once and a default Score is returned.
    Score score(const QString& user, const QString& workbook, int lessonID, int taskID)
    {
        db::Query query(database());
        query.setSql("SELECT * FROM UserScores WHERE user_id = :u AND workbook_id = :w "
                     "AND lesson_id = :l AND task_id = :t");
        query.setParam("u", user);
        query.setParam("w", workbook);
        query.setParam("l", lessonID);
        query.setParam("t", taskID);
        query.open();
        if (query.eof())
            return {};
        QStringList values;
        for (const char* field : {"problem_id", "pts_possible", "pts_running", "error_count"})
            values << query.fieldAsString(field);
        return {true, values.join(QLatin1Char('|')), query.fieldAsFloat("score")};
    }

    struct History
    {
        bool exists = false;
        QString currentTask;
        QDateTime started, ended;
    };

    // Same lookup pattern as score(), keyed by user, workbook and lesson only. The current task
    // comes back as text.
    History history(const QString& user, const QString& workbook, int lessonID)
    {
        db::Query query(database());
        query.setSql("SELECT * FROM UserHistory WHERE user_id = :u AND workbook_id = :w "
                     "AND lesson_id = :l");
        query.setParam("u", user);
        query.setParam("w", workbook);
        query.setParam("l", lessonID);
        query.open();
        if (query.eof())
            return {};
        return {true, query.fieldAsString("current_task_id"), query.fieldAsDateTime("date_started"),
                query.fieldAsDateTime("date_ended")};
    }

    // The attempts in the order they were written, less their student, workbook, lesson and
    // time: task|problem|kind|answer line|first try|right|word position|word|mark tried|
    // marks wanted|word typed|marks revealed, "-" for an empty detail.
    QStringList attempts()
    {
        // attempt_no gives the write order, so the list comes back in the order the attempts were
        // recorded.
        db::Query query(database());
        query.setSql("SELECT * FROM UserAttempts ORDER BY attempt_no");
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (const char* field : {"task_id", "problem_id", "kind", "answer_line", "first_try",
                                      "answer_right", "word_position", "word_text", "mark_tried",
                                      "marks_wanted", "word_typed", "marks_revealed"}) {
                // The two flag columns are compared by name so they print as "0" or "1" through
                // QString::number(bool), whatever form the engine stores booleans in.
                const bool flag =
                    qstrcmp(field, "first_try") == 0 || qstrcmp(field, "answer_right") == 0;
                values << (query.isNull(field) ? QStringLiteral("-")
                           : flag              ? QString::number(query.fieldAsBoolean(field))
                                               : query.fieldAsString(field));
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Every row of a table in key order, fields joined by "|", for before-and-after checks.
    QStringList dump(const QString& table, const QString& orderBy)
    {
        // table and orderBy are spliced into the SQL text. The first three columns are read for
        // every table.
        db::Query query(database());
        query.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (const char* field : {"user_id", "workbook_id", "lesson_id"})
                values << query.fieldAsString(field);
            // Only UserScores gets the score columns. Any other table is read as a history table,
            // so it must have current_task_id, date_started and date_ended.
            if (table == QLatin1String("UserScores")) {
                for (const char* field : {"task_id", "problem_id", "pts_possible", "pts_running",
                                          "error_count", "score"})
                    values << query.fieldAsString(field);
            } else {
                for (const char* field : {"current_task_id", "date_started", "date_ended"})
                    values << query.fieldAsString(field);
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Makes the engine refuse `event` ("INSERT" or "UPDATE") on `table` for rows that meet
    // `condition` (written with NEW or OLD), as a full disk or a broken constraint would.
    void refuse(const QString& table, const QString& event, const QString& condition = "1 = 1")
    {
        // SQLite uses a trigger named after the table, and RAISE(ABORT) cancels the statement.
        // Because the name depends only on the table, a second refuse on the same table before
        // allow would try to create a trigger whose name already exists.
        if (engine() == db::Engine::Sqlite) {
            database().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 "
                                              "WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused "
                                              "by the test'); END")
                                   .arg(table, event, condition));
        } else {
            // PostgreSQL triggers must call a function. The one shared refuse_write is replaced on
            // each call, and the per-table row trigger puts the condition in WHEN ( ).
            database().execute(
                QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger "
                               "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused by the "
                               "test'; END $$"));
            database().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH "
                                              "ROW WHEN (%3) EXECUTE FUNCTION refuse_write()")
                                   .arg(table, event, condition));
        }
    }

    // Removes the trigger made by refuse. PostgreSQL's DROP TRIGGER needs the table named with ON,
    // but SQLite's does not accept it.
    void allow(const QString& table)
    {
        database().execute(engine() == db::Engine::Sqlite
                               ? QStringLiteral("DROP TRIGGER refuse_%1").arg(table)
                               : QStringLiteral("DROP TRIGGER refuse_%1 ON %1").arg(table));
    }

private:
    // Binds every map entry by its key, so each key must match a ":name" placeholder in sql. It
    // runs the statement with execSql, not open, because it expects no result rows.
    void exec(const QString& sql, const QVariantMap& params)
    {
        db::Query query(database());
        query.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.execSql();
    }
};

// Opens the fixture's database for the running test, given its name and optionally the schema
// version; skips it (fails it on CI) when its engine is not available here.
#define LESSON_FIXTURE_START(fixture, ...)                                                         \
    do {                                                                                           \
        if ((fixture).engine() == db::Engine::Postgres)                                            \
            SYNTAVO_REQUIRE_POSTGRES();                                                            \
        QVERIFY((fixture).start(__VA_ARGS__));                                                     \
    } while (false)
