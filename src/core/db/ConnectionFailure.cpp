/*
 * Sorts an engine's error text into a ConnectionFailure by case-insensitive phrase search. The
 * classes are checked in a fixed order and the first one that matches is returned, with a reason
 * and a fix for the administrator.
 */
#include "db/ConnectionFailure.h"

#include <QStringList>

namespace db {

namespace {

bool mentions(const QString& message, const QStringList& phrases)
{
    // This is a substring search, so "role \"" also catches a message such as role "x" does not
    // exist.
    for (const QString& phrase : phrases) {
        if (message.contains(phrase, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// The phrases are libpq's and the server's own (English) and ours for a lost server; the
// order matters where one message holds two, as "connection to server ... failed: FATAL:
// password authentication failed".
ConnectionFailure explainConnectionFailure(const QString& engineMessage)
{
    using Kind = ConnectionFailure::Kind;
    if (mentions(engineMessage,
                 {"password authentication failed", "no pg_hba.conf entry", "authentication failed",
                  "role \"", "not permitted to log in", "no password supplied"}))
        return {Kind::Authentication,
                QStringLiteral("The server refused the user name or password."),
                QStringLiteral("Check the classroom role and its password in the settings that "
                               "the server kit wrote, and that the server lets this machine in "
                               "(pg_hba.conf).")};
    // Both phrases are needed, as in database "school" does not exist. "does not exist" alone can
    // be about a role, which the check above has already taken.
    if (mentions(engineMessage, {"database \""}) && mentions(engineMessage, {"does not exist"}))
        return {Kind::NoDatabase, QStringLiteral("The server has no database of that name."),
                QStringLiteral("Check the name before the @ in the server name.")};
    if (mentions(engineMessage, {"permission denied", "must be owner"}))
        return {Kind::NoRights,
                QStringLiteral("The server let the user in, but not to the program's tables."),
                QStringLiteral("Run the server kit again, which grants the classroom role its "
                               "rights.")};
    // This is reached only when no authentication, database or rights phrase appears anywhere in
    // the message.
    if (mentions(engineMessage,
                 {"Connection refused", "could not translate host name", "timeout expired",
                  "No route to host", "Network is unreachable", "could not connect",
                  "server closed the connection", "did not answer in time", "was lost",
                  "Connection timed out", "terminating connection"}))
        return {Kind::Unreachable, QStringLiteral("No server answered at that name and port."),
                QStringLiteral("Check the server name and port, that PostgreSQL runs there, and "
                               "that the firewall lets the port through.")};
    // Anything unmatched gets a general reason and an empty fix, so a caller can tell there is no
    // advice to show.
    return {Kind::Other, QStringLiteral("The server could not be used."), QString()};
}

} // namespace db
