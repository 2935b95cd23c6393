/*
 * Builds the lesson list's rows from the database. readHistory and readScoreTallies each read the
 * student's rows for the whole workbook into a hash keyed by lesson_id. fillLessonRows walks the
 * lesson table in sequence and looks each lesson up in those hashes. applyColumnRule turns one
 * history row's dates, and a score fetched only when needed, into the visible columns, using
 * formatListDate and formatScore. refreshLessonRow applies the same rule to a single lesson,
 * taking its score from lessonScore, and certificateShown reads the formatted Score column back
 * with the same locale.
 */
#include "lessons/LessonList.h"

#include "db/Names.h"
#include "db/Query.h"
#include "lessons/Progress.h"
#include "lessons/ScoreTally.h"

#include <QHash>
#include <optional>

namespace lessons {

namespace {

// The separator of the locale's short date format: its first character outside the fields,
// blanks and quoted text. A format without one ("d MMM yyyy" of the C locale) gets "/".
QString dateSeparator(const QLocale& locale)
{
    // quoted flips at each apostrophe, so characters inside quoted text are skipped. For example,
    // "yyyy-MM-dd" returns "-" at its fifth character, and "dd.MM.yyyy" returns ".".
    bool quoted = false;
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && !c.isLetter() && !c.isSpace()) {
            return QString(c);
        }
    }
    return QStringLiteral("/");
}

} // namespace

namespace {

struct HistoryDates
{
    QDateTime started, ended;
};

// The student's history of every lesson of the workbook, in one statement.
QHash<int, HistoryDates> readHistory(db::Database& database, const TLessonState& state)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT lesson_id, date_started, date_ended\n"
                                "FROM   UserHistory\n"
                                "WHERE  user_id = :uid\n"
                                "       AND workbook_id = :wid"));
    query.setParam(QStringLiteral("uid"), state.userID);
    query.setParam(QStringLiteral("wid"), state.workbookPrefix);
    // Keyed by lesson_id. If two rows share a lesson, QHash::insert keeps the one read last.
    QHash<int, HistoryDates> history;
    for (query.open(); !query.eof(); query.next())
        history.insert(query.fieldAsInteger(QStringLiteral("lesson_id")),
                       {query.fieldAsDateTime(QStringLiteral("date_started")),
                        query.fieldAsDateTime(QStringLiteral("date_ended"))});
    query.close();
    return history;
}

// The score tallies of every lesson of the workbook, in one statement; each lesson's rows in
// the order lessonScore reads them, so that the figures agree.
QHash<int, TScoreTally> readScoreTallies(db::Database& database, const TLessonState& state,
                                         const std::function<void()>& afterRow)
{
    db::Query query(database);
    // The order table's name is built from the workbook prefix and spliced into the text, because
    // a table name cannot be a bound parameter. Only the workbook and user are bound.
    query.setSql(QStringLiteral("SELECT  US.lesson_id, LO.weight, US.score\n"
                                "FROM    UserScores US, %1 LO\n"
                                "WHERE   US.lesson_id = LO.lesson_id\n"
                                "        AND US.task_id = LO.task_id\n"
                                "        AND US.workbook_id = :wid\n"
                                "        AND US.user_id = :uid\n"
                                "ORDER BY US.lesson_id, US.task_id")
                     .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("Order"))));
    query.setParam(QStringLiteral("wid"), state.workbookPrefix);
    query.setParam(QStringLiteral("uid"), state.userID);
    QHash<int, TScoreTally> tallies;
    for (query.open(); !query.eof(); query.next()) {
        // operator[] creates an empty tally the first time a lesson appears, so all of a lesson's
        // rows add into one tally. A lesson with no score rows gets no entry.
        tallies[query.fieldAsInteger(QStringLiteral("lesson_id"))].add(
            query.fieldAsInteger(QStringLiteral("weight")),
            query.fieldAsFloat(QStringLiteral("score")));
        // afterRow runs for score rows here as well as for lesson rows in fillLessonRows, so a
        // caller's count covers both.
        if (afterRow)
            afterRow();
    }
    query.close();
    return tallies;
}

} // namespace

// Three statements however many lessons and rows there are: the history, the lessons, and
// the scores once a completed lesson needs them.
void fillLessonRows(db::Database& database, const TLessonState& state,
                    const std::function<void(const TLessonRow&)>& addRow,
                    const std::function<void()>& afterRow)
{
    const QHash<int, HistoryDates> history = readHistory(database, state);
    // Stays empty until the first ended lesson asks for its score. The whole workbook's tallies
    // are then read once and reused for every later lesson, so a list with no ended lesson never
    // queries scores.
    std::optional<QHash<int, TScoreTally>> tallies;
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT   *\n"
                                "FROM     %1\n"
                                "ORDER BY sequence")
                     .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("lesson"))));
    query.open();
    for (; !query.eof(); query.next()) {
        TLessonRow row;
        row.caption = query.fieldAsString(QStringLiteral("name"));
        row.lessonID = query.fieldAsInteger(QStringLiteral("lesson_id"));
        // A NULL column leaves printCertificate empty, which certificateShown treats like "False".
        if (!query.isNull(QStringLiteral("print_certificate")))
            row.printCertificate = query.fieldAsBoolean(QStringLiteral("print_certificate"))
                                       ? QStringLiteral("True")
                                       : QStringLiteral("False");
        // A lesson without a history row keeps Started, Completed and Score empty.
        if (const auto dates = history.constFind(row.lessonID); dates != history.cend()) {
            applyColumnRule(row, dates->started, dates->ended, [&] {
                if (!tallies)
                    tallies = readScoreTallies(database, state, afterRow);
                // A lesson with no score rows gets a default-constructed tally from value().
                return tallies->value(row.lessonID).percent();
            });
        }
        // The row is handed over before the next fetch, so an exception from a later row cannot
        // take back rows already added.
        addRow(row);
        if (afterRow)
            afterRow();
    }
    query.close();
}

// An exception from fillLessonRows propagates, and the rows collected so far are dropped with the
// vector.
std::vector<TLessonRow> readLessonRows(db::Database& database, const TLessonState& state,
                                       const std::function<void()>& afterRow)
{
    std::vector<TLessonRow> rows;
    fillLessonRows(
        database, state, [&](const TLessonRow& row) { rows.push_back(row); }, afterRow);
    return rows;
}

void applyColumnRule(TLessonRow& row, const QDateTime& started, const QDateTime& ended,
                     const std::function<float()>& score, const QLocale& locale)
{
    row.started = formatListDate(started, locale);
    // A restarted run gets a new date_started but keeps its old date_ended. With start 10 and end
    // 8 of the same month, Completed is empty while Score is still filled.
    const bool hasEnded = !ended.isNull();
    // A lesson started again after its completion shows no completion date.
    row.completed = hasEnded && (started.isNull() || ended >= started)
                        ? formatListDate(ended, locale)
                        : QString();
    // This is the only place the score callback runs, which is what lets fillLessonRows put off
    // its score query.
    if (hasEnded)
        row.score = formatScore(score(), locale);
}

// One statement, and a second for the score once the lesson has ended.
bool refreshLessonRow(db::Database& database, const TLessonState& state, TLessonRow& row)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT lesson_id, date_started, date_ended\n"
                                "FROM   UserHistory\n"
                                "WHERE  user_id = :uid\n"
                                "       AND workbook_id = :wid\n"
                                "       AND lesson_id = :lid"));
    query.setParam(QStringLiteral("uid"), state.userID);
    query.setParam(QStringLiteral("wid"), state.workbookPrefix);
    query.setParam(QStringLiteral("lid"), row.lessonID);
    query.open();
    // Only the first matching row is used.
    const bool found = !query.eof();
    if (found) {
        applyColumnRule(row, query.fieldAsDateTime(QStringLiteral("date_started")),
                        query.fieldAsDateTime(QStringLiteral("date_ended")), [&] {
                            // Reads this lesson's rows ordered by task_id, the same order
                            // readScoreTallies uses within a lesson, so a refreshed row shows the
                            // same figure as the full list.
                            return lessonScore(database, state.userID, state.workbookPrefix,
                                               row.lessonID);
                        });
    }
    query.close();
    return found;
}

QString formatListDate(const QDateTime& dateTime, const QLocale& locale)
{
    if (dateTime.isNull())
        return {};
    const QDate date = dateTime.date();
    const QString separator = dateSeparator(locale);
    // Month comes first, then day, zero-padded. For example, month 3, day 7, year 987 with "-"
    // gives "03-07-0987".
    return QString::number(date.month()).rightJustified(2, QLatin1Char('0')) + separator +
           QString::number(date.day()).rightJustified(2, QLatin1Char('0')) + separator +
           QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString formatScore(float score, const QLocale& locale)
{
    // This always gives two decimals with '.', and the '.' is then swapped for the locale's point.
    // For example, 87.5 in a locale that uses ',' gives "87,50".
    QString text = QString::number(static_cast<double>(score), 'f', 2);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

bool certificateShown(const QString& printCertificate, const QString& scoreText,
                      const QLocale& locale)
{
    if (printCertificate.toUpper() != QLatin1String("TRUE") || scoreText.isEmpty())
        return false;
    bool ok = false;
    // Parses with the same locale formatScore used, so "87,50" reads back as 87.5. Text that does
    // not parse yields false.
    const double score = locale.toDouble(scoreText, &ok);
    // The limit is inclusive: 70.00 qualifies, 69.99 does not.
    return ok && score >= 70.0;
}

} // namespace lessons
