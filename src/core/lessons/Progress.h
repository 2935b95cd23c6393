#pragma once
// Records a student's progress through the open lesson (history and score rows) and scores
// lessons: the operations every task kind reports its outcome through.

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "lessons/Attempt.h"
#include "lessons/LessonState.h"

#include <QDateTime>
#include <functional>

class TProgress
{
public:
    TProgress(db::Database& database, TLessonState& state);

    // Starts, moves on or ends the run of the open lesson; a null dateEnded means the lesson
    // is not ending. False after any engine error (EffDatabaseError), a lost server or a
    // missing table included, with nothing left pending; misuse errors of the database layer
    // (EDatabaseError, such as a field the table lacks) escape.
    bool UpdateUserHistory(const QDateTime& dateEnded = {});

    // Given as UpdateUserScore's errors, sets the row's error count back to 0 instead of
    // adding to it, as a finished diagram sentence does.
    static constexpr int resetErrorCount = -999;

    // Adds a task's outcome to its score row, creating the row first. problemID 0 stands for
    // the problem of currentTask; errors resetErrorCount sets error_count to 0. The attempts
    // behind the outcome are appended with it, all or nothing, where the database has the
    // attempts table. Failures as above.
    bool UpdateUserScore(int problemID, int possible, int earned, int errors,
                         const std::vector<lessons::Attempt>& attempts = {});

    // Folds the finished run into each task's best score, clears the counters and stamps the
    // end of the run, all or nothing. False after an engine error, with nothing changed.
    bool CompleteLesson();

    // error_count of the score row of state.currentTask's entry; 0 when there is none. Throws
    // EffDatabaseError.
    int ProblemErrors();

    // The weighted score, in percent, of one lesson of the open workbook for the student.
    float LessonScore(int lessonID, const std::function<void()>& afterRow = {});

private:
    struct ScoreChange
    {
        int problem;
        int possible;
        int earned;
        int errors;
    };
    // The CTEs that count a server's attempts after `joined`'s, when the database keeps counts.
    QString countsOnServer(const QString& joined);
    // The rows changed: those of the score, or on a server with attempts, the attempts added.
    int updateScore(const ScoreChange& change, const std::vector<lessons::Attempt>& attempts);
    void insertScore(const ScoreChange& change, const std::vector<lessons::Attempt>& attempts);
    // Runs a score statement (with the attempts when there are any) and returns its row count.
    int writeScore(const QString& sql, const ScoreChange& change,
                   const std::vector<lessons::Attempt>& attempts);
    void bindAttempts(db::Query& query, const std::vector<lessons::Attempt>& attempts) const;
    // Tells an administrator who turned on syntavo.lesson why a write failed.
    void logRefused(const char* what, const db::EffDatabaseError& error) const;
    void bindRun(db::Query& query, const QDateTime& dateEnded) const;
    void startHistory();
    void foldScores();
    void bindLesson(db::Query& query) const;

    db::Database& m_database;
    TLessonState& m_state;
};

namespace lessons {

// The lesson score of `userID` in workbook `prefix`: the tasks' best scores weighted by the
// order table's weights, in single precision; 100 when the weights add up to 0. afterRow runs
// after each score row read. Throws EffDatabaseError.
float lessonScore(db::Database& database, const QString& userID, const QString& prefix,
                  int lessonID, const std::function<void()>& afterRow = {});

} // namespace lessons
