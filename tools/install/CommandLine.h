#pragma once
// The command line of syntavo-install, parsed into one command and its arguments.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace install {

// Exit codes of the tool.
inline constexpr int exitSuccess = 0;
inline constexpr int exitErrors = 1;
inline constexpr int exitUsage = 2;

// What `report` is asked for: one report of a workbook, as CSV.
struct ReportRequest
{
    enum class Kind
    {
        Overview,
        Student,
        Lesson,
        Confusions
    };
    Kind kind = Kind::Overview;
    QString workbook;            // --workbook: the workbook's prefix
    QString students;            // overview --students: part of a user ID or name
    bool byScore = false;        // overview --order score; by name otherwise
    QString userId;              // student --user
    std::optional<int> lessonId; // lesson --lesson; confusions --lesson, optional
    int markedAs = 0;            // confusions --marked-as and --wanted: the words of a cell
    int wanted = 0;
    QString table;  // --table: which of the report's tables; its first otherwise
    QString output; // --output FILE; standard output otherwise
};

struct Command
{
    enum class Kind
    {
        Help,
        Version,
        CreateStandalone,
        CreateServer,
        Check,
        Import,
        AudioFolder,
        FindServers,
        Upgrade,
        Report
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
    ReportRequest report;  // report, with --standalone or --pg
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
    // Reads the report's name and options into command.report; false, with error() set, on
    // bad usage.
    bool parseReport(const QString& kind, const QHash<QString, QString>& options, Command& command);

    QString m_error;
};

} // namespace install
