// The program as a classroom client of a database server that goes away: killed during a
// lesson, it must report the failed write, stay usable, keep what was posted and go on once
// the server is back; hung, or never answering at all, it must not hold the window past the
// engine's limits.

#include "DemoInstallation.h"
#include "FrozenBackend.h"
#include "LessonRunFixture.h"
#include "ModalScript.h"
#include "ScriptedStudent.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "support/PostgresPause.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// How long the question page shows a right answer's response before it records it.
constexpr int responsePauseMs = 2000;
// How long any statement may wait for the engine.
constexpr int engineWaitMs = 10000;

// Every history and score row of the student, one line each with every field, read on a
// connection of its own: the program's connection is the one under test.
QStringList studentRows(const db::ConnectionConfig& config, const QString& userID)
{
    db::Database database(config);
    database.open();
    QStringList rows;
    db::Query query(database);
    query.setSql("SELECT workbook_id, lesson_id, current_task_id, date_started, date_ended "
                 "FROM UserHistory WHERE user_id = :uid ORDER BY workbook_id, lesson_id");
    query.setParam("uid", userID);
    for (query.open(); !query.eof(); query.next()) {
        QStringList fields;
        for (const char* name :
             {"workbook_id", "lesson_id", "current_task_id", "date_started", "date_ended"})
            fields << query.fieldAsString(name);
        rows << "history " + fields.join('|');
    }
    query.close();
    query.setSql("SELECT workbook_id, lesson_id, task_id, problem_id, pts_possible, pts_running, "
                 "error_count, score FROM UserScores WHERE user_id = :uid "
                 "ORDER BY workbook_id, lesson_id, task_id");
    query.setParam("uid", userID);
    for (query.open(); !query.eof(); query.next()) {
        QStringList fields;
        for (const char* name : {"workbook_id", "lesson_id", "task_id", "problem_id",
                                 "pts_possible", "pts_running", "error_count", "score"})
            fields << query.fieldAsString(name);
        rows << "score " + fields.join('|');
    }
    return rows;
}

} // namespace

class NetworkFaultsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }
    QWidget* page() { return run->page(); }
    QTreeWidget* lessons() { return main().lessonPage()->listLesson; }
    QString questionText() { return main().questionPage()->svQA->toPlainText(); }

    void answer(int choice)
    {
        main().questionPage()->radioQA->button(choice)->click();
        main().btnQANext->click();
    }

    // Opens the workbook and the first lesson ("Getting Started": a review, twenty questions
    // of which the first three have their right answers at 2, 1 and 0, and a closing review).
    void openFirstLesson()
    {
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        lessons()->setCurrentItem(lessons()->topLevelItem(0));
        main().btnLessonOpen->click();
    }

    QStringList newMessages(qsizetype from) const { return run->messageTexts().mid(from); }

private Q_SLOTS:
    void init() { run = std::make_unique<LessonRunFixture>("syntavo_network_faults", "SV"); }
    void cleanup() { run.reset(); }

    void aServerLostMidLessonIsReportedAndTheProgramGoesOn()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(run->startOn("PostgreSQL", installDemoWorkbook));
        QVERIFY(run->activate());
        const db::ConnectionConfig server = run->database().config();
        const int attemptLimitMs = server.connectTimeoutSeconds * 1000;

        // Posted before the stop: the review's point, a question answered wrong then right.
        openFirstLesson();
        QCOMPARE(page(), main().tabReview);
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);
        answer(0);
        answer(2);
        QVERIFY(questionText().contains("Is the bus late?"));
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|2|1|0|0|0.0000"}));
        const QStringList posted = studentRows(server, "ADA");
        QCOMPARE(posted.size(), 3);
        qsizetype seen = run->messageTexts().size();

        std::optional<testsupport::PostgresPause> outage;
        try {
            outage.emplace();
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }

        // The next write fails: its message, then the lesson list, whose refresh cannot read
        // and goes to the general error display. Neither waits for more than one attempt.
        QElapsedTimer clock;
        clock.start();
        answer(1);
        QVERIFY2(clock.elapsed() < responsePauseMs + attemptLimitMs,
                 qPrintable(QString("the failed write took %1 ms, more than the response's "
                                    "pause (%2 ms) and one connection attempt (%3 ms)")
                                .arg(clock.elapsed())
                                .arg(responsePauseMs)
                                .arg(attemptLimitMs)));
        const QStringList failure = newMessages(seen);
        QCOMPARE(failure.size(), 2);
        QCOMPARE(failure.first(), QString("Database Error: An error occurred while attempting "
                                          "to update the lesson history."));
        QCOMPARE(run->messages.requests().at(seen).icon, platform::MessageIcon::Warning);
        const QString generalDisplay = "The Syntavo: ";
        QVERIFY2(failure.last().startsWith(generalDisplay) &&
                     failure.last().size() > generalDisplay.size(),
                 qPrintable(failure.last()));
        QCOMPARE(page(), main().tabLesson);
        seen = run->messageTexts().size();

        // Still usable while the server is down: every button answers, each read that fails
        // is shown, and nothing waits long.
        clock.restart();
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabLesson);
        main().btnLessonCancel->click();
        QCOMPARE(page(), main().tabWorkbook);
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabWorkbook);
        QVERIFY2(clock.elapsed() < 2 * attemptLimitMs,
                 qPrintable(QString("the clicks took %1 ms, more than a connection attempt "
                                    "(%2 ms) for each of the two reads")
                                .arg(clock.elapsed())
                                .arg(attemptLimitMs)));
        const QStringList refused = newMessages(seen);
        QCOMPARE(refused.size(), 2); // the lesson's tasks and the lesson list could not be read
        for (const QString& message : refused)
            QVERIFY2(message.startsWith(generalDisplay), qPrintable(message));

        try {
            outage->resume();
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        QCOMPARE(studentRows(server, "ADA"), posted);
        seen = run->messageTexts().size();

        // The same program goes on: the lesson resumes at the question whose answer was lost.
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        QTreeWidgetItem* first = lessons()->topLevelItem(0);
        QCOMPARE(first->text(1), lessons::formatListDate(QDateTime::currentDateTime()));
        QCOMPARE(first->text(2), QString());
        lessons()->setCurrentItem(first);
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));
        answer(1);
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|3|2|1|0|0.0000"}));
        answer(0);
        student::ScriptedStudent student(main(), run->database(), run->messages);
        QCOMPARE(student.answerQuestionsOnward(first->text(0)), QStringList());
        QCOMPARE(page(), main().tabReview);
        main().btnReviewNext->click();

        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->history(3), QString("0|started|ended"));
        QCOMPARE(run->scores(3),
                 QStringList({"1|0|0|0|0|1.0000", "2|0|0|0|0|0.9500", "3|0|0|0|0|1.0000"}));
        QCOMPARE(first->text(2), lessons::formatListDate(QDateTime::currentDateTime()));
        QCOMPARE(first->text(3), lessons::formatScore(95.0f));
        QCOMPARE(newMessages(seen), QStringList());
    }

    // A server that hangs mid-lesson, its connection still open: the write gives up after the
    // engine's wait with its message, instead of holding the window while the server hangs, and
    // the lesson goes on at once on a new connection: in less than a wait on the hung one.
    void aHungServerMidLessonFailsTheWriteWithinTheEngineWait()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(run->startOn("PostgreSQL", installDemoWorkbook));
        QVERIFY(run->activate());
        openFirstLesson();
        QCOMPARE(page(), main().tabReview);
        qint64 waitedMs = 0;
        {
            // Thawed long after both bounds below at the latest, so that a wait without limit
            // ends, and fails them.
            FrozenBackend hung(run->database(), std::chrono::milliseconds(3 * engineWaitMs));
            QVERIFY(hung.frozen());
            QElapsedTimer clock;
            clock.start();
            main().btnReviewNext->click();
            waitedMs = clock.elapsed();

            // Not cut off before the engine's own wait has passed: a busy server that answers
            // within it is no fault.
            QVERIFY2(waitedMs >= engineWaitMs && waitedMs < engineWaitMs + 5000,
                     qPrintable(QString("the write waited %1 ms; the engine waits %2 ms")
                                    .arg(waitedMs)
                                    .arg(engineWaitMs)));
            QCOMPARE(run->messageTexts(),
                     QStringList{"Database Error: An error occurred while attempting to update "
                                 "the lesson history."});
            QCOMPARE(page(), main().tabLesson);

            // The old server process is still frozen; the lesson opens again at once.
            clock.restart();
            main().btnLessonOpen->click();
            QCOMPARE(page(), main().tabReview);
            main().btnReviewNext->click();
            QCOMPARE(page(), main().tabQA);
            QVERIFY2(clock.elapsed() < engineWaitMs,
                     qPrintable(QString("going on took %1 ms, as long as a wait on the hung "
                                        "server (%2 ms)")
                                    .arg(clock.elapsed())
                                    .arg(engineWaitMs)));
        }
        QCOMPARE(run->messageTexts().size(), 1);
        QCOMPARE(run->history(3), QString("2|started|-"));
    }

    // A listener that takes the connection and never says a word, as a hung server or a
    // black-holing firewall would: start-up gives up after the time-out, on the error page.
    void aServerThatNeverAnswersEndsOnTheErrorPage()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        silent.pauseAccepting(); // the kernel still completes each handshake
        {
            config::SettingsStore store;
            config::SettingsStore::Session session(store);
            store.writeInteger("Network", "Protocol", 1);
            store.writeString("Network", "Server Name",
                              QString("syntavo@127.0.0.1:%1").arg(silent.serverPort()));
        }
        StartupFixture::announce("SV", "Sentence Basics");
        const int timeoutMs = db::ConnectionConfig().connectTimeoutSeconds * 1000;

        QElapsedTimer clock;
        qint64 attemptEndedMs = -1;
        QString shownPage;
        ModalScript script;
        script.expect("fConnect", [&](QWidget* window) {
            attemptEndedMs = clock.elapsed();
            shownPage =
                window->findChild<QStackedWidget*>("pageControl")->currentWidget()->objectName();
            window->findChild<QPushButton*>("btnErrorClose")->click();
        });
        script.start();
        clock.start();
        QVERIFY(!run->startup.start()); // closing the error page ends the program
        QVERIFY(script.finished());
        QCOMPARE(shownPage, QString("tabError"));
        // One attempt, not two: libpq counts its time-out in whole seconds, so each may end up
        // to a second early.
        QVERIFY2(attemptEndedMs >= timeoutMs - 1000 && attemptEndedMs < 2 * (timeoutMs - 1000),
                 qPrintable(QString("the attempt ended after %1 ms; the time-out is %2 ms")
                                .arg(attemptEndedMs)
                                .arg(timeoutMs)));
        QVERIFY(run->messages.requests().isEmpty());
        QVERIFY(!run->startup.window->isVisible());
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, NetworkFaultsTest)

#include "test_network_faults.moc"
