/*
 * Builds the lesson list's rows. fillLessonRows walks the workbook's lessons in sequence order and
 * looks up the student's UserHistory row for each. applyColumnRule turns that row's start and end
 * into list dates, and asks for a score only when the lesson has ended. refreshLessonRow
 * recomputes one row from UserHistory. Dates and scores are formatted with fixed digits and the
 * locale's separators, and certificateShown reads a score back with the same locale.
 */
#include "lessons/LessonList.h"

#include "db/Names.h"
#include "db/Query.h"
#include "db/Table.h"
#include "lessons/Progress.h"

namespace lessons {

namespace {

// The separator of the locale's short date format: its first character outside the fields,
// blanks and quoted text. A format without one ("d MMM yyyy" of the C locale) gets "/".
QString dateSeparator(const QLocale& locale)
{
    // Flips on each apostrophe so that characters inside quoted text are passed over: "dd.MM.yyyy"
    // gives "." and "M/d/yy" gives "/".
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

// The history table is opened once and searched per lesson; afterRow runs after each lesson and is
// also handed to lessonScore, so it runs after each score row too.
void fillLessonRows(db::Database& database, const TLessonState& state,
                    const std::function<void(const TLessonRow&)>& addRow,
                    const std::function<void()>& afterRow)
{
    db::Table history(database);
    history.setTableName(QStringLiteral("UserHistory"));
    history.open();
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
        // A null column leaves printCertificate as it was; otherwise it holds "True" or "False",
        // which certificateShown compares without regard to case.
        if (!query.isNull(QStringLiteral("print_certificate")))
            row.printCertificate = query.fieldAsBoolean(QStringLiteral("print_certificate"))
                                       ? QStringLiteral("True")
                                       : QStringLiteral("False");
        // One lookup by the key per lesson, however many rows other students have.
        if (history.locate(QStringLiteral("user_id;workbook_id;lesson_id"),
                           {state.userID, state.workbookPrefix, row.lessonID})) {
            // The score callback runs only when applyColumnRule finds an end date, so a lesson
            // never finished costs no score query.
            applyColumnRule(row, history.fieldAsDateTime(QStringLiteral("date_started")),
                            history.fieldAsDateTime(QStringLiteral("date_ended")), [&] {
                                return lessonScore(database, state.userID, state.workbookPrefix,
                                                   row.lessonID, afterRow);
                            });
        }
        // addRow sees the finished row before afterRow runs.
        addRow(row);
        if (afterRow)
            afterRow();
    }
    query.close();
    history.close();
}

// Gathers into a vector the rows fillLessonRows hands out, in the same order.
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
    // Started on the 5th and ended on the 1st gives an empty completion date; with no start date,
    // any end date is shown.
    const bool hasEnded = !ended.isNull();
    // A lesson started again after its completion shows no completion date.
    row.completed = hasEnded && (started.isNull() || ended >= started)
                        ? formatListDate(ended, locale)
                        : QString();
    // The score appears whenever an end date exists, even when the completion date is hidden.
    if (hasEnded)
        row.score = formatScore(score(), locale);
}

// Returns false and leaves the row unchanged when the student has no history for the lesson; no
// afterRow is passed on here.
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
    const bool found = !query.eof();
    if (found) {
        applyColumnRule(row, query.fieldAsDateTime(QStringLiteral("date_started")),
                        query.fieldAsDateTime(QStringLiteral("date_ended")), [&] {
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
    // Always month, day, year in that order; only the separator comes from the locale. Month 3
    // becomes "03" and year 987 becomes "0987".
    return QString::number(date.month()).rightJustified(2, QLatin1Char('0')) + separator +
           QString::number(date.day()).rightJustified(2, QLatin1Char('0')) + separator +
           QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString formatScore(float score, const QLocale& locale)
{
    // QString::number writes "." whatever the locale, so 87.5 gives "87.50" and then "87,50" where
    // the decimal point is a comma.
    QString text = QString::number(static_cast<double>(score), 'f', 2);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

bool certificateShown(const QString& printCertificate, const QString& scoreText,
                      const QLocale& locale)
{
    // Returns false for an empty score or any print flag other than "true" in some case; the
    // locale must match the one formatScore used. "69.99" fails and "70.00" passes.
    if (printCertificate.toUpper() != QLatin1String("TRUE") || scoreText.isEmpty())
        return false;
    bool ok = false;
    const double score = locale.toDouble(scoreText, &ok);
    return ok && score >= 70.0;
}

} // namespace lessons
