// Memory tasks inside a lesson, through the real program: a key window and a group window
// opened by the task runner, one cancelled and resumed, both finished, the scores stored.

#include "LessonRunFixture.h"
#include "ModalScript.h"
#include "RefusedWrites.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "memory/ClickLabel.h"
#include "memory/GroupDriver.h"
#include "memory/KeyWindow.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// One lesson of two tasks run in order, the adverb key as task 1 and the relative pronoun group as
// task 2, so the scripts below expect fKeyAdverb before fGroupRelPronoun; certificate: true is why
// the certificate button shows once the lesson is finished.
const char drillWorkbook[] = R"(prefix: ASV
name: "Memory Drills"
author: "Syntavo Learning"
sort_order: 1
lessons:
  - id: 1
    name: "Keys and Groups"
    certificate: true
    tasks:
      - id: 1
        action: ADVERBKEY
      - id: 2
        action: RELPRONOUN
)";

// Writes the workbook text into the program folder and installs it from there; returns false only
// when the file cannot be created, otherwise whatever installWorkbookFile reports.
bool installDrills(db::Database& database, const QString& folder)
{
    const QString path = folder + QStringLiteral("/drills.yaml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(drillWorkbook);
    // Closing flushes the written bytes before installWorkbookFile reads the same path.
    file.close();
    return installWorkbookFile(database, path);
}

// Clicks the question label of every label in the key's member, which the test expects to be
// enough for the window to close itself; a failed cast ends the helper through QVERIFY without
// clicking.
void answerTheKey(QWidget* window)
{
    auto* key = qobject_cast<memory::TfKey*>(window);
    QVERIFY(key);
    for (const memory::KeyLabel& label : key->member().labels)
        QTest::mouseClick(key->questionLabel(label.name), Qt::LeftButton);
}

void typeTheGroup(QWidget* window)
{
    memorytest::typeGroupWords(window, {});
}

// With "WHICH" the group is finished with one error: the attempt row later carries that word and
// the keyword error message is shown.
void typeTheGroupWithAMistake(QWidget* window)
{
    memorytest::typeGroupWords(window, "WHICH");
}

} // namespace

class MemoryRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }
    QWidget* page() { return run->page(); }

    // The folder is captured by value so the install callback has it when startOn runs it against
    // the chosen engine.
    bool startOn(const QString& engine)
    {
        const QString folder = run->startup.programFolder.path();
        return run->startOn(
            engine, [folder](db::Database& database) { return installDrills(database, folder); });
    }

private Q_SLOTS:
    // A fresh fixture for each test, its workbook prefix ASV matching the prefix in drillWorkbook.
    void init() { run = std::make_unique<LessonRunFixture>("syntavo_memory_run", "ASV"); }
    void cleanup() { run.reset(); }

    // One row per database engine, each running the same lesson.
    void aLessonOfMemoryDrills_data() { addEngineRows(); }

    void aLessonOfMemoryDrills()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QVERIFY(startOn(engine));
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        QTreeWidget* lessons = main().lessonPage()->listLesson;
        lessons->setCurrentItem(lessons->topLevelItem(0));

        // The key is answered and closes itself; the group window is closed at once.
        {
            ModalScript script;
            script.expect("fKeyAdverb", [this](QWidget* window) {
                // While the modal key window is open the main window sits on its blank page.
                QCOMPARE(page(), main().tabBlank);
                answerTheKey(window);
            });
            // Closing the group window without typing leaves the lesson at task 2, started and not
            // ended, with task 1 already counted.
            script.expect("fGroupRelPronoun", [](QWidget* window) { window->close(); });
            script.start();
            main().btnLessonOpen->click();
            QVERIFY(script.finished());
        }
        QCOMPARE(page(), main().tabLesson);
        QVERIFY(run->messages.requests().isEmpty());
        QCOMPARE(run->history(1), QString("2|started|-"));
        QCOMPARE(run->scores(1), QStringList({"1|0|1|1|0|0.0000", "2|0|0|0|0|0.0000"}));
        QStringList heard = run->sounds->names();
        QVERIFY(heard.contains("adv-key"));
        // Nothing is played after the group window's first sound, since it was closed before any
        // word was entered.
        QCOMPARE(heard.mid(heard.indexOf("memgrp1")), QStringList({"memgrp1"}));

        // Opened again, the lesson resumes at the group, which is typed and finished.
        {
            ModalScript script;
            // Reopening skips the finished key and opens only the group window, which seen()
            // confirms.
            script.expect("fGroupRelPronoun", typeTheGroupWithAMistake);
            script.start();
            main().btnLessonOpen->click();
            QVERIFY(script.finished());
            QCOMPARE(script.seen(), QStringList({"fGroupRelPronoun"}));
        }
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->messageTexts(), QStringList({"Relative Pronoun Keyword Error: The word "
                                                   "entered is either invalid or in the wrong "
                                                   "order"}));
        // The window closed by Cancel before recorded nothing; this one its wrong word.
        QCOMPARE(run->attempts(1), QStringList({"2|0|4|-|1|who|-|-|WHICH|-"}));
        QCOMPARE(run->history(1), QString("0|started|ended"));
        QCOMPARE(run->scores(1), QStringList({"1|0|0|0|0|1.0000", "2|0|0|0|0|1.0000"}));
        // Both tasks at 1.0 give the lesson list a score of 100.
        QCOMPARE(lessons->topLevelItem(0)->text(3), lessons::formatScore(100.0f));
        QVERIFY(main().btnLessonCertificate->isVisible());
        heard = run->sounds->names();
        QVERIFY(heard.contains("memgrp2"));
    }

    // For each engine, the refusal falls either in the key window or in the group window; the
    // expected history and scores are the state the lesson had before the refused update, so
    // refusing in the key leaves task 1 current and nothing counted.
    void aRefusedScoreReturnsToTheLessonList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refusedIn");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QStringList>("scores");
        for (const char* engine : {"SQLite", "PostgreSQL"}) {
            QTest::addRow("%s, key window", engine)
                << engine << "fKeyAdverb"
                << "1|started|-" << QStringList{"1|0|0|0|0|0.0000"};
            QTest::addRow("%s, group window", engine)
                << engine << "fGroupRelPronoun"
                << "2|started|-" << QStringList{"1|0|1|1|0|0.0000", "2|0|0|0|0|0.0000"};
        }
    }

    // A finished memory window whose score the engine refuses ends on the lesson list with
    // the message; the task is not counted and the lesson goes no further.
    void aRefusedScoreReturnsToTheLessonList()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QFETCH(QString, refusedIn);
        QFETCH(QString, history);
        QFETCH(QStringList, scores);
        QVERIFY(startOn(engine));
        main().btnWorkbookOpen->click();
        QTreeWidget* lessons = main().lessonPage()->listLesson;
        lessons->setCurrentItem(lessons->topLevelItem(0));
        // A window that opens after the refused one is closed at once, and seen.
        const auto refuseThenFinish = [this, refusedIn](QWidget* window, void (*finish)(QWidget*)) {
            if (window->objectName() == refusedIn)
                refuseWrites(run->database(), "UserScores", "UPDATE");
            finish(window);
        };
        ModalScript script;
        // The key window is always answered; it refuses writes first only in the rows that name
        // it.
        script.expect("fKeyAdverb", [=](QWidget* w) { refuseThenFinish(w, answerTheKey); });
        script.expect("fGroupRelPronoun", [=](QWidget* w) {
            if (refusedIn == "fGroupRelPronoun")
                refuseThenFinish(w, typeTheGroup);
            else
                w->close();
        });
        script.start();
        main().btnLessonOpen->click();
        // Ending on the refused window shows the runner stopped there instead of going to the next
        // task.
        QCOMPARE(script.seen().last(), refusedIn); // nothing opened after it
        QCOMPARE(run->messageTexts(),
                 QStringList({"Database Error: An error occurred while attempting to update "
                              "the lesson history."}));
        QCOMPARE(run->messages.requests().first().icon, platform::MessageIcon::Warning);
        QCOMPARE(page(), main().tabLesson);
        // History and scores match the data row, proving the refused task was not counted.
        QCOMPARE(run->history(1), history);
        QCOMPARE(run->scores(1), scores);
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, MemoryRunTest)

#include "test_memory_run.moc"
