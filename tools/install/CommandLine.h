#pragma once
// The command line of syntavo-install, parsed into one command and its arguments.

#include <QString>
#include <QStringList>
#include <optional>

namespace install {

// Exit codes of the tool.
inline constexpr int exitSuccess = 0;
inline constexpr int exitErrors = 1;
inline constexpr int exitUsage = 2;

struct Command
{
    enum class Kind
    {
        Help,
        CreateStandalone,
        CreateServer,
        Check,
        Import,
        AudioFolder,
        FindServers,
        Upgrade
    };

    Kind kind = Kind::Help;
    QString programDir;    // create-standalone, import and upgrade --standalone
    QString connInfo;      // create-server, import and upgrade --pg
    QString clientRole;    // create-server
    QString passwordFile;  // create-server, optional; "-" is standard input
    QString ownerRole;     // create-server, import and upgrade --pg, optional
    QString workbook;      // check, import
    bool grammar = true;   // check: hold the sentences against the grammar parser
    QString settingsFile;  // import, audio-folder, create-server, optional
    QString serverName;    // create-server with --settings: the classroom machines' server
    QString audioFolder;   // audio-folder
    bool spelling = true;  // check; false with --no-spelling
    QString askAddress;    // find-servers --to, optional: ask this address alone
    int discoveryPort = 0; // find-servers --port, optional (tests); 0 for the clients' port
};

class CommandLine
{
public:
    // arguments without the program's name. Nothing, with error() set, on bad usage.
    std::optional<Command> parse(const QStringList& arguments);
    const QString& error() const { return m_error; }

    static QString usage();

private:
    std::optional<Command> fail(const QString& message);

    QString m_error;
};

} // namespace install
