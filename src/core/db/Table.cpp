/*
 * Gives one-row-at-a-time access to a table by running a fresh single-row statement for every
 * move. first() fetches the lowest key, next() fetches the row whose key follows the current one,
 * and locate() fetches the first match in key order. The columns and the key come from
 * Database::tableInfo at open() and are copied into m_info. Field changes gather in m_edited, with
 * their names in m_changed; post() writes only those fields and takes back the stored row through
 * RETURNING *. Moving, locating or refreshing during an edit posts the edit first.
 */
#include "db/Table.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Names.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace db {

namespace {

// One mark per value, e.g. 3 gives "?, ?, ?"; 0 gives an empty string.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

Table::Table(Database& database) : m_database(database) {}

void Table::setTableName(const QString& name)
{
    // Closing drops the old table's columns and key, so the new name takes effect at the next
    // open().
    close();
    m_name = name;
}

const TableInfo& Table::info() const
{
    return m_info;
}

void Table::requireOpen() const
{
    if (m_state == State::Inactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Table::requireKey(const char* operation) const
{
    if (info().keyColumns.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot %1 table %2: it has no primary key")
                                 .arg(QLatin1String(operation), m_name));
}

void Table::open()
{
    close();
    m_info = m_database.tableInfo(m_name); // a missing table fails here
    m_state = State::Browse;
    first();
}

void Table::close()
{
    m_state = State::Inactive;
    m_info = {};
    m_row = m_edited = QSqlRecord();
    m_changed.clear();
    m_eof = true;
}

QString Table::orderBy() const
{
    // Without a key the order is left to the engine; walking past the first row needs a key
    // anyway.
    return info().keyColumns.isEmpty()
               ? QString()
               : QStringLiteral(" ORDER BY ") + info().keyColumns.join(QStringLiteral(", "));
}

QString Table::keyWhere() const
{
    // Gives "a = ? AND b = ?" for the key (a, b); its values must be bound in keyColumns order,
    // which is the order keyValues returns.
    QStringList terms;
    for (const QString& column : info().keyColumns)
        terms << column + QStringLiteral(" = ?");
    return terms.join(QStringLiteral(" AND "));
}

QVariantList Table::keyValues(const QSqlRecord& row) const
{
    QVariantList values;
    for (const QString& column : info().keyColumns)
        values << row.value(fieldIndex(row, column));
    return values;
}

// Reads the first row in key order that satisfies the condition; the cursor stands on it,
// or at the end when there is none.
bool Table::fetchOne(const QString& where, const QVariantList& values)
{
    const QString context = QStringLiteral("Could not read table %1").arg(m_name);
    // Only the catalogue's own spelling of the table and its columns enters the text; every value
    // is bound.
    const QString sql = QStringLiteral("SELECT * FROM ") + info().name +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                        orderBy() + QStringLiteral(" LIMIT 1");
    Database::Prepared prepared = m_database.acquire(sql, true, context);
    QSqlQuery& query = prepared.query;
    const bool sqlite = m_database.engine() == Engine::Sqlite;
    // Positions count from 0 and follow the order of the '?' marks in where.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), valueForEngine(values[i], sqlite));
    m_database.run(query, context);
    if (m_database.nextRow(query)) {
        m_row = query.record();
        m_eof = false;
    } else {
        // No row and no error means the end: the table stays open with m_eof set.
        if (query.lastError().isValid())
            m_database.fail(context, query.lastError());
        m_row = QSqlRecord();
        m_eof = true;
    }
    m_database.release(std::move(prepared));
    return !m_eof;
}

void Table::fetchAfter(const QSqlRecord& row)
{
    requireKey("walk");
    const QStringList& key = info().keyColumns;
    // A one-column key is compared directly. A compound key uses a row comparison: key (lid, qid)
    // at (3, 7) gives "(lid, qid) > (?, ?)", which finds (3, 8) before (4, 1), as ORDER BY lid,
    // qid does.
    const QString where = key.size() == 1
                              ? key.first() + QStringLiteral(" > ?")
                              : QStringLiteral("(%1) > (%2)")
                                    .arg(key.join(QStringLiteral(", ")), placeholders(key.size()));
    fetchOne(where, keyValues(row));
}

// Moving away from a row that is being edited saves it first.
void Table::checkBrowseMode()
{
    // If post() throws, the move does not happen and the edit stays pending.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

bool Table::locate(const QString& fields, const QVariantList& values)
{
    requireOpen();
    checkBrowseMode();
    // Names are matched to the catalogue without regard to case and replaced by its spelling. A
    // name not in the table fails before any statement runs.
    const QStringList names = fields.split(QLatin1Char(';'));
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate on %1 needs one value per field").arg(m_name));
    QStringList terms;
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        const auto column =
            std::find_if(info().columns.cbegin(), info().columns.cend(), [&](const QString& c) {
                return c.compare(trimmed, Qt::CaseInsensitive) == 0;
            });
        if (column == info().columns.cend())
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(trimmed));
        terms << *column + QStringLiteral(" = ?");
    }
    // Stands on the lowest key among the matching rows, or at the end when none match.
    return fetchOne(terms.join(QStringLiteral(" AND ")), values);
}

void Table::first()
{
    requireOpen();
    checkBrowseMode();
    fetchOne({}, {});
}

void Table::next()
{
    requireOpen();
    checkBrowseMode();
    // At the end, next() does nothing rather than going back to the first row.
    if (!m_eof)
        fetchAfter(m_row);
}

void Table::refresh()
{
    requireOpen();
    checkBrowseMode();
    if (m_eof)
        return;
    requireKey("refresh");
    // Copied first, because fetchOne overwrites m_row even when it finds nothing.
    const QSqlRecord was = m_row;
    if (!fetchOne(keyWhere(), keyValues(was)))
        fetchAfter(was); // someone deleted it: stand on the row after
}

void Table::append()
{
    requireOpen();
    checkBrowseMode();
    // Every column starts as null. Columns never set are left out of the INSERT, so the table's
    // defaults apply to them.
    m_edited = QSqlRecord();
    for (const QString& column : info().columns)
        m_edited.append(QSqlField(column));
    m_changed.clear();
    m_state = State::Insert;
}

void Table::edit()
{
    requireOpen();
    // A second edit() keeps the fields already set.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_eof)
        throw EDatabaseError(
            QStringLiteral("Cannot edit table %1: there is no current record").arg(m_name));
    requireKey("edit");
    m_edited = m_row;
    m_changed.clear();
    m_state = State::Edit;
}

void Table::setField(const QString& name, const QVariant& value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    const int index = fieldIndex(m_edited, name);
    m_edited.setValue(index, value);
    // Recorded in the record's own spelling, so setting 'Name' and then 'NAME' lists the column
    // once.
    const QString column = m_edited.fieldName(index);
    if (!m_changed.contains(column))
        m_changed << column;
}

void Table::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // An edit with nothing set writes nothing and keeps the current row.
    if (m_state == State::Edit && m_changed.isEmpty()) {
        m_state = State::Browse;
        return;
    }
    const bool sqlite = m_database.engine() == Engine::Sqlite;
    QVariantList values;
    for (const QString& column : m_changed)
        values << valueForEngine(m_edited.value(column), sqlite);

    QString sql;
    if (m_state == State::Insert) {
        // An append with nothing set still inserts a row of defaults.
        sql = m_changed.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(info().name)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                        .arg(info().name, m_changed.join(QStringLiteral(", ")),
                             placeholders(m_changed.size()));
    } else {
        QStringList assignments;
        for (const QString& column : m_changed)
            assignments << column + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                  .arg(info().name, assignments.join(QStringLiteral(", ")), keyWhere());
        // The old key comes from m_row, the row as stored, after the SET values; so an edit that
        // changes a key column still finds its row.
        values << keyValues(m_row);
    }

    const QString context = QStringLiteral("Could not save the record in %1").arg(m_name);
    Database::Prepared prepared = m_database.acquire(sql, true, context);
    QSqlQuery& query = prepared.query;
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    m_database.run(query, context);
    // An UPDATE that matched no row returns nothing, because the row was deleted after it was
    // read.
    if (!m_database.nextRow(query)) {
        if (query.lastError().isValid())
            m_database.fail(context, query.lastError());
        // The statement is released before the throw; the table stays in Edit with the edited
        // values.
        m_database.release(std::move(prepared));
        throw EffDatabaseError(context +
                               QStringLiteral(": the record was deleted by another user."));
    }
    // The returned row holds what the engine filled in too, such as an auto key or defaults.
    m_row = query.record();
    m_database.release(std::move(prepared));
    m_eof = false;
    m_state = State::Browse;
    m_edited = QSqlRecord();
    m_changed.clear();
}

void Table::cancel()
{
    // In Browse it only clears the edit buffer; the current row is untouched.
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_edited = QSqlRecord();
    m_changed.clear();
}

void Table::remove()
{
    requireOpen();
    // Deleting an append that was never posted just drops it; the current row stays.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the delete.
    cancel();
    if (m_eof)
        throw EDatabaseError(
            QStringLiteral("Cannot delete from table %1: there is no current record").arg(m_name));
    requireKey("delete from");
    const QString context = QStringLiteral("Could not delete the record from %1").arg(m_name);
    Database::Prepared prepared = m_database.acquire(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(info().name, keyWhere()), true, context);
    const QVariantList key = keyValues(m_row);
    for (qsizetype i = 0; i < key.size(); ++i)
        prepared.query.bindValue(int(i), key[i]);
    m_database.run(prepared.query, context);
    m_database.release(std::move(prepared));
    // Copied before fetchAfter overwrites m_row; the next row in key order becomes current, or the
    // end when there is none.
    const QSqlRecord deleted = m_row;
    fetchAfter(deleted);
}

const QSqlRecord& Table::currentRecord() const
{
    requireOpen();
    // During an edit, reads see the edited values, including fields not yet posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_edited;
    if (m_eof)
        throw EDatabaseError(QStringLiteral("No current record"));
    return m_row;
}

} // namespace db
