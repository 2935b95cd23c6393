#pragma once
// What a student tried (an answer line, a mark a word refused, a Help, a memory word typed
// wrongly), as the attempts table keeps it beside the score row that the action changed.

#include "db/ConnectionConfig.h"
#include "diagram/SpeechPart.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace lessons {

// The attempts table's kind column.
enum class AttemptKind
{
    QuestionAnswer = 1,
    RefusedMark = 2,
    Help = 3,
    MemoryWord = 4
};

// A mark that a sentence's word refused.
struct RefusedMark
{
    diagram::TSpeechPart tried = 0;
    int wordPosition = 0; // from 1, in the order of the phrase's words
    QString word;
    QList<diagram::TSpeechPart> wanted; // every mark the word expects
};

// A word of a memory group typed wrongly.
struct WrongMemoryWord
{
    int number = 0; // the word's number in the group, from 1
    QString wanted;
    QString typed;
};

// One row of the attempts table, less the entry it belongs to. Details another kind has are
// empty.
struct Attempt
{
    AttemptKind kind = AttemptKind::QuestionAnswer;
    QDateTime at;
    std::optional<int> answerLine; // empty when none was chosen
    std::optional<bool> firstTry;
    std::optional<bool> answerRight;
    std::optional<int> wordPosition;
    QString wordText;
    std::optional<int> markTried;
    std::optional<qint64> marksWanted;
    QString wordTyped;
    std::optional<int> marksRevealed;

    // chosen: the answer's number from 0, -1 for none.
    static Attempt questionAnswer(int chosen, bool firstTry, bool right);
    static Attempt refusedMark(const RefusedMark& mark);
    static Attempt help(int marksRevealed);
    static Attempt memoryWord(const WrongMemoryWord& word);
};

// The marks a word wanted as marks_wanted keeps them: the bits of the member set of the tried
// mark's vocabulary (parts of speech or punctuation marks), bit 0 for its first value.
qint64 wantedMarkBits(diagram::TSpeechPart tried, const QList<diagram::TSpeechPart>& wanted);
QList<diagram::TSpeechPart> wantedMarks(int tried, qint64 bits);

// Attempts as the one parameter :attempts of insertAttemptsSql.
QString attemptsDocument(const std::vector<Attempt>& attempts);

// Appends every attempt of :attempts, in order, to the entry :uid, :wid, :lid, :task,
// :attempt_problem, once for each row of `joined` when it is given (a table or a CTE).
QString insertAttemptsSql(db::Engine engine, const QString& joined = {});
// Adds the attempts of :attempts to their counts (AttemptCounts), and counts the student :uid
// on the entry when this action brings the first refused mark or Help there; with the same
// parameters and `joined` as insertAttemptsSql. A student's count reads the attempts written
// before, so on the embedded database it runs before the attempts are appended.
QString countAttemptsSql(db::Engine engine, const QString& joined = {});
QString countStudentSql(db::Engine engine, const QString& joined = {});

} // namespace lessons
