// The teacher's reports after students worked lessons through the real program: right and
// wrong answers, a refused mark, Help, a memory word typed wrongly, a lesson left in progress.
// The Reports window, opened from the administrator's menu, shows exactly those figures on
// both engines; its CSV parses back to them and its PDF names the school, the workbook, the
// date and the pages.

#include "LessonRunFixture.h"
#include "ModalScript.h"
#include "reports/CsvReader.h"

#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/SVWord.h"
#include "diagram/ToolPanel.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "memory/GroupDriver.h"
#include "reports/ChartWidgets.h"
#include "reports/ConfusionView.h"
#include "reports/LessonItemsView.h"
#include "reports/OverviewView.h"
#include "reports/ReportLook.h"
#include "reports/ReportRunner.h"
#include "reports/ReportsWindow.h"
#include "reports/StudentView.h"
#include "tools/WorkbookFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Two lessons: the first asks two questions, marks two sentences and ends with a RELPRONOUN task;
// the second asks one question. The answer ending in |1 is the right one, so choices 1 and 0
// answer the first lesson's questions right, and choice 0 the second lesson's.
QString reportWorkbook()
{
    return toolstest::yamlLines({
        "prefix: SV",
        "name: \"Report Practice\"",
        "author: \"Syntavo Learning\"",
        "copyright: \"(c) 2026 Syntavo\"",
        "sort_order: 1",
        "lessons:",
        "  - id: 1",
        "    name: \"Marking Sentences\"",
        "    tasks:",
        "      - id: 1",
        "        action: QA",
        "        questions:",
        "          - id: 1",
        "            question: \"Which word names a thing?\"",
        "            answers:",
        "              - \"barked\"",
        "              - \"dog|1\"",
        "              - \"loudly\"",
        "            correct_response: \"Yes.\"",
        "            error_response: \"No.\"",
        "          - id: 2",
        "            question: \"Which word is a verb?\"",
        "            answers:",
        "              - \"sleep|1\"",
        "              - \"cats\"",
        "            correct_response: \"Yes.\"",
        "            error_response: \"No.\"",
        "      - id: 2",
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
        "      - id: 3",
        "        action: RELPRONOUN",
        "  - id: 2",
        "    name: \"One Question\"",
        "    tasks:",
        "      - id: 1",
        "        action: QA",
        "        questions:",
        "          - id: 1",
        "            question: \"Which word is a noun?\"",
        "            answers:",
        "              - \"cat|1\"",
        "              - \"ran\"",
        "            correct_response: \"Yes.\"",
        "            error_response: \"No.\"",
    });
}

// The text of every column in the row, so a row compares as one list.
QStringList gridRow(const QStandardItemModel* model, int row)
{
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->item(row, column)->text();
    return cells;
}

} // namespace

class ReportsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;
    // One source fixture for the whole object; startOn writes the workbook into it again for each
    // engine.
    toolstest::WorkbookFixture source;

    TfMain& main() { return run->main(); }
    QWidget* page() { return run->page(); }
    QTreeWidget* lessonList() { return main().lessonPage()->listLesson; }
    TDiagramPage& diagram() { return *main().diagramPage(); }

    bool startOn(const QString& engine)
    {
        // Adds two students and one administrator, then installs the workbook written into the
        // source folder; the lambda returns what the install returns.
        const auto install = [this](db::Database& database) {
            database.execute("INSERT INTO users (user_id, first_name, last_name, password, "
                             "is_admin) VALUES ('ADA', 'Ada', 'Lovelace', 'x', false), "
                             "('KIM', 'Kim', 'Park', 'x', false), "
                             "('TEACHER', 'Grace', 'Hopper', 'x', true)");
            return installWorkbookFile(database, source.write("SV.yaml", reportWorkbook()));
        };
        // False when either starting on the engine or activating the window fails.
        return run->startOn(engine, install) && run->activate();
    }

    void signIn(const QString& userId, bool admin)
    {
        // Signs in by handing the window a successful result directly, without the sign-in dialog,
        // then refreshes the workbook list and shows it.
        main().signedIn(TSignInResult{true, userId, admin});
        main().loadWorkbookList();
        main().showPage(main().tabWorkbook);
    }

    void openLesson(int row)
    {
        // The workbook selected on the workbook page is opened; the lesson page must follow before
        // a row can be chosen.
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        lessonList()->setCurrentItem(lessonList()->topLevelItem(row));
        main().btnLessonOpen->click();
    }

    void answer(int choice)
    {
        // Choice is the button's id in the radio group; Next then moves on, so each call answers
        // one question once.
        main().questionPage()->radioQA->button(choice)->click();
        main().btnQANext->click();
    }

    void mark(const QString& caption, int word)
    {
        // Tools are found by the caption on their panel; an unknown caption fails with that
        // caption as the message.
        const auto found =
            std::find_if(diagram().toolList.cbegin(), diagram().toolList.cend(),
                         [&](const auto& tool) { return tool->Panel->caption() == caption; });
        QVERIFY2(found != diagram().toolList.cend(), qPrintable(caption));
        QTest::mouseClick((*found)->Panel, Qt::LeftButton);
        TSVSentence* sentence = diagram().diagramSentence;
        // The sentence is painted once before a word's bounds are read for the click.
        sentence->grab();
        QTest::mouseClick(sentence, Qt::LeftButton, {},
                          sentence->GetWord(word)->BoundsRect().center());
    }

    // ADA: the first question wrong, then right; the second right; the first sentence right;
    // the second with a refused mark and Help; the memory group with a wrong word. Returns the
    // lesson list's score.
    QString adaWorksTheFirstLesson()
    {
        openLesson(0);
        if (page() != main().tabQA)
            return "no question page";
        // Choice 0, barked, is wrong; choice 1, dog, is right; then choice 0, sleep, answers the
        // second question right.
        answer(0);
        answer(1);
        answer(0);
        if (page() != main().tabDiagram)
            return "no diagram page";
        // The first sentence is marked as its phrase lists: The a determiner, dog a noun and
        // simple subject, barked. a simple predicate.
        mark("Determiner", 0);
        mark("Noun", 1);
        mark("Simple Subject", 1);
        mark("Simple Predicate", 2);
        main().btnDiagramNext->click();
        mark("Noun", 1); // "sleep." wants a simple predicate
        QTest::mouseClick(main().btnDiagramHelp, Qt::LeftButton);
        ModalScript script;
        // Armed before the Next that opens the fGroupRelPronoun window, where it types WHICH,
        // ADA's wrong word.
        script.expect("fGroupRelPronoun",
                      [](QWidget* window) { memorytest::typeGroupWords(window, "WHICH"); });
        script.start();
        main().btnDiagramNext->click();
        // The lesson has ended only if the script ran and the lesson page shows again.
        if (!script.finished() || page() != main().tabLesson)
            return "the lesson did not end";
        // Column 3 of the first lesson's row holds its score, returned so the reports can be
        // compared against it.
        return lessonList()->topLevelItem(0)->text(3);
    }

    // KIM: the second lesson right; the first begun with a right answer and left.
    QString kimWorksTheSecondLessonAndBeginsTheFirst()
    {
        openLesson(1);
        // Choice 0, cat, is right, and the one-question lesson ends at once.
        answer(0);
        if (page() != main().tabLesson)
            return "the second lesson did not end";
        const QString score = lessonList()->topLevelItem(1)->text(3);
        // The first lesson is opened from the same list, its first question is answered right with
        // choice 1, and Cancel leaves it in progress.
        lessonList()->setCurrentItem(lessonList()->topLevelItem(0));
        main().btnLessonOpen->click();
        answer(1);
        main().btnQACancel->click();
        return score;
    }

    reports::ReportsWindow* openReports()
    {
        signIn("TEACHER", true);
        // The Reports menu shows only for an administrator; null when it does not.
        if (!main().mnuReports->isVisible())
            return nullptr;
        main().mnuReports->trigger();
        return main().findChild<reports::ReportsWindow*>();
    }

private Q_SLOTS:
    void init()
    {
        // The fixture's name also appears in the printed PDF on engines other than SQLite.
        run = std::make_unique<LessonRunFixture>("syntavo_reports_window", "SV");
        run->messages.setAnswer([](const platform::MessageRequest& request) {
            return request.caption == "Reveal Answers" ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void cleanup() { run.reset(); }

    void theReportsShowWhatTheStudentsDid_data() { addEngineRows(); }

    void theReportsShowWhatTheStudentsDid()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QVERIFY2(startOn(engine), qPrintable(run->messageTexts().join("\n")));
        const QString adaScore = adaWorksTheFirstLesson();
        signIn("KIM", false);
        const QString kimScore = kimWorksTheSecondLessonAndBeginsTheFirst();
        // KIM answered her only question right, so her second lesson shows a full score.
        QCOMPARE(kimScore, lessons::formatScore(100.0f));
        // ADA's exact score is not fixed here, only that it is shown with decimals; later checks
        // compare against it.
        QVERIFY2(adaScore.contains('.'), qPrintable(adaScore));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");

        reports::ReportsWindow* window = openReports();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Reports fill in while the runner works, so every read first waits for it to finish.
        QTRY_VERIFY(!window->runner().isRunning());
        QCOMPARE(window->workbookChooser()->currentText(), QString("Report Practice"));

        // The class overview: students by name, the administrator left out.
        const QStandardItemModel* grid = window->overviewView()->model();
        // Two student rows, then the totals rows.
        QCOMPARE(grid->rowCount(), 2 + reports::OverviewView::totalsRows);
        // Columns: the student, the average of completed lessons, then one per lesson; ADA never
        // opened the second lesson, so its cell is empty.
        QCOMPARE(gridRow(grid, 0), (QStringList{"Lovelace, Ada (ADA)", adaScore, adaScore, ""}));
        QCOMPARE(gridRow(grid, 1),
                 (QStringList{"Park, Kim (KIM)", kimScore, "In progress", kimScore}));
        // Per lesson, both students started the first and one finished each; average and median
        // take only completed lessons, so each equals the single score.
        QCOMPARE(gridRow(grid, 2), (QStringList{"Started", "", "2", "1"}));
        QCOMPARE(gridRow(grid, 3), (QStringList{"Completed", "", "1", "1"}));
        QCOMPARE(gridRow(grid, 4), (QStringList{"Average", "", adaScore, kimScore}));
        QCOMPARE(gridRow(grid, 5), (QStringList{"Median", "", adaScore, kimScore}));
        // 70 is the line between the Passed and Under70 colours for ADA's completed lesson.
        const bool adaPassed = adaScore.toDouble() >= 70;
        QCOMPARE(grid->item(0, 2)->background().color(),
                 reports::bandColor(adaPassed ? reports::ScoreBand::Passed
                                              : reports::ScoreBand::Under70));
        QCOMPARE(grid->item(0, 3)->background().color(),
                 reports::bandColor(reports::ScoreBand::NotStarted));
        QCOMPARE(grid->item(1, 2)->background().color(),
                 reports::bandColor(reports::ScoreBand::InProgress));
        QCOMPARE(grid->item(1, 3)->background().color(),
                 reports::bandColor(reports::ScoreBand::Passed));
        QVERIFY(grid->item(0, 2)->toolTip().contains("Completed " + today));
        // By score: KIM's 100 before ADA's.
        window->overviewView()->setOrder(reports::OverviewOrder::ByScore);
        // Ordered by score, highest first: KIM's 100 leads unless ADA also scored 100.
        QCOMPARE(grid->item(0, 0)->text(), adaScore.toDouble() < 100
                                               ? QString("Park, Kim (KIM)")
                                               : QString("Lovelace, Ada (ADA)"));
        // Back to name order so the export below sees the rows by name.
        window->overviewView()->setOrder(reports::OverviewOrder::ByName);

        // Its CSV, parsed back: the same figures, the byte-order mark first.
        const QString folder = run->startup.programFolder.path();
        QString asked;
        // Replaces the save dialog: records the suggested name and writes into the program folder.
        window->chooseSaveFile = [&](const QString&, const QString& suggested, const QString&) {
            asked = suggested;
            return folder + "/overview.csv";
        };
        window->exportCsv(0);
        QVERIFY(asked.endsWith("Report Practice - Class overview.csv"));
        QFile csv(folder + "/overview.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The file starts with the UTF-8 byte-order mark, which is skipped before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const auto parsed = readCsv(bytes.mid(3));
        QVERIFY(parsed);
        const std::vector<QStringList>& records = *parsed;
        // A header and one record per student; the totals rows are not exported.
        QCOMPARE(records.size(), std::size_t(3));
        QCOMPARE(records[0], (QStringList{"Last name", "First name", "User ID", "Marking Sentences",
                                          "One Question", "Average"}));
        QCOMPARE(records[1], (QStringList{"Lovelace", "Ada", "ADA", adaScore, "", adaScore}));
        QCOMPARE(records[2],
                 (QStringList{"Park", "Kim", "KIM", "In progress", kimScore, kimScore}));

        // Its PDF, read back.
        window->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return folder + "/overview.pdf";
        };
        window->printView(true);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", folder + "/overview.pdf", "-"});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // On SQLite the school reads Standalone; on the other engine it starts with the fixture's
        // database name and an @.
        const QString school =
            engine == "SQLite" ? QString("Standalone") : QString("syntavo_reports_window@");
        QVERIFY2(printed.contains(school), qPrintable(printed));
        QVERIFY(printed.contains("Workbook: Report Practice"));
        QVERIFY(printed.contains(today));
        // pdftotext ends each page with a form feed, so the split can leave an empty last piece,
        // dropped before pages are counted.
        QStringList pages = printed.split('\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        for (int n = 0; n < pages.size(); ++n)
            QVERIFY2(pages[n].contains(QString("Page %1 of %2").arg(n + 1).arg(pages.size())),
                     qPrintable(pages[n]));
        QVERIFY(printed.contains("Lovelace"));

        // ADA's lessons and confusions.
        window->tabs()->setCurrentWidget(window->studentView());
        reports::StudentView* student = window->studentView();
        student->studentChooser()->setCurrentIndex(student->studentChooser()->findData("ADA"));
        QTRY_VERIFY(!window->runner().isRunning());
        QCOMPARE(student->reportTitle(), QString("Student: Lovelace, Ada (ADA)"));
        const std::vector<QStringList> lessons = reports::tableText(student->lessonTable());
        QCOMPARE(lessons.size(), std::size_t(2));
        QCOMPARE(lessons[0].mid(3), (QStringList{adaScore, "1 of 2 (50.00%)", "1", "1", "1", "1"}));
        QVERIFY(lessons[0][1].startsWith(today) && lessons[0][2].startsWith(today));
        QCOMPARE(lessons[1], (QStringList{"2. One Question", "", "", "", "", "0", "0", "0", "0"}));
        // ADA's one confusion, Noun where Simple Predicate was wanted, comes from the refused mark
        // on sleep.
        QCOMPARE(reports::tableText(student->confusionTable()),
                 (std::vector<QStringList>{{"Noun", "Simple Predicate", "1"}}));

        // The first lesson's items: ADA's wrong first try and KIM's right one; every wrong
        // answer is listed, the ones nobody chose too.
        window->tabs()->setCurrentWidget(window->lessonView());
        QTRY_VERIFY(!window->runner().isRunning());
        reports::LessonItemsView* items = window->lessonView();
        QCOMPARE(items->chosenLessonId(), 1);
        // The first question is answered by both and right first time only by KIM; its wrong
        // answers are listed with how often each was chosen, loudly at 0. KIM left before the
        // second question, so it counts ADA alone.
        QCOMPARE(reports::tableText(items->questionTable()),
                 (std::vector<QStringList>{
                     {"Which word names a thing?", "1 of 2 (50.00%)", "barked", "1"},
                     {"", "", "loudly", "0"},
                     {"Which word is a verb?", "1 of 1 (100.00%)", "cats", "0"}}));
        const std::vector<QStringList> sentences = reports::tableText(items->sentenceTable());
        QVERIFY(!sentences.empty());
        QCOMPARE(sentences.back(), (QStringList{"Cats sleep.", "1", "1.00", "1"}));
        QCOMPARE(reports::tableText(items->wordTable()),
                 (std::vector<QStringList>{{"sleep.", "Simple Predicate", "Noun (1)", "1"}}));

        // The confusions: one cell, opened to its word.
        window->tabs()->setCurrentWidget(window->confusionView());
        QTRY_VERIFY(!window->runner().isRunning());
        reports::HeatMapWidget* map = window->confusionView()->heatMap();
        QCOMPARE(map->map().wanted,
                 std::vector<diagram::TSpeechPart>{diagram::PS_SIMPLE_PREDICATE});
        QCOMPARE(map->map().tried, std::vector<diagram::TSpeechPart>{diagram::PS_NOUN});
        QCOMPARE(map->map().counts, std::vector<std::vector<int>>{{1}});
        map->setFocus();
        // Return on the focused map opens its cell, the only one, and fills the word table.
        QTest::keyClick(map, Qt::Key_Return);
        QTRY_VERIFY(!window->runner().isRunning());
        QCOMPARE(
            reports::tableText(window->confusionView()->wordTable()),
            (std::vector<QStringList>{{"1. Marking Sentences", "Cats sleep.", "sleep.", "1"}}));

        // The words behind the cell go to CSV under the cell's name.
        const std::vector<reports::ReportTable> tables = window->currentView()->tables();
        QCOMPARE(tables.back().title, QString("Marked as Noun where Simple Predicate was wanted"));
        window->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return folder + "/words.csv";
        };
        window->exportCsv(int(tables.size()) - 1);
        QFile wordsCsv(folder + "/words.csv");
        QVERIFY(wordsCsv.open(QIODevice::ReadOnly));
        // Skips the byte-order mark; a header and the one word row follow.
        const auto words = readCsv(wordsCsv.readAll().mid(3));
        QVERIFY(words && words->size() == 2);
        QCOMPARE(words->back(),
                 (QStringList{"Marking Sentences", "2", "2", "Cats sleep.", "2", "sleep.", "1"}));

        // Cancel: the bar and the busy cursor go, and the lesson chosen never fills.
        window->tabs()->setCurrentWidget(window->lessonView());
        // Choosing the second lesson starts a run at once, so the bar and the busy cursor can be
        // seen before it finishes.
        items->lessonChooser()->setCurrentIndex(1);
        QVERIFY(window->runner().isRunning());
        QVERIFY(window->progressBar()->isVisible());
        QCOMPARE(window->cursor().shape(), Qt::BusyCursor);
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QVERIFY(!window->runner().isRunning());
        QVERIFY(!window->progressBar()->isVisible());
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        // After the cancel, the view still holds lesson 1's items.
        QCOMPARE(items->items().lesson.lessonId, 1);
        QVERIFY(run->messageTexts().filter("The Syntavo").isEmpty());
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every slot.
QTEST_MAIN(ReportsWindowTest)
#include "test_reports_window.moc"
