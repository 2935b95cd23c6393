#pragma once
// Writes a window as it is painted now to folder/name.png and says so on standard output.

#include <QString>

class QWidget;

void saveShot(QWidget& window, const QString& folder, const QString& name);
