#include "print/CertificatePrinting.h"
#include "print/ReportPrinting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace print {

namespace {

constexpr char moduleFile[] = "libsyntavo-print.so";

using PrintCall = decltype(&syntavo_print_certificate);

// Runs `call` with the module's entry point `name`; the outcome's problem says why when the
// module cannot be loaded.
template <class Call, class Run>
PrintOutcome callModule(const char* name, const QStringList& folders, Run run)
{
    PrintOutcome outcome;
    QString why = QStringLiteral("it was not found in %1").arg(folders.join(QStringLiteral(", ")));
    for (const QString& folder : folders) {
        // Only a file at a full path is loaded: never one found through the library path.
        const QString path = QDir(folder).absoluteFilePath(QLatin1String(moduleFile));
        if (!QFileInfo(path).isFile())
            continue;
        QLibrary module(path);
        const auto call = reinterpret_cast<Call>(module.resolve(name));
        if (!call) {
            why = module.errorString();
            continue;
        }
        // The module stays loaded for the next print.
        run(call, outcome);
        return outcome;
    }
    outcome.problem = QStringLiteral("Printing is not available: the printing module could not "
                                     "be loaded (%1).")
                          .arg(why);
    return outcome;
}

} // namespace

QStringList moduleFolders()
{
    // Beside the program in the build tree; in the private library folder when installed.
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../lib/syntavo/modules"))};
}

PrintOutcome printCertificate(const CertificateJob& job, const QStringList& folders)
{
    return callModule<PrintCall>(
        "syntavo_print_certificate", folders,
        [&job](PrintCall call, PrintOutcome& outcome) { call(job, outcome); });
}

PrintOutcome printReport(const ReportJob& job, const QStringList& folders)
{
    using ReportCall = decltype(&syntavo_print_report);
    return callModule<ReportCall>(
        "syntavo_print_report", folders,
        [&job](ReportCall call, PrintOutcome& outcome) { call(job, outcome); });
}

} // namespace print
