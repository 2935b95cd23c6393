/*
 * Checks workbook prefixes and table names against one identifier pattern with a length cap. It
 * builds a workbook's table name only from a prefix that passes, and otherwise throws the same
 * error a missing table would.
 */
#include "db/Names.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>

namespace db {

namespace {
bool isIdentifier(const QString& text, int maxLength)
{
    // Anchored at the very end: "$" would also match before a final line feed.
    static const QRegularExpression identifier(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]*")));
    // The length is checked before the pattern runs; an empty text fails the pattern, which needs
    // at least one letter.
    return text.size() <= maxLength && identifier.match(text).hasMatch();
}
} // namespace

bool isValidPrefix(const QString& prefix)
{
    return isIdentifier(prefix, 16);
}

bool isValidTableName(const QString& name)
{
    return isIdentifier(name, 63);
}

QString workbookTable(const QString& prefix, const QString& suffix)
{
    if (!isValidPrefix(prefix))
        throw EffDatabaseError(QStringLiteral("Table not found: \"%1%2\" is not a valid table name")
                                   .arg(prefix.left(40), suffix));
    return prefix + suffix;
}

} // namespace db
