// What the student sees when the task runner cannot go on: a history or score row that the
// engine refuses when an entry starts, a completion it refuses, and an entry of a kind the
// runner does not know. Each stops on the lesson list with its message.

#include "DemoInstallation.h"
#include "LessonRunFixture.h"
#include "RefusedWrites.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "lessons/LessonPage.h"
#include "lessons/ReviewPage.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

const char historyFailed[] =
    "Database Error: An error occurred while attempting to update the user history.";
const char scoreFailed[] =
    "Database Error: An error occurred while attempting to update the lesson history.";
const char completionFailed[] = "Database Error: An error occurred while attempting to update "
                                "score information for the completed lesson.";
const char unknownType[] = "Program Error: Hmmm...  I dunno what to do with this task type!";

} // namespace

class LessonFailuresTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }
    QTreeWidget* lessons() { return main().lessonPage()->listLesson; }

    // The demo's first lesson, "Getting Started: Sentences" (id 3), selected on the lesson list.
    void selectFirstLesson()
    {
        main().btnWorkbookOpen->click();
        QCOMPARE(run->page(), main().tabLesson);
        lessons()->setCurrentItem(lessons()->topLevelItem(0));
    }

    // ADA left lesson 3 at its last entry, the closing review (task 3).
    void resumeAtTheLastEntry()
    {
        db::Query query(run->database());
        query.setSql("INSERT INTO UserHistory (user_id, workbook_id, lesson_id, "
                     "current_task_id, date_started) VALUES ('ADA', 'SV', 3, 3, :now)");
        query.setParam("now", QDateTime::currentDateTime());
        query.execSql();
    }

private Q_SLOTS:
    void init() { run = std::make_unique<LessonRunFixture>("syntavo_lesson_failures", "SV"); }
    void cleanup() { run.reset(); }

    void theRunnerStopsWithItsMessage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("history"); // lesson 3's row afterwards
        QTest::addColumn<QStringList>("scores");
        const QList<std::tuple<QString, QString, QString, QStringList>> failures{
            {"history refused", historyFailed, "none", {}},
            {"score row refused", scoreFailed, "1|started|-", {}},
            {"completion refused", completionFailed, "3|started|-", {"3|0|1|1|0|0.0000"}},
            {"unknown task type", unknownType, "9|started|-", {"9|0|0|0|0|0.0000"}}};
        for (const char* engine : {"SQLite", "PostgreSQL"}) {
            for (const auto& [failure, message, history, scores] : failures)
                QTest::addRow("%s, %s", engine, qPrintable(failure))
                    << engine << failure << message << history << scores;
        }
    }

    void theRunnerStopsWithItsMessage()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, history);
        QFETCH(QStringList, scores);
        QVERIFY(run->startOn(engine, installDemoWorkbook));
        selectFirstLesson();
        db::Database& database = run->database();
        if (failure == "history refused") {
            refuseWrites(database, "UserHistory", "INSERT");
            main().btnLessonOpen->click();
        } else if (failure == "score row refused") {
            refuseWrites(database, "UserScores", "INSERT");
            main().btnLessonOpen->click();
        } else if (failure == "completion refused") {
            resumeAtTheLastEntry();
            refuseWrites(database, "UserHistory", "UPDATE", "NEW.current_task_id = 0");
            main().btnLessonOpen->click();
            QCOMPARE(run->page(), main().tabReview);
            QVERIFY(main().reviewPage()->svReview->toPlainText().startsWith("Well Done!"));
            main().btnReviewNext->click();
        } else {
            // No action of a workbook gives this entry: the runner meets it only by a fault.
            main().state.lessonID = 3;
            main().state.taskList = {TLesson(9, 0, ttGroupSubConj + 1)};
            main().state.taskIndex = 0;
            main().RunCurrentTask();
        }
        QCOMPARE(run->messageTexts(), QStringList{message});
        QCOMPARE(run->messages.requests().first().icon, platform::MessageIcon::Warning);
        QCOMPARE(run->page(), main().tabLesson);
        QCOMPARE(run->history(3), history);
        QCOMPARE(run->scores(3), scores);
        // No entry started: its narration was never asked for.
        QVERIFY(!run->sounds->names().contains("SV0001"));
        // The lesson row shows what the database holds: never completed, no certificate.
        QCOMPARE(lessons()->topLevelItem(0)->text(TLessonPage::Completed), QString());
        QCOMPARE(lessons()->topLevelItem(0)->text(TLessonPage::Score), QString());
        QVERIFY(!main().btnLessonCertificate->isVisible());
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, LessonFailuresTest)

#include "test_lesson_failures.moc"
