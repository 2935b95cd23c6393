/*
 * Turns the tool's arguments into one Command. The first argument picks a grammar entry; the
 * remaining arguments are split into positionals, flags and valued options, and each is checked
 * against that entry. Each command's own rules then fill in and cross-check the Command's fields.
 * Report commands go through parseReport, which keeps a second table of the options each report
 * kind allows. Every refusal goes through fail, which stores the message for error(); a
 * CommandLine can be reused because parse clears that message first.
 */
#include "CommandLine.h"

#include "db/ConnectionConfig.h"
#include "diagram/SpeechPart.h"

#include <QHash>
#include <QHostAddress>

namespace install {

namespace {

// What each command takes: positional arguments, options that take a value, and flags.
struct Grammar
{
    // The Command kind that a matching command name yields.
    Command::Kind kind;
    // The exact number of positional arguments the command needs; more or fewer is refused.
    int positionals;
    // Options written as --name value or --name=value, each allowed at most once and never with an
    // empty value.
    QStringList options;
    // Options that take no value; "--flag=anything" is refused.
    QStringList flags;
};

// Built once on first use and shared by every parse; a command name missing from it is reported as
// unknown.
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
        {QStringLiteral("report"),
         {Command::Kind::Report,
          1,
          {QStringLiteral("--standalone"), QStringLiteral("--pg"), QStringLiteral("--workbook"),
           QStringLiteral("--students"), QStringLiteral("--order"), QStringLiteral("--user"),
           QStringLiteral("--lesson"), QStringLiteral("--marked-as"), QStringLiteral("--wanted"),
           QStringLiteral("--table"), QStringLiteral("--output")},
          {}}},
    };
    return table;
}

// What is wrong with a report's options once they are read; empty when nothing is.
QString reportUsageError(const QString& kind, const ReportRequest& report, const QString& order,
                         const QString& badLesson, const QString& markedAs, const QString& wanted)
{
    // The checks run in this order, and only the first problem is reported.
    if (report.workbook.isEmpty())
        return QStringLiteral("report %1 needs --workbook").arg(kind);
    if (report.kind == ReportRequest::Kind::Student && report.userId.isEmpty())
        return QStringLiteral("report %1 needs --user").arg(kind);
    // A lesson ID that failed to parse still sets lessonId to 0, so that case passes here and is
    // caught by the badLesson test below.
    if (report.kind == ReportRequest::Kind::Lesson && !report.lessonId)
        return QStringLiteral("report %1 needs --lesson").arg(kind);
    if (order != QLatin1String("name") && order != QLatin1String("score"))
        return QStringLiteral("--order is name or score, not \"%1\"").arg(order);
    if (!badLesson.isEmpty())
        return QStringLiteral("--lesson needs a lesson ID, not \"%1\"").arg(badLesson);
    // Giving one of the pair without the other is refused.
    if (markedAs.isEmpty() != wanted.isEmpty())
        return QStringLiteral("--marked-as and --wanted go together");
    // A code that reads as 0 is refused, but only when the pair was given.
    if (!markedAs.isEmpty() && (report.markedAs == 0 || report.wanted == 0))
        return QStringLiteral("--marked-as and --wanted need codes such as PS_NOUN or PUNC_COMMA");
    return {};
}

} // namespace

// The text printed for help and after usage errors; the actual checking is done by grammars() and
// parseReport, which its option lists must match.
QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: syntavo-install create-standalone PROGRAM_DIR\n"
        "       syntavo-install --version\n"
        "       syntavo-install create-server --pg CONNINFO --client-role NAME "
        "[--client-password-file FILE|-] [--owner ROLE]\n"
        "           [--settings INI_FILE --server-name DATABASE@HOST:PORT]\n"
        "       syntavo-install check WORKBOOK.yaml [--no-grammar] [--no-spelling]\n"
        "       syntavo-install import WORKBOOK.yaml (--standalone PROGRAM_DIR | --pg CONNINFO "
        "[--owner ROLE]) [--settings INI_FILE]\n"
        "       syntavo-install audio-folder FOLDER [--settings INI_FILE]\n"
        "       syntavo-install find-servers [--to ADDRESS] [--port N]\n"

        "       syntavo-install upgrade (--standalone PROGRAM_DIR | --pg CONNINFO [--owner "
        "ROLE])\n"
        "       syntavo-install report REPORT (--standalone PROGRAM_DIR | --pg CONNINFO) "
        "--workbook PREFIX [--table TABLE] [--output FILE]\n"
        "\n"
        "report writes one table of a report as CSV (RFC 4180, UTF-8) to standard output, or to\n"
        "FILE with --output; a file starts with the UTF-8 byte order mark, which Excel needs to\n"
        "read accents, standard output does not. REPORT and what it takes:\n"
        "  overview [--students TEXT] [--order name|score]\n"
        "      the students whose user ID or name contains TEXT by the workbook's lessons;\n"
        "      tables class-overview, lesson-totals, completion-dates\n"
        "  student --user ID\n"
        "      one student's lessons and confusions; tables lessons, confusion-list\n"
        "  lesson --lesson LESSON_ID\n"
        "      the lesson's items; tables questions, wrong-answers, sentences, words\n"
        "  confusions [--lesson LESSON_ID] [--marked-as CODE --wanted CODE]\n"
        "      marks tried where others were wanted, over the class; tables confusion-matrix,\n"
        "      confusion-list; with --marked-as and --wanted (codes such as PS_NOUN) the words\n"
        "      behind that cell\n"
        "Scores are written 0.00 to 100.00 with a point, dates as yyyy-mm-dd.\n");
}

// Stores the message for error() and returns nothing, so parse can write return fail(...);
// parseReport ignores the returned value and returns false instead.
std::optional<Command> CommandLine::fail(const QString& message)
{
    m_error = message;
    return std::nullopt;
}

std::optional<Command> CommandLine::parse(const QStringList& arguments)
{
    // Cleared so that an error from an earlier call does not survive a later successful one.
    m_error.clear();
    if (arguments.isEmpty())
        return fail(QStringLiteral("no command given"));
    const QString& name = arguments.first();
    // Any help form yields a default Command, whose kind is Help; the arguments after it are never
    // looked at.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help"))
        return Command{};
    if (name == QLatin1String("--version")) {
        Command version;
        version.kind = Command::Kind::Version;
        return version;
    }
    const auto grammar = grammars().constFind(name);
    if (grammar == grammars().cend())
        return fail(QStringLiteral("unknown command \"%1\"").arg(name));

    QStringList positionals;
    QHash<QString, QString> options;
    QStringList flags;
    // Anything not starting with two dashes is positional, so "-" or "-h" after the command counts
    // as a positional argument unless an option has just taken it as its value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            positionals << argument;
            continue;
        }
        // A flag is recognised by the text before any '=', so "--no-spelling=yes" is caught as
        // that flag and refused, rather than being read as an unknown option.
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
        // The value is split at the first '=' only, so "--pg=host=db port=5432" gives --pg the
        // value "host=db port=5432". Because the argument starts with "--", an '=' that is present
        // is never at index 0.
        if (const qsizetype eq = argument.indexOf(QLatin1Char('=')); eq > 0) {
            option = argument.left(eq);
            value = argument.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "--client-password-file -" gets
            // "-", and "--pg --owner" gives --pg the value "--owner".
            value = arguments[++i];
        } else {
            return fail(QStringLiteral("%1 needs a value").arg(option));
        }
        // Checked against this command's grammar, so --owner, for example, is accepted by import
        // and refused by check.
        if (!grammar->options.contains(option))
            return fail(QStringLiteral("%1 takes no option %2").arg(name, option));
        if (options.contains(option))
            return fail(QStringLiteral("%1 is given twice").arg(option));
        // Refusing empty values here lets every later check treat an empty field as an option that
        // was not given.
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
    // Only check has flags in the table, so both values stay true for every other command.
    command.grammar = !flags.contains(QStringLiteral("--no-grammar"));
    command.spelling = !flags.contains(QStringLiteral("--no-spelling"));
    switch (command.kind) {
    case Command::Kind::CreateStandalone:
        // first() is safe here and below: the positional count was already matched to the grammar,
        // which asks for exactly one for each of these commands.
        command.programDir = positionals.first();
        break;
    case Command::Kind::CreateServer:
        if (command.connInfo.isEmpty() || command.clientRole.isEmpty())
            return fail(QStringLiteral("create-server needs --pg and --client-role"));
        // Both or neither: the two emptiness results are equal only when both options or neither
        // were given.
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
        // Upgrade shares the remaining checks but has no workbook positional.
        if (command.kind == Command::Kind::Import)
            command.workbook = positionals.first();
        command.programDir = options.value(QStringLiteral("--standalone"));
        // Exactly one of the two is needed; equal emptiness means both or neither was given.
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
        // A QHostAddress built from text that is not an IPv4 or IPv6 address is null.
        if (!command.askAddress.isEmpty() && QHostAddress(command.askAddress).isNull())
            return fail(
                QStringLiteral("--to needs an IP address, not \"%1\"").arg(command.askAddress));
        // discoveryPort stays 0 when --port is absent; an explicit 0 is refused by the range test.
        if (options.contains(QStringLiteral("--port"))) {
            bool number = false;
            command.discoveryPort = options.value(QStringLiteral("--port")).toInt(&number);
            if (!number || command.discoveryPort < 1 || command.discoveryPort > 65535)
                return fail(QStringLiteral("--port needs a number from 1 to 65535"));
        }
        break;
    }
    case Command::Kind::Report:
        // parseReport has already set the error through fail.
        if (!parseReport(positionals.first(), options, command))
            return std::nullopt;
        break;
    case Command::Kind::Help:
    case Command::Kind::Version:
        break;
    }
    return command;
}

bool CommandLine::parseReport(const QString& kind, const QHash<QString, QString>& options,
                              Command& command)
{
    // Maps the report's positional argument to its kind; any other word is refused below.
    static const QHash<QString, ReportRequest::Kind> kinds{
        {QStringLiteral("overview"), ReportRequest::Kind::Overview},
        {QStringLiteral("student"), ReportRequest::Kind::Student},
        {QStringLiteral("lesson"), ReportRequest::Kind::Lesson},
        {QStringLiteral("confusions"), ReportRequest::Kind::Confusions}};
    // The options each report takes besides the database, the workbook, --table and --output.
    static const QHash<ReportRequest::Kind, QStringList> own{
        {ReportRequest::Kind::Overview, {QStringLiteral("--students"), QStringLiteral("--order")}},
        {ReportRequest::Kind::Student, {QStringLiteral("--user")}},
        {ReportRequest::Kind::Lesson, {QStringLiteral("--lesson")}},
        {ReportRequest::Kind::Confusions,
         {QStringLiteral("--lesson"), QStringLiteral("--marked-as"), QStringLiteral("--wanted")}}};
    const auto found = kinds.constFind(kind);
    if (found == kinds.cend()) {
        fail(QStringLiteral("unknown report \"%1\" (overview, student, lesson or confusions)")
                 .arg(kind));
        return false;
    }
    ReportRequest& report = command.report;
    report.kind = *found;
    // Options every report accepts. The command's grammar has already refused anything outside the
    // report list, so this loop only sorts out which report may take what.
    static const QStringList common{QStringLiteral("--standalone"), QStringLiteral("--pg"),
                                    QStringLiteral("--workbook"), QStringLiteral("--table"),
                                    QStringLiteral("--output")};
    // For example, "report student --lesson 3" is refused here, since --lesson belongs only to the
    // lesson and confusions reports.
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        if (!common.contains(it.key()) && !own.value(report.kind).contains(it.key())) {
            fail(QStringLiteral("report %1 takes no option %2").arg(kind, it.key()));
            return false;
        }
    command.programDir = options.value(QStringLiteral("--standalone"));
    // The same rule as for import and upgrade: exactly one of --standalone or --pg.
    if (command.programDir.isEmpty() == command.connInfo.isEmpty()) {
        fail(QStringLiteral("report needs either --standalone or --pg"));
        return false;
    }
    report.workbook = options.value(QStringLiteral("--workbook"));
    report.students = options.value(QStringLiteral("--students"));
    report.userId = options.value(QStringLiteral("--user"));
    report.table = options.value(QStringLiteral("--table"));
    report.output = options.value(QStringLiteral("--output"));
    // Defaults to name. Any value other than name or score leaves byScore false and is turned away
    // later by reportUsageError.
    const QString order = options.value(QStringLiteral("--order"), QStringLiteral("name"));
    report.byScore = order == QLatin1String("score");
    const QString lesson = options.value(QStringLiteral("--lesson"));
    // Starts true so that an absent --lesson is not taken for a bad one, and lessonId stays empty.
    // For "--lesson x7", toInt fails, number turns false and lessonId holds 0.
    bool number = true;
    if (!lesson.isEmpty())
        report.lessonId = lesson.toInt(&number);
    const QString markedAs = options.value(QStringLiteral("--marked-as"));
    const QString wanted = options.value(QStringLiteral("--wanted"));
    // Empty text is passed as well when these options are absent; reportUsageError looks at the
    // codes only when --marked-as was given.
    report.markedAs = diagram::StrToSpeechPart(markedAs);
    report.wanted = diagram::StrToSpeechPart(wanted);

    // The lesson text is passed only when it failed to parse, since a non-empty badLesson is what
    // reportUsageError refuses.
    const QString refused =
        reportUsageError(kind, report, order, number ? QString() : lesson, markedAs, wanted);
    if (!refused.isEmpty()) {
        fail(refused);
        return false;
    }
    return true;
}

} // namespace install
