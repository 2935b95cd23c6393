#pragma once
// The database the student-action benchmark works on: a workbook of 200 lessons and one of
// 20, a student who has completed every second lesson of each, and the rows of other students.

#include <QString>

namespace db {
class Database;
}

namespace bench {

// Sorts among the other students ("S0000006" < it < "S0000007") at every size, so that no
// lookup has the edge of a table to itself.
inline const QString benchStudent = QStringLiteral("S0000006A");

struct WorkbookShape
{
    QString prefix;
    int lessons;
};

inline const WorkbookShape largeWorkbook{QStringLiteral("SV"), 200};
inline const WorkbookShape smallWorkbook{QStringLiteral("SW"), 20};

// Every lesson: REVIEW, QA, DIAGRAM, MEMORYKEY (weights 1, 2, 3, 1); three questions and three
// sentences, so eight task entries.
constexpr int tasksPerLesson = 4;
constexpr int problemsPerTask = 3;
constexpr int entriesPerLesson = 2 + 2 * problemsPerTask;

// The lessons the actions work on, none of them completed (the odd ones are). The resumed
// lesson stands at its question 2, task entry 2.
constexpr int resumedLesson = 2;
constexpr int resumedEntry = 2;
constexpr int finishedTaskLesson = 4;
constexpr int completedLesson = 6;

// Creates the schema and fills an empty database: both workbooks, the student, and
// `otherRows` rows of other students in UserScores (800 per student, so that UserHistory
// holds a quarter as many and Users one per 800). Returns the seconds it took.
// Throws EffDatabaseError.
double fillDatabase(db::Database& database, qint64 otherRows);

} // namespace bench
