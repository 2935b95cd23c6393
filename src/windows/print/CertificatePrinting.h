#pragma once
// Printing a certificate through the printing module, which is loaded the first time a
// certificate is printed so that nobody else pays for the print system.

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace print {

struct CertificateJob
{
    QString studentName;
    QString lessonName;
    // Offered as the output file when the machine has no printer.
    QString suggestedPdf;
    QWidget* parent = nullptr;
    // Replaces the print dialog (tests); true when the user confirmed.
    std::function<bool(QPrinter&, QWidget*)> setUp;
};

struct PrintOutcome
{
    bool confirmed = false; // the user did not cancel the print dialog
    bool printed = false;
    QString problem; // for the "Print Error" box; empty when printed or cancelled
};

// The folders the module is sought in: the program's own, then the installed library folder.
QStringList moduleFolders();

// Shows the print dialog and prints. When the module cannot be loaded, nothing is shown and
// the outcome's problem says why.
PrintOutcome printCertificate(const CertificateJob& job, const QStringList& folders = moduleFolders());

} // namespace print

// The module's entry point, looked up by this name.
extern "C" void syntavo_print_certificate(const print::CertificateJob& job,
                                          print::PrintOutcome& outcome);
