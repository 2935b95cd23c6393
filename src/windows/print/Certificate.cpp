/*
 * Prints the certificate through QPrinter. setUpPage fixes the page; ReportBeforePrint copies the
 * names into the fields the painting uses; print paints the page and reports failure in m_problem.
 * print clears m_problem first, so a successful print leaves it empty.
 */
#include "print/Certificate.h"

#include "print/CertificatePainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

void TfCertificate::setUpPage(QPrinter& printer)
{
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                    QMarginsF(lessons::certificateMarginMm, lessons::certificateMarginMm,
                              lessons::certificateMarginMm, lessons::certificateMarginMm),
                    QPageLayout::Millimeter));
    // Painted from the sheet's corner, whatever margins the page keeps.
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setDocName(QStringLiteral("Certificate of Achievement"));
}

void TfCertificate::ReportBeforePrint()
{
    lblName = studentName;
    lblLesson = lessonName;
}

bool TfCertificate::print(QPrinter& printer)
{
    m_problem.clear();
    ReportBeforePrint();
    QPainter painter;
    if (!painter.begin(&printer)) {
        // An empty output file name means a real printer, so the message names the printer;
        // otherwise it names the file.
        m_problem =
            printer.outputFileName().isEmpty()
                ? QStringLiteral("The printer %1 could not be started.").arg(printer.printerName())
                : QStringLiteral("The file %1 could not be written.").arg(printer.outputFileName());
        return false;
    }
    lessons::paintCertificate(painter, lblName, lblLesson);
    // end() or the printer's Error state can still report a failure after the page was painted.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        m_problem = QStringLiteral("The certificate could not be printed on %1.")
                        .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                : printer.outputFileName());
        return false;
    }
    return true;
}
