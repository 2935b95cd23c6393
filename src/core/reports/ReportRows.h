#pragma once
// What the report queries share: the first statement that finds the workbook, student and
// lesson a report is about, a student's standing in a lesson from the history and score
// rows, the students a filter selects, and the order of names.

#include "db/ConnectionConfig.h"
#include "lessons/ScoreTally.h"
#include "reports/ReportData.h"

#include <QDateTime>
#include <map>
#include <optional>

namespace db {
class Database;
class Query;
} // namespace db

namespace reports::detail {

struct ReportHeader
{
    int schemaVersion = 0;
    QString workbookName;
    Student student;              // when a user ID was asked for
    std::optional<Lesson> lesson; // when a lesson was asked for
    bool attemptsRecorded() const { return schemaVersion >= 2; }
};

// One statement: the schema version, the valid workbook `prefix`, and the user and the lesson
// when they are given. Throws EffDatabaseError naming what does not exist.
ReportHeader readHeader(db::Database& database, const QString& prefix,
                        const std::optional<QString>& userId, std::optional<int> lessonId);

// A student's history of one lesson and the rows of its score.
struct StandingTally
{
    QDateTime started, ended;
    TScoreTally scores;
};

// Adds the current row of a query that yields date_started, date_ended, weight and score
// (weight and score empty for a lesson without scores, or a task the order table lacks).
// Rows of one lesson come in task order, as the lesson list reads them, so that the score
// is the same to the last bit.
void addStandingRow(StandingTally& tally, const db::Query& row);
// Not started without a tally; in progress without an end date; otherwise completed, its
// band from the score as the lesson list shows it (two decimals).
LessonStanding standingOf(const StandingTally* tally);

// The condition on the Users row U that a filter makes, with its parameters set on `query`.
QString studentCondition(const StudentFilter& filter, db::Engine engine, db::Query& query);
Student studentOf(const db::Query& row); // from user_id, first_name, last_name
// Last name, first name (letter case aside, then with it), user ID.
bool namedBefore(const Student& a, const Student& b);

// Of completed lessons' scores; empty for none.
std::optional<double> median(std::vector<double> values);
std::optional<double> mean(const std::vector<double>& values);

// Refused marks by tried and wanted mark: each counts once under every mark its word wanted
// from the tried mark's vocabulary (marks_wanted's bits).
using ConfusionCounts = std::map<std::pair<int, int>, int>;
void countConfusion(ConfusionCounts& counts, int tried, qint64 wantedBits, int times);
// Most frequent first, then by tried and wanted mark.
std::vector<Confusion> mostFrequentFirst(const ConfusionCounts& counts);

} // namespace reports::detail
