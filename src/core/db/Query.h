#pragma once
// An SQL statement with named parameters (":lid") and the rows it yields. The text is
// replaced before every use; it runs unchanged on both engines.

#include "db/Database.h"
#include "db/FieldValue.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

namespace db {

class Query : public FieldReader
{
public:
    explicit Query(Database& database);

    void setSql(const QStringList& lines);
    void setSql(const QString& text);
    void addLine(const QString& line);
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }

    void setParam(const QString& name, const QString& value);
    void setParam(const QString& name, int value);
    // Without these a double or a bool would quietly become an int.
    void setParam(const QString& name, double value);
    void setParam(const QString& name, bool value);
    void setParam(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }

    // Runs a statement that yields rows and stands on the first one.
    void open();
    // Runs a statement without rows; returns the rows it changed.
    int execSql();
    void close();
    bool isActive() const { return m_active; }

    void first();
    void next();
    bool eof() const { return m_eof; }

private:
    const QSqlRecord& currentRecord() const override;
    void readRow();

    Database& m_database;
    QStringList m_lines;
    QVariantMap m_params;
    Database::Prepared m_prepared;
    QSqlRecord m_row;
    bool m_active = false;
    bool m_eof = true;
};

} // namespace db
