#pragma once
// The student actions the benchmark times, each made of the calls the program makes for it,
// with the untimed preparation that puts the data where each run of it starts.

#include "ActionFixture.h"
#include "lessons/LessonState.h"

#include <QString>
#include <array>

namespace db {
class Database;
}

namespace bench {

enum class Action
{
    SignIn,
    OpenWorkbook,
    OpenLesson,
    FinishTask,
    CompleteLesson
};

inline constexpr std::array allActions{Action::SignIn, Action::OpenWorkbook, Action::OpenLesson,
                                       Action::FinishTask, Action::CompleteLesson};

QString actionName(Action action);

// The signed-in student working in one workbook of the fixture.
class StudentSession
{
public:
    StudentSession(db::Database& database, const WorkbookShape& workbook);

    // Puts back the lessons that finishing a task and completing a lesson change, as the
    // fixture left them, so that every link measures the same rows. Not timed.
    void restart();
    // Puts the rows that `action` changes back where each of its runs starts. Not timed.
    void prepare(Action action);
    // The action itself; throws std::runtime_error (or EffDatabaseError) when it fails or
    // shows something other than the fixture holds.
    void perform(Action action);

private:
    void signIn();
    void openWorkbook();
    void openLesson();
    void prepareFinishTask();
    void finishTask();
    void prepareCompleteLesson();
    void completeLesson();
    // The runner's start of the entry at state.taskIndex: history, then the task's score row.
    void startCurrentEntry();
    void loadLesson(int lessonID);

    db::Database& m_database;
    WorkbookShape m_workbook;
    TLessonState m_state;
};

} // namespace bench
