#pragma once
// Runs the commands of syntavo-install, writing every message to one stream (standard
// error in the tool) and answering with the tool's exit code.

#include "CommandLine.h"
#include "Diagnostics.h"
#include "WorkbookSource.h"

#include <QByteArray>
#include <QTextStream>
#include <optional>

namespace db {
struct ConnectionConfig;
}

namespace install {

class InstallCommands
{
public:
    explicit InstallCommands(QTextStream& messages);

    int run(const Command& command);

private:
    int createStandalone(const Command& command);
    int createServer(const Command& command);
    int check(const Command& command);
    int importWorkbook(const Command& command);
    int audioFolder(const Command& command);
    int findServers(const Command& command);
    int upgrade(const Command& command);
    int report(const Command& command);
    // The database of import, upgrade and report: --pg's, or the standalone one of --standalone.
    std::optional<db::ConnectionConfig> targetConfig(const Command& command);

    // The workbook when it has no errors; its diagnostics are printed either way. Grammar
    // and spelling are checked only on request: they warn, and an import does not wait for them.
    std::optional<Workbook> readAndCheck(const QString& path, bool grammar, bool spelling);
    static void checkGrammar(const Workbook& workbook, Diagnostics& diagnostics);
    std::optional<db::ConnectionConfig> serverConfig(const QString& connInfo);
    bool announce(const Workbook& workbook, const QString& settingsFile);
    // The first line of the file; throws InstallError.
    static QByteArray readPassword(const QString& path);
    int failure(const QString& message);

    QTextStream& m_out;
};

} // namespace install
