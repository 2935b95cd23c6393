/*
 * Builds one Attempt per student action, stamped with the current time and holding only the
 * details its kind has. attemptsDocument packs a list of attempts into one compact JSON array,
 * with one object per attempt keyed by the detailColumns names. The SQL builders unpack that text,
 * bound as :attempts, inside a single statement: with json_array_elements and casts on Postgres,
 * and with json_each and json_extract otherwise. The statements insert rows into UserAttempts and
 * upsert counts in AttemptCounts. detailColumns sets one shared order for the JSON keys, the
 * inserted column list and the typed extractions.
 */
#include "lessons/Attempt.h"

#include "db/AttemptCounts.h"
#include "db/FieldValue.h"
#include "diagram/SpeechPartSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace lessons {

namespace {

// The detail columns, with the type a server reads each one's JSON text as.
struct DetailColumn
{
    const char* name;
    const char* serverType;
};

// attemptsDocument fills its values in this order and insertAttemptsSql lists its columns in it,
// so a column added here needs its value at the same place there.
constexpr DetailColumn detailColumns[] = {
    {"kind", "INTEGER"},      {"attempted_at", "TIMESTAMP"}, {"answer_line", "INTEGER"},
    {"first_try", "BOOLEAN"}, {"answer_right", "BOOLEAN"},   {"word_position", "INTEGER"},
    {"word_text", "TEXT"},    {"mark_tried", "INTEGER"},     {"marks_wanted", "BIGINT"},
    {"word_typed", "TEXT"},   {"marks_revealed", "INTEGER"},
};

// An absent detail becomes JSON null, so its extracted column is NULL.
template <typename T> QJsonValue jsonOf(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A null QString marks a detail the kind lacks; an empty but non-null one is written as "".
QJsonValue jsonOf(const QString& text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

Attempt madeNow(AttemptKind kind)
{
    Attempt attempt;
    attempt.kind = kind;
    attempt.at = QDateTime::currentDateTime();
    return attempt;
}

// A word the kind has is stored even when empty; only a detail the kind lacks is NULL.
QString written(const QString& word)
{
    // Turns a null word into an empty, non-null one, so jsonOf writes "" instead of null.
    return word.isNull() ? QStringLiteral("") : word;
}

} // namespace

Attempt Attempt::questionAnswer(int chosen, bool firstTry, bool right)
{
    Attempt attempt = madeNow(AttemptKind::QuestionAnswer);
    // A negative choice leaves answerLine unset, so it is stored as NULL.
    if (chosen >= 0)
        attempt.answerLine = chosen;
    attempt.firstTry = firstTry;
    attempt.answerRight = right;
    return attempt;
}

Attempt Attempt::refusedMark(const RefusedMark& mark)
{
    Attempt attempt = madeNow(AttemptKind::RefusedMark);
    attempt.wordPosition = mark.wordPosition;
    attempt.wordText = written(mark.word);
    attempt.markTried = mark.tried;
    attempt.marksWanted = wantedMarkBits(mark.tried, mark.wanted);
    return attempt;
}

Attempt Attempt::help(int marksRevealed)
{
    Attempt attempt = madeNow(AttemptKind::Help);
    attempt.marksRevealed = marksRevealed;
    return attempt;
}

Attempt Attempt::memoryWord(const WrongMemoryWord& word)
{
    Attempt attempt = madeNow(AttemptKind::MemoryWord);
    attempt.wordPosition = word.number;
    attempt.wordText = written(word.wanted);
    attempt.wordTyped = written(word.typed);
    return attempt;
}

qint64 wantedMarkBits(diagram::TSpeechPart tried, const QList<diagram::TSpeechPart>& wanted)
{
    // Each value goes into both sets, and include drops whatever is out of range. The set matching
    // tried's kind is returned, so wanted values of the other kind are lost. Example: tried 161
    // with wanted {161, 164} gives mark bits (1 << 1) | (1 << 4) = 18.
    diagram::TSpeechPartSet parts;
    diagram::TPunctuationSet marks;
    for (const diagram::TSpeechPart value : wanted) {
        parts.include(value);
        marks.include(value);
    }
    return qint64(diagram::isPunctuationMark(tried) ? marks.bits() : parts.bits());
}

QList<diagram::TSpeechPart> wantedMarks(int tried, qint64 bits)
{
    // Reverses wantedMarkBits: tried picks the range the bits are read in. The bits 18 give [161,
    // 164] when tried is a mark and [2, 5] when it is a part.
    return diagram::isPunctuationMark(tried)
               ? diagram::TPunctuationSet::fromBits(quint64(bits)).members()
               : diagram::TSpeechPartSet::fromBits(quint64(bits)).members();
}

QString attemptsDocument(const std::vector<Attempt>& attempts)
{
    QJsonArray rows;
    for (const Attempt& attempt : attempts) {
        // In the order of detailColumns.
        const std::array<QJsonValue, std::size(detailColumns)> values{
            int(attempt.kind),
            db::valueForEngine(QVariant(attempt.at), true).toString(),
            jsonOf(attempt.answerLine),
            jsonOf(attempt.firstTry),
            jsonOf(attempt.answerRight),
            jsonOf(attempt.wordPosition),
            jsonOf(attempt.wordText),
            jsonOf(attempt.markTried),
            jsonOf(attempt.marksWanted),
            jsonOf(attempt.wordTyped),
            jsonOf(attempt.marksRevealed)};
        QJsonObject row;
        // Each value goes under the column name at the same index.
        for (size_t i = 0; i < values.size(); ++i)
            row.insert(QLatin1String(detailColumns[i].name), values[i]);
        rows.append(row);
    }
    // The whole list is bound as one compact text, so the statement text stays the same for any
    // number of attempts.
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

namespace {

// A detail of the attempt `e` of the JSON text, typed.
QString detailValue(const DetailColumn& column, bool server)
{
    // On Postgres each detail is cast to the column's serverType; otherwise json_extract returns
    // the value with its JSON type.
    return server ? QStringLiteral("CAST(e.doc ->> '%1' AS %2)")
                        .arg(QLatin1String(column.name), QLatin1String(column.serverType))
                  : QStringLiteral("json_extract(e.value, '$.%1')").arg(QLatin1String(column.name));
}

// Finds the column by name so that its server type is reused; callers pass only names from
// detailColumns.
QString detailValue(const char* name, bool server)
{
    for (const DetailColumn& column : detailColumns)
        if (qstrcmp(column.name, name) == 0)
            return detailValue(column, server);
    Q_UNREACHABLE();
}

// The attempts of :attempts as `e`, after `joined` when it is given.
QString attemptElements(bool server, const QString& joined)
{
    // A given joined text comes first in the FROM list, followed by a comma.
    return (joined.isEmpty() ? QString() : joined + QStringLiteral(", ")) +
           (server ? QStringLiteral("json_array_elements(CAST(:attempts AS json)) WITH "
                                    "ORDINALITY AS e(doc, n)")
                   : QStringLiteral("json_each(:attempts) AS e"));
}

// The entry's item as the counts table keys it, then `details`; and the upsert that adds a
// row's attempts to the count it meets.
QString upsertCount(const QString& details, const QString& attempts, const QString& rest)
{
    // The column list is the key columns, then attempts and word_text. The values are the four
    // bound item ids, then details, then `attempts`, which supplies two values: the count and the
    // word text. On conflict the new count is added to the stored one, and the stored word_text is
    // kept.
    const QStringList keys = db::attempt_counts::keyColumns();
    return QStringLiteral(
               "INSERT INTO AttemptCounts AS c\n"
               "       (%1, attempts, word_text)\n"
               "SELECT CAST(:wid AS VARCHAR(16)), CAST(:lid AS INTEGER),\n"
               "       CAST(:task AS INTEGER), CAST(:attempt_problem AS INTEGER),\n"
               "       %2, %3\n"
               "%4\n"
               "ON CONFLICT (%1) DO UPDATE SET attempts = c.attempts + excluded.attempts")
        .arg(keys.join(QStringLiteral(", ")), details, attempts, rest);
}

} // namespace

// The attempts travel as one JSON text, so that the statement's text, prepared once per
// connection, is the same however many attempts an action brings.
QString insertAttemptsSql(db::Engine engine, const QString& joined)
{
    // Only Postgres gets the server form; any other engine uses json_each.
    const bool server = engine == db::Engine::Postgres;
    QStringList names, values;
    for (const DetailColumn& column : detailColumns) {
        names << QLatin1String(column.name);
        values << detailValue(column, server);
    }
    // Ordering by e.n (the ordinality) or e.key (the array index) inserts the rows in the JSON
    // array's order.
    return QStringLiteral("INSERT INTO UserAttempts\n"
                          "       (user_id, workbook_id, lesson_id, task_id, problem_id,\n"
                          "        %1)\n"
                          "SELECT CAST(:uid AS VARCHAR(18)), CAST(:wid AS VARCHAR(16)),\n"
                          "       CAST(:lid AS INTEGER), CAST(:task AS INTEGER),\n"
                          "       CAST(:attempt_problem AS INTEGER),\n"
                          "       %2\n"
                          "FROM   %3\n"
                          "ORDER BY %4")
        .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(",\n       ")),
             attemptElements(server, joined),
             server ? QStringLiteral("e.n") : QStringLiteral("e.key"));
}

QString countAttemptsSql(db::Engine engine, const QString& joined)
{
    const bool server = engine == db::Engine::Postgres;
    QStringList keys;
    // The detail keys serve both as selected values and as GROUP BY terms, so each distinct key
    // combination yields one count row. Three attempts of which two share their keys give two
    // rows, counted 2 and 1, each keeping the smallest word text.
    for (const QString& key : db::attempt_counts::detailKeys())
        keys << db::attempt_counts::detailKey(key, detailValue(key.toLatin1().constData(), server));
    return upsertCount(keys.join(QStringLiteral(",\n       ")),
                       QStringLiteral("count(*), min(%1)").arg(detailValue("word_text", server)),
                       QStringLiteral("FROM   %1\n"
                                      "WHERE  1 = 1\n"
                                      "GROUP BY %2")
                           .arg(attemptElements(server, joined), keys.join(QStringLiteral(", "))));
}

// A student counts on a sentence from the first refused mark or Help there: the attempts
// already written are read before this action's are.
QString countStudentSql(db::Engine engine, const QString& joined)
{
    const bool server = engine == db::Engine::Postgres;
    // The SELECT yields one row, adding 1 with a NULL word text, only when this action brings a
    // refused mark or Help and UserAttempts holds none yet for this user and item. This statement
    // must therefore run before insertAttemptsSql writes this action's rows, or NOT EXISTS would
    // see them.
    return upsertCount(
        db::attempt_counts::studentsDetails(), QStringLiteral("1, NULL"),
        QStringLiteral(
            "%1WHERE  EXISTS (SELECT 1 FROM %2 WHERE %3 IN (%4, %5))\n"
            "       AND NOT EXISTS (\n"
            "           SELECT 1 FROM UserAttempts\n"
            "           WHERE  user_id = :uid AND workbook_id = :wid AND lesson_id = :lid\n"
            "                  AND task_id = :task AND problem_id = :attempt_problem\n"
            "                  AND kind IN (%4, %5))")
            .arg(joined.isEmpty() ? QString() : QStringLiteral("FROM   %1\n").arg(joined),
                 attemptElements(server, {}), detailValue("kind", server))
            .arg(int(AttemptKind::RefusedMark))
            .arg(int(AttemptKind::Help)));
}

} // namespace lessons
