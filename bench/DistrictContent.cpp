/*
 * Reads the workbooks' questions, sentences and task orders from the database and turns them into
 * attempt templates and weighted draw slots. readDistrictContent walks each prefix's lessons in
 * sequence order and their tasks in task order. It hands matching questions, sentences and memory
 * drills to Builder. Builder appends a template for each possible attempt and repeats the
 * template's number in a slot list once per unit of weight. Question choices collect in a separate
 * list. At the end that list is appended after all work slots, and each question's choiceBase is
 * shifted to match.
 */
#include "DistrictContent.h"

#include "db/Names.h"
#include "db/Query.h"
#include "diagram/PhraseNotation.h"
#include "diagram/PhraseReader.h"
#include "diagram/SpeechPart.h"
#include "lessons/AnswerLines.h"
#include "lessons/Attempt.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <utility>

namespace bench {

namespace {

using namespace diagram;

// Pairs of marks that students mix up, in either direction.
const std::vector<std::pair<TSpeechPart, TSpeechPart>>& confusablePairs()
{
    // Built on first call. The order within a pair does not matter, because confusionWeight tests
    // both directions.
    static const std::vector<std::pair<TSpeechPart, TSpeechPart>> pairs{
        {PS_ADJECTIVE, PS_ADVERB},
        {PS_NOUN, PS_PRONOUN},
        {PS_DETERMINER, PS_ADJECTIVE},
        {PS_HELPING_VERB, PS_LINKING_VERB},
        {PS_SIMPLE_SUBJECT, PS_NOUN},
        {PS_SIMPLE_PREDICATE, PS_HELPING_VERB},
        {PS_PREPOSITION, PS_ADVERB},
        {PS_DIRECT_OBJECT, PS_INDIRECT_OBJECT},
        {PS_PREDICATE_NOMINATIVE, PS_DIRECT_OBJECT},
        {PS_PREDICATE_ADJECTIVE, PS_ADJECTIVE},
        {PS_CONJUNCTION, PS_PREPOSITION},
        {PS_SUBORDINATING_CONJUNCTION, PS_PREPOSITION},
        {PS_RELATIVE_PRONOUN, PS_PRONOUN},
        {PS_GERUND, PS_PARTICIPLE},
        {PS_APPOSITIVE, PS_NOUN},
        {PUNC_COMMA, PUNC_SEMI_COLON},
        {PUNC_COLON, PUNC_SEMI_COLON},
        {PUNC_QUOTE, PUNC_SINGLE_QUOTE},
        {PUNC_APOSTROPHE, PUNC_SINGLE_QUOTE},
        {PUNC_HYPHEN, PUNC_DASH},
        {PUNC_UNDERLINE, PUNC_QUOTE},
        {PUNC_PERIOD, PUNC_EXCLAMATION},
        {PUNC_CAPITALIZATION, PUNC_SUBSTITUTE},
    };
    return pairs;
}

// How likely a student is to try `tried` on a word that wants `wanted`, in slots.
int confusionWeight(TSpeechPart tried, const QList<TSpeechPart>& wanted)
{
    // Three weights: 1 when the word wants no mark, 12 for a confusable pair with any wanted mark,
    // 3 otherwise.
    if (wanted.isEmpty())
        return 1; // a word that takes no mark at all
    // For example, trying PS_ADVERB on a word that wants PS_ADJECTIVE matches the first pair
    // reversed and gives 12.
    for (const auto& [a, b] : confusablePairs())
        for (const TSpeechPart want : wanted)
            if ((tried == a && want == b) || (tried == b && want == a))
                return 12;
    return 3;
}

// A few words of each memory drill, as a student types them from memory.
const QHash<QString, QStringList>& memoryWords()
{
    // Keys are compared with the upper-cased action text from the Order table. A task whose action
    // appears here gets memory-word templates.
    static const QHash<QString, QStringList> words{
        {QStringLiteral("DETERMINERMEMORY"),
         {"a", "an", "the", "this", "that", "these", "those", "each", "every", "their"}},
        {QStringLiteral("HELPINGVERBS"),
         {"am", "is", "are", "was", "were", "being", "been", "might", "could", "should"}},
        {QStringLiteral("LINKINGVERBS"),
         {"seem", "appear", "look", "smell", "sound", "taste", "feel", "become", "remain"}},
        {QStringLiteral("PREP1"), {"about", "among", "around", "before", "between", "behind"}},
        {QStringLiteral("PREP2"), {"above", "across", "against", "along", "beneath", "beside"}},
        {QStringLiteral("PREP3"), {"aboard", "beyond", "despite", "except", "throughout"}},
        {QStringLiteral("RELPRONOUN"), {"who", "whom", "whose", "which", "that"}},
        {QStringLiteral("SUBCONJGRP"),
         {"although", "because", "unless", "until", "whenever", "whereas", "while"}},
        {QStringLiteral("MEMORYKEY"), {"who", "what"}},
        {QStringLiteral("ADJECTIVEKEY"), {"which", "what kind", "how many"}},
        {QStringLiteral("ADVERBKEY"), {"how", "when", "where", "to what extent"}},
        {QStringLiteral("TOTALKEY"), {"who", "what", "which", "what kind", "how", "where"}},
    };
    return words;
}

// A word as typed in a hurry: two letters swapped, or the last one dropped.
QString typo(const QString& word)
{
    // Short words get their last letter doubled: "an" becomes "ann".
    if (word.size() < 3)
        return word + word.back();
    QString typed = word;
    // "about" becomes "aobut". When the two letters are equal, as in "seem", the swap changes
    // nothing, so the last letter is dropped instead, giving "see".
    std::swap(typed[1], typed[2]);
    return typed == word ? word.chopped(1) : typed;
}

// One problem row from a Question or Diagram table. problemType stays 0 for questions.
struct Row
{
    int lesson;
    int task;
    int problem;
    QString text; // answers or phrase
    int problemType;
};

// Groups rows by (lesson, task). The query orders by problem_id, and a multimap keeps insertion
// order among equal keys, so equal_range yields problems in id order.
std::multimap<std::pair<int, int>, Row> problemsByTask(db::Database& database, const QString& table,
                                                       const QString& textColumn, bool typed)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT lesson_id, task_id, problem_id, %1%2 FROM %3 "
                                "ORDER BY lesson_id, task_id, problem_id")
                     .arg(textColumn, typed ? QStringLiteral(", problem_type") : QString(), table));
    std::multimap<std::pair<int, int>, Row> rows;
    for (query.open(); !query.eof(); query.next()) {
        const Row row{query.fieldAsInteger(QStringLiteral("lesson_id")),
                      query.fieldAsInteger(QStringLiteral("task_id")),
                      query.fieldAsInteger(QStringLiteral("problem_id")),
                      query.fieldAsString(textColumn),
                      typed ? query.fieldAsInteger(QStringLiteral("problem_type")) : 0};
        rows.emplace(std::make_pair(row.lesson, row.task), row);
    }
    return rows;
}

// Template numbers index content.templates. In the slots, a template with weight k appears k
// times, so a uniform pick over slots draws it in proportion to k.
class Builder
{
public:
    DistrictContent content;
    std::vector<int> choiceSlots; // appended after the work slots at the end

    // The returned reference is invalidated by the next add(), because push_back may reallocate.
    // Each caller fills the fields before adding again.
    AttemptTemplate& add(const LessonShape& lesson, int task, int problem, int kind)
    {
        AttemptTemplate made;
        made.number = int(content.templates.size());
        made.workbook = lesson.workbook;
        made.lesson = lesson.lesson;
        made.task = task;
        made.problem = problem;
        made.kind = kind;
        content.templates.push_back(made);
        return content.templates.back();
    }

    void addWork(int templateNumber, int weight)
    {
        // A weight below 1 still gets one slot.
        content.slots.insert(content.slots.end(), size_t(std::max(weight, 1)), templateNumber);
    }

    void addQuestion(const LessonShape& lesson, const TaskShape& task, const Row& row)
    {
        const TParsedAnswers answers = parseAnswers(row.text);
        // choiceBase is an index into choiceSlots for now; readDistrictContent later offsets it
        // past the work slots. The trailing fields are filled in below.
        QuestionDraw draw{int(content.questions.size()),
                          lesson.workbook,
                          lesson.lesson,
                          task.task,
                          row.problem,
                          task.rank,
                          int(choiceSlots.size()),
                          0,
                          0,
                          0};
        // Packs workbook, lesson, task and problem into one number. Workbook 1, lesson 5, task 2,
        // problem 3 gives (100 + 5) * 10000 + 203 = 1050203.
        const qint64 key =
            mix((lesson.workbookNo * 100 + lesson.lesson) * 10000 + row.task * 100 + row.problem);
        int wrongSlots = 0;
        for (int line = 0; line < answers.choices.size(); ++line) {
            const bool right = line == answers.correct;
            AttemptTemplate& made =
                add(lesson, task.task, row.problem, int(lessons::AttemptKind::QuestionAnswer));
            made.answerLine = line;
            made.answerRight = right;
            // A right line draws 8 to 20 slots, each wrong one 1 to 3: about 70 % right.
            const int weight = right ? 8 + int(key / 64 % 13) : 1 + int(mix(key + line) / 64 % 3);
            if (right)
                draw.rightTemplate = made.number;
            else
                wrongSlots += weight;
            choiceSlots.insert(choiceSlots.end(), size_t(weight), made.number);
        }
        // wrongShare is the share of the question's slots that fall on wrong lines. For example, a
        // right weight of 14 with wrong weights 2 and 3 gives 5 / 19. It is 0 when there are no
        // choices.
        draw.choiceCount = int(choiceSlots.size()) - draw.choiceBase;
        draw.wrongShare = draw.choiceCount ? double(wrongSlots) / draw.choiceCount : 0;
        content.questions.push_back(draw);
    }

    void addSentence(const LessonShape& lesson, const TaskShape& task, const Row& row)
    {
        const bool mechanics = row.problemType == mechanicsProblem;
        struct Word
        {
            int position;
            QString text;
            QList<TSpeechPart> wanted;
        };
        std::vector<Word> words;
        QList<TSpeechPart> tools;
        int position = 0;
        // Lines whose split gives no fields are skipped and do not take a position.
        for (const QString& line : SplitLines(row.text)) {
            QStringList fields;
            if (SplitText(line, QStringLiteral("|"), fields) == 0)
                continue;
            // Positions count from 1. Line breaks take a position even though they are dropped
            // below.
            Word word{++position, fields.at(0), {}};
            for (const QString& code : lineCodes(fields)) {
                const TSpeechPart value = StrToSpeechPart(code);
                // Codes that map to 0 are skipped; in mechanics problems, force codes are skipped
                // too.
                if (value == 0 || (mechanics && isForceCode(code)))
                    continue;
                word.wanted << value;
                // `tools` holds every distinct mark the sentence uses, in first-seen order.
                if (!tools.contains(value))
                    tools << value;
            }
            // A line break is a word of its own that takes no mark.
            if (word.text != QLatin1String("\\n"))
                words.push_back(word);
        }
        for (const Word& word : words) {
            // A per-word difficulty of 1 to 3, derived from the word's ids.
            const int difficulty =
                1 + int(mix((lesson.workbookNo * 100 + lesson.lesson) * 100000 + row.task * 10000 +
                            row.problem * 100 + word.position) /
                        64 % 3);
            // One RefusedMark template for each tool the word does not want. The weight is
            // confusion × difficulty, so a confusable mark on a difficulty-3 word gets 36 slots.
            for (const TSpeechPart tried : tools) {
                if (word.wanted.contains(tried))
                    continue;
                AttemptTemplate& made =
                    add(lesson, task.task, row.problem, int(lessons::AttemptKind::RefusedMark));
                made.wordPosition = word.position;
                made.wordText = word.text;
                made.markTried = tried;
                made.marksWanted = lessons::wantedMarkBits(tried, word.wanted);
                addWork(made.number, confusionWeight(tried, word.wanted) * difficulty);
            }
        }
        AttemptTemplate& help =
            add(lesson, task.task, row.problem, int(lessons::AttemptKind::Help));
        // Reveals half the phrase's points plus one, with integer division: 9 points give 5.
        help.marksRevealed = phrasePoints(row.text) / 2 + 1;
        addWork(help.number, 3);
    }

    void addMemoryWords(const LessonShape& lesson, const TaskShape& task, const QStringList& words)
    {
        // Drills have no problem rows, so the problem is 0 and positions count from 1.
        for (int number = 1; number <= words.size(); ++number) {
            AttemptTemplate& made =
                add(lesson, task.task, 0, int(lessons::AttemptKind::MemoryWord));
            made.wordPosition = number;
            made.wordText = words.at(number - 1);
            made.wordTyped = typo(made.wordText);
            addWork(made.number, 1);
        }
    }
};

} // namespace

DistrictContent readDistrictContent(db::Database& database, const QStringList& prefixes)
{
    Builder builder;
    // workbookNo is the prefix's index, and it goes into the ids mixed for weights.
    for (int workbookNo = 0; workbookNo < prefixes.size(); ++workbookNo) {
        const QString& prefix = prefixes.at(workbookNo);
        const auto questions =
            problemsByTask(database, db::workbookTable(prefix, QStringLiteral("Question")),
                           QStringLiteral("answers"), false);
        const auto sentences =
            problemsByTask(database, db::workbookTable(prefix, QStringLiteral("Diagram")),
                           QStringLiteral("phrase"), true);
        db::Query lessons(database);
        // `rank` is a lesson's place in this order; lessons with equal sequence are ordered by id.
        lessons.setSql(QStringLiteral("SELECT lesson_id FROM %1 ORDER BY sequence, lesson_id")
                           .arg(db::workbookTable(prefix, QStringLiteral("Lesson"))));
        std::vector<int> lessonIds;
        for (lessons.open(); !lessons.eof(); lessons.next())
            lessonIds.push_back(lessons.fieldAsInteger(QStringLiteral("lesson_id")));
        lessons.close();
        for (int rank = 0; rank < int(lessonIds.size()); ++rank) {
            const int lessonId = lessonIds[size_t(rank)];
            // workBase is where this lesson's work slots begin; task.workEnd is counted from it.
            LessonShape lesson{
                prefix, workbookNo, lessonId, rank, int(builder.content.slots.size()), {}};
            db::Query order(database);
            order.setSql(QStringLiteral("SELECT task_id, action, weight FROM %1 "
                                        "WHERE lesson_id = :lid ORDER BY task_id")
                             .arg(db::workbookTable(prefix, QStringLiteral("Order"))));
            order.setParam(QStringLiteral("lid"), lessonId);
            int sentencesSoFar = 0;
            for (order.open(); !order.eof(); order.next()) {
                TaskShape task{order.fieldAsInteger(QStringLiteral("task_id")),
                               int(lesson.tasks.size()),
                               order.fieldAsString(QStringLiteral("action")).toUpper(),
                               order.fieldAsInteger(QStringLiteral("weight")),
                               0,
                               0,
                               0};
                const auto key = std::make_pair(lessonId, task.task);
                // task.problems counts questions and sentences together.
                for (auto [q, end] = questions.equal_range(key); q != end; ++q, ++task.problems)
                    builder.addQuestion(lesson, task, q->second);
                for (auto [s, end] = sentences.equal_range(key); s != end; ++s, ++task.problems) {
                    builder.addSentence(lesson, task, s->second);
                    ++sentencesSoFar;
                }
                // A memory drill counts as a sentence in sentencesSoFar, but not as a problem.
                if (memoryWords().contains(task.action)) {
                    builder.addMemoryWords(lesson, task, memoryWords().value(task.action));
                    ++sentencesSoFar;
                }
                // A relative end offset: a lesson starting at slot 500 whose task ends at slot 560
                // gets workEnd 60.
                task.workEnd = int(builder.content.slots.size()) - lesson.workBase;
                // Cumulative through this task within the lesson, not reset per task.
                task.sentencesUpTo = sentencesSoFar;
                lesson.tasks.push_back(task);
            }
            builder.content.lessons.push_back(lesson);
        }
    }
    DistrictContent content = std::move(builder.content);
    const int workSlots = int(content.slots.size());
    // Choice slots go after every work slot of every workbook.
    content.slots.insert(content.slots.end(), builder.choiceSlots.begin(),
                         builder.choiceSlots.end());
    // For example, a question with base 10 and 4000 work slots ends up at 4010.
    for (QuestionDraw& question : content.questions)
        question.choiceBase += workSlots;
    return content;
}

} // namespace bench
