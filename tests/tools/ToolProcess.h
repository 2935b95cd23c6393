#pragma once
// Runs the syntavo-install executable built beside the test, as an installer would, and
// keeps its exit code and messages.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace toolstest {

struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and standard error together
    QStringList lines() const { return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Waits for a started process whose channels are merged, and keeps what it said.
inline ToolRun finishedRun(QProcess& process, int timeoutMs, const QString& name)
{
    ToolRun run;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        run.output = name + QStringLiteral(" did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

inline ToolRun
runTool(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/syntavo-install"),
                  arguments);
    return finishedRun(process, 120000, QStringLiteral("syntavo-install"));
}

} // namespace toolstest

// Fails the test with the tool's own messages when it did not exit with this code.
#define SYNTAVO_TOOL_EXITS(run, code)                                                              \
    QVERIFY2((run).exitCode == (code), qPrintable(QStringLiteral("exit code %1, expected %2:\n%3") \
                                                      .arg((run).exitCode)                         \
                                                      .arg(code)                                   \
                                                      .arg((run).output)))
