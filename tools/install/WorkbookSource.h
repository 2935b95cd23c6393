#pragma once
// A workbook as its source file describes it: plain values, each with the source line it
// came from, so that the checker can point at the line that is wrong.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace install {

// problem_type values the program knows: 2 is mechanics, anything else diagram.
inline constexpr int problemTypeDiagram = 1;
inline constexpr int problemTypeMechanics = 2;

// A value and the 1-based line it was read from (0: not given in the file).
template <typename T> struct Sourced
{
    T value{};
    int line = 0;
};

struct PhraseLine
{
    QString text;
    int line = 0;
};

struct Sentence
{
    int line = 0;
    Sourced<int> id;
    // problemTypeDiagram or problemTypeMechanics when the sentence says so; 0 when its
    // task's action decides.
    Sourced<int> problemType;
    int phraseLine = 0;
    std::vector<PhraseLine> phrase;

    // The phrase as the program stores it: one word a line.
    QString phraseText() const;
};

struct AnswerLine
{
    QString text;
    int line = 0;
};

struct Question
{
    int line = 0;
    Sourced<int> id;
    Sourced<QString> question;     // the text itself, or
    Sourced<QString> questionFile; // a file that holds it (relative to the workbook)
    int answersLine = 0;
    std::vector<AnswerLine> answers;
    Sourced<QString> correctResponse;
    Sourced<QString> errorResponse;

    // The answers as the program stores them: one a line.
    QString answersText() const;
};

struct Review
{
    int line = 0;          // of the key "review"
    Sourced<QString> file; // relative to the workbook
    Sourced<QString> narration;
};

struct Task
{
    int line = 0;
    Sourced<int> id;
    Sourced<QString> action;
    Sourced<int> weight{1, 0};
    std::optional<Review> review;
    int questionsLine = 0; // 0 when the task gives no "questions"
    std::vector<Question> questions;
    int sentencesLine = 0; // 0 when the task gives no "sentences"
    std::vector<Sentence> sentences;
};

struct Lesson
{
    int line = 0;
    Sourced<int> id;
    Sourced<QString> name;
    Sourced<int> sequence; // line 0: not given, the lesson id stands in
    bool certificate = false;
    std::vector<Task> tasks;

    int effectiveSequence() const { return sequence.line > 0 ? sequence.value : id.value; }
};

struct Workbook
{
    QString fileName; // as the user named it, for messages
    QString folder;   // the folder that relative paths start from
    Sourced<QString> prefix;
    Sourced<QString> name;
    Sourced<QString> author;
    Sourced<QString> copyright;
    Sourced<QString> printWorkbook;
    Sourced<int> sortOrder{99, 0};
    int lessonsLine = 0;
    std::vector<Lesson> lessons;

    // A path of the source, resolved against the workbook's folder.
    QString resolve(const QString& relativePath) const;
    // The review pages and question files the source names, resolved, each once.
    QStringList namedFiles() const;
};

// Upper case for the letters a to z only, as the program compares actions and codes.
QString upperAscii(const QString& text);
// Whether the program runs tasks of this action (compared as the program does).
bool isKnownAction(const QString& action);
// The problem type a sentence of this task is stored with.
int problemTypeOf(const Task& task, const Sentence& sentence);

} // namespace install
