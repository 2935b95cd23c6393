/*
 * Checks whether the progress rows read after a kill can be explained. expectedRows lays the
 * journal's acknowledged rows over the rows from before the run, and unexplainedRows compares that
 * result with the actual rows, key by key. Each row is a '|'-separated string. A differing row is
 * accepted only if it belongs to the announcement in flight and equals a state that its operation
 * can leave. For a completion it also reports a history row that changed while a score row of the
 * lesson still held its run.
 */
#include "ProgressModel.h"

#include <QSet>

namespace crashsafety {

namespace {

using Row = std::optional<QString>;

QStringList fieldsOf(const QString& state)
{
    // Fields are read by position: history rows hold task, start and end, and score rows hold
    // problem, possible, earned, errors and best score.
    return state.split(QLatin1Char('|'));
}

QString describe(const Row& row)
{
    return row ? *row : QStringLiteral("(none)");
}

// UpdateUserHistory without an end: the run starts, starts again after a completion, or
// moves on to the announced task.
bool historyAfter(const Announcement& write, const Row& before, const Row& after)
{
    if (!after)
        return false;
    const QStringList now = fieldsOf(*after);
    // The history row must name the announced task and carry a start stamp.
    if (now[0] != QString::number(write.task) || now[1].isEmpty())
        return false;
    // A row the write creates has no end yet.
    if (!before)
        return now[2].isEmpty();
    const QStringList old = fieldsOf(*before);
    if (now[2] != old[2])
        return false;
    // The end stays. After a completion (task "0"), a restart may move the start forward, compared
    // as text. Otherwise the start is kept.
    return old[0] == QLatin1String("0") ? now[1] >= old[1] : now[1] == old[1];
}

QString scoreAfter(const Announcement& write, const QString& before)
{
    const QStringList old = fieldsOf(before);
    // An argument of 0 leaves the problem of the announced task.
    const int problem = write.problemArgument == 0 ? write.problem : write.problemArgument;
    // -999 resets the errors to 0. Otherwise they add up: with 2 stored and 1 announced, the row
    // holds 3.
    const int errors = write.errors == -999 ? 0 : old[3].toInt() + write.errors;
    return QStringList{QString::number(problem), QString::number(old[1].toInt() + write.possible),
                       QString::number(old[2].toInt() + write.earned), QString::number(errors),
                       old[4]}
        .join(QLatin1Char('|'));
}

// The score row of the announced task; a row the write creates holds zeros until its edit.
bool scoreAfter(const Announcement& write, const Row& before, const Row& after)
{
    if (!after)
        return false;
    static const QString created = QStringLiteral("0|0|0|0|0");
    // A kill may fall between the insert of the zero row and its edit, so both states count.
    if (!before)
        return *after == created || *after == scoreAfter(write, created);
    return *after == scoreAfter(write, *before);
}

// CompleteLesson on one score row: the run's ratio becomes the best score if it is better,
// and the counters are cleared.
QString completed(const QString& before)
{
    const QStringList old = fieldsOf(before);
    const int possible = old[1].toInt();
    double score = old[4].toDouble();
    if (possible != 0) {
        // The ratio is taken as a float and then widened. Earned 2 of possible 3 gives the float
        // 0.6666667, and 17 digits print it exactly.
        const float ratio = static_cast<float>(static_cast<double>(old[2].toInt()) / possible);
        // The best score only rises. With possible 0 it stays as it was.
        if (score < ratio)
            score = static_cast<double>(ratio);
    }
    return QStringLiteral("0|0|0|0|") + QString::number(score, 'g', 17);
}

bool historyCompleted(const Row& before, const Row& after)
{
    if (!before || !after)
        return false;
    const QStringList old = fieldsOf(*before), now = fieldsOf(*after);
    // A completed history has task "0", keeps its start and gets an end.
    return now[0] == QLatin1String("0") && now[1] == old[1] && !now[2].isEmpty();
}

bool belongsTo(const Announcement& write, const QString& key)
{
    switch (write.operation) {
    case Operation::History:
        return key == historyKey(write.user, write.lesson);
    case Operation::Score:
        return key == scoreKey(write.user, write.lesson, write.task);
    case Operation::Complete:
        // A completion touches the history row and every score row of the user's lesson.
        return key == historyKey(write.user, write.lesson) ||
               key.startsWith(QStringLiteral("S|%1|%2|").arg(write.user).arg(write.lesson));
    }
    return false;
}

bool explainedBy(const Announcement& write, const QString& key, const Row& before, const Row& after)
{
    if (!belongsTo(write, key))
        return false;
    switch (write.operation) {
    case Operation::History:
        return historyAfter(write, before, after);
    case Operation::Score:
        return scoreAfter(write, before, after);
    case Operation::Complete:
        // Keys starting with 'H' are history rows. All others here are score rows.
        if (key.startsWith(QLatin1Char('H')))
            return historyCompleted(before, after);
        return before && after && *after == completed(*before);
    }
    return false;
}

} // namespace

ProgressRows expectedRows(const ProgressRows& before, const Journal& journal)
{
    ProgressRows rows = before;
    // A later acknowledgement of the same key replaces the earlier one. Keys that were never
    // acknowledged keep their value from before.
    for (auto row = journal.acknowledged.begin(); row != journal.acknowledged.end(); ++row)
        rows.insert(row.key(), row.value());
    return rows;
}

QStringList unexplainedRows(const ProgressRows& expected, const ProgressRows& actual,
                            const std::optional<Announcement>& inFlight)
{
    // The union of keys means a row missing on either side is compared against "(none)".
    QSet<QString> keys;
    for (const QString& key : expected.keys())
        keys.insert(key);
    for (const QString& key : actual.keys())
        keys.insert(key);
    QStringList lines;
    bool scoreLeftBehind = false; // a score row of the completion still holds its run
    for (const QString& key : keys) {
        const Row before = expected.contains(key) ? Row(expected.value(key)) : std::nullopt;
        const Row after = actual.contains(key) ? Row(actual.value(key)) : std::nullopt;
        // An unchanged score row that completed() would still alter marks the completion as
        // unfinished.
        if (before == after) {
            if (inFlight && inFlight->operation == Operation::Complete && before &&
                belongsTo(*inFlight, key) && key.startsWith(QLatin1Char('S')) &&
                *before != completed(*before))
                scoreLeftBehind = true;
            continue;
        }
        // With no write in flight, every difference is reported.
        if (!inFlight || !explainedBy(*inFlight, key, before, after))
            lines << QStringLiteral("%1: expected %2, found %3")
                         .arg(key, describe(before), describe(after));
    }
    // The history is stamped only after every score row of the lesson is folded.
    if (inFlight && inFlight->operation == Operation::Complete && scoreLeftBehind) {
        const QString key = historyKey(inFlight->user, inFlight->lesson);
        // The history changed even though a score row was not yet folded.
        if (expected.value(key) != actual.value(key))
            lines << key + QStringLiteral(": completed while a score row still holds its run");
    }
    // QSet order is unspecified, so the lines are sorted to give a stable result.
    lines.sort();
    return lines;
}

} // namespace crashsafety
