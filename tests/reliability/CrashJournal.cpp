/*
 * Writes and reads the journal of the crash-safety worker's progress writes, and reads a
 * workbook's scoring rows into keyed strings. JournalWriter appends a tab-separated begin line
 * through announce before a write and an ack line through acknowledge after it, each with a single
 * write(2) call on a descriptor opened for appending. readJournal replays those lines in order: a
 * begin becomes the in-flight announcement, and a matching ack clears it, counts it and merges its
 * key=value rows into the acknowledged map. readProgressRows builds the same keys and values from
 * the database, so the two maps can be compared entry by entry.
 */
#include "CrashJournal.h"

#include "db/Names.h"
#include "db/Query.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace crashsafety {

namespace {

const QChar tab = QLatin1Char('\t');

// Seventeen significant digits in 'g' form let any double read back as the same value, so a score
// from the database and one in the journal give identical text.
QString scoreText(double score)
{
    return QString::number(score, 'g', 17);
}

// Gives the journal word for an operation; operationFrom maps words back through this function, so
// the two always agree. A value outside the three cases falls through to an empty string.
QString operationName(Operation operation)
{
    switch (operation) {
    case Operation::History:
        return QStringLiteral("history");
    case Operation::Score:
        return QStringLiteral("score");
    case Operation::Complete:
        return QStringLiteral("complete");
    }
    return {};
}

Operation operationFrom(const QString& name)
{
    // Tries each operation's word in turn; an unknown word throws rather than falling back to a
    // default.
    for (Operation operation : {Operation::History, Operation::Score, Operation::Complete})
        if (operationName(operation) == name)
            return operation;
    throw std::runtime_error("unknown operation in the journal: " + name.toStdString());
}

} // namespace

QString historyKey(const QString& user, int lesson)
{
    // Example: user "u1", lesson 3 gives "H|u1|3"; the H and S prefixes keep history and score
    // keys apart in one map.
    return QStringLiteral("H|%1|%2").arg(user).arg(lesson);
}

QString scoreKey(const QString& user, int lesson, int task)
{
    // Example: user "u1", lesson 3, task 7 gives "S|u1|3|7", so each task of a lesson has its own
    // entry.
    return QStringLiteral("S|%1|%2|%3").arg(user).arg(lesson).arg(task);
}

ProgressRows readProgressRows(db::Database& database, const QString& prefix, const QString& user,
                              int lesson)
{
    // An empty user leaves the filter empty, so both queries return every row of the workbook;
    // otherwise they are narrowed to that student's lesson.
    const QString filter =
        user.isEmpty() ? QString() : QStringLiteral(" AND user_id = :uid AND lesson_id = :lid");
    // Both queries need the same parameters, so one lambda binds them after each setSql; uid and
    // lid are bound only when the filter names them.
    const auto bind = [&](db::Query& query) {
        query.setParam(QStringLiteral("wid"), prefix);
        if (!user.isEmpty()) {
            query.setParam(QStringLiteral("uid"), user);
            query.setParam(QStringLiteral("lid"), lesson);
        }
    };
    ProgressRows rows;
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT * FROM UserHistory WHERE workbook_id = :wid") + filter);
    bind(query);
    // Each history row becomes one map entry, its three fields joined with '|' in the order the
    // ProgressRows comment gives.
    for (query.open(); !query.eof(); query.next())
        rows.insert(historyKey(query.fieldAsString(QStringLiteral("user_id")),
                               query.fieldAsInteger(QStringLiteral("lesson_id"))),
                    QStringList{query.fieldAsString(QStringLiteral("current_task_id")),
                                query.fieldAsString(QStringLiteral("date_started")),
                                query.fieldAsString(QStringLiteral("date_ended"))}
                        .join(QLatin1Char('|')));
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM UserScores WHERE workbook_id = :wid") + filter);
    bind(query);
    // The score goes through scoreText rather than the field's string form, so its text matches
    // what the journal's readers compare.
    for (query.open(); !query.eof(); query.next())
        rows.insert(scoreKey(query.fieldAsString(QStringLiteral("user_id")),
                             query.fieldAsInteger(QStringLiteral("lesson_id")),
                             query.fieldAsInteger(QStringLiteral("task_id"))),
                    QStringList{query.fieldAsString(QStringLiteral("problem_id")),
                                query.fieldAsString(QStringLiteral("pts_possible")),
                                query.fieldAsString(QStringLiteral("pts_running")),
                                query.fieldAsString(QStringLiteral("error_count")),
                                scoreText(query.fieldAsFloat(QStringLiteral("score")))}
                        .join(QLatin1Char('|')));
    // QMap keeps its keys sorted, so acknowledge writes the rows in the same order each time.
    return rows;
}

JournalWriter::JournalWriter(const QString& path)
{
    // O_APPEND puts every write at the current end, and O_CREAT without O_TRUNC keeps an existing
    // journal's lines; mode 0600 gives access to the owner only.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // A failed open throws, so a constructed writer always holds a valid descriptor for the
    // destructor to close.
    if (m_fd < 0)
        throw std::runtime_error("cannot open the journal: " + std::string(std::strerror(errno)));
}

JournalWriter::~JournalWriter()
{
    ::close(m_fd);
}

void JournalWriter::announce(const Announcement& write)
{
    // Eleven fields in this order; readJournal takes a begin line only when it has exactly eleven
    // fields, and reads each by its index.
    const QStringList fields{
        QStringLiteral("begin"),         QString::number(write.sequence),
        operationName(write.operation),  write.user,
        QString::number(write.lesson),   QString::number(write.task),
        QString::number(write.problem),  QString::number(write.problemArgument),
        QString::number(write.possible), QString::number(write.earned),
        QString::number(write.errors)};
    writeLine(fields.join(tab).toUtf8());
}

void JournalWriter::acknowledge(qint64 sequence, const ProgressRows& rows)
{
    QStringList fields{QStringLiteral("ack"), QString::number(sequence)};
    for (auto row = rows.begin(); row != rows.end(); ++row)
        fields << row.key() + QLatin1Char('=') + row.value();
    writeLine(fields.join(tab).toUtf8());
}

void JournalWriter::writeLine(const QByteArray& line)
{
    // One write per line: a kill leaves whole lines, or a last line cut short at worst.
    const QByteArray bytes = line + '\n';
    // A short write also throws, since a partial line would not read back.
    if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        throw std::runtime_error("cannot write the journal: " + std::string(std::strerror(errno)));
}

Journal readJournal(const QString& path)
{
    QFile file(path);
    Journal journal;
    if (!file.open(QIODevice::ReadOnly))
        return journal; // killed before its first write
    // Example: "a\nb\n" splits into "a", "b" and an empty part, and the loop reads only the first
    // two.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The part after the last newline is a line the kill cut short, or nothing.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[i]).split(tab);
        if (fields.first() == QLatin1String("begin") && fields.size() == 11) {
            Announcement write;
            write.sequence = fields[1].toLongLong();
            write.operation = operationFrom(fields[2]);
            write.user = fields[3];
            write.lesson = fields[4].toInt();
            write.task = fields[5].toInt();
            write.problem = fields[6].toInt();
            write.problemArgument = fields[7].toInt();
            write.possible = fields[8].toInt();
            write.earned = fields[9].toInt();
            write.errors = fields[10].toInt();
            // A later begin replaces an earlier one that was never acknowledged; only the last
            // stays in flight.
            journal.inFlight = write;
        } else if (fields.first() == QLatin1String("ack") && fields.size() >= 2) {
            // An ack must answer the announcement in flight, matched by sequence; with none in
            // flight or another number it throws.
            if (!journal.inFlight || journal.inFlight->sequence != fields[1].toLongLong())
                throw std::runtime_error("acknowledgement without its announcement: " +
                                         lines[i].toStdString());
            // Completions are counted from the announcement, since the ack line does not carry the
            // operation.
            if (journal.inFlight->operation == Operation::Complete)
                ++journal.completions;
            journal.inFlight.reset();
            ++journal.acknowledgements;
            // Each field is split at its first '='; a later ack for the same key overwrites the
            // earlier value, leaving each row's last acknowledged state.
            for (qsizetype f = 2; f < fields.size(); ++f) {
                const qsizetype equals = fields[f].indexOf(QLatin1Char('='));
                journal.acknowledged.insert(fields[f].left(equals), fields[f].mid(equals + 1));
            }
        } else {
            throw std::runtime_error("unreadable journal line: " + lines[i].toStdString());
        }
    }
    return journal;
}

} // namespace crashsafety
