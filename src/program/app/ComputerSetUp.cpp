/*
 * Sets this computer up by running the installation tool several times in order. It first runs
 * create-standalone on the standalone folder, then one import per demo workbook found under the
 * shared files, then audio-folder when a narration folder exists. Each run waits in a local loop
 * that keeps painting but holds back user input. The first failing step ends the sequence with its
 * message, and a data folder that did not exist before is removed.
 */
#include "app/ComputerSetUp.h"

#include "db/ProgramLocations.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace {

// The demo workbooks: every source in a folder of share/syntavo/content.
QStringList demoWorkbooks(const QString& sharedFiles)
{
    QStringList sources;
    const QDir content(QDir(sharedFiles).filePath(QStringLiteral("content")));
    const QStringList folders = content.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        const QDir workbook(content.filePath(folder));
        // Only *.yaml files directly inside each folder are taken; folders and files both come in
        // name order.
        for (const QString& file :
             workbook.entryList({QStringLiteral("*.yaml")}, QDir::Files, QDir::Name))
            sources << workbook.filePath(file);
    }
    return sources;
}

// Runs the tool to its end while the windows keep painting (what the user types meanwhile
// waits). Returns what it said when it failed, empty when it succeeded.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(tool, arguments);
    // waitForStarted blocks until the process has either started or failed to start.
    if (!process.waitForStarted())
        return QStringLiteral("%1 could not be started: %2").arg(tool, process.errorString());
    // A process that has already ended would never quit the loop, so the loop runs only while the
    // process is still running.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
    // With no output, the message names the tool and the step's first argument, such as "import"
    // or "create-standalone".
    return said.isEmpty() ? QStringLiteral("%1 %2 failed.").arg(tool, arguments.first()) : said;
}

} // namespace

QString setUpThisComputer(const QString& installTool, const db::ProgramLocations& where)
{
    const QStringList workbooks = demoWorkbooks(where.sharedFiles);
    if (workbooks.isEmpty())
        return QStringLiteral("No demo workbooks were found in %1.")
            .arg(QDir(where.sharedFiles).filePath(QStringLiteral("content")));

    const QString folder = where.standaloneFolder;
    const QString data = QDir(folder).filePath(QStringLiteral("data"));
    // This is checked before any step runs, so on failure only a data folder that this call
    // created is removed.
    const bool hadData = QFileInfo::exists(data);
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder %1 could not be made.").arg(folder);

    QList<QStringList> steps{{QStringLiteral("create-standalone"), folder}};
    for (const QString& workbook : workbooks)
        steps << QStringList{QStringLiteral("import"), workbook, QStringLiteral("--standalone"),
                             folder};
    const QString narration = QDir(where.sharedFiles).filePath(QStringLiteral("audio"));
    if (QFileInfo(narration).isDir())
        steps << QStringList{QStringLiteral("audio-folder"), narration};

    for (const QStringList& step : steps) {
        const QString problem = runTool(installTool, step);
        if (problem.isEmpty())
            continue;
        if (!hadData)
            QDir(data).removeRecursively();
        return QStringLiteral("This computer could not be set up.\n\n%1").arg(problem);
    }
    return {};
}
