#include "CommandLine.h"

#include "db/ConnectionConfig.h"

#include <QHash>
#include <QHostAddress>

namespace install {

namespace {

// What each command takes: positional arguments, options that take a value, and flags.
struct Grammar
{
    Command::Kind kind;
    int positionals;
    QStringList options;
    QStringList flags;
};

const QHash<QString, Grammar>& grammars()
{
    static const QHash<QString, Grammar> table{
        {QStringLiteral("create-standalone"), {Command::Kind::CreateStandalone, 1, {}, {}}},
        {QStringLiteral("create-server"),
         {Command::Kind::CreateServer,
          0,
          {QStringLiteral("--pg"), QStringLiteral("--client-role"),
           QStringLiteral("--client-password-file"), QStringLiteral("--owner"),
           QStringLiteral("--settings"), QStringLiteral("--server-name")},
          {}}},
        {QStringLiteral("check"),
         {Command::Kind::Check,
          1,
          {},
          {QStringLiteral("--no-grammar"), QStringLiteral("--no-spelling")}}},
        {QStringLiteral("import"),
         {Command::Kind::Import,
          1,
          {QStringLiteral("--standalone"), QStringLiteral("--pg"), QStringLiteral("--settings"),
           QStringLiteral("--owner")},
          {}}},
        {QStringLiteral("audio-folder"),
         {Command::Kind::AudioFolder, 1, {QStringLiteral("--settings")}, {}}},
        {QStringLiteral("find-servers"),
         {Command::Kind::FindServers, 0, {QStringLiteral("--to"), QStringLiteral("--port")}, {}}},
        {QStringLiteral("upgrade"),
         {Command::Kind::Upgrade,
          0,
          {QStringLiteral("--standalone"), QStringLiteral("--pg"), QStringLiteral("--owner")},
          {}}},
    };
    return table;
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: syntavo-install create-standalone PROGRAM_DIR\n"
        "       syntavo-install create-server --pg CONNINFO --client-role NAME "
        "[--client-password-file FILE|-] [--owner ROLE]\n"
        "           [--settings INI_FILE --server-name DATABASE@HOST:PORT]\n"
        "       syntavo-install check WORKBOOK.yaml [--no-grammar] [--no-spelling]\n"
        "       syntavo-install import WORKBOOK.yaml (--standalone PROGRAM_DIR | --pg CONNINFO "
        "[--owner ROLE]) [--settings INI_FILE]\n"
        "       syntavo-install audio-folder FOLDER [--settings INI_FILE]\n"
        "       syntavo-install find-servers [--to ADDRESS] [--port N]\n"

        "       syntavo-install upgrade (--standalone PROGRAM_DIR | --pg CONNINFO [--owner "
        "ROLE])\n");
}

std::optional<Command> CommandLine::fail(const QString& message)
{
    m_error = message;
    return std::nullopt;
}

std::optional<Command> CommandLine::parse(const QStringList& arguments)
{
    m_error.clear();
    if (arguments.isEmpty())
        return fail(QStringLiteral("no command given"));
    const QString& name = arguments.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help"))
        return Command{};
    const auto grammar = grammars().constFind(name);
    if (grammar == grammars().cend())
        return fail(QStringLiteral("unknown command \"%1\"").arg(name));

    QStringList positionals;
    QHash<QString, QString> options;
    QStringList flags;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            positionals << argument;
            continue;
        }
        if (const QString flag = argument.section(QLatin1Char('='), 0, 0);
            grammar->flags.contains(flag)) {
            if (flag != argument)
                return fail(QStringLiteral("%1 takes no value").arg(flag));
            if (flags.contains(flag))
                return fail(QStringLiteral("%1 is given twice").arg(flag));
            flags << flag;
            continue;
        }
        QString option = argument;
        QString value;
        if (const qsizetype eq = argument.indexOf(QLatin1Char('=')); eq > 0) {
            option = argument.left(eq);
            value = argument.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return fail(QStringLiteral("%1 needs a value").arg(option));
        }
        if (!grammar->options.contains(option))
            return fail(QStringLiteral("%1 takes no option %2").arg(name, option));
        if (options.contains(option))
            return fail(QStringLiteral("%1 is given twice").arg(option));
        if (value.isEmpty())
            return fail(QStringLiteral("%1 needs a value").arg(option));
        options.insert(option, value);
    }
    if (positionals.size() != grammar->positionals)
        return fail(positionals.size() < grammar->positionals
                        ? QStringLiteral("%1: missing argument").arg(name)
                        // Not echoed: a stray word may be part of a connection string.
                        : QStringLiteral("%1: too many arguments").arg(name));

    Command command;
    command.kind = grammar->kind;
    command.connInfo = options.value(QStringLiteral("--pg"));
    command.clientRole = options.value(QStringLiteral("--client-role"));
    command.passwordFile = options.value(QStringLiteral("--client-password-file"));
    command.ownerRole = options.value(QStringLiteral("--owner"));
    command.settingsFile = options.value(QStringLiteral("--settings"));
    command.serverName = options.value(QStringLiteral("--server-name"));
    command.grammar = !flags.contains(QStringLiteral("--no-grammar"));
    command.spelling = !flags.contains(QStringLiteral("--no-spelling"));
    switch (command.kind) {
    case Command::Kind::CreateStandalone:
        command.programDir = positionals.first();
        break;
    case Command::Kind::CreateServer:
        if (command.connInfo.isEmpty() || command.clientRole.isEmpty())
            return fail(QStringLiteral("create-server needs --pg and --client-role"));
        if (command.settingsFile.isEmpty() != command.serverName.isEmpty())
            return fail(QStringLiteral("--settings and --server-name go together"));
        // Refused here, as the program would refuse it, before the server is touched.
        if (!command.serverName.isEmpty() &&
            !db::ConnectionConfig::fromServerName(command.serverName))
            return fail(QStringLiteral("\"%1\" is not a server name (database@host:port)")
                            .arg(command.serverName));
        break;
    case Command::Kind::Check:
        command.workbook = positionals.first();
        break;
    case Command::Kind::Import:
    case Command::Kind::Upgrade:
        if (command.kind == Command::Kind::Import)
            command.workbook = positionals.first();
        command.programDir = options.value(QStringLiteral("--standalone"));
        if (command.programDir.isEmpty() == command.connInfo.isEmpty())
            return fail(QStringLiteral("%1 needs either --standalone or --pg").arg(name));
        if (!command.ownerRole.isEmpty() && command.connInfo.isEmpty())
            return fail(QStringLiteral("--owner needs --pg"));
        break;
    case Command::Kind::AudioFolder:
        command.audioFolder = positionals.first();
        break;
    case Command::Kind::FindServers: {
        command.askAddress = options.value(QStringLiteral("--to"));
        if (!command.askAddress.isEmpty() && QHostAddress(command.askAddress).isNull())
            return fail(
                QStringLiteral("--to needs an IP address, not \"%1\"").arg(command.askAddress));
        if (options.contains(QStringLiteral("--port"))) {
            bool number = false;
            command.discoveryPort = options.value(QStringLiteral("--port")).toInt(&number);
            if (!number || command.discoveryPort < 1 || command.discoveryPort > 65535)
                return fail(QStringLiteral("--port needs a number from 1 to 65535"));
        }
        break;
    }
    case Command::Kind::Help:
        break;
    }
    return command;
}

} // namespace install
