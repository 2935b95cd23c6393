#include "StudentActions.h"

#include "db/Query.h"
#include "lessons/LessonList.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"
#include "users/UserStore.h"

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

} // namespace

QString actionName(Action action)
{
    switch (action) {
    case Action::SignIn:
        return QStringLiteral("sign in");
    case Action::OpenWorkbook:
        return QStringLiteral("open a workbook");
    case Action::OpenLesson:
        return QStringLiteral("open a lesson");
    case Action::FinishTask:
        return QStringLiteral("finish a task");
    case Action::CompleteLesson:
        return QStringLiteral("complete a lesson");
    }
    return {};
}

StudentSession::StudentSession(db::Database& database, const WorkbookShape& workbook)
    : m_database(database), m_workbook(workbook)
{
    m_state.userID = benchStudent;
    m_state.workbookPrefix = workbook.prefix;
}

void StudentSession::restart()
{
    for (const char* table : {"UserHistory", "UserScores"}) {
        db::Query query(m_database);
        query.setSql(QStringLiteral("DELETE FROM %1 WHERE user_id = :uid AND workbook_id = :wid "
                                    "AND lesson_id IN (%2, %3)")
                         .arg(QLatin1String(table))
                         .arg(finishedTaskLesson)
                         .arg(completedLesson));
        query.setParam(QStringLiteral("uid"), m_state.userID);
        query.setParam(QStringLiteral("wid"), m_state.workbookPrefix);
        query.execSql();
    }
}

void StudentSession::prepare(Action action)
{
    if (action == Action::FinishTask)
        prepareFinishTask();
    else if (action == Action::CompleteLesson)
        prepareCompleteLesson();
}

void StudentSession::perform(Action action)
{
    switch (action) {
    case Action::SignIn:
        return signIn();
    case Action::OpenWorkbook:
        return openWorkbook();
    case Action::OpenLesson:
        return openLesson();
    case Action::FinishTask:
        return finishTask();
    case Action::CompleteLesson:
        return completeLesson();
    }
}

// The sign-in window's look-up of the user, without the password check (an Argon2 hash that
// takes the same time on every engine and link).
void StudentSession::signIn()
{
    const auto found = users::UserStore(m_database).findForSignIn(benchStudent);
    require(found && !found->password.isEmpty() && !found->isAdmin,
            "sign-in did not find the student");
}

void StudentSession::openWorkbook()
{
    const std::vector<TLessonRow> rows = lessons::readLessonRows(m_database, m_state);
    const auto completed = std::count_if(rows.begin(), rows.end(), [](const TLessonRow& row) {
        return !row.completed.isEmpty() && !row.score.isEmpty();
    });
    if (int(rows.size()) != m_workbook.lessons || completed != m_workbook.lessons / 2)
        throw std::runtime_error(QStringLiteral("the lesson list of %1 shows %2 lessons, %3 of "
                                                "them completed")
                                     .arg(m_workbook.prefix)
                                     .arg(rows.size())
                                     .arg(completed)
                                     .toStdString());
}

void StudentSession::loadLesson(int lessonID)
{
    m_state.lessonID = lessonID;
    lessons::LoadLessonTasks(m_database, m_state);
    require(m_state.taskList.size() == entriesPerLesson, "the lesson has the wrong task entries");
}

void StudentSession::startCurrentEntry()
{
    m_state.currentTask = m_state.taskList.at(size_t(m_state.taskIndex));
    TProgress progress(m_database, m_state);
    require(progress.UpdateUserHistory(), "UpdateUserHistory failed");
    require(progress.UpdateUserScore(0, 0, 0, 0), "UpdateUserScore failed");
}

// Open on the lesson list: the task entries, the saved position, and the start of the entry
// there. Resuming leaves the rows as they were, so every run starts alike.
void StudentSession::openLesson()
{
    loadLesson(resumedLesson);
    m_state.taskIndex = lessons::savedTaskIndex(m_database, m_state);
    require(m_state.taskIndex == resumedEntry, "the lesson did not resume where it was left");
    startCurrentEntry();
}

// The lesson just opened at its first entry, the review, whose next task has no score row yet.
void StudentSession::prepareFinishTask()
{
    loadLesson(finishedTaskLesson);
    m_state.taskIndex = 0;
    startCurrentEntry();
    db::Query query(m_database);
    query.setSql(QStringLiteral("DELETE FROM UserScores WHERE user_id = :uid AND workbook_id = "
                                ":wid AND lesson_id = :lid AND task_id = 2"));
    query.setParam(QStringLiteral("uid"), m_state.userID);
    query.setParam(QStringLiteral("wid"), m_state.workbookPrefix);
    query.setParam(QStringLiteral("lid"), m_state.lessonID);
    query.execSql();
}

// Next on the review page: the runner records the outcome and starts the next entry.
void StudentSession::finishTask()
{
    TProgress progress(m_database, m_state);
    require(progress.UpdateUserScore(0, 1, 1, 0), "UpdateUserScore failed");
    ++m_state.taskIndex;
    startCurrentEntry();
}

// Every task of the lesson worked, two points of three each, the last entry just finished.
void StudentSession::prepareCompleteLesson()
{
    loadLesson(completedLesson);
    TProgress progress(m_database, m_state);
    for (int task = 1; task <= tasksPerLesson; ++task) {
        m_state.currentTask =
            *std::find_if(m_state.taskList.begin(), m_state.taskList.end(),
                          [&](const TLesson& entry) { return entry.taskID == task; });
        require(progress.UpdateUserHistory(), "UpdateUserHistory failed");
        require(progress.UpdateUserScore(0, 3, 2, 0), "UpdateUserScore failed");
    }
    m_state.taskIndex = int(m_state.taskList.size());
}

// Past the last entry: the runner completes the lesson and the lesson list rereads its row.
void StudentSession::completeLesson()
{
    require(TProgress(m_database, m_state).CompleteLesson(), "CompleteLesson failed");
    TLessonRow row;
    row.lessonID = completedLesson;
    require(lessons::refreshLessonRow(m_database, m_state, row), "the lesson's row is gone");
    // Weights 1, 2, 3, 1, each task at two thirds.
    require(!row.completed.isEmpty() && row.score == lessons::formatScore(200.0f / 3.0f),
            "the completed lesson shows the wrong score");
}

} // namespace bench
