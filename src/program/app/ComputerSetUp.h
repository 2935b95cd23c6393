#pragma once
// Sets this computer up as a standalone installation of an installed program, through the
// installation tool: the embedded database in the user's data folder, the demo workbooks of
// share/syntavo imported and announced in the user's settings, and the narration's folder.
// The program itself creates no table.

#include <QString>

namespace db {
struct ProgramLocations;
}

// installTool: the syntavo-install program. Returns what went wrong, for the user; empty on
// success. A failed set-up leaves no data folder behind, so the next start offers it again.
QString setUpThisComputer(const QString& installTool, const db::ProgramLocations& where);
