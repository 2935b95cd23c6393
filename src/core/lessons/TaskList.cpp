/*
 * Builds the flat list of (task, problem, type) entries a lesson is run through from the lesson's
 * order rows, and finds the entry a student resumes at. LoadLessonTasks reads the order rows and
 * maps each action to a task type with taskTypeForAction. It turns each diagram or question task
 * into one entry per problem, using per-table maps from lessonProblems, and each other known
 * action into one entry. AddDiagramProblems and AddQuestionProblems instead append the problems of
 * a single task through addProblems. savedTaskIndex resolves the user's saved task and problem to
 * a position in state.taskList, so that list must be loaded first.
 */
#include "lessons/TaskList.h"

#include "db/Names.h"
#include "db/Query.h"

#include <QHash>

#include <algorithm>

namespace lessons {

namespace {

// Actions whose task is one entry; DIAGRAM, MECHANICS and QA expand into their problems.
const QHash<QString, int>& singleStepActions()
{
    // A function-local static built on the first call; the keys are upper case because
    // taskTypeForAction upper-cases the action before looking it up.
    static const QHash<QString, int> actions{
        {QStringLiteral("REVIEW"), ttReview},
        {QStringLiteral("MEMORYKEY"), ttKeySimpleSubject},
        {QStringLiteral("ADJECTIVEKEY"), ttKeyAdjective},
        {QStringLiteral("ADVERBKEY"), ttKeyAdverb},
        {QStringLiteral("TOTALKEY"), ttKeyTotal},
        {QStringLiteral("DETERMINERMEMORY"), ttGroupDeterminer},
        {QStringLiteral("HELPINGVERBS"), ttGroupHelpingVerb},
        {QStringLiteral("LINKINGVERBS"), ttGroupLinkingVerb},
        {QStringLiteral("PREP1"), ttGroupPrep1},
        {QStringLiteral("PREP2"), ttGroupPrep2},
        {QStringLiteral("PREP3"), ttGroupPrep3},
        {QStringLiteral("RELPRONOUN"), ttGroupRelPronoun},
        {QStringLiteral("SUBCONJGRP"), ttGroupSubConj},
    };
    return actions;
}

// Appends one entry of `type` per problem row of the task in `table`. A query of its own:
// the caller's query is still walking the order rows.
void addProblems(db::Database& database, TLessonState& state, int taskID, const QString& table,
                 int type, const std::function<void()>& afterRow)
{
    db::Query query(database);
    // Callers pass a table name already resolved with db::workbookTable; it is spliced into the
    // statement text, while the ids are bound as parameters.
    query.setSql(QStringLiteral("SELECT   problem_id\n"
                                "FROM     %1\n"
                                "WHERE    lesson_id = :lid\n"
                                "         AND task_id = :task\n"
                                "ORDER BY problem_id")
                     .arg(table));
    query.setParam(QStringLiteral("lid"), state.lessonID);
    query.setParam(QStringLiteral("task"), taskID);
    query.open();
    for (; !query.eof(); query.next()) {
        // The entry's problemID comes from the row, and ORDER BY makes entries ascend: rows 7, 3,
        // 5 append (task, 3), (task, 5), (task, 7) after whatever taskList already holds.
        state.taskList.emplace_back(taskID, query.fieldAsInteger(QStringLiteral("problem_id")),
                                    type);
        if (afterRow)
            afterRow();
    }
    query.close();
}

// The problems of every task of the lesson in `table`, by task, each in ascending order: one
// statement, however many tasks have problems there.
QHash<int, QList<int>> lessonProblems(db::Database& database, const TLessonState& state,
                                      const QString& table, const std::function<void()>& afterRow)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT   task_id, problem_id\n"
                                "FROM     %1\n"
                                "WHERE    lesson_id = :lid\n"
                                "ORDER BY task_id, problem_id")
                     .arg(db::workbookTable(state.workbookPrefix, table)));
    query.setParam(QStringLiteral("lid"), state.lessonID);
    QHash<int, QList<int>> problems;
    for (query.open(); !query.eof(); query.next()) {
        // operator[] creates a task's list on its first row. Rows arrive ordered by task_id and
        // then problem_id, so each list ascends: rows (4,2), (4,9), (6,1) give {4: [2, 9], 6:
        // [1]}.
        problems[query.fieldAsInteger(QStringLiteral("task_id"))]
            << query.fieldAsInteger(QStringLiteral("problem_id"));
        if (afterRow)
            afterRow();
    }
    query.close();
    return problems;
}

} // namespace

int taskTypeForAction(const QString& action)
{
    // Upper-casing makes the match case-insensitive, so "qa" and "Qa" both give ttQuestion.
    // Nothing is trimmed, so " QA" falls through to -1.
    const QString upper = action.toUpper();
    if (upper == QLatin1String("DIAGRAM") || upper == QLatin1String("MECHANICS"))
        return ttDiagram;
    if (upper == QLatin1String("QA"))
        return ttQuestion;
    // -1 is the default for any action missing from the table.
    return singleStepActions().value(upper, -1);
}

// At most three statements: the order rows, then the sentences and the questions of all
// their tasks when there are such tasks.
void LoadLessonTasks(db::Database& database, TLessonState& state,
                     const std::function<void()>& afterRow)
{
    // Cleared first, so the list is rebuilt from scratch rather than appended to.
    state.taskList.clear();
    std::vector<TLesson> order; // problemID unused here
    db::Query sql(database);
    sql.setSql(QStringLiteral("SELECT   task_id, action\n"
                              "FROM     %1\n"
                              "WHERE    lesson_id = :lid\n"
                              "ORDER BY task_id")
                   .arg(db::workbookTable(state.workbookPrefix, QStringLiteral("order"))));
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    for (sql.open(); !sql.eof(); sql.next()) {
        const int type = taskTypeForAction(sql.fieldAsString(QStringLiteral("action")));
        // Rows with unknown actions are dropped here, but afterRow still runs for them, so the
        // callback sees every row read.
        if (type >= 0)
            order.emplace_back(sql.fieldAsInteger(QStringLiteral("task_id")), 0, type);
        if (afterRow)
            afterRow();
    }
    sql.close();

    // has() scans the kept order rows, so a problem table is queried only when some task needs it;
    // a lesson without diagram tasks runs no diagram query.
    const auto has = [&](int type) {
        return std::any_of(order.cbegin(), order.cend(),
                           [type](const TLesson& task) { return task.taskType == type; });
    };
    const QHash<int, QList<int>> sentences =
        has(ttDiagram) ? lessonProblems(database, state, QStringLiteral("diagram"), afterRow)
                       : QHash<int, QList<int>>();
    const QHash<int, QList<int>> questions =
        has(ttQuestion) ? lessonProblems(database, state, QStringLiteral("question"), afterRow)
                        : QHash<int, QList<int>>();
    // Walked in task_id order, so entries keep the order rows' sequence. A diagram or question
    // task with no problem rows adds nothing, because value() yields an empty list for a missing
    // key.
    for (const TLesson& task : order) {
        if (task.taskType == ttDiagram || task.taskType == ttQuestion) {
            const QHash<int, QList<int>>& problems =
                task.taskType == ttDiagram ? sentences : questions;
            for (const int problem : problems.value(task.taskID))
                state.taskList.emplace_back(task.taskID, problem, task.taskType);
        } else {
            // A single-step task is copied as it was read, with problemID 0.
            state.taskList.push_back(task);
        }
    }
}

void AddDiagramProblems(db::Database& database, TLessonState& state, int taskID,
                        const std::function<void()>& afterRow)
{
    addProblems(database, state, taskID,
                db::workbookTable(state.workbookPrefix, QStringLiteral("diagram")), ttDiagram,
                afterRow);
}

void AddQuestionProblems(db::Database& database, TLessonState& state, int taskID,
                         const std::function<void()>& afterRow)
{
    addProblems(database, state, taskID,
                db::workbookTable(state.workbookPrefix, QStringLiteral("question")), ttQuestion,
                afterRow);
}

int FindTaskIndex(const std::vector<TLesson>& taskList, int taskID, int problemID)
{
    // A linear scan in which the first match wins.
    for (std::size_t i = 0; i < taskList.size(); ++i)
        if (taskList[i].taskID == taskID && taskList[i].problemID == problemID)
            return static_cast<int>(i);
    // 0 also means "not found", so a missing entry resumes at the start of the list.
    return 0;
}

int savedTaskIndex(db::Database& database, const TLessonState& state)
{
    db::Query sql(database);
    sql.setSql(QStringLiteral("SELECT current_task_id\n"
                              "FROM   UserHistory\n"
                              "WHERE  workbook_id = :wid\n"
                              "       AND lesson_id = :lid\n"
                              "       AND user_id = :uid"));
    sql.setParam(QStringLiteral("wid"), state.workbookPrefix);
    sql.setParam(QStringLiteral("lid"), state.lessonID);
    sql.setParam(QStringLiteral("uid"), state.userID);
    sql.open();
    // A missing history row reads as 0, the same as a saved task id of 0, and both send the lesson
    // to its first entry.
    const int currentTaskID = sql.eof() ? 0 : sql.fieldAsInteger(QStringLiteral("current_task_id"));
    sql.close();
    if (currentTaskID == 0)
        return 0;

    sql.setSql(QStringLiteral("SELECT problem_id\n"
                              "FROM   UserScores\n"
                              "WHERE  workbook_id = :wid\n"
                              "       AND lesson_id = :lid\n"
                              "       AND user_id = :uid\n"
                              "       AND task_id = :task"));
    sql.setParam(QStringLiteral("task"), currentTaskID);
    sql.open();
    // A task without a score row gives problemID 0, which selects the branch below.
    const int problemID = sql.eof() ? 0 : sql.fieldAsInteger(QStringLiteral("problem_id"));
    sql.close();
    if (problemID == 0) {
        // The run moved on to the task and its problem was never saved (a lost server or a
        // crash in between): the task starts again at its first problem, not the lesson.
        const auto first = std::find_if(
            state.taskList.cbegin(), state.taskList.cend(),
            [currentTaskID](const TLesson& entry) { return entry.taskID == currentTaskID; });
        // When the task is not in the list at all, control falls through to FindTaskIndex, which
        // then returns 0.
        if (first != state.taskList.cend())
            return static_cast<int>(first - state.taskList.cbegin());
    }
    // Example: saved task 12 with problem 3 gives the index of entry (12, 3). If that problem is
    // no longer listed, the result is 0.
    return FindTaskIndex(state.taskList, currentTaskID, problemID);
}

} // namespace lessons
