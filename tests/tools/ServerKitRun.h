#pragma once
// Runs the school server kit from the source tree as an administrator would, against the
// test PostgreSQL server named in libpq's environment, with no terminal to ask on.

#include "ToolProcess.h"
#include "db/ConnectionConfig.h"
#include "support/TestDatabases.h"

#include <QProcess>

namespace toolstest {

// superuser: the test server's superuser, whom the kit reaches through PGHOST, PGPORT,
// PGUSER and PGPASSWORD; changes: further variables for the kit (a PATH, say).
inline ToolRun runServerKit(const QStringList& arguments, const db::ConnectionConfig& superuser,
                            const QProcessEnvironment& changes = QProcessEnvironment())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGDATABASE", "PGSERVICE", "PGOPTIONS", "PGSSLMODE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("PGHOST"), superuser.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(superuser.port));
    env.insert(QStringLiteral("PGUSER"), superuser.user);
    env.insert(QStringLiteral("PGPASSWORD"), superuser.password);
    env.insert(changes);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"),
                  QStringList{testsupport::sourceDir() +
                              QStringLiteral("/tools/server-kit/setup-school-server.sh")} +
                      arguments);
    process.closeWriteChannel(); // no terminal to ask a password on
    return finishedRun(process, 300000, QStringLiteral("the kit"));
}

// A value of the kit's closing summary ("  port          5432"), empty when it has none.
inline QString serverKitSummary(const ToolRun& run, const QString& name)
{
    const QString prefix = QStringLiteral("  ") + name + QLatin1Char(' ');
    for (const QString& line : run.lines()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return QString();
}

} // namespace toolstest
