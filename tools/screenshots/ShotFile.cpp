/*
 * Grabs a widget that is already showing and writes it as a PNG, printing whether the write
 * worked.
 */
#include "ShotFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>

void saveShot(QWidget& window, const QString& folder, const QString& name)
{
    // Pending events run first so that layout and painting asked for before the call appear in the
    // picture.
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
}
