#pragma once
// Renders the memory key and group windows to PNG files in folder.

#include <QString>

void saveMemoryWindows(const QString& folder);
