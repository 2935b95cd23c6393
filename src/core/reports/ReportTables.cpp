/*
 * Turns the report results into titled tables of text cells and writes one table as CSV. Each
 * ReportTable is built as a title, a header row, text rows and a note. The note carries
 * notRecorded when the database keeps no attempts, and the attempt cells are then left blank. A
 * tablesOf overload exists for each report and returns its tables in display order. toCsv quotes
 * only the fields that need it and ends each record with CRLF.
 */
#include "reports/ReportTables.h"

#include "lessons/LessonList.h"

#include <QLocale>
#include <map>
#include <set>

namespace reports {

namespace {

QString score(std::optional<double> value)
{
    // Formats with the C locale, whatever the system locale is; an empty optional gives an empty
    // cell.
    return value ? lessons::formatScore(float(*value), QLocale::c()) : QString();
}

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

QString percentOf(int part, int whole)
{
    // A zero whole gives an empty cell instead of a division by zero; 3 of 4 gives 75.00.
    return whole == 0 ? QString() : number(100.0 * part / whole);
}

QString date(const QDateTime& value)
{
    // Writes only the date part in ISO form, and an empty cell for a null date.
    return value.isNull() ? QString() : value.date().toString(Qt::ISODate);
}

QString markName(diagram::TSpeechPart mark)
{
    return diagram::toolCaption(diagram::speechPartCode(mark));
}

QStringList nameColumns(const Student& student)
{
    return {student.lastName, student.firstName, student.userId};
}

const QString notRecorded =
    QStringLiteral("This database does not record what students tried (schema version 1): "
                   "run syntavo-install upgrade to record it from now on.");

ReportTable confusionList(const std::vector<Confusion>& confusions, bool attemptsRecorded)
{
    // The fourth field is the table's note, empty when attempts are recorded.
    ReportTable table{
        QStringLiteral("Confusion list"),
        {QStringLiteral("Marked as"), QStringLiteral("Wanted"), QStringLiteral("Count")},
        {},
        attemptsRecorded ? QString() : notRecorded};
    for (const Confusion& cell : confusions)
        table.rows.push_back(
            {markName(cell.tried), markName(cell.wanted), QString::number(cell.count)});
    return table;
}

} // namespace

QString bandName(ScoreBand band)
{
    switch (band) {
    case ScoreBand::NotStarted:
        return QStringLiteral("Not started");
    case ScoreBand::InProgress:
        return QStringLiteral("In progress");
    case ScoreBand::Under70:
        return QStringLiteral("Under 70");
    case ScoreBand::Passed:
        return QStringLiteral("70 and over");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

std::vector<ReportTable> tablesOf(const ClassOverview& overview)
{
    const QStringList names{QStringLiteral("Last name"), QStringLiteral("First name"),
                            QStringLiteral("User ID")};
    QStringList lessons;
    for (const Lesson& lesson : overview.lessons)
        lessons << lesson.name;
    ReportTable scores{QStringLiteral("Class overview"),
                       names + lessons + QStringList{QStringLiteral("Average")},
                       {},
                       {}};
    ReportTable dates{QStringLiteral("Completion dates"), names + lessons, {}, {}};
    for (const OverviewRow& row : overview.students) {
        QStringList scoreCells = nameColumns(row.student);
        QStringList dateCells = nameColumns(row.student);
        for (const LessonStanding& standing : row.lessons) {
            // In-progress lessons show their band name, completed lessons show their score, and
            // not-started lessons have no score, so their cell is empty.
            scoreCells << (standing.band == ScoreBand::InProgress ? bandName(standing.band)
                                                                  : score(standing.score));
            dateCells << date(standing.completed);
        }
        scoreCells << score(row.average);
        scores.rows.push_back(scoreCells);
        dates.rows.push_back(dateCells);
    }
    ReportTable totals{QStringLiteral("Lesson totals"),
                       {QStringLiteral("Lesson"), QStringLiteral("Started"),
                        QStringLiteral("Completed"), QStringLiteral("Average"),
                        QStringLiteral("Median")},
                       {},
                       {}};
    // Bounded by both sizes, so an overview whose totals are shorter than its lessons still
    // indexes safely.
    for (size_t i = 0; i < overview.lessons.size() && i < overview.totals.size(); ++i) {
        const LessonTotals& lesson = overview.totals[i];
        totals.rows.push_back({overview.lessons[i].name, QString::number(lesson.started),
                               QString::number(lesson.completed), score(lesson.average),
                               score(lesson.median)});
    }
    // Order shown: scores, then per-lesson totals, then completion dates.
    return {scores, totals, dates};
}

std::vector<ReportTable> tablesOf(const StudentReport& report)
{
    ReportTable lessons{QStringLiteral("Lessons"),
                        {QStringLiteral("Lesson"), QStringLiteral("Started"),
                         QStringLiteral("Completed"), QStringLiteral("Score"),
                         QStringLiteral("Standing"), QStringLiteral("Questions answered"),
                         QStringLiteral("Right at first try"), QStringLiteral("First-try rate (%)"),
                         QStringLiteral("Sentences worked"), QStringLiteral("Penalties"),
                         QStringLiteral("Help used"), QStringLiteral("Memory words wrong")},
                        {},
                        report.attemptsRecorded ? QString() : notRecorded};
    for (const StudentLesson& lesson : report.lessons) {
        QStringList row{lesson.lesson.name, date(lesson.standing.started),
                        date(lesson.standing.completed), score(lesson.standing.score),
                        bandName(lesson.standing.band)};
        // Without recorded attempts, seven empty cells keep every row as wide as the twelve
        // headers.
        if (report.attemptsRecorded)
            row << QString::number(lesson.questionsAnswered)
                << QString::number(lesson.questionsFirstTryRight)
                << percentOf(lesson.questionsFirstTryRight, lesson.questionsAnswered)
                << QString::number(lesson.sentencesWorked) << QString::number(lesson.penalties)
                << QString::number(lesson.helpsUsed) << QString::number(lesson.memoryWordsWrong);
        else
            row << QString() << QString() << QString() << QString() << QString() << QString()
                << QString();
        lessons.rows.push_back(row);
    }
    return {lessons, confusionList(report.confusions, report.attemptsRecorded)};
}

std::vector<ReportTable> tablesOf(const LessonItems& items)
{
    const QString note = items.attemptsRecorded ? QString() : notRecorded;
    const QStringList problem{QStringLiteral("Task"), QStringLiteral("Problem")};
    ReportTable questions{QStringLiteral("Questions"),
                          problem + QStringList{QStringLiteral("Question"),
                                                QStringLiteral("First tries"),
                                                QStringLiteral("Right at first try"),
                                                QStringLiteral("Share right (%)"),
                                                QStringLiteral("Right answer line")},
                          {},
                          note};
    ReportTable answers{QStringLiteral("Wrong answers"),
                        problem + QStringList{QStringLiteral("Question"), QStringLiteral("Line"),
                                              QStringLiteral("Answer"),
                                              QStringLiteral("Times chosen")},
                        {},
                        note};
    for (const QuestionItem& item : items.questions) {
        const QStringList where{QString::number(item.taskId), QString::number(item.problemId)};
        questions.rows.push_back(where +
                                 QStringList{item.question, QString::number(item.firstTries),
                                             QString::number(item.firstTriesRight),
                                             percentOf(item.firstTriesRight, item.firstTries),
                                             item.rightAnswerLine < 0
                                                 ? QString()
                                                 : QString::number(item.rightAnswerLine + 1)});
        for (const AnswerCount& answer : item.wrongAnswers)
            answers.rows.push_back(
                where + QStringList{item.question, QString::number(answer.answerLine + 1),
                                    answer.answer, QString::number(answer.chosen)});
    }
    ReportTable sentences{
        QStringLiteral("Sentences"),
        problem + QStringList{QStringLiteral("Sentence"), QStringLiteral("Students"),
                              QStringLiteral("Average penalties"), QStringLiteral("Help used")},
        {},
        note};
    for (const SentenceItem& item : items.sentences)
        sentences.rows.push_back({QString::number(item.taskId), QString::number(item.problemId),
                                  item.sentence, QString::number(item.students),
                                  number(item.averagePenalties), QString::number(item.helps)});
    ReportTable words{QStringLiteral("Words"),
                      problem + QStringList{QStringLiteral("Position"), QStringLiteral("Word"),
                                            QStringLiteral("Wanted"), QStringLiteral("Marked as"),
                                            QStringLiteral("Refusals")},
                      {},
                      note};
    for (const WordItem& item : items.words) {
        QStringList wanted, markedAs;
        for (const diagram::TSpeechPart mark : item.wanted)
            wanted << markName(mark);
        for (const Confusion& tried : item.markedAs)
            markedAs << QStringLiteral("%1 (%2)").arg(markName(tried.tried)).arg(tried.count);
        words.rows.push_back({QString::number(item.taskId), QString::number(item.problemId),
                              QString::number(item.wordPosition), item.word,
                              wanted.join(QStringLiteral("; ")),
                              markedAs.join(QStringLiteral("; ")), QString::number(item.refusals)});
    }
    return {questions, answers, sentences, words};
}

std::vector<ReportTable> tablesOf(const ConfusionMatrix& matrix)
{
    // The sets order and deduplicate the marks, so each mark is one column (tried) or one row
    // (wanted); the map gives each cell's count.
    std::set<diagram::TSpeechPart> tried, wanted;
    std::map<std::pair<int, int>, int> counts;
    for (const Confusion& cell : matrix.cells) {
        tried.insert(cell.tried);
        wanted.insert(cell.wanted);
        counts[{cell.tried, cell.wanted}] = cell.count;
    }
    ReportTable grid{QStringLiteral("Confusion matrix"),
                     {QStringLiteral("Wanted \\ marked as")},
                     {},
                     matrix.attemptsRecorded ? QString() : notRecorded};
    for (const diagram::TSpeechPart mark : tried)
        grid.headers << markName(mark);
    for (const diagram::TSpeechPart want : wanted) {
        QStringList row{markName(want)};
        for (const diagram::TSpeechPart mark : tried) {
            // A pair never refused leaves its cell empty rather than showing 0.
            const auto count = counts.find({mark, want});
            row << (count == counts.end() ? QString() : QString::number(count->second));
        }
        grid.rows.push_back(row);
    }
    // The same cells follow as a list, in the order matrix.cells already has.
    return {grid, confusionList(matrix.cells, matrix.attemptsRecorded)};
}

ReportTable tableOf(const std::vector<ConfusedWord>& words)
{
    ReportTable table{QStringLiteral("Confused words"),
                      {QStringLiteral("Lesson"), QStringLiteral("Task"), QStringLiteral("Problem"),
                       QStringLiteral("Sentence"), QStringLiteral("Position"),
                       QStringLiteral("Word"), QStringLiteral("Count")},
                      {},
                      {}};
    for (const ConfusedWord& word : words)
        table.rows.push_back({word.lesson.name, QString::number(word.taskId),
                              QString::number(word.problemId), word.sentence,
                              QString::number(word.wordPosition), word.word,
                              QString::number(word.count)});
    return table;
}

namespace {

QString csvField(const QString& field)
{
    // Fields without comma, quote or line break pass unchanged. Otherwise the quotes are doubled
    // and the field is wrapped: a"b,c becomes "a""b,c".
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void appendRecord(QString& text, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    // Records end with CRLF, the last one included.
    text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray toCsv(const ReportTable& table, bool withByteOrderMark)
{
    QString text;
    appendRecord(text, table.headers);
    for (const QStringList& row : table.rows)
        appendRecord(text, row);
    // The byte-order-mark bytes go before the UTF-8 text only when withByteOrderMark is set.
    return (withByteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

} // namespace reports
