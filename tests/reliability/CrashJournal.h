#pragma once
// The acknowledgement journal of the crash-safety worker: each progress write is announced
// before it runs and, once it has returned true, acknowledged with the rows of its lesson as
// the database then holds them; and the snapshot of those rows that the checker compares.

#include <QMap>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace crashsafety {

// "H|user|lesson" -> "current|started|ended" and "S|user|lesson|task" ->
// "problem|possible|running|errors|score", the scoring rows of one workbook.
using ProgressRows = QMap<QString, QString>;

QString historyKey(const QString& user, int lesson);
QString scoreKey(const QString& user, int lesson, int task);

// The workbook's rows, or only those of one student's lesson when user is not empty.
// Throws EffDatabaseError.
ProgressRows readProgressRows(db::Database& database, const QString& prefix,
                              const QString& user = {}, int lesson = 0);

enum class Operation
{
    History,  // UpdateUserHistory without an end
    Score,    // UpdateUserScore(problem argument, possible, earned, errors)
    Complete, // CompleteLesson
};

// A write about to run, with what the checker needs to tell its effect.
struct Announcement
{
    qint64 sequence = 0;
    Operation operation = Operation::History;
    QString user;
    int lesson = 0;
    int task = 0;    // currentTask's ids
    int problem = 0; //
    int problemArgument = 0, possible = 0, earned = 0, errors = 0;
};

// Appends to the journal with plain write(2) calls, which a killed process never loses. Nothing
// is synced to the disk: only a lost machine would need that, and a sync after every write
// would take the worker's time from the database writes that the kills aim at.
class JournalWriter
{
public:
    explicit JournalWriter(const QString& path); // throws std::runtime_error
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void announce(const Announcement& write);
    void acknowledge(qint64 sequence, const ProgressRows& rows);

private:
    void writeLine(const QByteArray& line);

    int m_fd = -1;
};

struct Journal
{
    ProgressRows acknowledged;            // each row's last acknowledged state
    std::optional<Announcement> inFlight; // announced last and never acknowledged
    int acknowledgements = 0;
    int completions = 0; // acknowledged CompleteLesson calls
};

// Reads a journal; a last line cut short is ignored. Throws std::runtime_error when the
// file holds a line it cannot read.
Journal readJournal(const QString& path);

} // namespace crashsafety
