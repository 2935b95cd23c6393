#pragma once
// What the lesson pages, the task runner and the scoring share: the signed-in student, the
// open workbook and lesson, the lesson's task entries and the entry being worked.

#include <QString>
#include <vector>

// Task kinds, by the code the runner gives each entry.
enum TTaskType
{
    ttDiagram = 0, // diagram and mechanics problems alike
    ttReview = 1,
    ttQuestion = 2,
    ttKeySimpleSubject = 3,
    ttKeyAdjective = 4,
    ttKeyAdverb = 5,
    ttKeyTotal = 6,
    ttGroupDeterminer = 7,
    ttGroupHelpingVerb = 8,
    ttGroupLinkingVerb = 9,
    ttGroupPrep1 = 10,
    ttGroupPrep2 = 11,
    ttGroupPrep3 = 12,
    ttGroupRelPronoun = 13,
    ttGroupSubConj = 14
};

// One task entry: a single-step task, or one problem of a diagram, mechanics or question task.
struct TLesson
{
    TLesson() = default;
    TLesson(int task, int problem, int type) : taskID(task), problemID(problem), taskType(type) {}

    int taskID = 0;
    int problemID = 0; // 0 for single-step tasks
    int taskType = ttReview;

    bool operator==(const TLesson&) const = default;
};

struct TLessonState
{
    QString userID;         // the signed-in student
    QString workbookPrefix; // the workbook opened last
    int lessonID = 0;       // the lesson opened last
    std::vector<TLesson> taskList;
    int taskIndex = 0;   // position in taskList of the entry being worked
    TLesson currentTask; // copy of the entry being worked
};
