// Works through the lessons of the installed workbook as students would, through the real
// scoring layer and in the order the lesson runner calls it, until it is killed. Every write
// is announced in the journal before it runs and acknowledged once it has returned true.
//
// crash_worker <data folder> <journal>
// It is started ahead of its turn and touches nothing until its orders come on its input: a
// line "<seed>", or "<seed> --finish" to complete every lesson in progress and exit. An input
// that ends without orders ends it.

#include "CrashJournal.h"

#include "db/ConnectionConfig.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "lessons/Progress.h"
#include "lessons/TaskList.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <random>

using namespace crashsafety;

namespace {

const QString prefix = QStringLiteral("SV");
const QStringList students{QStringLiteral("ADA"), QStringLiteral("BOB")};

class Student
{
public:
    Student(db::Database& database, JournalWriter& journal, unsigned seed)
        : m_database(database), m_journal(journal), m_random(seed)
    {
    }

    // Opens the lesson where the student left it and works entries until it is completed or,
    // unless toTheEnd, the student cancels. False when a write fails.
    bool work(const QString& user, int lesson, bool toTheEnd)
    {
        m_state = TLessonState();
        m_state.userID = user;
        m_state.workbookPrefix = prefix;
        m_state.lessonID = lesson;
        lessons::LoadLessonTasks(m_database, m_state);
        m_state.taskIndex = lessons::savedTaskIndex(m_database, m_state);
        TProgress progress(m_database, m_state);
        for (;;) {
            if (m_state.taskIndex >= int(m_state.taskList.size())) {
                if (m_state.taskList.empty())
                    m_state.currentTask = TLesson();
                return write(Operation::Complete, {}, [&] { return progress.CompleteLesson(); });
            }
            m_state.currentTask = m_state.taskList.at(size_t(m_state.taskIndex));
            if (!write(Operation::History, {}, [&] { return progress.UpdateUserHistory(); }) ||
                !score(progress, {0, 0, 0, 0}))
                return false;
            if (!finishEntry(progress))
                return false;
            ++m_state.taskIndex;
            if (!toTheEnd && pick(12) == 0)
                return true; // the student cancels the next entry
        }
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

private:
    struct Outcome
    {
        int problem, possible, earned, errors;
    };

    // A diagram problem may cost penalties before it is finished; every other kind finishes
    // with one point possible.
    bool finishEntry(TProgress& progress)
    {
        if (m_state.currentTask.taskType != ttDiagram)
            return score(progress, {0, 1, pick(4) == 0 ? 0 : 1, 0});
        const int points = 2 + pick(5);
        const int penalties = pick(3);
        for (int i = 0; i < penalties; ++i)
            if (!score(progress, {0, 0, 0, 1}))
                return false;
        return score(progress, {0, points, points - penalties, -999});
    }

    bool score(TProgress& progress, Outcome outcome)
    {
        return write(Operation::Score, outcome, [&] {
            return progress.UpdateUserScore(outcome.problem, outcome.possible, outcome.earned,
                                            outcome.errors);
        });
    }

    bool write(Operation operation, Outcome outcome, const std::function<bool()>& call)
    {
        Announcement announcement{++m_sequence,
                                  operation,
                                  m_state.userID,
                                  m_state.lessonID,
                                  m_state.currentTask.taskID,
                                  m_state.currentTask.problemID,
                                  outcome.problem,
                                  outcome.possible,
                                  outcome.earned,
                                  outcome.errors};
        m_journal.announce(announcement);
        if (!call())
            return false;
        m_journal.acknowledge(
            announcement.sequence,
            readProgressRows(m_database, prefix, m_state.userID, m_state.lessonID));
        return true;
    }

    db::Database& m_database;
    JournalWriter& m_journal;
    std::mt19937 m_random;
    TLessonState m_state;
    qint64 m_sequence = 0;
};

QList<int> lessonIDs(db::Database& database)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT lesson_id FROM SVLesson ORDER BY lesson_id"));
    QList<int> ids;
    for (query.open(); !query.eof(); query.next())
        ids << query.fieldAsInteger(QStringLiteral("lesson_id"));
    return ids;
}

QList<int> lessonsInProgress(db::Database& database, const QString& user)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT lesson_id FROM UserHistory WHERE user_id = :uid AND "
                                "workbook_id = :wid AND current_task_id <> 0 ORDER BY lesson_id"));
    query.setParam(QStringLiteral("uid"), user);
    query.setParam(QStringLiteral("wid"), prefix);
    QList<int> ids;
    for (query.open(); !query.eof(); query.next())
        ids << query.fieldAsInteger(QStringLiteral("lesson_id"));
    return ids;
}

QStringList readOrders()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return {};
    return QString::fromLatin1(line).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int run(const QStringList& args)
{
    db::ConnectionConfig config = db::ConnectionConfig::standalone(args.at(1));
    config.createIfMissing = false;
    db::Database database(config); // loads the driver; the file is opened on orders
    const QStringList orders = readOrders();
    if (orders.isEmpty())
        return 0;
    database.open();
    JournalWriter journal(args.at(2));
    Student student(database, journal, orders.first().toUInt());
    // Tells the test that the start-up is over, so that its kills can aim at the writes.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (orders.contains(QStringLiteral("--finish"))) {
        for (const QString& user : students)
            for (int lesson : lessonsInProgress(database, user))
                if (!student.work(user, lesson, true))
                    return 3;
        return 0;
    }
    const QList<int> lessons = lessonIDs(database);
    for (;;) {
        const QString user = students.at(student.pick(int(students.size())));
        // Mostly the lesson left open, so that lessons get completed between kills.
        const QList<int> open = lessonsInProgress(database, user);
        const int lesson = !open.isEmpty() && student.pick(10) < 7
                               ? open.first()
                               : lessons.at(student.pick(int(lessons.size())));
        if (!student.work(user, lesson, false))
            return 3;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: crash_worker <data folder> <journal>, orders on the input\n");
        return 2;
    }
    try {
        return run(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "crash_worker: %s\n", error.what());
        return 4;
    }
}
