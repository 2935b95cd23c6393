// What the Reports window gives out: a table as a CSV file, a view printed or as a PDF file.

#include "reports/ReportsWindow.h"

#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "print/ReportPrinting.h"
#include "reports/ReportTables.h"
#include "reports/OverviewView.h"
#include "reports/ReportView.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

namespace reports {

namespace {

// A name that every file system takes.
QString fileNamePart(QString text)
{
    // Each character some file system forbids becomes a hyphen, and simplified() trims and
    // collapses whitespace: "B1 - Student: Park" becomes "B1 - Student- Park".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : text)
        if (forbidden.contains(c))
            c = QLatin1Char('-');
    return text.simplified();
}

} // namespace

QString ReportsWindow::suggestedFile(const QString& title, const QString& extension) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the platform gives no documents folder, the file is suggested in the home folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The workbook's shown name, not its prefix, starts the file name.
    return QDir(folder).filePath(
        fileNamePart(m_workbook->currentText() + QStringLiteral(" - ") + title) + extension);
}

void ReportsWindow::showExportMenu()
{
    const std::vector<ReportTable> tables = currentView()->tables();
    if (tables.empty())
        return;
    // A single table is exported at once; several tables open a menu of their titles under the
    // button.
    if (tables.size() == 1) {
        exportCsv(0);
        return;
    }
    QMenu menu(this);
    for (int i = 0; i < int(tables.size()); ++i)
        menu.addAction(tables[i].title, this,
                       [this, i] { platform::runGuarded([&] { exportCsv(i); }); });
    menu.exec(m_export->mapToGlobal(QPoint(0, m_export->height())));
}

void ReportsWindow::exportCsv(int index)
{
    const std::vector<ReportTable> tables = currentView()->tables();
    // An index outside the current view's tables does nothing.
    if (index < 0 || index >= int(tables.size()))
        return;
    const ReportTable& table = tables[index];
    const QString file = chooseSaveFile(QStringLiteral("Export CSV"),
                                        suggestedFile(table.title, QStringLiteral(".csv")),
                                        QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was; a failure at open, write or commit throws with the file and error.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(toCsv(table, true)) < 0 || !out.commit())
        throw std::runtime_error(QStringLiteral("The file %1 could not be written: %2")
                                     .arg(QDir::toNativeSeparators(file), out.errorString())
                                     .toStdString());
}

void ReportsWindow::printView(bool toPdf)
{
    ReportView* view = currentView();
    print::ReportJob job;
    job.title = view->reportTitle();
    // An empty title means the view shows nothing yet, so nothing is printed.
    if (job.title.isEmpty())
        return;
    job.school = m_school;
    job.workbook = m_workbook->currentText();
    job.date = QDate::currentDate();
    job.tables = view->tables();
    job.picture = view->picture();
    // Only the class overview prints in landscape.
    job.landscape = view == m_overview;
    job.parent = this;
    job.setUp = printSetUp;
    job.suggestedPdf = suggestedFile(job.title, QStringLiteral(".pdf"));
    if (toPdf) {
        job.pdfFile = chooseSaveFile(QStringLiteral("Save as PDF"), job.suggestedPdf,
                                     QStringLiteral("PDF files (*.pdf)"));
        if (job.pdfFile.isEmpty())
            return;
    }
    const print::PrintOutcome outcome = print::printReport(job);
    // A print problem comes back in the outcome rather than as an exception and is shown as a
    // warning.
    if (!outcome.problem.isEmpty())
        platform::showMessage(this, QStringLiteral("Print Error"), outcome.problem,
                              platform::MessageIcon::Warning);
}

} // namespace reports
