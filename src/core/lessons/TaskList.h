#pragma once
// Turns a lesson's ordered tasks into the flat list of task entries the runner works through,
// and finds the entry where the student left off.

#include "lessons/LessonState.h"

#include <QString>
#include <functional>
#include <vector>

namespace db {
class Database;
}

namespace lessons {

// The task type of an order row's action, compared in upper case; -1 for an action that is
// not known (blanks around it make it unknown too).
int taskTypeForAction(const QString& action);

// Rebuilds state.taskList from the order rows of state.lessonID: one entry per single-step
// task, one per problem of a diagram, mechanics or question task; unknown actions add nothing.
// afterRow runs after each row read. Throws EffDatabaseError.
void LoadLessonTasks(db::Database& database, TLessonState& state,
                     const std::function<void()>& afterRow = {});

// Append one entry per sentence (type ttDiagram) or per question (type ttQuestion) of the task,
// in ascending problem order. Throw EffDatabaseError.
void AddDiagramProblems(db::Database& database, TLessonState& state, int taskID,
                        const std::function<void()>& afterRow = {});
void AddQuestionProblems(db::Database& database, TLessonState& state, int taskID,
                         const std::function<void()>& afterRow = {});

// Position of the first entry with both ids; 0 when there is none.
int FindTaskIndex(const std::vector<TLesson>& taskList, int taskID, int problemID);

// Where the open lesson resumes in state.taskList: the saved task and its problem (its first
// problem when none is saved for it), or 0 when the lesson was never opened, is
// completed, or its saved entry is gone. Throws EffDatabaseError.
int savedTaskIndex(db::Database& database, const TLessonState& state);

} // namespace lessons
