// A student's way through a lesson of diagram and mechanics sentences in the real program:
// tools and words clicked on the diagram page, a refused mark, an incomplete Next, Help, a
// cancelled sentence resumed with its penalties, and the scores the lesson ends with.

#include "StartupFixture.h"

#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "tools/WorkbookFixture.h"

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

    std::unique_ptr<StartupFixture> fixture;
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<TSoundRecorder> sounds;
    toolstest::WorkbookFixture source;

    TfMain& main() { return *fixture->window; }
    db::Database& database() { return *fixture->dm->database(); }
    QWidget* page() { return main().PageControl->currentWidget(); }
    TDiagramPage& diagram() { return *main().diagramPage; }

    bool installWorkbook(db::Database& database)
    {
        const QString path = source.write("SV.yaml", diagramWorkbook());
        install::Diagnostics diagnostics(path);
        const std::optional<install::Workbook> workbook =
            install::WorkbookReader(diagnostics).read(path);
        if (!workbook || diagnostics.hasErrors()) {
            qWarning().noquote() << diagnostics.lines().join(QLatin1Char('\n'));
            return false;
        }
        install::WorkbookImporter(database).import(*workbook);
        config::SettingsStore store;
        return install::WorkbookAnnouncer(store).announce(*workbook);
    }

    bool startOn(const QString& engine)
    {
        if (engine == QLatin1String("SQLite")) {
            fixture->createStandaloneDatabase();
            db::Database installation(
                testsupport::sqliteConfig(fixture->programFolder.filePath("data")));
            installation.open();
            if (!installWorkbook(installation))
                return false;
        } else {
            const db::ConnectionConfig config =
                testsupport::createPostgresDatabase("syntavo_diagram_run");
            qputenv("PGUSER", config.user.toUtf8());
            qputenv("PGPASSWORD", config.password.toUtf8());
            db::Database installation(config);
            installation.open();
            db::schema::createOrUpgrade(installation);
            installation.execute(
                "INSERT INTO users (user_id, password, is_admin) VALUES ('ADMIN', 'x', true)");
            if (!installWorkbook(installation))
                return false;
            config::SettingsStore store;
            config::SettingsStore::Session session(store);
            store.writeInteger("Network", "Protocol", 1);
            store.writeString(
                "Network", "Server Name",
                QString("%1@%2:%3").arg(config.database, config.host).arg(config.port));
        }
        if (!fixture->start())
            return false;
        main().activateWindow();
        return QTest::qWaitForWindowActive(&main());
    }

    void openLesson()
    {
        main().btnWorkbookOpen->click();
        QTreeWidget* lessons = main().lessonPage->listLesson;
        lessons->setCurrentItem(lessons->topLevelItem(0));
        main().btnLessonOpen->click();
    }

    // ADA's score rows: task|problem|possible|running|errors|score.
    QStringList scores()
    {
        db::Query query(database());
        query.setSql("SELECT task_id, problem_id, pts_possible, pts_running, error_count, score "
                     "FROM UserScores WHERE user_id = 'ADA' AND workbook_id = 'SV' "
                     "AND lesson_id = 1 ORDER BY task_id");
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

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : messages->requests())
            texts << request.caption + ": " + request.text;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(config::SettingsStore::userFilePath());
        fixture = std::make_unique<StartupFixture>();
        messages = std::make_unique<platform::MessageRecorder>();
        sounds = std::make_unique<TSoundRecorder>();
        messages->setAnswer([](const platform::MessageRequest& request) {
            return request.caption == "Reveal Answers" ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        fixture.reset();
        messages.reset();
        sounds.reset();
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
    }

    void workThroughTheSentences_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }

    void workThroughTheSentences()
    {
        QFETCH(QString, engine);
        if (engine == "PostgreSQL")
            SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(startOn(engine));
        openLesson();

        // The first sentence, marked right: four tools, three words, four points.
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(sounds->names().count("Diagram"), 1);
        QCOMPARE(captions(),
                 QStringList({"Determiner", "Noun", "Simple Subject", "Simple Predicate"}));
        QVERIFY(main().btnDiagramNext->hasFocus());
        mark("Determiner", 0);
        mark("Noun", 1);
        mark("Simple Subject", 1);
        QCOMPARE(sounds->names().count("YES"), 0);
        mark("Simple Predicate", 2);
        QCOMPARE(sounds->names().last(), QString("YES"));
        QCOMPARE(scores(), QStringList({"1|1|0|0|0|0.0000"}));
        QTest::keyClick(diagram().diagramSentence, Qt::Key_Return); // Enter presses Next
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(scores(), QStringList({"1|2|4|4|0|0.0000"}));

        // The second: a refused mark, an early Next, then Help reveals the rest.
        QCOMPARE(captions(), QStringList({"Noun", "Simple Predicate"}));
        mark("Noun", 1);
        QTest::mouseClick(main().btnDiagramNext, Qt::LeftButton);
        QCOMPARE(messageTexts(),
                 QStringList({"Diagramming Error: The selected word is not identified with a "
                              "noun.",
                              "Diagramming Error: Not all parts of the sentence have been "
                              "identified.\nYou will lose one point for attempting to continue "
                              "without completing the sentence diagramming."}));
        QCOMPARE(scores(), QStringList({"1|2|4|4|2|0.0000"}));
        QTest::mouseClick(main().btnDiagramHelp, Qt::LeftButton);
        QVERIFY(!main().btnDiagramHelp->isEnabled());
        QCOMPARE(scores(), QStringList({"1|3|6|2|0|0.0000"})); // 2 points less 4 penalties
        main().btnDiagramNext->click();

        // The mechanics sentence shows without the capitals and marks it asks for.
        QCOMPARE(page(), main().tabDiagram);
        QVERIFY(main().btnDiagramHelp->isEnabled());
        QCOMPARE(shownWords(), QStringList({"we", "visited", "paris", "france"}));
        QCOMPARE(captions(), QStringList({"Capitalize", "Comma", "Period"}));
        QCOMPARE(scores(), QStringList({"1|3|6|2|0|0.0000", "2|1|0|0|0|0.0000"}));
        mark("Capitalize", 0);
        mark("Capitalize", 2);
        mark("Comma", 2);
        mark("Capitalize", 3);
        mark("Period", 3);
        QCOMPARE(shownWords(), QStringList({"We", "visited", "Paris,", "France."}));
        QCOMPARE(sounds->names().last(), QString("YES"));
        QCOMPARE(sounds->names().count("Diagram"), 1); // once per visit of the lesson page
        main().btnDiagramNext->click();

        // Past the last sentence: the lesson is completed with each task's ratio.
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(scores(), QStringList({"1|0|0|0|0|0.3333", "2|0|0|0|0|1.0000"}));
        QTreeWidgetItem* lesson = main().lessonPage->listLesson->topLevelItem(0);
        QCOMPARE(lesson->text(3), lessons::formatScore(66.6667f));
        QVERIFY(!main().btnLessonCertificate->isVisible()); // below 70
        QCOMPARE(messages->requests().size(), 3);           // two errors and the Help question
    }

    // Cancel leaves for the lesson list; the lesson resumes at the sentence with its penalties.
    void aCancelledSentenceResumesWithItsPenalties()
    {
        QVERIFY(startOn("SQLite"));
        openLesson();
        mark("Noun", 0);
        QCOMPARE(diagram().problemErrors, 1);
        QTest::keyClick(diagram().diagramSentence, Qt::Key_Escape);
        QCOMPARE(page(), main().tabLesson);
        QCOMPARE(scores(), QStringList({"1|1|0|0|1|0.0000"}));

        sounds->clear();
        main().btnLessonOpen->click();
        QCOMPARE(page(), main().tabDiagram);
        QCOMPARE(diagram().problemErrors, 1);
        QVERIFY(diagram().diagramSentence->GetWord(0)->MarkedParts().isEmpty());
        QCOMPARE(sounds->names().first(), QString("Diagram")); // the lesson page was shown
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, DiagramRunTest)

#include "test_diagram_run.moc"
