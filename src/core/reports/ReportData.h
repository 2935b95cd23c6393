#pragma once
// What the teacher's reports show, as plain values: the queries fill them, the window and the
// command line turn them into tables, charts, CSV and print. Scores are percents as the
// lesson list shows them (the tasks' best scores weighted by the order table's weights).

#include "diagram/SpeechPart.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace reports {

// Which students a report covers: every account that is not an administrator's, or those whose
// user ID, first or last name contains `text` (any letter case).
struct StudentFilter
{
    QString text;
};

struct Workbook
{
    QString prefix;
    QString name;
};

struct Student
{
    QString userId;
    QString firstName;
    QString lastName;
};

struct Lesson
{
    int lessonId = 0;
    int sequence = 0;
    QString name;
};

// Where a student stands in a lesson: no history row; a history row without an end date; a
// completed lesson's best score under 70 or at 70 and over.
enum class ScoreBand
{
    NotStarted,
    InProgress,
    Under70,
    Passed
};

struct LessonStanding
{
    ScoreBand band = ScoreBand::NotStarted;
    std::optional<double> score; // percent; only once the lesson has been completed
    QDateTime started;
    QDateTime completed; // the end of the last completed run; null until the first
};

// Class overview: students by the lessons of one workbook.
struct OverviewRow
{
    Student student;
    std::vector<LessonStanding> lessons; // one per ClassOverview::lessons, in that order
    std::optional<double> average;       // of the completed lessons' scores
};

struct LessonTotals
{
    int started = 0;               // students with a history row
    int completed = 0;             // students with an end date
    std::optional<double> average; // of the completed students' scores
    std::optional<double> median;
};

enum class OverviewOrder
{
    ByName, // last name, first name, user ID
    ByScore // average score, highest first; students without a completed lesson last
};

struct ClassOverview
{
    QString workbookPrefix;
    QString workbookName;
    std::vector<Lesson> lessons; // in lesson order (sequence, then id)
    std::vector<OverviewRow> students;
    std::vector<LessonTotals> totals; // one per lesson
};

// "Marked as `tried` where `wanted` was wanted": a refused mark counts once under each mark
// its word wanted from the same vocabulary (parts of speech, or punctuation marks).
struct Confusion
{
    diagram::TSpeechPart tried = 0;
    diagram::TSpeechPart wanted = 0;
    int count = 0;
};

// One student's work in one workbook.
struct StudentLesson
{
    Lesson lesson;
    LessonStanding standing;
    int questionsAnswered = 0; // questions with a first-try answer
    int questionsFirstTryRight = 0;
    int sentencesWorked = 0; // sentences with at least one recorded action
    int penalties = 0;       // refused marks in sentences
    int helpsUsed = 0;
    int memoryWordsWrong = 0;
};

struct StudentReport
{
    Student student;
    QString workbookPrefix;
    QString workbookName;
    std::vector<StudentLesson> lessons; // every lesson of the workbook, in lesson order
    std::vector<Confusion> confusions;  // most frequent first
    bool attemptsRecorded = true;       // false on a database without the attempts table
};

// One lesson's items.
struct AnswerCount
{
    int answerLine = 0; // from 0, as the question's answers list them
    QString answer;     // the line's text
    int chosen = 0;     // times chosen at any try
};

struct QuestionItem
{
    int taskId = 0;
    int problemId = 0;
    QString question; // plain text
    int rightAnswerLine = -1;
    int firstTries = 0; // students' first answers
    int firstTriesRight = 0;
    std::vector<AnswerCount> wrongAnswers; // every wrong line, most chosen first
};

struct SentenceItem
{
    int taskId = 0;
    int problemId = 0;
    QString sentence; // the words as the student sees them
    int students = 0; // students with a recorded action on it
    double averagePenalties = 0;
    int helps = 0; // Helps used, by all students
};

struct WordItem
{
    int taskId = 0;
    int problemId = 0;
    int wordPosition = 0;
    QString word;
    std::vector<diagram::TSpeechPart> wanted;
    // The wrong marks tried, most frequent first; their `wanted` is 0, the word's marks being
    // `wanted` above.
    std::vector<Confusion> markedAs;
    int refusals = 0;
};

struct LessonItems
{
    QString workbookPrefix;
    QString workbookName;
    Lesson lesson;
    std::vector<QuestionItem> questions; // in task and problem order
    std::vector<SentenceItem> sentences; // in task and problem order
    std::vector<WordItem> words;         // most refused first
    bool attemptsRecorded = true;
};

// Class-wide confusions in a workbook, or one lesson of it.
struct ConfusionMatrix
{
    QString workbookPrefix;
    QString workbookName;
    std::optional<Lesson> lesson;
    std::vector<Confusion> cells; // non-zero cells only
    bool attemptsRecorded = true;
};

// The words behind one cell of the matrix.
struct ConfusedWord
{
    Lesson lesson;
    int taskId = 0;
    int problemId = 0;
    QString sentence;
    int wordPosition = 0;
    QString word;
    int count = 0;
};

} // namespace reports
