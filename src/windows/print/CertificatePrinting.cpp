#include "print/CertificatePrinting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace print {

namespace {

constexpr char moduleFile[] = "libsyntavo-print.so";

using PrintCall = decltype(&syntavo_print_certificate);

} // namespace

QStringList moduleFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(SYNTAVO_PRIVATE_LIBRARY_DIR)};
}

PrintOutcome printCertificate(const CertificateJob& job, const QStringList& folders)
{
    PrintOutcome outcome;
    QString why = QStringLiteral("it was not found in %1").arg(folders.join(QStringLiteral(", ")));
    for (const QString& folder : folders) {
        // Only a file at a full path is loaded: never one found through the library path.
        const QString path = QDir(folder).absoluteFilePath(QLatin1String(moduleFile));
        if (!QFileInfo(path).isFile())
            continue;
        QLibrary module(path);
        const auto call = reinterpret_cast<PrintCall>(module.resolve("syntavo_print_certificate"));
        if (!call) {
            why = module.errorString();
            continue;
        }
        // The module stays loaded for the next certificate.
        call(job, outcome);
        return outcome;
    }
    outcome.problem = QStringLiteral("Printing is not available: the printing module could not "
                                     "be loaded (%1).")
                          .arg(why);
    return outcome;
}

} // namespace print
