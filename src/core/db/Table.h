#pragma once
// Direct access to one table: locate, walk in key order, append, edit, post, delete.
// Every operation is one statement on the primary key, so its cost does not grow with
// the table.

#include "db/Database.h"
#include "db/FieldValue.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace db {

class Table : public FieldReader
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    explicit Table(Database& database);

    void setTableName(const QString& name);
    QString tableName() const { return m_name; }
    // "PrimaryKey" or empty; rows are always walked in primary key order.
    void setIndexName(const QString& name) { m_indexName = name; }
    QString indexName() const { return m_indexName; }

    void open(); // stands on the first row; throws EffDatabaseError for a missing table
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Finds the first row in key order whose fields ("a;b;c") equal the values exactly.
    bool locate(const QString& fields, const QVariantList& values);
    void first();
    void next();
    bool eof() const { return m_eof; }
    void refresh();

    void append();
    void edit();
    void setField(const QString& name, const QVariant& value);
    void post();
    void cancel();
    void remove(); // the next row becomes current

private:
    const QSqlRecord& currentRecord() const override;
    const TableInfo& info() const;
    void requireOpen() const;
    void checkBrowseMode();
    void requireKey(const char* operation) const;
    bool fetchOne(const QString& where, const QVariantList& values);
    void fetchAfter(const QSqlRecord& row);
    QVariantList keyValues(const QSqlRecord& row) const;
    QString keyWhere() const;
    QString orderBy() const;

    Database& m_database;
    QString m_name;
    QString m_indexName;
    TableInfo m_info; // a copy: the connection's cache is dropped when it reconnects
    State m_state = State::Inactive;
    QSqlRecord m_row;      // current row as stored
    QSqlRecord m_edited;   // the row being edited or inserted
    QStringList m_changed; // fields set since edit or append
    bool m_eof = true;
};

} // namespace db
