#pragma once
// What one student has earned in one workbook, kept as the student goes: the history and
// score rows and the attempts that the database must hold once every write the student saw
// succeed is in. A lesson in which something failed is set aside: what it holds then depends
// on which statement the failure hit.

#include "lessons/Attempt.h"
#include "lessons/LessonState.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace load {

struct ScoreRow
{
    int problem = 0;
    int possible = 0;
    int running = 0;
    int errors = 0;
    float best = 0; // the score column: the best run's ratio, in single precision
};

struct HistoryRow
{
    int currentTask = 0; // 0 once the run has ended
    bool everEnded = false;
};

class EarnedRows
{
public:
    EarnedRows(QString userID, QString workbook);

    // The runner started an entry of the lesson: its history row moved on and its task's
    // score row created or pointed at the entry's problem. Attempts waiting go unrecorded.
    void entryStarted(int lessonID, const TLesson& entry);
    // A student's try, waiting for the entry's next score write.
    void attempted(lessons::AttemptKind kind);
    // A score write: errors is added, or TProgress::resetErrorCount sets it to 0.
    void scored(int lessonID, int taskID, int problem, int possible, int earned, int errors);
    // The run folded into the best scores and ended.
    void completed(int lessonID);
    void setAside(int lessonID) { m_setAside.insert(lessonID); }

    const ScoreRow* scoreRow(int lessonID, int taskID) const;
    QSet<int> endedLessons() const;
    bool isSetAside(int lessonID) const { return m_setAside.contains(lessonID); }
    int setAsideCount() const { return int(m_setAside.size()); }

    // The student's rows as the database holds them against these; one line per difference,
    // empty when every row of every lesson not set aside is exact (and no row is extra).
    // Throws EffDatabaseError.
    QStringList differences(db::Database& database) const;

private:
    QString m_userID;
    QString m_workbook;
    QMap<QPair<int, int>, ScoreRow> m_scores; // by lesson, task
    QMap<int, HistoryRow> m_history;          // by lesson
    QMap<QPair<int, int>, int> m_attempts;    // by lesson, kind: written
    QMap<int, int> m_waiting;                 // by kind: tried, not yet written
    int m_waitingLesson = 0;
    QSet<int> m_setAside;
};

} // namespace load
