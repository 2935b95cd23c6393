#pragma once
// The actions a simulated student times, and what one student measured of each.

#include <QString>
#include <array>
#include <vector>

namespace load {

enum class StudentAction
{
    Connect,        // the program's connection made: a start-up wait, not a student's action
    SignIn,         // the Users look-up of the sign-in window
    PasswordCheck,  // the Argon2id check: the classroom machine's processor, no statement
    OpenWorkbook,   // the lesson list
    OpenLesson,     // a lesson's entries, where it resumes, and that entry's start
    Answer,         // a right answer: its score, the next entry's start
    WrongAnswer,    // the answer is refused; nothing is written until the right one
    FinishTask,     // Next on a review page, a finished sentence or a memory window
    RefusedMark,    // a word refuses a mark: a penalty
    Help,           // the missing marks shown: the sentence's outcome
    CompleteLesson, // past the last entry: the run folded, the lesson's row read again
    Cancel,         // back to the lesson list part-way, which is read again
    Resume,         // the cancelled lesson opened again, at the entry left
    Count
};

inline constexpr int actionCount = int(StudentAction::Count);

QString actionName(StudentAction action);

// One student's measurements of one action.
struct ActionRecord
{
    std::vector<double> milliseconds; // each run's wall time in the engine and the database
    std::vector<int> statements;      // each run's statements sent
    int errors = 0;
};

using ActionRecords = std::array<ActionRecord, actionCount>;

} // namespace load
