#pragma once
// A classroom machine for the concurrency tests: on a connection of its own, in the thread
// that runs it, it signs its student in and works lessons through the scoring layer as the
// task runner does, each entry finished with an outcome that depends on the student's number.

#include "db/Database.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"
#include "users/PasswordHash.h"
#include "users/UserStore.h"

#include <QMap>
#include <QThread>
#include <QStringList>

#include <exception>
#include <latch>

namespace classroom {

// What the task kind reports when the student finishes an entry: points possible and earned,
// and the penalties recorded one by one before (diagram marks refused).
struct EntryOutcome
{
    int possible = 1;
    int earned = 1;
    int penalties = 0;
};

// Points of every sentence in these tests; the scoring layer takes what the page reports.
inline constexpr int sentencePoints = 4;

// A student takes a moment over each entry. Twenty threads writing back to back with none
// can keep one of them from SQLite's single write lock for longer than the engine waits,
// which no classroom does.
inline constexpr int thinkMs = 5;

// Student `number` answers some questions wrong and has some marks refused, so that every
// student earns different figures: of any twenty questions in a row, `number` are answered
// wrong (7 and 20 have no common factor, so the residues run through 0 to 19 once).
inline EntryOutcome outcomeOf(int number, int lessonID, int entryIndex, const TLesson& entry)
{
    if (entry.taskType == ttQuestion) {
        const bool wrong = (entryIndex * 7 + lessonID) % 20 < number;
        return {1, wrong ? 0 : 1, 0};
    }
    if (entry.taskType == ttDiagram) {
        const int penalties = (number + entryIndex) % 3;
        return {sentencePoints, sentencePoints - penalties, penalties};
    }
    return {};
}

// The best score of each task after one completed run: earned / possible of its entries.
inline QMap<int, float> expectedTaskScores(int number, int lessonID,
                                           const std::vector<TLesson>& entries)
{
    QMap<int, QPair<int, int>> points; // task: possible, earned
    for (size_t i = 0; i < entries.size(); ++i) {
        const EntryOutcome outcome = outcomeOf(number, lessonID, int(i), entries[i]);
        points[entries[i].taskID].first += outcome.possible;
        points[entries[i].taskID].second += outcome.earned;
    }
    QMap<int, float> scores;
    for (auto it = points.cbegin(); it != points.cend(); ++it)
        scores[it.key()] = float(double(it->second) / it->first);
    return scores;
}

// The check the sign-in window makes: the Users row of the upper-cased ID, and the stored
// password against the upper-cased typed one.
inline bool signIn(db::Database& database, const QString& typedID, const QString& typedPassword)
{
    const auto found = users::UserStore(database).findForSignIn(typedID.toUpper());
    return found && users::checkPassword(found->password, typedPassword.toUpper()) !=
                        users::PasswordMatch::Wrong;
}

struct StudentPlan
{
    int number = 0;
    QString typedID;  // as the student types it; stored in upper case
    QString password; // likewise
    QList<int> lessons;
    int cancelLesson = 0; // this lesson is cancelled once, at entry cancelAt, and resumed
    int cancelAt = 0;
};

// What a client brings back: everything that went wrong, and the lesson scores it read.
struct ClientReport
{
    QStringList errors;
    QMap<int, float> lessonScores;
};

class StudentClient
{
public:
    // The clients of one class meet twice: all connected, then all signed in.
    struct Meetings
    {
        explicit Meetings(std::ptrdiff_t clients) : connected(clients), signedIn(clients) {}
        std::latch connected;
        std::latch signedIn;
    };

    StudentClient(db::ConnectionConfig config, StudentPlan plan, Meetings& meetings)
        : m_config(std::move(config)), m_plan(std::move(plan)), m_meetings(meetings)
    {
    }

    // Runs in the client's thread; never throws.
    ClientReport run()
    {
        try {
            db::Database database(m_config);
            database.open();
            // Every connection is made at once, as when a class starts. The password checks
            // come after: here their hashing shares the server's processors, which it does
            // not on classroom machines.
            meet();
            if (signIn(database, m_plan.typedID, m_plan.password))
                m_state.userID = m_plan.typedID.toUpper();
            else
                note(QStringLiteral("sign-in refused"));
            meet();
            if (!m_state.userID.isEmpty()) {
                m_state.workbookPrefix = QStringLiteral("SV");
                for (const int lesson : m_plan.lessons)
                    workLesson(database, lesson);
                for (const int lesson : m_plan.lessons)
                    m_report.lessonScores[lesson] =
                        TProgress(database, m_state).LessonScore(lesson);
            }
        } catch (const std::exception& error) {
            note(QStringLiteral("exception: ") + QString::fromUtf8(error.what()));
        }
        leave();
        return m_report;
    }

private:
    static constexpr int meetingCount = 2;

    std::latch& meeting(int index)
    {
        return index == 0 ? m_meetings.connected : m_meetings.signedIn;
    }
    // Waits at the next meeting until every client has come.
    void meet() { meeting(m_met++).arrive_and_wait(); }
    // Counts this client in at the meetings it has not reached, so the others go on.
    void leave()
    {
        while (m_met < meetingCount)
            meeting(m_met++).count_down();
    }

    void note(const QString& error)
    {
        m_report.errors << QStringLiteral("%1 lesson %2 entry %3: %4")
                               .arg(m_plan.typedID)
                               .arg(m_state.lessonID)
                               .arg(m_state.taskIndex)
                               .arg(error);
    }

    // Opens the lesson as the Open button does: its entries, and where the student left off.
    void openLesson(db::Database& database, int lessonID)
    {
        m_state.lessonID = lessonID;
        lessons::LoadLessonTasks(database, m_state);
        m_state.taskIndex = lessons::savedTaskIndex(database, m_state);
    }

    void workLesson(db::Database& database, int lessonID)
    {
        openLesson(database, lessonID);
        if (m_state.taskIndex != 0)
            note(QStringLiteral("a lesson never opened starts at entry %1").arg(m_state.taskIndex));
        TProgress progress(database, m_state);
        bool cancelPending = lessonID == m_plan.cancelLesson;
        while (m_state.taskIndex < int(m_state.taskList.size())) {
            const int index = m_state.taskIndex;
            m_state.currentTask = m_state.taskList.at(size_t(index));
            if (!progress.UpdateUserHistory())
                return note(QStringLiteral("history not written"));
            if (!progress.UpdateUserScore(0, 0, 0, 0))
                return note(QStringLiteral("score row not written"));
            if (cancelPending && index == m_plan.cancelAt) {
                // Cancelled: nothing recorded; opening the lesson again resumes here.
                cancelPending = false;
                openLesson(database, lessonID);
                if (m_state.taskIndex != index)
                    return note(QStringLiteral("resumed at entry %1").arg(m_state.taskIndex));
                continue;
            }
            const EntryOutcome outcome =
                outcomeOf(m_plan.number, lessonID, index, m_state.currentTask);
            for (int penalty = 0; penalty < outcome.penalties; ++penalty) {
                if (!progress.UpdateUserScore(0, 0, 0, 1))
                    return note(QStringLiteral("penalty not written"));
            }
            const bool diagram = m_state.currentTask.taskType == ttDiagram;
            if (!progress.UpdateUserScore(0, outcome.possible, outcome.earned, diagram ? -999 : 0))
                return note(QStringLiteral("outcome not written"));
            ++m_state.taskIndex;
            QThread::msleep(thinkMs);
        }
        if (!progress.CompleteLesson())
            note(QStringLiteral("lesson not completed"));
    }

    db::ConnectionConfig m_config;
    StudentPlan m_plan;
    Meetings& m_meetings;
    int m_met = 0; // meetings reached
    TLessonState m_state;
    ClientReport m_report;
};

} // namespace classroom
