// The Certificate button of the lesson page: offered for a completed lesson that allows a
// certificate and scores at least 70.00 as shown, and printing only what the user confirms.

#include "DemoInstallation.h"
#include "LessonRunFixture.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "lessons/LessonPage.h"

#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

// init and cleanup give each test a fresh fixture, database and main window.
class CertificateButtonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }

    // ADA completed the lesson with every task at `score`.
    void completed(db::Database& database, int lesson, double score)
    {
        // A history row with both a start and an end date is what the lesson page treats as
        // completed.
        db::Query history(database);
        history.setSql("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, current_task_id, "
                       "date_started, date_ended) VALUES ('ADA', 'SV', :lid, 0, :start, :end)");
        history.setParam("lid", lesson);
        history.setParam("start", QDateTime(QDate(2005, 3, 4), QTime(9, 0)));
        history.setParam("end", QDateTime(QDate(2005, 3, 6), QTime(10, 0)));
        history.execSql();
        // One score row is inserted for each task of the lesson in SVOrder, all with the same
        // score. So 0.7 on every task shows as 70.00 for the lesson.
        db::Query scores(database);
        scores.setSql("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                      "problem_id, pts_possible, pts_running, error_count, score) "
                      "SELECT 'ADA', 'SV', lesson_id, task_id, 0, 0, 0, 0, :score "
                      "FROM SVOrder WHERE lesson_id = :lid");
        scores.setParam("score", score);
        scores.setParam("lid", lesson);
        scores.execSql();
    }

    // The standalone demo installation with ADA's lesson completed at `score`, and her user
    // row with her name when `named`; started and signed in as ADA.
    bool startCompleted(int lesson, double score, bool named = false)
    {
        // The lambda prepares the SQLite database before start. Returning false when the demo
        // workbook fails to install makes the start report failure.
        return run->startOn("SQLite", [&](db::Database& database) {
            if (!installDemoWorkbook(database))
                return false;
            completed(database, lesson, score);
            // The user row is written only on request, so the default case has no name for a
            // certificate.
            if (named)
                database.execute("INSERT INTO users (user_id, first_name, last_name, password, "
                                 "is_admin) VALUES ('ADA', 'Ada', 'Lovelace', 'x', 0)");
            return true;
        });
    }

    QTreeWidgetItem* lessonItem(int row)
    {
        return main().lessonPage()->listLesson->topLevelItem(row);
    }

private Q_SLOTS:
    void init()
    {
        run = std::make_unique<LessonRunFixture>("syntavo_certificate_button", "SV");
        // Dropping the fixture's sounds makes the real player run.
        run->sounds.reset(); // the real player: a sound it cannot play would be a message too
    }
    void cleanup() { run.reset(); }

    void offeredFromSeventyAsShown_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("lessonRow"); // 0: allows a certificate, 1: does not
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("offered");
        QTest::newRow("70.00") << 0.7 << 0 << "70.00" << true;
        // 0.699996 is 69.9996, which rounds to 70.00 at two decimals and so is offered. 0.6999
        // shows as 69.99 and is not; the decision follows the shown figure.
        QTest::newRow("just under 70, shown as 70.00") << 0.699996 << 0 << "70.00" << true;
        QTest::newRow("69.99") << 0.6999 << 0 << "69.99" << false;
        QTest::newRow("100 without certificates") << 1.0 << 1 << "100.00" << false;
    }

    void offeredFromSeventyAsShown()
    {
        QFETCH(double, score);
        QFETCH(int, lessonRow);
        QFETCH(QString, shown);
        QFETCH(bool, offered);
        // Row 0 of the lesson list pairs with lesson 3 and row 1 with lesson 1.
        QVERIFY(startCompleted(lessonRow == 0 ? 3 : 1, score));
        main().btnWorkbookOpen->click();
        main().lessonPage()->listLesson->setCurrentItem(lessonItem(lessonRow));
        // The expected text uses the system locale's decimal point, matching what the list shows.
        QCOMPARE(lessonItem(lessonRow)->text(TLessonPage::Score),
                 QString(shown).replace('.', QLocale::system().decimalPoint()));
        QCOMPARE(main().btnLessonCertificate->isVisible(), offered);
        // A lesson never started offers nothing either.
        main().lessonPage()->listLesson->setCurrentItem(lessonItem(2));
        QVERIFY(!main().btnLessonCertificate->isVisible());
    }

    void printsOnlyWhatTheUserConfirms()
    {
        QVERIFY(startCompleted(3, 0.9, true));
        main().btnWorkbookOpen->click();
        main().lessonPage()->listLesson->setCurrentItem(lessonItem(0));
        QVERIFY(main().btnLessonCertificate->isVisible());

        const QString pdf = run->startup.programFolder.filePath("certificate.pdf");
        bool confirm = false;
        int dialogs = 0;
        bool landscape = false;
        // This hook stands in for the print dialog. It counts calls, records the page orientation,
        // sends output to a PDF and returns confirm as the user's answer.
        main().certificatePrintSetUp = [&](QPrinter& printer, QWidget*) {
            ++dialogs;
            landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return confirm;
        };
        main().btnLessonCertificate->click();
        QCOMPARE(dialogs, 1);
        QVERIFY(landscape);
        // A declined dialog prints nothing and leaves the lesson tab in front.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(main().PageControl->currentWidget(), main().tabLesson);

        confirm = true;
        main().btnLessonCertificate->click();
        QCOMPARE(dialogs, 2);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(run->messages.requests().isEmpty());

        // Without the user's row nothing is printed and nothing is said.
        QFile::remove(pdf);
        {
            // A second connection removes the user row. The block closes it before the next click.
            db::Database other(run->database().config());
            other.open();
            other.execute("DELETE FROM users");
        }
        main().btnLessonCertificate->click();
        // The count stays at 2: without the user row the print dialog is never reached.
        QCOMPARE(dialogs, 2);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(run->messages.requests().isEmpty());
    }
};

// Runs the test class under the program's own application class.
SYNTAVO_ISOLATED_MAIN(SyntavoApplication, CertificateButtonTest)

#include "test_certificate_button.moc"
