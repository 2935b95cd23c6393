#pragma once
// Printing a report, to a printer or a PDF file, through the printing module that prints the
// certificates: the print system is loaded only when somebody prints.

#include "print/CertificatePrinting.h"
#include "reports/ReportTables.h"

#include <QDate>
#include <QRectF>

class QPainter;

namespace print {

// A picture printed across the page above the tables (a chart, the heat map).
struct ReportPicture
{
    double aspect = 0; // height / width; 0: no picture
    std::function<void(QPainter& painter, const QRectF& area)> paint;
};

struct ReportJob
{
    QString title;    // "Class overview", ...
    QString school;   // at the top right of every page
    QString workbook; // under the title
    QDate date;
    std::vector<reports::ReportTable> tables;
    ReportPicture picture;
    bool landscape = false;
    // Save as PDF: written to this file, without the print dialog.
    QString pdfFile;
    // Offered as the output file when the machine has no printer.
    QString suggestedPdf;
    QWidget* parent = nullptr;
    // Replaces the print dialog (tests); true when the user confirmed.
    std::function<bool(QPrinter&, QWidget*)> setUp;
};

// Shows the print dialog (none for a PDF file named in the job) and prints every page with
// the school, the workbook, the date and "Page N of M".
PrintOutcome printReport(const ReportJob& job, const QStringList& folders = moduleFolders());

} // namespace print

// The module's entry point, looked up by this name.
extern "C" void syntavo_print_report(const print::ReportJob& job, print::PrintOutcome& outcome);
