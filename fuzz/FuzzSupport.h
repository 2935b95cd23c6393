#pragma once
// What the fuzz harnesses share: the Qt application that font and document code needs, a
// scratch folder in memory for inputs that must be files, and a check that stops the run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// A fault that no sanitizer sees, such as a wrong result, must still stop the fuzzer.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// Fonts and text documents need a GUI application; the offscreen platform needs no display.
// The application is never destroyed: its font caches then stay reachable at exit, where
// the leak checker would otherwise report them as lost.
inline void startGuiApplication()
{
    static int argc = 1;
    static char name[] = "syntavo-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QGuiApplication* const application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
}

inline void startCoreApplication()
{
    static int argc = 1;
    static char name[] = "syntavo-fuzz";
    static char* argv[] = {name, nullptr};
    static const QCoreApplication* const application = new QCoreApplication(argc, argv);
    Q_UNUSED(application);
}

// A folder for the run, in /dev/shm when there is one so that rewriting inputs costs no disk.
inline const QTemporaryDir& scratchDir()
{
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/syntavo-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/syntavo-fuzz-XXXXXX"));
    require(dir.isValid(), "scratch folder");
    return dir;
}

// Overwrites the scratch file name with data and returns its path.
inline QString writeScratch(const QString& name, const char* data, qsizetype size)
{
    const QString path = scratchDir().filePath(name);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    require(file.write(data, size) == size, "scratch file written");
    return path;
}

} // namespace fuzzsupport
