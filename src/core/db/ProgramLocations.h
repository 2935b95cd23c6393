#pragma once
// Where the program finds its own files and its standalone data folder. A program with a
// data folder beside it, or one that is not in a system's programs folder (the build tree,
// a copy on a USB stick), keeps everything beside itself. A program installed in a
// prefix's bin folder, with the prefix's share/syntavo and no data folder beside it, keeps
// its sounds and demo workbooks in share/syntavo and its standalone data folder in the
// user's data folder.

#include <QString>

namespace db {

struct ProgramLocations
{
    // Where the program's own sounds ("theme" and "YES") are.
    QString programFiles;
    // The folder whose data/ holds the embedded database of a standalone installation.
    QString standaloneFolder;
    // share/syntavo of an installed program (the demo workbooks and the narration); empty
    // when the program keeps everything beside itself.
    QString sharedFiles;

    bool isInstalled() const { return !sharedFiles.isEmpty(); }
};

// programFolder: the folder of the program file. userDataFolder: the user's own data folder
// for the program (QStandardPaths::AppDataLocation), used only when it is installed.
ProgramLocations locateProgram(const QString& programFolder, const QString& userDataFolder);

} // namespace db
