/*
 * Runs each parsed command through a private handler that opens the target database, does its one
 * job and prints a short summary to the shared message stream, returning the tool's exit code. run
 * is the single entry point: it catches database errors, InstallError and any other std::exception
 * and turns each into one error line and exitErrors, so the handlers may simply throw. Import,
 * upgrade and report choose their database through targetConfig. Import and create-server write a
 * settings file only after the database work, so a failure there reports a database that is
 * changed but not yet recorded.
 */
#include "InstallCommands.h"

#include "CheckedWorkbook.h"
#include "GrammarChecker.h"
#include "InstallError.h"
#include "LinkParser.h"
#include "ReportCommand.h"
#include "ServerSetup.h"
#include "SettingsFile.h"
#include "SpellingChecker.h"
#include "StandaloneSetup.h"
#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "platform/ServerDiscovery.h"
#include "syntavo/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace install {

InstallCommands::InstallCommands(QTextStream& messages) : m_out(messages) {}

// Prints the message with the tool's prefix and yields exitErrors, so a handler can both report
// and return in one statement.
int InstallCommands::failure(const QString& message)
{
    m_out << "syntavo-install: error: " << message << Qt::endl;
    return exitErrors;
}

// A kind the switch does not list falls out of it to the final exitErrors.
int InstallCommands::run(const Command& command)
{
    try {
        switch (command.kind) {
        case Command::Kind::Help:
            m_out << CommandLine::usage();
            return exitSuccess;
        case Command::Kind::Version:
            m_out << "syntavo-install " << SYNTAVO_VERSION << Qt::endl;
            return exitSuccess;
        case Command::Kind::CreateStandalone:
            return createStandalone(command);
        case Command::Kind::CreateServer:
            return createServer(command);
        case Command::Kind::Check:
            return check(command);
        case Command::Kind::Import:
            return importWorkbook(command);
        case Command::Kind::AudioFolder:
            return audioFolder(command);
        case Command::Kind::FindServers:
            return findServers(command);
        case Command::Kind::Upgrade:
            return upgrade(command);
        case Command::Kind::Report:
            return report(command);
        }
    } catch (const db::EDatabaseError& e) {
        return failure(e.message());
    } catch (const InstallError& e) {
        return failure(e.message());
    } catch (const std::exception& e) {
        // InstallError derives from std::runtime_error, so its catch has to stay above this one or
        // its QString message would be lost to what().
        return failure(QString::fromLocal8Bit(e.what()));
    }
    return exitErrors;
}

int InstallCommands::createStandalone(const Command& command)
{
    // The file name is taken before createOrUpgrade so that every outcome can name it, and each is
    // reported with the current schema version.
    const QString file = StandaloneSetup::databaseFile(command.programDir);
    switch (StandaloneSetup::createOrUpgrade(command.programDir)) {
    case StandaloneSetup::Outcome::Created:
        m_out << "created " << file;
        break;
    case StandaloneSetup::Outcome::Upgraded:
        m_out << "upgraded " << file;
        break;
    case StandaloneSetup::Outcome::UpToDate:
        m_out << "kept " << file;
        break;
    }
    m_out << " (schema version " << db::schema::currentVersion << ")" << Qt::endl;
    return exitSuccess;
}

// On a bad string it prints a usage error and returns nullopt, which callers turn into exitUsage
// rather than exitErrors.
std::optional<db::ConnectionConfig> InstallCommands::serverConfig(const QString& connInfo)
{
    // The text may hold a password: it is never repeated.
    std::optional<db::ConnectionConfig> config = db::ConnectionConfig::fromConnInfo(connInfo);
    if (!config)
        m_out << "syntavo-install: error: --pg is not a libpq connection string (key=value ...)"
              << Qt::endl;
    return config;
}

// Strips one trailing "\n" and then one "\r", so "secret\r\n" and "secret\n" both give "secret",
// while "a\nb\n" still holds a line break after the chops and is refused.
QByteArray InstallCommands::readPassword(const QString& path)
{
    // "-" lets a script hand the password over a pipe, never through a file or an argument.
    const bool fromStdin = path == QLatin1String("-");
    // For standard input the QFile has no name and is bound to the already open stream instead.
    QFile file(fromStdin ? QString() : path);
    if (!(fromStdin ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly)))
        throw InstallError(
            QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
    QByteArray password = file.readAll();
    if (password.endsWith('\n'))
        password.chop(1);
    if (password.endsWith('\r'))
        password.chop(1);
    if (password.contains('\n') || password.contains('\r'))
        throw InstallError(QStringLiteral("the password file %1 must hold one line").arg(path));
    return password;
}

// The settings file is tested for writing before the database is touched, so a server is not set
// up when its name could not be recorded; the password is only ever mentioned, never printed.
int InstallCommands::createServer(const Command& command)
{
    const std::optional<db::ConnectionConfig> config = serverConfig(command.connInfo);
    if (!config)
        return exitUsage;
    std::optional<QByteArray> password;
    if (!command.passwordFile.isEmpty())
        password = readPassword(command.passwordFile);
    if (!command.settingsFile.isEmpty() && !canWriteSettingsFile(command.settingsFile))
        return failure(QStringLiteral("cannot write %1").arg(command.settingsFile));
    db::Database database(*config);
    database.open();
    ServerSetup(database).run(command.clientRole, password, command.ownerRole);
    database.close();
    m_out << "set up " << config->describe() << " (schema version " << db::schema::currentVersion
          << ") with client role \"" << command.clientRole << "\""
          << (password ? " and its password" : "");
    if (!command.ownerRole.isEmpty())
        m_out << ", owned by \"" << command.ownerRole << "\"";
    m_out << Qt::endl;
    if (command.settingsFile.isEmpty())
        return exitSuccess;
    config::SettingsStore store(command.settingsFile);
    // Reached only after the server is set up, so a failed write here reports that half-done state
    // and still returns exitErrors.
    if (!writeServerName(store, command.serverName))
        return failure(QStringLiteral("cannot write %1: the server is set up but not named there")
                           .arg(command.settingsFile));
    m_out << "server name " << command.serverName << " in " << store.fileName() << " [Network]"
          << Qt::endl;
    return exitSuccess;
}

std::optional<Workbook> InstallCommands::readAndCheck(const QString& path, bool grammar,
                                                      bool spelling)
{
    // readAndCheckWorkbook calls the lambda with the parsed workbook; the two flags decide which
    // of the warning-only checkers add their diagnostics.
    CheckedWorkbook checked =
        readAndCheckWorkbook(path, [&](const Workbook& workbook, Diagnostics& diagnostics) {
            if (grammar)
                checkGrammar(workbook, diagnostics);
            if (spelling)
                SpellingChecker(diagnostics).check(workbook);
        });
    // The messages are printed whether or not a workbook comes back.
    for (const QString& line : checked.messages)
        m_out << line << Qt::endl;
    return std::move(checked.workbook);
}

int InstallCommands::check(const Command& command)
{
    return readAndCheck(command.workbook, command.grammar, command.spelling) ? exitSuccess
                                                                             : exitErrors;
}

// Any std::runtime_error from loading the parser or from the check, InstallError included, becomes
// a warning with 0 as its line, so the rest of the check still runs.
void InstallCommands::checkGrammar(const Workbook& workbook, Diagnostics& diagnostics)
{
    try {
        const LinkParser parser;
        GrammarChecker(diagnostics, parser).check(workbook);
    } catch (const std::runtime_error& error) {
        diagnostics.warning(0, QStringLiteral("the grammar check was skipped: %1")
                                   .arg(QString::fromUtf8(error.what())));
    }
}

std::optional<db::ConnectionConfig> InstallCommands::targetConfig(const Command& command)
{
    // An empty connInfo means the standalone database, found in the data folder under programDir.
    if (!command.connInfo.isEmpty())
        return serverConfig(command.connInfo);
    return db::ConnectionConfig::standalone(StandaloneSetup::dataFolder(command.programDir));
}

// Order matters: the workbook is read and checked before any connection is made, the schema is
// tested after switching to the owner role, and the announcement comes only after the import.
int InstallCommands::importWorkbook(const Command& command)
{
    const std::optional<db::ConnectionConfig> config = targetConfig(command);
    if (!config)
        return exitUsage;
    // No grammar or spelling checks here: only the workbook's own errors stop an import.
    const std::optional<Workbook> workbook = readAndCheck(command.workbook, false, false);
    if (!workbook)
        return failure(QStringLiteral("%1 was not imported").arg(command.workbook));

    db::Database database(*config);
    database.open();
    // The content tables must belong to the role whose default privileges grant them.
    if (!command.ownerRole.isEmpty())
        ServerSetup::actAs(database, command.ownerRole);
    // An exact match is required, so an older schema is refused as well as a missing one; the hint
    // names the create command for the kind of target.
    if (db::schema::version(database) != db::schema::currentVersion)
        return failure(QStringLiteral("%1 holds no schema of version %2; run %3 first")
                           .arg(config->describe())
                           .arg(db::schema::currentVersion)
                           .arg(command.connInfo.isEmpty() ? QStringLiteral("create-standalone")
                                                           : QStringLiteral("create-server")));
    const ImportCounts counts = WorkbookImporter(database).import(*workbook);
    database.close();
    m_out << "imported " << workbook->prefix.value << " into " << config->describe() << ": "
          << plural(counts.lessons, "lesson") << ", " << plural(counts.tasks, "task") << ", "
          << plural(counts.reviews, "review") << ", " << plural(counts.questions, "question")
          << ", " << plural(counts.sentences, "sentence") << Qt::endl;
    // The rows are already imported at this point; a failed announcement still makes the exit code
    // exitErrors.
    return announce(*workbook, command.settingsFile) ? exitSuccess : exitErrors;
}

// Brings an existing database's schema up to date in place; its rows stay as they are. An
// empty one is refused: creating belongs to create-standalone and create-server.
int InstallCommands::upgrade(const Command& command)
{
    const std::optional<db::ConnectionConfig> config = targetConfig(command);
    if (!config)
        return exitUsage;
    db::Database database(*config);
    database.open();
    // New tables must belong to the role whose default privileges grant them to the client.
    if (!command.ownerRole.isEmpty())
        ServerSetup::actAs(database, command.ownerRole);
    const int before = db::schema::version(database);
    // A version of 0 is the case reported as holding no schema, and the only one refused here.
    if (before == 0)
        return failure(QStringLiteral("%1 holds no schema; run %2 first")
                           .arg(config->describe(), command.connInfo.isEmpty()
                                                        ? QStringLiteral("create-standalone")
                                                        : QStringLiteral("create-server")));
    // Runs even when the schema is current already; the message below tells the two cases apart by
    // the version read beforehand.
    db::schema::createOrUpgrade(database);
    database.close();
    if (before == db::schema::currentVersion)
        m_out << "kept " << config->describe() << " (schema version " << before << ")";
    else
        m_out << "upgraded " << config->describe() << " from schema version " << before << " to "
              << db::schema::currentVersion;
    m_out << Qt::endl;
    return exitSuccess;
}

// Reads only: the database is neither created nor upgraded, whatever its schema version.
int InstallCommands::report(const Command& command)
{
    const std::optional<db::ConnectionConfig> config = targetConfig(command);
    if (!config)
        return exitUsage;
    db::Database database(*config);
    database.open();
    // The report's own exit code is passed through unchanged.
    const int code = ReportCommand(m_out).run(database, command.report);
    database.close();
    return code;
}

// Points "Audio Path" at the installation's sounds, unless a folder has been chosen already.
int InstallCommands::audioFolder(const Command& command)
{
    const QFileInfo folder(command.audioFolder);
    if (!folder.isDir())
        return failure(QStringLiteral("%1 is not a folder").arg(command.audioFolder));
    // Without a settings file the store is built with no argument; otherwise it uses the file
    // named on the command line.
    std::unique_ptr<config::SettingsStore> store =
        command.settingsFile.isEmpty()
            ? std::make_unique<config::SettingsStore>()
            : std::make_unique<config::SettingsStore>(command.settingsFile);
    // The session is held for the rest of the method, around both the read and the write.
    config::SettingsStore::Session session(*store);
    const QString chosen = store->read(config::settings::audioPath, QString());
    if (!chosen.isEmpty()) {
        m_out << "Audio Path kept: " << chosen << Qt::endl;
        return exitSuccess;
    }
    // The folder is made absolute, given a trailing separator and converted to native separators;
    // for example, "sounds" under /opt/app becomes "/opt/app/sounds/", with backslashes on
    // Windows.
    const QString path = QDir::toNativeSeparators(folder.absoluteFilePath() + QLatin1Char('/'));
    store->write(config::settings::audioPath, path);
    m_out << "Audio Path set to " << path << " in " << store->fileName() << Qt::endl;
    return exitSuccess;
}

// What a classroom machine's server search hears, for checking a responder from there.
int InstallCommands::findServers(const Command& command)
{
    // Defaults come from Options: an address to ask replaces the targets with that one host, and a
    // port of 0 keeps the default port.
    platform::ServerDiscovery::Options options;
    if (!command.askAddress.isEmpty())
        options.targets = {QHostAddress(command.askAddress)};
    if (command.discoveryPort != 0)
        options.port = quint16(command.discoveryPort);
    const QStringList servers =
        platform::ServerDiscovery::listServers(platform::ServerDiscovery::protocolTcpIp, options);
    for (const QString& server : servers)
        m_out << server << Qt::endl;
    // Whatever was heard is printed first; an empty list is an error, with the wait given in whole
    // seconds, so 2500 ms prints as 2.
    if (servers.isEmpty())
        return failure(
            QStringLiteral("no server answered within %1 seconds").arg(options.waitMs / 1000));
    return exitSuccess;
}

bool InstallCommands::announce(const Workbook& workbook, const QString& settingsFile)
{
    std::unique_ptr<config::SettingsStore> store =
        settingsFile.isEmpty() ? std::make_unique<config::SettingsStore>()
                               : std::make_unique<config::SettingsStore>(settingsFile);
    // The section name is used only in the message printed on success.
    const QString section = config::settings::installSection(workbook.prefix.value);
    if (!WorkbookAnnouncer(*store).announce(workbook)) {
        // failure's exit code is dropped here; the caller turns false into exitErrors.
        failure(QStringLiteral("cannot write %1: the workbook is imported but not announced")
                    .arg(store->fileName()));
        return false;
    }
    m_out << "announced in " << store->fileName() << " [" << section << "]" << Qt::endl;
    return true;
}

} // namespace install
