#pragma once
// Why a connection to the school's server failed, in the administrator's terms, read from the
// engine's message: the class of fault and what fixes it.

#include <QString>

namespace db {

struct ConnectionFailure
{
    enum class Kind
    {
        Unreachable,    // no server answered at that name and port
        Authentication, // the server refused the role or its password
        NoDatabase,     // the server has no database of that name
        NoRights,       // the role may not use the database's tables
        Other
    };
    Kind kind = Kind::Other;
    QString reason; // one sentence
    QString fix;    // one sentence; empty for Other
};

ConnectionFailure explainConnectionFailure(const QString& engineMessage);

} // namespace db
