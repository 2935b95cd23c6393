// The printing module: the print dialog and the certificate sent to the printer or a PDF file.

#include "print/CertificatePrinting.h"

#include "platform/WaitCursor.h"
#include "print/Certificate.h"
#include "print/ReportPages.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The print dialog of a job; a certificate has one page, a report as many as it takes.
bool showPrintDialog(QPrinter& printer, QWidget* parent, const QString& title, bool onePage)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // PrintToFile lets the dialog write a file, which the no-printer case in both entry points
    // relies on.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    // A certificate is a single page, so the page range is pinned to 1 to 1.
    if (onePage)
        dialog.setMinMax(1, 1);
    // Only an accepted dialog counts as confirmed. The dialog writes the user's choices into
    // printer.
    return dialog.exec() == QDialog::Accepted;
}

bool showCertificatePrintDialog(QPrinter& printer, QWidget* parent)
{
    return showPrintDialog(printer, parent, QStringLiteral("Print Certificate"), true);
}

bool showReportPrintDialog(QPrinter& printer, QWidget* parent)
{
    return showPrintDialog(printer, parent, QStringLiteral("Print Report"), false);
}

} // namespace

// Fills outcome from job. When the set-up step is declined, printed and problem keep whatever the
// caller put in outcome.
extern "C" Q_DECL_EXPORT void syntavo_print_certificate(const print::CertificateJob& job,
                                                        print::PrintOutcome& outcome)
{
    TfCertificate certificate;
    certificate.studentName = job.studentName;
    certificate.lessonName = job.lessonName;
    QPrinter printer(QPrinter::HighResolution);
    // The page is set up before the dialog, so the dialog opens on the certificate's page layout.
    TfCertificate::setUpPage(printer);
    // Without a printer the dialog offers a PDF file: suggest one the student will find.
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(job.suggestedPdf);
    // A set-up function given in the job stands in for the dialog, otherwise the certificate
    // dialog is shown.
    const auto setUp = job.setUp ? job.setUp : showCertificatePrintDialog;
    outcome.confirmed = setUp(printer, job.parent);
    if (!outcome.confirmed)
        return;
    {
        // The wait cursor lives in its own block, so it goes away as soon as printing returns.
        platform::WaitCursor wait;
        outcome.printed = certificate.print(printer);
    }
    if (!outcome.printed)
        outcome.problem = certificate.problem();
}

extern "C" Q_DECL_EXPORT void syntavo_print_report(const print::ReportJob& job,
                                                   print::PrintOutcome& outcome)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    // Orientation and 15 mm margins are set before any dialog, so the dialog shows them as
    // defaults.
    printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // A named PDF file skips the dialog entirely and counts as confirmed.
    if (!job.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfFile);
        outcome.confirmed = true;
    } else {
        if (QPrinterInfo::availablePrinters().isEmpty())
            printer.setOutputFileName(job.suggestedPdf);
        const auto setUp = job.setUp ? job.setUp : showReportPrintDialog;
        outcome.confirmed = setUp(printer, job.parent);
        if (!outcome.confirmed)
            return;
    }
    platform::WaitCursor wait;
    // paintReport fills problem only when it returns false.
    outcome.printed = print::paintReport(printer, job, outcome.problem);
}
