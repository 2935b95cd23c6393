#pragma once
// The entry of a window test: a QApplication, with the user's and the machine's configuration
// folders pointed into a temporary folder first, so no test touches real settings.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The variables are set before QApplication exists: QSettings reads them only once.
#define SYNTAVO_ISOLATED_GUI_MAIN(TestClass)                                                       \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir configRoot;                                                                  \
        if (!configRoot.isValid())                                                                 \
            return 1;                                                                              \
        qputenv("XDG_CONFIG_HOME",                                                                 \
                QFile::encodeName(configRoot.filePath(QStringLiteral("user"))));                   \
        qputenv("XDG_CONFIG_DIRS",                                                                 \
                QFile::encodeName(configRoot.filePath(QStringLiteral("machine"))));                \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
