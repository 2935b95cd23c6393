#pragma once
// A test entry that points the user's and the machine's configuration folders into a
// temporary folder before anything asks where they are, so no test touches real settings.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The variables are set before the application object exists: QSettings reads them only once.
#define SYNTAVO_ISOLATED_MAIN(ApplicationClass, TestClass)                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir configRoot;                                                                  \
        if (!configRoot.isValid())                                                                 \
            return 1;                                                                              \
        qputenv("XDG_CONFIG_HOME",                                                                 \
                QFile::encodeName(configRoot.filePath(QStringLiteral("user"))));                   \
        qputenv("XDG_CONFIG_DIRS",                                                                 \
                QFile::encodeName(configRoot.filePath(QStringLiteral("machine"))));                \
        ApplicationClass app(argc, argv);                                                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define SYNTAVO_ISOLATED_CONFIG_MAIN(TestClass) SYNTAVO_ISOLATED_MAIN(QCoreApplication, TestClass)
// Window tests need a QApplication (their own include).
#define SYNTAVO_ISOLATED_GUI_MAIN(TestClass) SYNTAVO_ISOLATED_MAIN(QApplication, TestClass)
