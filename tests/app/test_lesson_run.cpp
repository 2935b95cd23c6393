// A student's way through a lesson with the real pages, from start-up on the demo
// installation: open the workbook and a lesson, read, answer, cancel, resume, complete,
// and see the lesson list and the database rows after each step.

#include "DemoInstallation.h"
#include "ModalScript.h"
#include "StartupFixture.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "lessons/ResponsePanel.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

class LessonRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartupFixture> fixture;
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<TSoundRecorder> sounds;

    TfMain& main() { return *fixture->window; }
    db::Database& database() { return *fixture->dm->database(); }
    QWidget* page() { return main().PageControl->currentWidget(); }

    // The demo installation on the engine, started and signed in as ADA.
    bool startOn(const QString& engine)
    {
        if (engine == QLatin1String("SQLite")) {
            fixture->createStandaloneDatabase();
            db::Database installation(
                testsupport::sqliteConfig(fixture->programFolder.filePath("data")));
            installation.open();
            if (!installDemoWorkbook(installation))
                return false;
        } else {
            const db::ConnectionConfig config =
                testsupport::createPostgresDatabase("syntavo_lesson_run");
            qputenv("PGUSER", config.user.toUtf8());
            qputenv("PGPASSWORD", config.password.toUtf8());
            db::Database installation(config);
            installation.open();
            db::schema::createOrUpgrade(installation);
            installation.execute(
                "INSERT INTO users (user_id, password, is_admin) VALUES ('ADMIN', 'x', true)");
            if (!installDemoWorkbook(installation))
                return false;
            config::SettingsStore store;
            config::SettingsStore::Session session(store);
            store.writeInteger("Network", "Protocol", 1);
            store.writeString(
                "Network", "Server Name",
                QString("%1@%2:%3").arg(config.database, config.host).arg(config.port));
        }
        return fixture->start();
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : messages->requests())
            texts << request.caption + ": " + request.text;
        return texts;
    }

    // ADA's history row of the lesson: current task | started set | ended set.
    QString history(int lesson)
    {
        db::Query query(database());
        query.setSql("SELECT current_task_id, date_started, date_ended FROM UserHistory "
                     "WHERE user_id = 'ADA' AND workbook_id = 'SV' AND lesson_id = :lid");
        query.setParam("lid", lesson);
        query.open();
        if (query.eof())
            return "none";
        return QString("%1|%2|%3")
            .arg(query.fieldAsString("current_task_id"),
                 query.isNull("date_started") ? "-" : "started",
                 query.isNull("date_ended") ? "-" : "ended");
    }

    // ADA's score rows of the lesson: task|problem|possible|running|errors|score.
    QStringList scores(int lesson)
    {
        db::Query query(database());
        query.setSql("SELECT task_id, problem_id, pts_possible, pts_running, error_count, score "
                     "FROM UserScores WHERE user_id = 'ADA' AND workbook_id = 'SV' "
                     "AND lesson_id = :lid ORDER BY task_id");
        query.setParam("lid", lesson);
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next())
            rows << QString("%1|%2|%3|%4|%5|%6")
                        .arg(query.fieldAsInteger("task_id"))
                        .arg(query.fieldAsInteger("problem_id"))
                        .arg(query.fieldAsInteger("pts_possible"))
                        .arg(query.fieldAsInteger("pts_running"))
                        .arg(query.fieldAsInteger("error_count"))
                        .arg(query.fieldAsFloat("score"), 0, 'f', 4);
        return rows;
    }

    QTreeWidget* lessons() { return main().lessonPage->listLesson; }
    QString questionText() { return main().questionPage->svQA->toPlainText(); }

    void openWorkbookAndFirstLesson()
    {
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        lessons()->setCurrentItem(lessons()->topLevelItem(0));
        main().btnLessonOpen->click();
    }

    void answer(int choice)
    {
        main().questionPage->radioQA->button(choice)->click();
        main().btnQANext->click();
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(config::SettingsStore::userFilePath());
        fixture = std::make_unique<StartupFixture>();
        messages = std::make_unique<platform::MessageRecorder>();
        sounds = std::make_unique<TSoundRecorder>();
    }
    void cleanup()
    {
        fixture.reset();
        messages.reset();
        sounds.reset();
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
    }

    void workThroughALesson_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }

    void workThroughALesson()
    {
        QFETCH(QString, engine);
        if (engine == "PostgreSQL")
            SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(startOn(engine));
        main().activateWindow(); // the splash had it
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        QCOMPARE(page(), main().tabWorkbook);
        QCOMPARE(main().workbookPage->lblWorkbookName->text(), QString("Sentence Basics"));

        // The lesson list: the demo's three lessons in sequence, none started.
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(main().windowTitle(), QString("Sentence Basics"));
        QCOMPARE(lessons()->topLevelItemCount(), 3);
        QTreeWidgetItem* first = lessons()->topLevelItem(0);
        QCOMPARE(first->text(0), QString("Getting Started: Sentences"));
        QCOMPARE(QStringList({first->text(1), first->text(2), first->text(3)}),
                 QStringList({"", "", ""}));

        // The first entry: a review page, its narration asked for after the text is in.
        lessons()->setCurrentItem(first);
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabReview);
        QCOMPARE(main().windowTitle(), QString("Sentence Basics - Getting Started: Sentences"));
        QVERIFY(main().reviewPage->svReview->toPlainText().startsWith("What Is a Sentence?"));
        QCOMPARE(sounds->names().last(), QString("SV0001"));
        QCOMPARE(history(3), QString("1|started|-"));
        QCOMPARE(scores(3), QStringList({"1|0|0|0|0|0.0000"}));

        // Enter acts as Next: the review earns its point, the questions begin.
        QTest::keyClick(main().reviewPage->svReview, Qt::Key_Return);
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("complete sentence"));
        QCOMPARE(main().questionPage->radioQA->count(), 4);
        QCOMPARE(history(3), QString("2|started|-"));
        QCOMPARE(scores(3), QStringList({"1|0|1|1|0|0.0000", "2|1|0|0|0|0.0000"}));

        // A wrong answer shows the error response and costs the question's point.
        answer(0);
        QCOMPARE(messageTexts(), QStringList({"Incorrect Answer: Not quite. A sentence needs a "
                                              "subject and a predicate. Which group of words "
                                              "has both?"}));
        QCOMPARE(page(), main().tabQA);
        QCOMPARE(main().questionPage->chosenIndex(), 0);

        // The right one shows the correct response for two seconds, then moves on.
        QString shownResponse;
        bool answersHidden = false;
        QTimer::singleShot(800, [&] {
            shownResponse = main().questionPage->panelQA->caption();
            answersHidden = !main().questionPage->radioQA->isVisible();
            QTest::mouseClick(main().btnQACancel, Qt::LeftButton); // ignored while it shows
        });
        QElapsedTimer clock;
        clock.start();
        answer(2);
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(shownResponse, QString("Yes! It has a subject and a predicate and expresses a "
                                        "complete thought."));
        QVERIFY(answersHidden);
        QCOMPARE(sounds->names().last(), QString("YES"));
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));
        QVERIFY(main().questionPage->radioQA->isVisible());
        QCOMPARE(main().questionPage->chosenIndex(), -1);
        QCOMPARE(scores(3), QStringList({"1|0|1|1|0|0.0000", "2|2|1|0|0|0.0000"}));

        // Escape cancels: nothing recorded, and the lesson resumes at this question.
        QTest::keyClick(main().questionPage->svQA, Qt::Key_Escape);
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(history(3), QString("2|started|-"));
        QCOMPARE(first->text(1), lessons::formatListDate(QDateTime::currentDateTime()));
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));

        answer(1);
        answer(0);
        QCOMPARE(page(), main().tabReview);
        QVERIFY(main().reviewPage->svReview->toPlainText().startsWith("Well Done!"));
        main().btnReviewNext->click();

        // Past the last entry: completed, best scores kept, counters cleared.
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(history(3), QString("0|started|ended"));
        QCOMPARE(scores(3),
                 QStringList({"1|0|0|0|0|1.0000", "2|0|0|0|0|0.6667", "3|0|0|0|0|1.0000"}));
        const QString today = lessons::formatListDate(QDateTime::currentDateTime());
        QCOMPARE(first->text(1), today);
        QCOMPARE(first->text(2), today);
        QCOMPARE(first->text(3), lessons::formatScore(83.33f));
        QVERIFY(main().btnLessonCertificate->isVisible());
        QCOMPARE(messages->requests().size(), 1); // only the wrong answer's
        // Each welcome plays once in a run, however often its page is shown.
        QCOMPARE(sounds->names().count("welcome1"), 1);
        QCOMPARE(sounds->names().count("welcome2"), 1);
    }

    // A score that cannot be written stops the lesson on the lesson list with the message.
    void aFailedScoreWriteReturnsToTheLessonList()
    {
        QVERIFY(startOn("SQLite"));
        openWorkbookAndFirstLesson();
        QCOMPARE(page(), main().tabReview);
        {
            db::Database other(database().config());
            other.open();
            other.execute("DROP TABLE UserScores");
        }
        main().btnReviewNext->click();
        QCOMPARE(messageTexts(),
                 QStringList({"Database Error: An error occurred while attempting to update "
                              "the lesson history."}));
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(history(3), QString("1|started|-"));
    }

    // A narration the sound system cannot play is reported; the page stays usable.
    void aNarrationThatCannotBePlayedIsReported()
    {
        sounds.reset(); // the real player this time
        QFile broken(fixture->programFolder.filePath("SV0001.WAV"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4000, 'x'));
        broken.close();
        QVERIFY(startOn("SQLite"));
        openWorkbookAndFirstLesson();
        QCOMPARE(page(), main().tabReview);
        QTRY_COMPARE_WITH_TIMEOUT(messages->requests().size(), 1, 10000);
        QCOMPARE(messages->requests().first().caption, QString("The Syntavo"));
        QVERIFY(!messages->requests().first().text.isEmpty());
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);
    }

    // A memory entry opens its window over the blank page; closing it records nothing.
    void aMemoryTaskOpensItsWindow()
    {
        QVERIFY(startOn("SQLite"));
        main().btnWorkbookOpen->click();
        lessons()->setCurrentItem(lessons()->topLevelItem(1)); // lesson 1 starts with reviews
        {
            db::Query query(database());
            query.setSql("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                         "current_task_id, date_started) VALUES ('ADA', 'SV', 1, 3, :now)");
            query.setParam("now", QDateTime::currentDateTime());
            query.execSql();
        }
        ModalScript script;
        QWidget* shownOver = nullptr;
        script.expect("fGroupDeterminer", [&](QWidget* window) {
            shownOver = page();
            window->close();
        });
        script.start();
        main().btnLessonOpen->click();
        QVERIFY(script.finished());
        QCOMPARE(shownOver, main().tabBlank);
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(sounds->names().last(), QString("memgrp1"));
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(history(1), QString("3|started|-"));
    }

    // Open takes the lesson with the focus mark, which the keyboard can move off the selection.
    void openTakesTheFocusedLesson()
    {
        QVERIFY(startOn("SQLite"));
        main().btnWorkbookOpen->click();
        lessons()->setCurrentItem(lessons()->topLevelItem(0));
        const QModelIndex second = lessons()->model()->index(1, 0);
        lessons()->selectionModel()->setCurrentIndex(second, QItemSelectionModel::NoUpdate);
        QCOMPARE(main().lessonPage->selectedItem(), lessons()->topLevelItem(0));
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabReview);
        QCOMPARE(main().state.lessonID, 1);
        QVERIFY(main().reviewPage->svReview->toPlainText().startsWith("Nouns"));
        QCOMPARE(history(1), QString("1|started|-"));
        QCOMPARE(history(3), QString("none"));
    }

    // The widths the student gave the columns come back with the next workbook opened.
    void columnWidthsAreKept()
    {
        QVERIFY(startOn("SQLite"));
        main().btnWorkbookOpen->click();
        lessons()->setColumnWidth(0, 377);
        lessons()->setColumnWidth(3, 91);
        main().btnLessonCancel->click();
        QCOMPARE(page(), main().tabWorkbook);
        lessons()->setColumnWidth(0, 200);
        main().btnWorkbookOpen->click();
        QCOMPARE(lessons()->columnWidth(0), 377);
        QCOMPARE(lessons()->columnWidth(3), 91);
        QCOMPARE(lessons()->columnWidth(1), 125);
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, LessonRunTest)

#include "test_lesson_run.moc"
