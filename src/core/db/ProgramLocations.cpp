#include "db/ProgramLocations.h"

#include <QDir>
#include <QFileInfo>

namespace db {

ProgramLocations locateProgram(const QString& programFolder, const QString& userDataFolder)
{
    const QDir program(QDir(programFolder).absolutePath());
    const QString shared = QDir::cleanPath(program.filePath(QStringLiteral("../share/syntavo")));
    // A data folder beside the program wins, so that a standalone copy stays one wherever
    // it is put.
    const bool installed = program.dirName() == QLatin1String("bin") && QFileInfo(shared).isDir() &&
                           !QFileInfo::exists(program.filePath(QStringLiteral("data")));
    if (!installed)
        return {program.path(), program.path(), {}};
    return {shared, QDir(userDataFolder).absolutePath(), shared};
}

} // namespace db
