// A student's way through a lesson of diagram and mechanics sentences in the real program:
// tools and words clicked on the diagram page, a refused mark, an incomplete Next, Help, a
// cancelled sentence resumed with its penalties, and the scores and attempts the lesson ends
// with.

#include "LessonRunFixture.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "tools/WorkbookFixture.h"

#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// One lesson: a diagram task of two sentences, then a mechanics task of one.
QString diagramWorkbook()
{
    return toolstest::yamlLines({
        "prefix: SV",
        "name: \"Diagram Practice\"",
        "author: \"Syntavo Learning\"",
        "copyright: \"(c) 2026 Syntavo\"",
        "print_workbook: \"SV\"",
        "sort_order: 1",
        "lessons:",
        "  - id: 1",
        "    name: \"Marking Sentences\"",
        "    certificate: true",
        "    tasks:",
        "      - id: 1",
        "        action: DIAGRAM",
        "        sentences:",
        "          - id: 1",
        "            phrase: |",
        "              The|PS_DETERMINER",
        "              dog|PS_NOUN,PS_SIMPLE_SUBJECT",
        "              barked.|PS_SIMPLE_PREDICATE",
        "          - id: 2",
        "            phrase: |",
        "              Cats|PS_NOUN",
        "              sleep.|PS_SIMPLE_PREDICATE",
        "      - id: 2",
        "        action: MECHANICS",
        "        sentences:",
        "          - id: 1",
        "            phrase: |",
        "              We|PUNC_CAPITALIZATION",
        "              visited",
        "              Paris,|PUNC_CAPITALIZATION,PUNC_COMMA",
        "              France.|PUNC_CAPITALIZATION,PUNC_PERIOD",
    });
}

} // namespace

class DiagramRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;
    toolstest::WorkbookFixture source;

    TfMain& main() { return run->main(); }
    QWidget* page() { return run->page(); }
    TDiagramPage& diagram() { return *main().diagramPage(); }

    // The workbook above on the engine, started, signed in as ADA and active.
    bool startOn(const QString& engine)
    {
        const auto install = [this](db::Database& database) {
            return installWorkbookFile(database, source.write("SV.yaml", diagramWorkbook()));
        };
        return run->startOn(engine, install) && run->activate();
    }

    void openLesson()
    {
        main().btnWorkbookOpen->click();
        QTreeWidget* lessons = main().lessonPage()->listLesson;
        lessons->setCurrentItem(lessons->topLevelItem(0));
        main().btnLessonOpen->click();
    }

    QStringList captions()
    {
        QStringList result;
        for (const auto& tool : diagram().toolList)
            result << tool->Panel->caption();
        return result;
    }

    // The student clicks the tool, then the word, with the mouse.
    void mark(const QString& caption, int word)
    {
        const auto found =
            std::find_if(diagram().toolList.cbegin(), diagram().toolList.cend(),
                         [&](const auto& tool) { return tool->Panel->caption() == caption; });
        QVERIFY2(found != diagram().toolList.cend(), qPrintable(caption));
        QVERIFY((*found)->Panel->isVisible());
        QTest::mouseClick((*found)->Panel, Qt::LeftButton);
        TSVSentence* sentence = diagram().diagramSentence;
        sentence->grab(); // as on screen: mechanics words laid out as they show
        QTest::mouseClick(sentence, Qt::LeftButton, {},
                          sentence->GetWord(word)->BoundsRect().center());
    }

    QStringList shownWords()
    {
        TSVSentence* sentence = diagram().diagramSentence;
        sentence->grab();
        QStringList texts;
        for (int i = 0; i < sentence->GetWordCount(); ++i)
            texts << sentence->GetWord(i)->WordText();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        run = std::make_unique<LessonRunFixture>("syntavo_diagram_run", "SV");
        run->messages.setAnswer([](const platform::MessageRequest& request) {
            return request.caption == "Reveal Answers" ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void cleanup() { run.reset(); }

    void workThroughTheSentences_data() { addEngineRows(); }

    void workThroughTheSentences()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QVERIFY(startOn(engine));
        openLesson();

        // The first sentence, marked right: four tools, three words, four points.
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(run->sounds->names().count("Diagram"), 1);
        QCOMPARE(captions(),
                 QStringList({"Determiner", "Noun", "Simple Subject", "Simple Predicate"}));
        QVERIFY(main().btnDiagramNext->hasFocus());
        mark("Determiner", 0);
        mark("Noun", 1);
        mark("Simple Subject", 1);
        QCOMPARE(run->sounds->names().count("YES"), 0);
        mark("Simple Predicate", 2);
        QCOMPARE(run->sounds->names().last(), QString("YES"));
        QCOMPARE(run->scores(1), QStringList({"1|1|0|0|0|0.0000"}));
        QTest::keyClick(diagram().diagramSentence, Qt::Key_Return); // Enter presses Next
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(run->scores(1), QStringList({"1|2|4|4|0|0.0000"}));

        // The second: a refused mark, an early Next, then Help reveals the rest.
        QCOMPARE(captions(), QStringList({"Noun", "Simple Predicate"}));
        mark("Noun", 1);
        QTest::mouseClick(main().btnDiagramNext, Qt::LeftButton);
        QCOMPARE(run->messageTexts(),
                 QStringList({"Diagramming Error: The selected word is not identified with a "
                              "noun.",
                              "Diagramming Error: Not all parts of the sentence have been "
                              "identified.\nYou will lose one point for attempting to continue "
                              "without completing the sentence diagramming."}));
        QCOMPARE(run->scores(1), QStringList({"1|2|4|4|2|0.0000"}));
        QTest::mouseClick(main().btnDiagramHelp, Qt::LeftButton);
        QVERIFY(!main().btnDiagramHelp->isEnabled());
        QCOMPARE(run->scores(1), QStringList({"1|3|6|2|0|0.0000"})); // 2 points less 4 penalties
        // What was tried: the noun on "sleep.", the second word, which wanted a simple
        // predicate (value 7, bit 6); Help, which revealed two marks.
        QCOMPARE(run->attempts(1),
                 QStringList({"1|2|2|-|2|sleep.|4|64|-|-", "1|2|3|-|-|-|-|-|-|2"}));
        main().btnDiagramNext->click();

        // The mechanics sentence shows without the capitals and marks it asks for.
        QCOMPARE(page(), main().tabDiagram);
        QVERIFY(main().btnDiagramHelp->isEnabled());
        QCOMPARE(shownWords(), QStringList({"we", "visited", "paris", "france"}));
        QCOMPARE(captions(), QStringList({"Capitalize", "Comma", "Period"}));
        QCOMPARE(run->scores(1), QStringList({"1|3|6|2|0|0.0000", "2|1|0|0|0|0.0000"}));
        mark("Capitalize", 0);
        mark("Capitalize", 2);
        mark("Comma", 2);
        mark("Capitalize", 3);
        mark("Period", 3);
        QCOMPARE(shownWords(), QStringList({"We", "visited", "Paris,", "France."}));
        QCOMPARE(run->sounds->names().last(), QString("YES"));
        QCOMPARE(run->sounds->names().count("Diagram"), 1); // once per visit of the lesson page
        main().btnDiagramNext->click();

        // Past the last sentence: the lesson is completed with each task's ratio.
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->scores(1), QStringList({"1|0|0|0|0|0.3333", "2|0|0|0|0|1.0000"}));
        QTreeWidgetItem* lesson = main().lessonPage()->listLesson->topLevelItem(0);
        QCOMPARE(lesson->text(3), lessons::formatScore(66.6667f));
        QVERIFY(!main().btnLessonCertificate->isVisible()); // below 70
        QCOMPARE(run->messages.requests().size(), 3);       // two errors and the Help question
    }

    // Cancel leaves for the lesson list; the lesson resumes at the sentence with its penalties.
    void aCancelledSentenceResumesWithItsPenalties()
    {
        QVERIFY(startOn("SQLite"));
        openLesson();
        mark("Noun", 0);
        QCOMPARE(main().engine().diagram().errors, 1);
        QTest::keyClick(diagram().diagramSentence, Qt::Key_Escape);
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(run->scores(1), QStringList({"1|1|0|0|1|0.0000"}));

        run->sounds->clear();
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(main().engine().diagram().errors, 1);
        QVERIFY(diagram().diagramSentence->GetWord(0)->MarkedParts().isEmpty());
        QCOMPARE(run->sounds->names().first(), QString("Diagram")); // the lesson page was shown
    }

    // Alt+H opens the Help menu wherever the focus is on the page, the Help button included;
    // the button answers a key of its own.
    void altHReachesTheHelpMenu()
    {
        QVERIFY(startOn("SQLite"));
        openLesson();
        QCOMPARE(page(), main().tabDiagram);
        auto* help = qobject_cast<QMenu*>(main().mnuAbout->parent());
        QVERIFY(help);
        for (QWidget* focused : {static_cast<QWidget*>(main().btnDiagramHelp),
                                 static_cast<QWidget*>(main().btnDiagramNext)}) {
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_H, Qt::AltModifier);
            QTRY_VERIFY2(help->isVisible(), qPrintable(focused->objectName()));
            QTest::keyClick(help, Qt::Key_Escape);
            QTRY_VERIFY(!help->isVisible());
            QVERIFY(main().btnDiagramHelp->isEnabled());
        }
        QCOMPARE(main().btnDiagramHelp->accessibleName(), QString("Help"));
        main().btnDiagramNext->setFocus();
        QTest::keyClick(main().btnDiagramNext, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(!main().btnDiagramHelp->isEnabled()); // the answers were revealed
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, DiagramRunTest)

#include "test_diagram_run.moc"
