// The printing module: the print dialog and the certificate sent to the printer or a PDF file.

#include "print/CertificatePrinting.h"

#include "print/Certificate.h"
#include "platform/WaitCursor.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Certificate"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, 1);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

extern "C" Q_DECL_EXPORT void syntavo_print_certificate(const print::CertificateJob& job,
                                                        print::PrintOutcome& outcome)
{
    TfCertificate certificate;
    certificate.studentName = job.studentName;
    certificate.lessonName = job.lessonName;
    QPrinter printer(QPrinter::HighResolution);
    TfCertificate::setUpPage(printer);
    // Without a printer the dialog offers a PDF file: suggest one the student will find.
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(job.suggestedPdf);
    const auto setUp = job.setUp ? job.setUp : showPrintDialog;
    outcome.confirmed = setUp(printer, job.parent);
    if (!outcome.confirmed)
        return;
    {
        platform::WaitCursor wait;
        outcome.printed = certificate.print(printer);
    }
    if (!outcome.printed)
        outcome.problem = certificate.problem();
}
