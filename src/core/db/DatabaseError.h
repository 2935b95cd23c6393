#pragma once
// Errors of the database layer: EffDatabaseError for every failure inside the engine,
// its base EDatabaseError for misuse of the layer (a field name the row lacks, a post
// outside edit mode).

#include <QString>
#include <stdexcept>

namespace db {

class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Raised for every failure the engine reports: opening, a missing table, a failed
// post or delete, a constraint, a time-out, a lost server.
class EffDatabaseError : public EDatabaseError
{
public:
    explicit EffDatabaseError(const QString& message, bool serverLost = false)
        : EDatabaseError(message), m_serverLost(serverLost)
    {
    }
    // The server could not be reached, went away or did not answer in time: the message is
    // the engine's, for the administrator; the next statement connects again.
    bool serverLost() const { return m_serverLost; }

private:
    bool m_serverLost;
};

} // namespace db
