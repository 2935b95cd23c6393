// syntavo-discovery-responder: answers the discovery queries of Syntavo clients with the
// name of this installation's database server, so that their configuration window lists it.

#include "db/ConnectionConfig.h"
#include "platform/DiscoveryResponder.h"
#include "syntavo/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <optional>

namespace {

// The exit status when the responder cannot start listening; bad command lines use exitUsage, and
// help or version exit with 0.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Everything the responder needs from the command line; the initializers are what an omitted
// option gives.
struct ResponderSettings
{
    QString serverName;
    quint16 port = platform::discovery::defaultPort;
    // Every IPv4 address unless --bind names one; setAddress overwrites this value in place.
    QHostAddress address{QHostAddress::AnyIPv4};
    bool verbose = false;
};

// Registers the options on the caller's parser and uses parse rather than process, so help and
// version do not end the program here; main reads them from the same parser afterwards. Returns
// nothing, with error set to one line, on the first problem found.
std::optional<ResponderSettings> readSettings(QCommandLineParser& parser,
                                              const QStringList& arguments, QString& error)
{
    const QCommandLineOption nameOption(
        QStringLiteral("server-name"),
        QStringLiteral("The database server to announce: database@host or database@host:port, "
                       "or database@host1:port1,host2:port2 for a primary and its standby."),
        QStringLiteral("NAME"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The UDP port to answer on (default %1).")
                                            .arg(platform::discovery::defaultPort),
                                        QStringLiteral("N"));
    const QCommandLineOption bindOption(
        QStringLiteral("bind"),
        QStringLiteral("The IPv4 or IPv6 address to listen on (default: every IPv4 address)."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log every query answered."));
    parser.setApplicationDescription(
        QStringLiteral("Answers the server discovery queries of Syntavo clients."));
    parser.addOptions({nameOption, portOption, bindOption, verboseOption});
    parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Any positional argument is refused, and only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    ResponderSettings settings;
    // Parsed before the isSet test, so one message covers both a missing option and a name that
    // ConnectionConfig rejects.
    const auto config = db::ConnectionConfig::fromServerName(parser.value(nameOption));
    if (!parser.isSet(nameOption) || !config) {
        error = QStringLiteral("--server-name needs database@host, database@host:port or "
                               "database@host1:port1,host2:port2, not \"%1\".")
                    .arg(parser.value(nameOption));
        return std::nullopt;
    }
    // The name announced is the one ConnectionConfig gives back, not the text as typed.
    settings.serverName = config->serverName();
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint port = parser.value(portOption).toUInt(&ok);
        // The range test matters because toUInt accepts numbers wider than 16 bits: 70000 would
        // otherwise be cast to quint16 as 4464.
        if (!ok || port < 1 || port > 65535) {
            error = QStringLiteral("--port needs a number from 1 to 65535, not \"%1\".")
                        .arg(parser.value(portOption));
            return std::nullopt;
        }
        settings.port = quint16(port);
    }
    // Short-circuits when --bind is absent, so the AnyIPv4 default stays; setAddress returns false
    // on text that is not an address.
    if (parser.isSet(bindOption) && !settings.address.setAddress(parser.value(bindOption))) {
        error =
            QStringLiteral("--bind needs an IP address, not \"%1\".").arg(parser.value(bindOption));
        return std::nullopt;
    }
    settings.verbose = parser.isSet(verboseOption);
    return settings;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("syntavo-discovery-responder"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SYNTAVO_VERSION));
    // Help, errors and the log all go to standard error.
    QTextStream messages(stderr);
    const QString self = QStringLiteral("syntavo-discovery-responder: ");

    QCommandLineParser parser;
    QString error;
    const std::optional<ResponderSettings> settings =
        readSettings(parser, application.arguments(), error);
    // Tested before settings, so --help or --version still works when readSettings failed for lack
    // of --server-name.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        messages << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        messages << "syntavo-discovery-responder " SYNTAVO_VERSION << Qt::endl;
        return 0;
    }
    if (!settings) {
        // The error line is followed by the full help text, and the exit status is exitUsage.
        messages << self << error << "\n" << parser.helpText();
        return exitUsage;
    }

    platform::DiscoveryResponder responder(settings->serverName);
    if (!responder.listen(settings->port, settings->address)) {
        messages << self << responder.errorString() << "\n";
        return exitFailure;
    }
    // Prints the name, address and port as the responder reports them after listening, not as they
    // were typed.
    messages << self << "announcing " << responder.serverName() << " on "
             << responder.address().toString() << " port " << responder.port() << "\n";
    // QTextStream buffers its output; without the flush this line could stay unwritten while exec
    // runs.
    messages.flush();
    if (settings->verbose) {
        QObject::connect(&responder, &platform::DiscoveryResponder::answered,
                         [&messages, &self](const QHostAddress& client, quint16 clientPort) {
                             messages << self << "answered " << client.toString() << " port "
                                      << clientPort << "\n";
                             messages.flush();
                         });
    }
    // Runs the event loop that lets the responder answer queries until the application quits.
    return application.exec();
}
