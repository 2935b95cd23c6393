// A student's way through a lesson with the real pages, from start-up on the demo
// installation: open the workbook and a lesson, read, answer, cancel, resume, complete,
// and see the lesson list and the database rows after each step.

#include "DemoInstallation.h"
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
#include "lessons/ResponsePanel.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

class LessonRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }
    db::Database& database() { return run->database(); }
    QWidget* page() { return run->page(); }

    // The demo installation on the engine, started and signed in as ADA.
    bool startOn(const QString& engine) { return run->startOn(engine, installDemoWorkbook); }

    QTreeWidget* lessons() { return main().lessonPage()->listLesson; }
    QString questionText() { return main().questionPage()->svQA->toPlainText(); }

    void openWorkbookAndFirstLesson()
    {
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        lessons()->setCurrentItem(lessons()->topLevelItem(0));
        main().btnLessonOpen->click();
    }

    void answer(int choice)
    {
        main().questionPage()->radioQA->button(choice)->click();
        main().btnQANext->click();
    }

private Q_SLOTS:
    void init() { run = std::make_unique<LessonRunFixture>("syntavo_lesson_run", "SV"); }
    void cleanup() { run.reset(); }

    void workThroughALesson_data() { addEngineRows(); }

    void workThroughALesson()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QVERIFY(startOn(engine));
        QVERIFY(run->activate()); // the splash had it
        QCOMPARE(page(), main().tabWorkbook);
        QCOMPARE(main().workbookPage()->lblWorkbookName->text(), QString("Sentence Basics"));

        // The lesson list: the demo's ten lessons in sequence, none started.
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(main().windowTitle(), QString("Sentence Basics"));
        QCOMPARE(lessons()->topLevelItemCount(), 10);
        QTreeWidgetItem* first = lessons()->topLevelItem(0);
        QCOMPARE(first->text(0), QString("Getting Started: Sentences"));
        QCOMPARE(QStringList({first->text(1), first->text(2), first->text(3)}),
                 QStringList({"", "", ""}));

        // The first entry: a review page, its narration asked for after the text is in.
        lessons()->setCurrentItem(first);
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabReview);
        QCOMPARE(main().windowTitle(), QString("Sentence Basics - Getting Started: Sentences"));
        QVERIFY(main().reviewPage()->svReview->toPlainText().startsWith("What Is a Sentence?"));
        QCOMPARE(run->sounds->names().last(), QString("SV0001"));
        QCOMPARE(run->history(3), QString("1|started|-"));
        QCOMPARE(run->scores(3), QStringList({"1|0|0|0|0|0.0000"}));

        // Enter acts as Next: the review earns its point, the questions begin.
        QTest::keyClick(main().reviewPage()->svReview, Qt::Key_Return);
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("complete sentence"));
        QCOMPARE(main().questionPage()->radioQA->count(), 4);
        QCOMPARE(run->history(3), QString("2|started|-"));
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|1|0|0|0|0.0000"}));

        // A wrong answer shows the error response and costs the question's point.
        answer(0);
        QCOMPARE(run->messageTexts(),
                 QStringList({"Incorrect Answer: Not quite. A sentence needs a "
                              "subject and a predicate. Which group of words "
                              "has both?"}));
        QCOMPARE(page(), main().tabQA);
        QCOMPARE(main().questionPage()->chosenIndex(), 0);

        // The right one shows the correct response for two seconds, then moves on.
        const platform::ScopedPauses realPauses{platform::Pauses{}};
        QString shownResponse;
        bool answersHidden = false;
        QTimer::singleShot(800, [&] {
            shownResponse = main().questionPage()->panelQA->caption();
            answersHidden = !main().questionPage()->radioQA->isVisible();
            QTest::mouseClick(main().btnQACancel, Qt::LeftButton); // ignored while it shows
        });
        QElapsedTimer clock;
        clock.start();
        answer(2);
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(shownResponse, QString("Yes! It has a subject and a predicate and expresses a "
                                        "complete thought."));
        QVERIFY(answersHidden);
        QCOMPARE(run->sounds->names().last(), QString("YES"));
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));
        QVERIFY(main().questionPage()->radioQA->isVisible());
        QCOMPARE(main().questionPage()->chosenIndex(), -1);
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|2|1|0|0|0.0000"}));

        // Escape cancels: nothing recorded, and the lesson resumes at this question.
        QTest::keyClick(main().questionPage()->svQA, Qt::Key_Escape);
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->history(3), QString("2|started|-"));
        QCOMPARE(first->text(1), lessons::formatListDate(QDateTime::currentDateTime()));
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));

        answer(1);
        answer(0);
        student::ScriptedStudent student(main(), database(), run->messages);
        QCOMPARE(student.answerQuestionsOnward(first->text(0)), QStringList());
        QCOMPARE(page(), main().tabReview);
        QVERIFY(main().reviewPage()->svReview->toPlainText().startsWith("Well Done!"));
        main().btnReviewNext->click();

        // Past the last entry: completed, best scores kept, counters cleared.
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->history(3), QString("0|started|ended"));
        QCOMPARE(run->scores(3),
                 QStringList({"1|0|0|0|0|1.0000", "2|0|0|0|0|0.9500", "3|0|0|0|0|1.0000"}));
        const QString today = lessons::formatListDate(QDateTime::currentDateTime());
        QCOMPARE(first->text(1), today);
        QCOMPARE(first->text(2), today);
        // One question of twenty missed at its first try; the review pages weigh nothing.
        QCOMPARE(first->text(3), lessons::formatScore(95.0f));
        QVERIFY(main().btnLessonCertificate->isVisible());
        QCOMPARE(run->messages.requests().size(), 1); // only the wrong answer's
        // Each welcome plays once in a run, however often its page is shown.
        QCOMPARE(run->sounds->names().count("welcome1"), 1);
        QCOMPARE(run->sounds->names().count("welcome2"), 1);
    }

    // Next with no choice is a wrong answer when a choice is marked right: the error response
    // shows, the question stays, and its point is lost.
    void nextWithoutAChoiceIsAWrongAnswer()
    {
        QVERIFY(startOn("SQLite"));
        openWorkbookAndFirstLesson();
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);
        QCOMPARE(main().questionPage()->chosenIndex(), -1);
        main().btnQANext->click();
        QCOMPARE(run->messageTexts(),
                 QStringList({"Incorrect Answer: Not quite. A sentence needs a "
                              "subject and a predicate. Which group of words "
                              "has both?"}));
        QCOMPARE(run->messages.requests().first().icon, platform::MessageIcon::Warning);
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("complete sentence"));
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|1|0|0|0|0.0000"}));
        answer(2);
        QVERIFY(questionText().contains("Is the bus late?"));
        QCOMPARE(run->scores(3), QStringList({"1|0|1|1|0|0.0000", "2|2|1|0|0|0.0000"}));
    }

    // The workbook page welcomes once in a run, the lesson page too, after the theme.
    void welcomesPlayOncePerRun()
    {
        QVERIFY(startOn("SQLite"));
        for (int visit = 0; visit < 3; ++visit) {
            main().btnWorkbookOpen->click();
            QCOMPARE(page(), main().tabLesson);
            main().btnLessonCancel->click();
            QCOMPARE(page(), main().tabWorkbook);
        }
        QCOMPARE(run->sounds->names(), QStringList({"theme", "welcome1", "welcome2"}));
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
        QCOMPARE(run->messageTexts(),
                 QStringList({"Database Error: An error occurred while attempting to update "
                              "the lesson history."}));
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->history(3), QString("1|started|-"));
    }

    // A narration the sound system cannot play is reported; the page stays usable.
    void aNarrationThatCannotBePlayedIsReported()
    {
        run->sounds.reset(); // the real player this time
        QFile broken(run->startup.programFolder.filePath("SV0001.WAV"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4000, 'x'));
        broken.close();
        QVERIFY(startOn("SQLite"));
        openWorkbookAndFirstLesson();
        QCOMPARE(page(), main().tabReview);
        QTRY_COMPARE_WITH_TIMEOUT(run->messages.requests().size(), 1, 10000);
        QCOMPARE(run->messages.requests().first().caption, QString("The Syntavo"));
        QVERIFY(!run->messages.requests().first().text.isEmpty());
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);
    }

    // A YES that cannot be played is reported while the right answer's response shows: the
    // box takes its key though the page under it takes none, and the lesson goes on.
    void aSoundFailingDuringThePauseCanBeAnswered()
    {
        run->sounds.reset(); // the real player this time
        QFile broken(run->startup.programFolder.filePath("YES.MP3"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4000, 'x'));
        broken.close();
        QVERIFY(startOn("SQLite"));
        QVERIFY(run->activate());
        openWorkbookAndFirstLesson();
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);

        QString responseUnderTheBox;
        int boxResult = 0;
        run->messages.setAnswer([&](const platform::MessageRequest& request) {
            responseUnderTheBox = main().questionPage()->panelQA->caption();
            // The real box, answered with Escape as a person would.
            QMessageBox box(QMessageBox::Critical, request.caption, request.text, QMessageBox::Ok,
                            &main());
            QTimer::singleShot(100, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
            QTimer::singleShot(10000, &box, [&box] { box.done(-1); }); // never hang the run
            boxResult = box.exec();
            return QMessageBox::Ok;
        });
        answer(2);
        QTRY_COMPARE_WITH_TIMEOUT(run->messages.requests().size(), 1, 10000);
        QVERIFY2(!responseUnderTheBox.isEmpty(), "the error came after the pause");
        QCOMPARE(boxResult, int(QMessageBox::Ok));
        QCOMPARE(page(), main().tabQA);
        QVERIFY(questionText().contains("Is the bus late?"));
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
        QVERIFY(run->messages.requests().isEmpty());
        QCOMPARE(run->sounds->names().last(), QString("memgrp1"));
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->history(1), QString("3|started|-"));
    }

    // Open takes the lesson with the focus mark, even where a selection made by other means
    // has left it; the lesson opened becomes the selected one.
    void openTakesTheFocusedLesson()
    {
        QVERIFY(startOn("SQLite"));
        main().btnWorkbookOpen->click();
        lessons()->setCurrentItem(lessons()->topLevelItem(1));
        const QModelIndex first = lessons()->model()->index(0, 0);
        lessons()->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        QCOMPARE(main().lessonPage()->selectedItem(), lessons()->topLevelItem(0));
        main().btnLessonOpen->click();
        QCOMPARE(main().lessonPage()->selectedItem(), lessons()->topLevelItem(1));
        QCOMPARE(page(), main().tabReview);
        QCOMPARE(main().state.lessonID, 1);
        QVERIFY(main().reviewPage()->svReview->toPlainText().startsWith("Nouns"));
        QCOMPARE(run->history(1), QString("1|started|-"));
        QCOMPARE(run->history(3), QString("none"));
    }

    // The keyboard's row is the selected row, so a lesson reached and opened with the keys
    // shows its dates, its score and its certificate when it ends.
    void aLessonOpenedWithTheKeyboardShowsItsResult()
    {
        QVERIFY(startOn("SQLite"));
        QVERIFY(run->activate());
        QTest::keyClick(main().workbookPage()->listWorkbook, Qt::Key_Return);
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(QApplication::focusWidget(), lessons());
        QTest::keyClick(lessons(), Qt::Key_Home);
        QTreeWidgetItem* first = lessons()->topLevelItem(0);
        QCOMPARE(main().lessonPage()->focusedItem(), first);
        QCOMPARE(main().lessonPage()->selectedItem(), first);

        student::ScriptedStudent student(main(), database(), run->messages);
        QCOMPARE(student.workLesson(first->text(0)), QStringList());
        QCOMPARE(page(), main().tabLesson);
        const QString today = lessons::formatListDate(QDateTime::currentDateTime());
        QCOMPARE(QStringList({first->text(1), first->text(2), first->text(3)}),
                 QStringList({today, today, lessons::formatScore(100.0f)}));
        QVERIFY(main().btnLessonCertificate->isVisible());

        // Down moves the selection with the focus: the next lesson, never started, offers none.
        QTest::keyClick(lessons(), Qt::Key_Down);
        QCOMPARE(main().lessonPage()->selectedItem(), lessons()->topLevelItem(1));
        QVERIFY(!main().btnLessonCertificate->isVisible());
    }

    // Tab walks the question page in reading order, each stop with a name a screen reader
    // can say: the question, the answers (one stop, the arrows move among them), Cancel, Next,
    // and round to the question again.
    void theQuestionPageIsReadInTabOrder()
    {
        QVERIFY(startOn("SQLite"));
        QVERIFY(run->activate());
        openWorkbookAndFirstLesson();
        main().btnReviewNext->click();
        QCOMPARE(page(), main().tabQA);
        // The answers are shown once the window has handled its queued work, as on screen.
        QTRY_VERIFY(main().questionPage()->radioQA->button(0)->isVisible());
        main().questionPage()->svQA->setFocus();
        QStringList stops;
        for (int step = 0; step < 5; ++step) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QVERIFY2(!focused->accessibleName().isEmpty(),
                     qPrintable(focused->metaObject()->className()));
            stops << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(stops, QStringList({"svQA", "radioQA0", "btnQACancel", "btnQANext", "svQA"}));
        QCOMPARE(QApplication::focusWidget(), main().questionPage()->radioQA->button(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), main().questionPage()->radioQA->button(1));

        // The next question's answers are new widgets and keep their place in the order.
        answer(2);
        QVERIFY(questionText().contains("Is the bus late?"));
        QTRY_VERIFY(main().questionPage()->radioQA->button(0)->isVisible());
        main().btnQACancel->setFocus();
        QTest::keyClick(main().btnQACancel, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->parentWidget()->parentWidget(),
                 main().questionPage()->radioQA);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), main().questionPage()->svQA);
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
