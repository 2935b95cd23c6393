/*
 * Turns field values from either engine into the types callers ask for, and turns values bound to
 * statements into a form both engines store alike. Each FieldReader accessor takes the subclass's
 * current record, finds the field by name and hands its value to one of the free valueAs
 * functions. A null value gives the type's empty or zero value, and a value that cannot be read
 * throws EDatabaseError.
 */
#include "db/FieldValue.h"

#include "db/DatabaseError.h"

#include <cmath>

namespace db {

// Compares names without regard to case, so asking for "Name" finds a field reported as "name";
// the first match in record order wins.
int fieldIndex(const QSqlRecord& record, const QString& name)
{
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QString valueAsString(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        // Fifteen significant digits print 0.1 as "0.1", without the binary rounding error that a
        // 17-digit form would show.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

int valueAsInteger(const QVariant& value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(std::lround(value.toDouble()));
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Blank or all-space text reads as 0; other text must parse whole, so "12abc" throws,
        // quoting at most 40 characters.
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int result = text.toInt(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid integer value").arg(text.left(40)));
        return result;
    }
    default: {
        bool ok = false;
        const qlonglong result = value.toLongLong(&ok);
        // Catches 64-bit values that do not fit an int, such as 3000000000, and throws instead of
        // letting them wrap.
        if (!ok || result < INT_MIN || result > INT_MAX)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid integer value").arg(value.toString().left(40)));
        return static_cast<int>(result);
    }
    }
}

double valueAsFloat(const QVariant& value)
{
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value")
                                 .arg(value.toString().left(40)));
    return result;
}

bool valueAsBoolean(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        // After trimming and lower-casing, "true", "t" and "yes" are true; empty text, "0",
        // "false", "f" and "no" are false; any other text, such as "1" or "y", is true.
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("t") ||
               text == QLatin1String("yes") ||
               (!text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("false") &&
                text != QLatin1String("f") && text != QLatin1String("no"));
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Other types are true when nonzero, so SQLite's 0/1 integers read as booleans.
    return value.toLongLong() != 0;
}

QDateTime valueAsDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        // A bare date becomes midnight at the start of that day, in local time.
        return value.toDate().startOfDay();
    default: {
        QString text = value.toString().trimmed();
        // Text in the form "yyyy-MM-dd HH:mm:ss", which valueAsString writes, has a space at index
        // 10; a 'T' there lets the ISO parser accept it.
        if (text.size() > 10 && text[10] == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        QDateTime result = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!result.isValid())
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid date and time").arg(text.left(40)));
        return result;
    }
    }
}

QVariant valueForEngine(const QVariant& value, bool sqlite)
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // Local wall-clock time as text on both engines, so no driver shifts it by a zone.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    case QMetaType::Bool:
        // SQLite receives a boolean as the integer 1 or 0; PostgreSQL keeps the native bool.
        return sqlite ? QVariant(value.toBool() ? 1 : 0) : value;
    default:
        return value;
    }
}

// Looks the field up again on each call; currentRecord throws when there is no row, and fieldIndex
// throws when the row lacks the field.
QVariant FieldReader::fieldValue(const QString& name) const
{
    const QSqlRecord& record = currentRecord();
    return record.value(fieldIndex(record, name));
}

bool FieldReader::isNull(const QString& name) const
{
    return fieldValue(name).isNull();
}
QString FieldReader::fieldAsString(const QString& name) const
{
    return valueAsString(fieldValue(name));
}
int FieldReader::fieldAsInteger(const QString& name) const
{
    return valueAsInteger(fieldValue(name));
}
double FieldReader::fieldAsFloat(const QString& name) const
{
    return valueAsFloat(fieldValue(name));
}
bool FieldReader::fieldAsBoolean(const QString& name) const
{
    return valueAsBoolean(fieldValue(name));
}
QDateTime FieldReader::fieldAsDateTime(const QString& name) const
{
    return valueAsDateTime(fieldValue(name));
}

} // namespace db
