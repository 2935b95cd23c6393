/*
 * Turns each report into two lines of text: a digest, which writes every figure in a fixed order
 * so that runs can be compared as plain strings, and a summary, which counts what the report
 * holds. Every score goes through score(), and every list of confusions goes through confusions().
 * Within a digest, the main parts are joined with ';' and the items inside a part with ',' or ' '.
 */
#include "ReportDigest.h"

#include <QStringList>
#include <numeric>

namespace bench {

namespace {

// Scores to a tenth: the engines add single-precision scores in their own order.
QString score(const std::optional<double>& value)
{
    // Example: 66.666 gives "66.7". An absent value gives "-", so a missing score never reads the
    // same as 0.0.
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("-");
}

QString standing(const reports::LessonStanding& lesson)
{
    // The band's integer value, then the score. For example, band 2 with 66.666 gives "2:66.7".
    return QStringLiteral("%1:%2").arg(int(lesson.band)).arg(score(lesson.score));
}

QString confusions(const std::vector<reports::Confusion>& cells)
{
    QStringList parts;
    // Each cell is written as tried>wanted=count. The whole list is then sorted as text, so the
    // engine's order of cells does not change the digest.
    for (const reports::Confusion& cell : cells)
        parts << QStringLiteral("%1>%2=%3").arg(cell.tried).arg(cell.wanted).arg(cell.count);
    parts.sort(); // equal counts may come in either order
    return parts.join(QLatin1Char(','));
}

int total(const std::vector<reports::Confusion>& cells)
{
    // Adds up the counts of all cells, not the number of cells. An empty list gives 0.
    return std::accumulate(
        cells.begin(), cells.end(), 0,
        [](int sum, const reports::Confusion& cell) { return sum + cell.count; });
}

} // namespace

QString digest(const reports::ClassOverview& overview)
{
    QStringList parts;
    for (const reports::OverviewRow& row : overview.students) {
        QStringList lessons;
        for (const reports::LessonStanding& lesson : row.lessons)
            lessons << standing(lesson);
        // One part per student: the id, '=', the lesson standings separated by spaces, then '/'
        // and the average.
        parts << row.student.userId + QLatin1Char('=') + lessons.join(QLatin1Char(' ')) +
                     QLatin1Char('/') + score(row.average);
    }
    // The per-lesson totals come after all the students. The two-argument arg() fills %3 and %4
    // with the average and the median.
    for (const reports::LessonTotals& totals : overview.totals)
        parts << QStringLiteral("%1,%2,%3,%4")
                     .arg(totals.started)
                     .arg(totals.completed)
                     .arg(score(totals.average), score(totals.median));
    return parts.join(QLatin1Char(';'));
}

QString digest(const reports::StudentReport& report)
{
    // The student's id first, then one part per lesson, then the student's confusions as the last
    // part.
    QStringList parts{report.student.userId};
    for (const reports::StudentLesson& lesson : report.lessons)
        parts << QStringLiteral("%1 %2 %3/%4 %5 %6 %7 %8")
                     .arg(lesson.lesson.lessonId)
                     .arg(standing(lesson.standing))
                     .arg(lesson.questionsFirstTryRight)
                     .arg(lesson.questionsAnswered)
                     .arg(lesson.sentencesWorked)
                     .arg(lesson.penalties)
                     .arg(lesson.helpsUsed)
                     .arg(lesson.memoryWordsWrong);
    parts << confusions(report.confusions);
    return parts.join(QLatin1Char(';'));
}

QString digest(const reports::LessonItems& items)
{
    QStringList parts;
    for (const reports::QuestionItem& q : items.questions) {
        QStringList wrong;
        for (const reports::AnswerCount& answer : q.wrongAnswers)
            wrong << QStringLiteral("%1:%2").arg(answer.answerLine).arg(answer.chosen);
        // Sorted for the same reason as the confusions, since wrong answers with equal counts may
        // come in either order.
        wrong.sort();
        // Example: "q3.5 4/6 2:1,4:1". The fraction is first tries right over first tries.
        parts << QStringLiteral("q%1.%2 %3/%4 %5")
                     .arg(q.taskId)
                     .arg(q.problemId)
                     .arg(q.firstTriesRight)
                     .arg(q.firstTries)
                     .arg(wrong.join(QLatin1Char(',')));
    }
    // Average penalties are written with two decimals.
    for (const reports::SentenceItem& s : items.sentences)
        parts << QStringLiteral("s%1.%2 %3 %4 %5")
                     .arg(s.taskId)
                     .arg(s.problemId)
                     .arg(s.students)
                     .arg(s.averagePenalties, 0, 'f', 2)
                     .arg(s.helps);
    QStringList words;
    for (const reports::WordItem& w : items.words)
        words << QStringLiteral("w%1.%2.%3 %4 %5")
                     .arg(w.taskId)
                     .arg(w.problemId)
                     .arg(w.wordPosition)
                     .arg(w.refusals)
                     .arg(confusions(w.markedAs));
    // Only the words are sorted. Questions and sentences keep the order the report gives them, and
    // the words are placed after both.
    words.sort();
    return (parts + words).join(QLatin1Char(';'));
}

QString digest(const reports::ConfusionMatrix& matrix)
{
    return confusions(matrix.cells);
}

QString summary(const reports::ClassOverview& overview)
{
    // Completions are added up over every lesson's totals.
    int completed = 0;
    for (const reports::LessonTotals& totals : overview.totals)
        completed += totals.completed;
    return QStringLiteral("%1 students x %2 lessons, %3 completions")
        .arg(overview.students.size())
        .arg(overview.lessons.size())
        .arg(completed);
}

QString summary(const reports::StudentReport& report)
{
    // The confusion figure below is the number of distinct cells, not the sum of their counts.
    int answered = 0, penalties = 0;
    for (const reports::StudentLesson& lesson : report.lessons) {
        answered += lesson.questionsAnswered;
        penalties += lesson.penalties;
    }
    return QStringLiteral("%1 lessons, %2 questions answered, %3 penalties, %4 confusions")
        .arg(report.lessons.size())
        .arg(answered)
        .arg(penalties)
        .arg(report.confusions.size());
}

QString summary(const reports::LessonItems& items)
{
    int firstTries = 0, refusals = 0;
    for (const reports::QuestionItem& q : items.questions)
        firstTries += q.firstTries;
    for (const reports::WordItem& w : items.words)
        refusals += w.refusals;
    return QStringLiteral("%1 questions (%2 first tries), %3 sentences, %4 words (%5 refusals)")
        .arg(items.questions.size())
        .arg(firstTries)
        .arg(items.sentences.size())
        .arg(items.words.size())
        .arg(refusals);
}

QString summary(const reports::ConfusionMatrix& matrix)
{
    // The number of cells, then the sum of their counts from total().
    return QStringLiteral("%1 cells, %2 confusions")
        .arg(matrix.cells.size())
        .arg(total(matrix.cells));
}

} // namespace bench
