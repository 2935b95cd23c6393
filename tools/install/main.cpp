// syntavo-install: sets up the databases of an installation, and checks and imports
// workbook sources into them.

#include "CommandLine.h"
#include "InstallCommands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream messages(stderr);

    install::CommandLine commandLine;
    const std::optional<install::Command> command =
        commandLine.parse(application.arguments().mid(1));
    if (!command) {
        messages << "syntavo-install: " << commandLine.error() << "\n"
                 << install::CommandLine::usage();
        messages.flush();
        return install::exitUsage;
    }
    const int code = install::InstallCommands(messages).run(*command);
    messages.flush();
    return code;
}
