#pragma once
// Reading a field's value as the callers want it, the same way for both engines:
// SQLite gives booleans as 0/1 and date-times as ISO text, PostgreSQL as native types.

#include <QDateTime>
#include <QSqlRecord>
#include <QVariant>

namespace db {

class Database;

// Index of a field by name without regard to case; throws EDatabaseError when missing.
int fieldIndex(const QSqlRecord& record, const QString& name);

QString valueAsString(const QVariant& value);
int valueAsInteger(const QVariant& value);
double valueAsFloat(const QVariant& value);
bool valueAsBoolean(const QVariant& value);
QDateTime valueAsDateTime(const QVariant& value);

// The form in which a value is bound for the engine (date-times as ISO text on SQLite).
QVariant valueForEngine(const QVariant& value, bool sqlite);

// Field access shared by queries and tables over their current record.
class FieldReader
{
public:
    virtual ~FieldReader() = default;

    bool isNull(const QString& name) const;
    QString fieldAsString(const QString& name) const;
    int fieldAsInteger(const QString& name) const;
    double fieldAsFloat(const QString& name) const;
    bool fieldAsBoolean(const QString& name) const;
    QDateTime fieldAsDateTime(const QString& name) const;
    QVariant fieldValue(const QString& name) const;

protected:
    // The current row; throws EDatabaseError when there is none.
    virtual const QSqlRecord& currentRecord() const = 0;
};

} // namespace db
