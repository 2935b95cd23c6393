/*
 * Holds an SQL text as lines, plus a map of named parameter values, and runs it through the
 * Database's statement pool. open() prepares the text, binds every placeholder found outside
 * string literals, runs it and reads the first row. first() runs the statement again and next()
 * reads on until eof. Changing the text closes the query first, while parameters stay set until
 * clearParams().
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QRegularExpression>
#include <QSqlError>

namespace db {

namespace {

// Accepts a name with or without its colon, so ':lid' and 'lid' reach the same map entry.
QString normalisedName(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// The named parameters a statement uses, outside string literals.
QStringList placeholders(const QString& sql)
{
    QStringList names;
    bool inString = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quote flips the string state; a doubled quote ('') flips it twice, so "'it''s'" still
        // ends outside a string.
        if (c == QLatin1Char('\'')) {
            inString = !inString;
        } else if (!inString && c == QLatin1Char(':') && i + 1 < sql.size() &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
                   (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            // The check on the character before skips a cast such as x::int. The name runs over
            // letters, digits and underscores, so ':lid)' yields 'lid'.
            int end = i + 1;
            while (end < sql.size() &&
                   (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // A name used twice is bound once; the comparison ignores case, as the lower-cased
            // keys of m_params do.
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            // Jumps to the name's last character; the loop's ++i then moves past it.
            i = end - 1;
        }
    }
    return names;
}

} // namespace

Query::Query(Database& database) : m_database(database) {}

void Query::setSql(const QStringList& lines)
{
    close();
    m_lines = lines;
}

void Query::setSql(const QString& text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::addLine(const QString& line)
{
    close();
    m_lines << line;
}

void Query::setParam(const QString& name, const QString& value)
{
    // Keys are lower-cased, so a value set as 'LID' is found for the placeholder ':lid'.
    m_params[normalisedName(name).toLower()] = value;
}
void Query::setParam(const QString& name, int value)
{
    m_params[normalisedName(name).toLower()] = value;
}
void Query::setParam(const QString& name, double value)
{
    m_params[normalisedName(name).toLower()] = value;
}
void Query::setParam(const QString& name, bool value)
{
    m_params[normalisedName(name).toLower()] = value;
}
void Query::setParam(const QString& name, const QVariant& value)
{
    m_params[normalisedName(name).toLower()] = value;
}

void Query::open()
{
    close();
    const QString text = sql();
    const bool sqlite = m_database.engine() == Engine::Sqlite;
    // PostgreSQL streams forward-only rows, and any other statement on the connection
    // would cut the stream off; callers do run others while they walk the rows.
    m_prepared = m_database.acquire(text, sqlite, QStringLiteral("Could not prepare the query"));
    // A parameter that was never set is NULL, as the engine would take it.
    for (const QString& name : placeholders(text))
        m_prepared.query.bindValue(QLatin1Char(':') + name,
                                   valueForEngine(m_params.value(name.toLower()), sqlite));
    m_database.run(m_prepared.query, QStringLiteral("Could not run the query"));
    // Marked active before the first row is read, so close() hands the statement back even if
    // reading fails.
    m_active = true;
    readRow();
}

int Query::execSql()
{
    open();
    // The count is read before close() hands the statement back to the database.
    const int rows = m_prepared.query.numRowsAffected();
    close();
    return rows;
}

void Query::close()
{
    if (m_active)
        m_database.release(std::move(m_prepared));
    m_prepared = Database::Prepared();
    m_row = QSqlRecord();
    m_active = false;
    m_eof = true;
}

void Query::first()
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Runs the statement again with the values already bound, then reads its first row anew.
    m_database.run(m_prepared.query, QStringLiteral("Could not run the query"));
    readRow();
}

void Query::next()
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!m_eof)
        readRow();
}

void Query::readRow()
{
    QSqlQuery& query = m_prepared.query;
    bool found = false;
    {
        // A row may still be on its way from a server, and the first record of a table may
        // ask it for the table's name.
        Database::EngineWait wait(m_database);
        // A statement that yields no rows, such as an UPDATE run by execSql(), is at its end at
        // once.
        found = query.isSelect() && query.next();
        if (found)
            m_row = query.record();
    }
    if (found) {
        m_eof = false;
        return;
    }
    // Running out of rows is the normal end; only an error that the driver reports is raised.
    if (query.lastError().isValid())
        m_database.fail(QStringLiteral("Could not read the rows"), query.lastError());
    m_row = QSqlRecord();
    m_eof = true;
}

const QSqlRecord& Query::currentRecord() const
{
    // Reading a field before open() or past the last row throws, rather than giving an empty
    // record.
    if (!m_active || m_eof)
        throw EDatabaseError(QStringLiteral("No current record"));
    return m_row;
}

} // namespace db
