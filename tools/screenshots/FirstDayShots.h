#pragma once
// Renders to PNG files in folder what a school's first day on a network shows: the
// administrator's set-up, the sign-in window on a network, the File menu with Edit Users,
// the user editor and the new-user window. The users they show are added to main's database.

#include <QString>

class TfMain;

void saveFirstDayWindows(TfMain& main, const QString& folder);
