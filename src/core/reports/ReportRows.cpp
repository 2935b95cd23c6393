/*
 * Holds the helpers the report queries share. readHeader checks in one statement that the
 * workbook, user and lesson exist. addStandingRow and standingOf turn history and score rows into
 * a lesson standing. studentCondition builds the student filter, and namedBefore gives a total
 * name order. mean, median and the confusion counters summarise the rows read.
 */
#include "reports/ReportRows.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Query.h"
#include "lessons/Attempt.h"

#include <algorithm>
#include <numeric>

namespace reports::detail {

ReportHeader readHeader(db::Database& database, const QString& prefix,
                        const std::optional<QString>& userId, std::optional<int> lessonId)
{
    // Every table but the schema version's joins a one-row start, so that the row comes back
    // whatever is missing and says what that is.
    QStringList columns{QStringLiteral("V.version AS schema_version"),
                        QStringLiteral("W.prefix AS workbook_prefix"),
                        QStringLiteral("W.name AS workbook_name")};
    // Each optional part adds a column group and a join together, so the SELECT list and the joins
    // grow in step.
    QStringList joins{
        QStringLiteral("LEFT JOIN Workbook W ON W.prefix = :wid AND W.valid_workbook")};
    if (userId) {
        columns << QStringLiteral("U.user_id, U.first_name, U.last_name");
        joins << QStringLiteral("LEFT JOIN Users U ON U.user_id = :uid");
    }
    if (lessonId) {
        columns << QStringLiteral("L.lesson_id, L.sequence, L.name AS lesson_name");
        joins << QStringLiteral("LEFT JOIN %1 L ON L.lesson_id = :lid")
                     .arg(db::workbookTable(prefix, QStringLiteral("Lesson")));
    }
    db::Query query(database);
    // An aggregate without GROUP BY always yields exactly one row, and the LEFT JOINs keep it; a
    // missing workbook, user or lesson shows up as nulls.
    query.setSql(QStringLiteral("SELECT %1\n"
                                "FROM   (SELECT max(version) AS version FROM SchemaVersion) V\n"
                                "%2")
                     .arg(columns.join(QStringLiteral(", ")), joins.join(QLatin1Char('\n'))));
    query.setParam(QStringLiteral("wid"), prefix);
    if (userId)
        query.setParam(QStringLiteral("uid"), *userId);
    if (lessonId)
        query.setParam(QStringLiteral("lid"), *lessonId);
    query.open();
    ReportHeader header;
    header.schemaVersion = query.fieldAsInteger(QStringLiteral("schema_version"));
    // Checked in order workbook, user, lesson, so the message names the first thing that is
    // missing.
    if (query.isNull(QStringLiteral("workbook_prefix")))
        throw db::EffDatabaseError(
            QStringLiteral("There is no valid workbook with the prefix \"%1\".").arg(prefix));
    header.workbookName = query.fieldAsString(QStringLiteral("workbook_name"));
    if (userId) {
        if (query.isNull(QStringLiteral("user_id")))
            throw db::EffDatabaseError(QStringLiteral("There is no user \"%1\".").arg(*userId));
        header.student = studentOf(query);
    }
    if (lessonId) {
        if (query.isNull(QStringLiteral("lesson_id")))
            throw db::EffDatabaseError(
                QStringLiteral("The workbook \"%1\" has no lesson %2.").arg(prefix).arg(*lessonId));
        header.lesson = Lesson{*lessonId, query.fieldAsInteger(QStringLiteral("sequence")),
                               query.fieldAsString(QStringLiteral("lesson_name"))};
    }
    query.close();
    return header;
}

void addStandingRow(StandingTally& tally, const db::Query& row)
{
    // Every score row of a lesson repeats the same history dates, so overwriting them on each row
    // leaves the same values.
    tally.started = row.fieldAsDateTime(QStringLiteral("date_started"));
    tally.ended = row.fieldAsDateTime(QStringLiteral("date_ended"));
    // A score row without its task in the order table counts for nothing, as in the lesson
    // list.
    if (!row.isNull(QStringLiteral("weight")) && !row.isNull(QStringLiteral("score_task")))
        tally.scores.add(row.fieldAsInteger(QStringLiteral("weight")),
                         float(row.fieldAsFloat(QStringLiteral("score"))));
}

LessonStanding standingOf(const StandingTally* tally)
{
    LessonStanding standing;
    // No tally means the default standing, whose band the overview reads as NotStarted.
    if (tally == nullptr)
        return standing;
    standing.started = tally->started;
    if (tally->ended.isNull()) {
        standing.band = ScoreBand::InProgress;
        return standing;
    }
    const float percent = tally->scores.percent();
    standing.score = double(percent);
    standing.completed = tally->ended;
    // The band agrees with the score shown: 69.996 shows as 70.00 and passes.
    const bool passed = QString::number(double(percent), 'f', 2).toDouble() >= 70.0;
    standing.band = passed ? ScoreBand::Passed : ScoreBand::Under70;
    return standing;
}

namespace {

// A LIKE pattern that finds `text` anywhere, its wildcards taken literally.
QString containsPattern(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first; escaping them later would double the backslashes added for %
    // and _.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // For example, 50%_a becomes %50\%\_a%.
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString studentCondition(const StudentFilter& filter, db::Engine engine, db::Query& query)
{
    // Administrators are left out even without any filter text.
    const QString students = QStringLiteral("U.is_admin IS NOT TRUE");
    if (filter.text.isEmpty())
        return students;
    // SQLite folds the case of A to Z only: comparing both the lower and the upper case of
    // each side finds an accented letter typed in either case too. Its LIKE already ignores
    // the case of A to Z, which is all its lower() and upper() change, so there the column is
    // compared as it is: a district's whole user table is walked for a class.
    query.setParam(QStringLiteral("lower_text"), containsPattern(filter.text.toLower()));
    query.setParam(QStringLiteral("upper_text"), containsPattern(filter.text.toUpper()));
    const QString match = engine == db::Engine::Sqlite
                              ? QStringLiteral("%1 LIKE :lower_text ESCAPE '\\' OR "
                                               "%1 LIKE :upper_text ESCAPE '\\'")
                              : QStringLiteral("lower(%1) LIKE :lower_text ESCAPE '\\' OR "
                                               "upper(%1) LIKE :upper_text ESCAPE '\\'");
    QStringList matches;
    // A student matches when the text appears in any one of the three columns.
    for (const char* column : {"U.user_id", "U.first_name", "U.last_name"})
        matches << match.arg(QLatin1String(column));
    return QStringLiteral("%1 AND (%2)").arg(students, matches.join(QStringLiteral(" OR ")));
}

Student studentOf(const db::Query& row)
{
    return {row.fieldAsString(QStringLiteral("user_id")),
            row.fieldAsString(QStringLiteral("first_name")),
            row.fieldAsString(QStringLiteral("last_name"))};
}

bool namedBefore(const Student& a, const Student& b)
{
    // The case-blind pass sorts Smith beside smith, and the case-aware pass then fixes their
    // order, so equal names never tie.
    for (const auto& [x, y] :
         {std::pair{&a.lastName, &b.lastName}, std::pair{&a.firstName, &b.firstName}}) {
        if (const int order = x->compare(*y, Qt::CaseInsensitive); order != 0)
            return order < 0;
        if (const int order = x->compare(*y); order != 0)
            return order < 0;
    }
    // The user ID breaks the remaining ties, so the sort order does not depend on the input order.
    return a.userId < b.userId;
}

std::optional<double> mean(const std::vector<double>& values)
{
    if (values.empty())
        return std::nullopt;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For example, {3, 1, 2, 4} sorts to 1, 2, 3, 4 with middle 2, giving (2 + 3) / 2 = 2.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void countConfusion(ConfusionCounts& counts, int tried, qint64 wantedBits, int times)
{
    // One refusal is added under each mark that lessons::wantedMarks returns, so it can count in
    // several cells.
    for (const diagram::TSpeechPart wanted : lessons::wantedMarks(tried, wantedBits))
        counts[{tried, wanted}] += times;
}

std::vector<Confusion> mostFrequentFirst(const ConfusionCounts& counts)
{
    std::vector<Confusion> cells;
    for (const auto& [marks, count] : counts)
        cells.push_back(
            {diagram::TSpeechPart(marks.first), diagram::TSpeechPart(marks.second), count});
    // The map iterates by tried mark and then wanted mark, and stable_sort keeps that order among
    // equal counts.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
    return cells;
}

} // namespace reports::detail
