#pragma once
// The windows the start-up sequence hands over to in the program itself: the
// administrator set-up, the sign-in window, the server search and, for an installed
// program, setting this computer up alone.

#include "app/MainWindow.h"
#include "db/ProgramLocations.h"

// where: the program's locations; a program that is not installed offers no set-up.
TfMain::StartupWindows programStartupWindows(const db::ProgramLocations& where = {});
