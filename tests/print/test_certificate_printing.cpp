// Printing through the module that is loaded on the first certificate: found beside the
// program it prints; missing or broken, the student is told and nothing is shown.

#include "print/CertificatePrinting.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

class TestCertificatePrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names the module the searched folders hold, whether the dialog is accepted, whether
    // a PDF should result, and a part the problem text must contain.
    void printsThroughTheModuleOrSaysWhyNot_data()
    {
        QTest::addColumn<QString>("module"); // "real", "none", "not a library"
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("problem"); // a part of it; empty: none

        QTest::newRow("printed") << "real" << true << true << "";
        QTest::newRow("dialog cancelled") << "real" << false << false << "";
        QTest::newRow("no module") << "none" << true << false << "could not be loaded (it was not found in";
        QTest::newRow("a module that is not one") << "not a library" << true << false
                                                  << "could not be loaded (";
    }
    void printsThroughTheModuleOrSaysWhyNot()
    {
        QFETCH(QString, module);
        QFETCH(bool, confirm);
        QFETCH(bool, printed);
        QFETCH(QString, problem);
        // Unless the row is "real", only this empty folder is searched, so no module is found
        // there, or just a text file under the module's name.
        QTemporaryDir folder;
        QStringList folders{folder.path()};
        if (module == "real") {
            folders = print::moduleFolders(); // the program's folder: the build's bin
        } else if (module == "not a library") {
            QFile fake(folder.filePath("libsyntavo-print.so"));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("not a library");
        }
        // The PDF always goes into the temporary folder, so the real module also writes nothing
        // beside the program.
        const QString pdf = folder.filePath("certificate.pdf");
        int dialogs = 0;
        print::CertificateJob job;
        job.studentName = "Ada Lovelace";
        job.lessonName = "Lesson 1";
        job.suggestedPdf = pdf;
        // Counts each call, sends the output to the PDF file and returns the row's answer as the
        // dialog's.
        job.setUp = [&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return confirm;
        };
        const print::PrintOutcome outcome = print::printCertificate(job, folders);
        QCOMPARE(outcome.printed, printed);
        // The dialog runs exactly once when the module loads and never when loading fails, so the
        // student is told of a problem before any dialog.
        QCOMPARE(outcome.confirmed, module == "real" && confirm);
        QCOMPARE(dialogs, module == "real" ? 1 : 0);
        if (problem.isEmpty())
            QCOMPARE(outcome.problem, QString());
        else
            QVERIFY2(outcome.problem.contains(problem), qPrintable(outcome.problem));
        QFile output(pdf);
        // The file exists only when printed, and then starts with the PDF header.
        QCOMPARE(output.exists(), printed);
        if (printed) {
            QVERIFY(output.open(QIODevice::ReadOnly));
            QCOMPARE(output.read(5), QByteArray("%PDF-"));
        }
    }
};

QTEST_MAIN(TestCertificatePrinting)
#include "test_certificate_printing.moc"
