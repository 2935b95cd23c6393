// A report printed through the printing module, read back from its PDF: every page names the
// school, the workbook, the date and "Page N of M"; a table that runs over pages repeats its
// header row and loses no row; a cancelled print dialog prints nothing.

#include "print/ReportPrinting.h"
#include "reports/ReportCharts.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The PDF's text, page by page.
QStringList pdfPages(const QString& pdf)
{
    // The text comes from the poppler pdftotext tool, with -layout keeping each line's columns
    // together and "-" sending it to standard output instead of a file.
    QProcess tool;
    tool.start("pdftotext", {"-layout", pdf, "-"});
    // A tool that runs past 30 seconds or exits non-zero gives an empty list, and the page-count
    // checks then fail on it.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    // pdftotext ends every page with a form feed, so the split leaves an empty piece after the
    // last page; dropping it makes the list's size the page count that "Page N of M" is checked
    // against.
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

print::ReportJob classJob(int students)
{
    print::ReportJob job;
    job.title = "Class overview";
    job.school = "syntavo@school-server";
    job.workbook = "Sentence Basics";
    job.date = QDate(2026, 3, 12);
    reports::ReportTable grid{"Students", {"Student", "Average", "1. Nouns", "2. Verbs"}, {}, {}};
    // Pupil numbers are zero-padded to three digits, so no name is a prefix of another, as "Pupil
    // 1" would be of "Pupil 10"; each average is 40 + i % 60 percent, so pupil 57 gets 97%.
    for (int i = 1; i <= students; ++i)
        grid.rows.push_back({QString("Pupil %1").arg(i, 3, 10, QChar('0')),
                             QString("%1%").arg(40 + i % 60), "90%", "started"});
    reports::ReportTable totals{"Lessons",
                                {"Lesson", "Started", "Completed"},
                                {{"1. Nouns", "3", "2"}},
                                "Nothing tried is recorded here."};
    job.tables = {grid, totals};
    // The first page is searched for this 97.4 as 97 with no percent sign after it; that lookahead
    // keeps the grid's own 97% from passing for the chart.
    const std::vector<reports::ChartBar> bars{{"1", 97.4}, {"2", std::nullopt}};
    // The painter captures the bars by value, so it still has them when the job is printed after
    // classJob has returned.
    job.picture = {0.3, [bars](QPainter& painter, const QRectF& area) {
                       reports::paintBarChart(painter, area, bars);
                   }};
    job.landscape = true;
    return job;
}

} // namespace

class TestReportPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the PDF back");
    }

    void everyPageNamesTheSchoolWorkbookDateAndPage()
    {
        QTemporaryDir folder;
        print::ReportJob job = classJob(120);
        job.pdfFile = folder.filePath("overview.pdf");
        int dialogs = 0;
        // The callback would confirm if it were called, and counting the calls shows that it is
        // never reached.
        job.setUp = [&](QPrinter&, QWidget*) { return ++dialogs > 0; };
        const print::PrintOutcome outcome = print::printReport(job);
        QVERIFY2(outcome.printed, qPrintable(outcome.problem));
        QCOMPARE(dialogs, 0); // a PDF file named is written without the dialog

        const QStringList pages = pdfPages(job.pdfFile);
        QVERIFY(pages.size() >= 3);
        for (int n = 0; n < pages.size(); ++n) {
            const QString& page = pages[n];
            QVERIFY2(page.contains("Class overview"), qPrintable(page));
            QVERIFY(page.contains("syntavo@school-server"));
            QVERIFY(page.contains("Workbook: Sentence Basics"));
            QVERIFY(page.contains("2026-03-12"));
            // n counts from 0 and pages from 1, and M is the number of pages read back, so the
            // footer's total must agree with the PDF.
            QVERIFY2(page.contains(QString("Page %1 of %2").arg(n + 1).arg(pages.size())),
                     qPrintable(page));
            // The grid's header row heads every page it runs over.
            if (n > 0 && page.contains("Pupil"))
                QVERIFY(page.contains("Average"));
        }
        // The chart first, with its average; then every pupil, once, in order.
        QVERIFY(pages.first().contains(QRegularExpression("\\b97\\b(?!%)")));
        const QString all = pages.join('\n');
        int from = 0;
        for (int i = 1; i <= 120; ++i) {
            const QString pupil = QString("Pupil %1").arg(i, 3, 10, QChar('0'));
            const int at = int(all.indexOf(pupil, from));
            QVERIFY2(at >= 0, qPrintable(pupil));
            QCOMPARE(all.count(pupil), 1);
            // Each search starts at the previous pupil's match, so a pupil printed before its
            // predecessor is not found, and a count of 1 catches a row repeated across a page
            // break.
            from = at;
        }
        // The second table follows the grid, so its title, its row and its note all land on the
        // final page.
        QVERIFY(pages.last().contains("Lessons"));
        QVERIFY(pages.last().contains("1. Nouns"));
        QVERIFY(pages.last().contains("Nothing tried is recorded here."));
    }

    void thePrintDialogDecides_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("printed") << true;
        QTest::newRow("cancelled") << false;
    }

    void thePrintDialogDecides()
    {
        QFETCH(bool, confirm);
        QTemporaryDir folder;
        const QString pdf = folder.filePath("printer.pdf");
        print::ReportJob job = classJob(3);
        int dialogs = 0;
        // With no PDF file in the job the dialog callback runs; it points the printer at a PDF
        // file so no real printer is used, and its return value stands for the user's answer.
        job.setUp = [&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return confirm;
        };
        const print::PrintOutcome outcome = print::printReport(job);
        QCOMPARE(dialogs, 1);
        QCOMPARE(outcome.confirmed, confirm);
        QCOMPARE(outcome.printed, confirm);
        // A cancel is an answer, not a failure, so it leaves no problem text.
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(QFile::exists(pdf), confirm);
        if (confirm)
            QCOMPARE(pdfPages(pdf).size(), 1);
    }
};

QTEST_MAIN(TestReportPrinting)
#include "test_report_printing.moc"
