#pragma once
// What a district's students can try in the installed workbooks, read from their content
// tables: every answer line of every question, every wrong mark a sentence's tools can put on
// each of its words, a Help on each sentence and a typo on each memory word. Each attempt the
// filler writes is one of these templates, drawn by weight: a word's likely confusions (an
// adverb marked as an adjective) weigh more than unlikely ones, and hard words more than easy.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace bench {

// One attempt as the attempts table keeps it, less the student and the time.
struct AttemptTemplate
{
    int number = 0; // its row in the template table, from 0
    QString workbook;
    int lesson = 0;
    int task = 0;
    int problem = 0;
    int kind = 0;
    std::optional<int> answerLine;
    std::optional<bool> answerRight;
    std::optional<int> wordPosition;
    QString wordText; // null for the kinds without a word
    std::optional<int> markTried;
    std::optional<qint64> marksWanted;
    QString wordTyped;
    std::optional<int> marksRevealed;
};

// A question: the templates of its answer lines occupy slots [choiceBase, choiceBase +
// choiceCount), the right line's more of them than each wrong one.
struct QuestionDraw
{
    int number = 0;
    QString workbook;
    int lesson = 0;
    int task = 0;
    int problem = 0;
    int taskRank = 0;
    int choiceBase = 0;
    int choiceCount = 0;
    int rightTemplate = 0;
    double wrongShare = 0; // the chance of a wrong first answer
};

struct TaskShape
{
    int task = 0;
    int rank = 0; // from 0, in task order
    QString action;
    int weight = 0;
    int problems = 0;
    int workEnd = 0;       // the lesson's work slots up to and with this task, from its workBase
    int sentencesUpTo = 0; // sentences and memory tasks up to and with this task
};

// A lesson: the templates of its sentences and memory tasks occupy slots [workBase, workBase +
// tasks.back().workEnd), task by task, so that the tasks a student reached are a prefix.
struct LessonShape
{
    QString workbook;
    int workbookNo = 0; // in the order the workbooks were given, from 0
    int lesson = 0;
    int rank = 0; // from 0, by sequence, then id
    int workBase = 0;
    std::vector<TaskShape> tasks;
};

struct DistrictContent
{
    std::vector<LessonShape> lessons; // by workbook, then rank
    std::vector<QuestionDraw> questions;
    std::vector<AttemptTemplate> templates;
    std::vector<int> slots; // the template number of each slot
};

// Reads the installed workbooks `prefixes`. Throws db::EffDatabaseError.
DistrictContent readDistrictContent(db::Database& database, const QStringList& prefixes);

// A deterministic mix of an integer below 2^31 into 31 bits, for the content's weights.
constexpr qint64 mix(qint64 x)
{
    return (x * 1103515245 + 12345) % 2147483648;
}

} // namespace bench
