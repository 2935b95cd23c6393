// The reports over the whole class's attempts in a workbook or one lesson: item analysis,
// the confusion matrix and the words behind one of its cells.

#include "reports/ReportQueries.h"

#include "db/AttemptCounts.h"
#include "db/Database.h"
#include "db/Names.h"
#include "db/Query.h"
#include "lessons/AnswerLines.h"
#include "lessons/Attempt.h"
#include "reports/PhraseWords.h"
#include "reports/ReportRows.h"
#include "reports/ReportSteps.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace reports {

using namespace detail;

namespace {

using ProblemKey = std::pair<int, int>; // task, problem

// A lesson's content as readContent reads it, which readItemAttempts then fills with counts.
// answers[i] belongs to questions[i], and words holds each sentence's words in position order,
// position p being index p - 1.
struct LessonContent
{
    int lessonId = 0;
    std::vector<QuestionItem> questions;
    std::vector<QStringList> answers; // each question's lines
    std::vector<SentenceItem> sentences;
    std::map<ProblemKey, std::vector<PhraseWord>> words;
    // Summed from RefusedMark rows by readItemAttempts, then divided by the sentence's students to
    // give its average penalties.
    std::map<ProblemKey, int> refusals; // refused marks by sentence
};

// Statement 2 of the item analysis: the lesson's questions and sentences in task and problem
// order.
LessonContent readContent(db::Database& database, const QString& prefix, int lessonId)
{
    db::Query query(database);
    // The UNION puts every question (item 1) before every sentence (item 2), each in task and
    // problem order, so the vectors come out in that order. The NULL cast gives both halves the
    // same columns.
    query.setSql(
        QStringLiteral("SELECT   1 AS item, task_id, problem_id, question AS item_text, answers,\n"
                       "         CAST(NULL AS INTEGER) AS problem_type\n"
                       "FROM     %1 WHERE lesson_id = :lid\n"
                       "UNION ALL\n"
                       "SELECT   2, task_id, problem_id, phrase, NULL, problem_type\n"
                       "FROM     %2 WHERE lesson_id = :lid\n"
                       "ORDER BY 1, 2, 3")
            .arg(db::workbookTable(prefix, QStringLiteral("Question")),
                 db::workbookTable(prefix, QStringLiteral("Diagram"))));
    query.setParam(QStringLiteral("lid"), lessonId);
    LessonContent content;
    content.lessonId = lessonId;
    for (query.open(); !query.eof(); query.next()) {
        const int taskId = query.fieldAsInteger(QStringLiteral("task_id"));
        const int problemId = query.fieldAsInteger(QStringLiteral("problem_id"));
        const QString text = query.fieldAsString(QStringLiteral("item_text"));
        // The item column is the only thing that tells a question row from a sentence row.
        if (query.fieldAsInteger(QStringLiteral("item")) == 1) {
            const TParsedAnswers answers =
                parseAnswers(query.fieldAsString(QStringLiteral("answers")));
            QuestionItem question;
            question.taskId = taskId;
            question.problemId = problemId;
            question.question = text;
            question.rightAnswerLine = answers.correct;
            content.questions.push_back(question);
            // This is pushed in step with questions so that the same index finds a question's
            // lines.
            content.answers.push_back(answers.choices);
        } else {
            std::vector<PhraseWord> words =
                phraseWords(text, query.fieldAsInteger(QStringLiteral("problem_type")));
            SentenceItem sentence;
            sentence.taskId = taskId;
            sentence.problemId = problemId;
            sentence.sentence = sentenceText(words);
            content.sentences.push_back(sentence);
            // The words are kept so that readItemAttempts can look up a refused word's wanted
            // marks by position. A second row with the same task and problem would replace them.
            content.words[{taskId, problemId}] = std::move(words);
        }
    }
    query.close();
    return content;
}

// Statement 3: the lesson's attempts counted by problem, kind, answer line and refused mark,
// and each sentence's students.
void readItemAttempts(db::Database& database, const QString& prefix, LessonItems& items,
                      LessonContent& content)
{
    db::Query query(database);
    // One row per group, with attempts summed. first_tries counts only first-try rows, and
    // first_right counts only those that were also right. min(word_text) picks a single text for
    // each word position.
    query.setSql(
        QStringLiteral(
            "SELECT   task_id, problem_id, kind, answer_line, word_position, mark_tried,\n"
            "         marks_wanted, sum(attempts) AS attempts, min(word_text) AS word,\n"
            "         sum(CASE WHEN first_try = 1 THEN attempts ELSE 0 END) AS first_tries,\n"
            "         sum(CASE WHEN first_try = 1 AND answer_right = 1 THEN attempts ELSE 0 END)\n"
            "         AS first_right\n"
            "FROM     %1\n"
            "WHERE    workbook_id = :wid AND lesson_id = :lid\n"
            "GROUP BY task_id, problem_id, kind, answer_line, word_position, mark_tried,\n"
            "         marks_wanted")
            .arg(db::attempt_counts::source(database)));
    // The workbook id column holds the workbook prefix.
    query.setParam(QStringLiteral("wid"), prefix);
    query.setParam(QStringLiteral("lid"), items.lesson.lessonId);

    // Maps each (task, problem) to its index in content, so an attempt row can find its item. If
    // two items share a key, the later index is the one kept.
    std::map<ProblemKey, size_t> questionAt, sentenceAt;
    for (size_t i = 0; i < content.questions.size(); ++i)
        questionAt[{content.questions[i].taskId, content.questions[i].problemId}] = i;
    for (size_t i = 0; i < content.sentences.size(); ++i)
        sentenceAt[{content.sentences[i].taskId, content.sentences[i].problemId}] = i;
    std::map<ProblemKey, std::map<int, int>> chosen; // by question, times each line
    // Totals for one word position. recordedText and triedMark are overwritten by each row, so the
    // last row's values remain, while wantedBits collects the bits of every row.
    struct WordCounts
    {
        QString recordedText;
        std::map<int, int> tried; // times each mark was refused
        qint64 wantedBits = 0;
        int triedMark = 0;
    };
    // Keyed by task, problem and word position, so the words come out of the map in that order
    // before they are sorted.
    std::map<std::tuple<int, int, int>, WordCounts> words;
    std::map<ProblemKey, int> students;

    for (query.open(); !query.eof(); query.next()) {
        const ProblemKey problem{query.fieldAsInteger(QStringLiteral("task_id")),
                                 query.fieldAsInteger(QStringLiteral("problem_id"))};
        const int attempts = query.fieldAsInteger(QStringLiteral("attempts"));
        const int kind = query.fieldAsInteger(QStringLiteral("kind"));
        // These rows count students per problem and carry no AttemptKind, so they are handled
        // before the switch.
        if (kind == db::attempt_counts::studentsKind) {
            students[problem] += attempts;
            continue;
        }
        switch (lessons::AttemptKind(kind)) {
        case lessons::AttemptKind::QuestionAnswer:
            // Answers to a problem the lesson no longer lists as a question are dropped.
            if (const auto at = questionAt.find(problem); at != questionAt.end()) {
                QuestionItem& question = content.questions[at->second];
                question.firstTries += query.fieldAsInteger(QStringLiteral("first_tries"));
                question.firstTriesRight += query.fieldAsInteger(QStringLiteral("first_right"));
                // A negative line means no line was recorded, so the first-try totals count the
                // row but no line is credited.
                if (const int line = query.fieldAsInteger(QStringLiteral("answer_line")); line >= 0)
                    chosen[problem][line] += attempts;
            }
            break;
        case lessons::AttemptKind::RefusedMark: {
            // This is counted even when no sentence matches, but only listed sentences ever read
            // it back.
            content.refusals[problem] += attempts;
            WordCounts& word = words[{problem.first, problem.second,
                                      query.fieldAsInteger(QStringLiteral("word_position"))}];
            const int tried = query.fieldAsInteger(QStringLiteral("mark_tried"));
            word.recordedText = query.fieldAsString(QStringLiteral("word"));
            word.tried[tried] += attempts;
            word.triedMark = tried;
            word.wantedBits |= query.fieldValue(QStringLiteral("marks_wanted")).toLongLong();
            break;
        }
        case lessons::AttemptKind::Help:
            if (const auto at = sentenceAt.find(problem); at != sentenceAt.end())
                content.sentences[at->second].helps += attempts;
            break;
        // Memory words have no place in this report.
        case lessons::AttemptKind::MemoryWord:
            break;
        }
    }
    query.close();

    for (size_t i = 0; i < content.questions.size(); ++i) {
        QuestionItem& question = content.questions[i];
        // operator[] gives an empty map to a question nobody answered, so every one of its counts
        // is 0.
        const std::map<int, int>& times = chosen[{question.taskId, question.problemId}];
        for (int line = 0; line < int(content.answers[i].size()); ++line)
            if (line != question.rightAnswerLine) {
                const auto found = times.find(line);
                question.wrongAnswers.push_back(
                    {line, content.answers[i][line], found == times.end() ? 0 : found->second});
            }
        std::stable_sort(
            question.wrongAnswers.begin(), question.wrongAnswers.end(),
            [](const AnswerCount& a, const AnswerCount& b) { return a.chosen > b.chosen; });
    }
    for (const auto& [key, counts] : words) {
        const auto& [taskId, problemId, position] = key;
        WordItem item;
        item.taskId = taskId;
        item.problemId = problemId;
        item.wordPosition = position;
        item.word = counts.recordedText;
        const auto sentence = content.words.find({taskId, problemId});
        // With a stored sentence and a position from 1 to its size, the wanted marks come from the
        // sentence itself. For example, position 3 of a three-word sentence reads index 2.
        // Otherwise they are rebuilt from the last mark tried and the collected bits.
        if (sentence != content.words.end() && position >= 1 &&
            position <= int(sentence->second.size())) {
            item.wanted = {sentence->second[size_t(position - 1)].wanted.begin(),
                           sentence->second[size_t(position - 1)].wanted.end()};
        } else {
            const QList<diagram::TSpeechPart> wanted =
                lessons::wantedMarks(counts.triedMark, counts.wantedBits);
            item.wanted = {wanted.begin(), wanted.end()};
        }
        // Each mark tried becomes one Confusion, and refusals is the sum of their counts.
        for (const auto& [tried, times] : counts.tried) {
            item.markedAs.push_back({diagram::TSpeechPart(tried), 0, times});
            item.refusals += times;
        }
        std::stable_sort(item.markedAs.begin(), item.markedAs.end(),
                         [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
        items.words.push_back(std::move(item));
    }
    // Being stable, the sort leaves words with equal refusals in task, problem and position order.
    std::stable_sort(items.words.begin(), items.words.end(),
                     [](const WordItem& a, const WordItem& b) { return a.refusals > b.refusals; });
    for (SentenceItem& sentence : content.sentences) {
        // A sentence with no student rows gets 0 students and an average of 0 rather than a
        // division by zero. For example, 6 refusals by 4 students give 1.5.
        sentence.students = students[{sentence.taskId, sentence.problemId}];
        const int refusals = content.refusals[{sentence.taskId, sentence.problemId}];
        sentence.averagePenalties =
            sentence.students == 0 ? 0.0 : double(refusals) / sentence.students;
    }
}

} // namespace

// Three statements: the workbook, lesson and schema version; the questions and sentences; the
// attempts counted by item, with the students of each sentence.
LessonItems lessonItems(db::Database& database, const QString& prefix, int lessonId,
                        const ReportControl& control)
{
    // Three steps, matching the three statements listed above.
    ReportSteps steps(control, 3);
    const ReportHeader header =
        steps.step([&] { return readHeader(database, prefix, std::nullopt, lessonId); });
    LessonItems items;
    items.workbookPrefix = prefix;
    items.workbookName = header.workbookName;
    items.lesson = *header.lesson;
    items.attemptsRecorded = header.attemptsRecorded();
    LessonContent content = steps.step([&] { return readContent(database, prefix, lessonId); });
    // Without recorded attempts the third step is skipped, and the questions and sentences are
    // still returned with every count at zero.
    if (items.attemptsRecorded)
        steps.step([&] { readItemAttempts(database, prefix, items, content); });
    else
        steps.skip();
    // This is moved only after readItemAttempts has written its counts into content.
    items.questions = std::move(content.questions);
    items.sentences = std::move(content.sentences);
    return items;
}

namespace {

// The attempts' condition on the workbook, the refused marks and the lesson when there is one.
QString refusedMarksIn(db::Query& query, const QString& prefix, std::optional<int> lessonId)
{
    // Binds the parameters on the caller's query and returns the WHERE fragment that uses them, so
    // the fragment and the query belong together.
    query.setParam(QStringLiteral("wid"), prefix);
    // Without a lesson the condition covers the whole workbook, and :lid is never bound.
    if (!lessonId)
        return QStringLiteral("workbook_id = :wid AND kind = 2");
    query.setParam(QStringLiteral("lid"), *lessonId);
    return QStringLiteral("workbook_id = :wid AND lesson_id = :lid AND kind = 2");
}

} // namespace

// Two statements: the workbook, lesson and schema version; the refused marks counted by the
// mark tried and the marks wanted.
ConfusionMatrix confusionMatrix(db::Database& database, const QString& prefix,
                                std::optional<int> lessonId, const ReportControl& control)
{
    ReportSteps steps(control, 2);
    const ReportHeader header =
        steps.step([&] { return readHeader(database, prefix, std::nullopt, lessonId); });
    ConfusionMatrix matrix;
    matrix.workbookPrefix = prefix;
    matrix.workbookName = header.workbookName;
    matrix.lesson = header.lesson;
    matrix.attemptsRecorded = header.attemptsRecorded();
    // Step two is entered and then skipped, so a database without attempts yields the header with
    // no cells.
    steps.next();
    if (!matrix.attemptsRecorded) {
        steps.skip();
        return matrix;
    }
    db::Query query(database);
    const QString condition = refusedMarksIn(query, prefix, lessonId);
    query.setSql(QStringLiteral("SELECT   mark_tried, marks_wanted, sum(attempts) AS attempts\n"
                                "FROM     %1\n"
                                "WHERE    %2\n"
                                "GROUP BY mark_tried, marks_wanted")
                     .arg(db::attempt_counts::source(database), condition));
    // Each group gives a tried mark, a bit set of wanted marks and its attempts, and
    // countConfusion adds them into counts. mostFrequentFirst then turns the counts into ordered
    // cells.
    ConfusionCounts counts;
    for (query.open(); !query.eof(); query.next())
        countConfusion(counts, query.fieldAsInteger(QStringLiteral("mark_tried")),
                       query.fieldValue(QStringLiteral("marks_wanted")).toLongLong(),
                       query.fieldAsInteger(QStringLiteral("attempts")));
    query.close();
    steps.done();
    matrix.cells = mostFrequentFirst(counts);
    return matrix;
}

// One statement, or none on a database that records no attempts: the refused marks of the
// cell counted by word, with their sentences and lessons.
std::vector<ConfusedWord> confusedWords(db::Database& database, const QString& prefix,
                                        std::optional<int> lessonId, diagram::TSpeechPart tried,
                                        diagram::TSpeechPart wanted, const ReportControl& control)
{
    ReportSteps steps(control, 1);
    steps.next();
    // When this bit is 0, no stored bit set can match the cell, so the result is empty. A schema
    // before version 2 is given no statement either.
    const qint64 wantedBit = lessons::wantedMarkBits(tried, {wanted});
    if (database.schemaVersion() < 2 || wantedBit == 0) {
        steps.skip();
        return {};
    }
    db::Query query(database);
    const QString condition = refusedMarksIn(query, prefix, lessonId);
    query.setParam(QStringLiteral("tried"), int(tried));
    query.setParam(QStringLiteral("wanted_bit"), QVariant(wantedBit));
    // The inner query sums the cell's refusals by word. The left joins keep a word whose lesson or
    // sentence row is missing, which leaves those fields empty. Rows come most refused first, then
    // in lesson order. %4 is the attempts source and %1 the condition, as the arg order fills
    // them.
    query.setSql(QStringLiteral(
                     "SELECT   A.lesson_id, L.sequence, L.name, A.task_id, A.problem_id,\n"
                     "         A.word_position, A.word, A.attempts, D.phrase, D.problem_type\n"
                     "FROM     (SELECT   lesson_id, task_id, problem_id, word_position,\n"
                     "                   min(word_text) AS word, sum(attempts) AS attempts\n"
                     "          FROM     %4\n"
                     "          WHERE    %1 AND mark_tried = :tried\n"
                     "                   AND (marks_wanted & :wanted_bit) <> 0\n"
                     "          GROUP BY lesson_id, task_id, problem_id, word_position) A\n"
                     "LEFT JOIN %2 L ON L.lesson_id = A.lesson_id\n"
                     "LEFT JOIN %3 D ON D.lesson_id = A.lesson_id AND D.task_id = A.task_id\n"
                     "         AND D.problem_id = A.problem_id\n"
                     "ORDER BY A.attempts DESC, L.sequence, A.lesson_id, A.task_id, A.problem_id,\n"
                     "         A.word_position")
                     .arg(condition, db::workbookTable(prefix, QStringLiteral("Lesson")),
                          db::workbookTable(prefix, QStringLiteral("Diagram")),
                          db::attempt_counts::source(database)));
    std::vector<ConfusedWord> words;
    for (query.open(); !query.eof(); query.next()) {
        ConfusedWord word;
        word.lesson = {query.fieldAsInteger(QStringLiteral("lesson_id")),
                       query.fieldAsInteger(QStringLiteral("sequence")),
                       query.fieldAsString(QStringLiteral("name"))};
        word.taskId = query.fieldAsInteger(QStringLiteral("task_id"));
        word.problemId = query.fieldAsInteger(QStringLiteral("problem_id"));
        // The sentence is rebuilt as the student saw it, in the same way as the item analysis
        // builds it.
        word.sentence =
            sentenceText(phraseWords(query.fieldAsString(QStringLiteral("phrase")),
                                     query.fieldAsInteger(QStringLiteral("problem_type"))));
        word.wordPosition = query.fieldAsInteger(QStringLiteral("word_position"));
        word.word = query.fieldAsString(QStringLiteral("word"));
        // count is the word's summed refusals within this one cell, not across all of its marks.
        word.count = query.fieldAsInteger(QStringLiteral("attempts"));
        words.push_back(word);
    }
    query.close();
    steps.done();
    return words;
}

} // namespace reports
