#pragma once
// The windows the start-up sequence hands over to in the program itself: the
// administrator set-up, the sign-in window and the server search.

#include "app/MainWindow.h"

TfMain::StartupWindows programStartupWindows();
