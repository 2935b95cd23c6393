// The reports' views given hand-made values: every figure where it belongs, in its band's
// colour, in the order asked for; the heat map opened with the mouse and the keyboard.

#include "ReportValues.h"
#include "reports/ChartWidgets.h"
#include "reports/ConfusionView.h"
#include "reports/LessonItemsView.h"
#include "reports/OverviewView.h"
#include "reports/ReportLook.h"
#include "reports/StudentView.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace reports;
using namespace reportvalues;

namespace {

// This reads every column of the row, so the view must place an item in each cell, blank ones
// included.
QStringList gridRow(const QStandardItemModel* model, int row)
{
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->item(row, column)->text();
    return cells;
}

// Returns the first-column text of the top rows only, which are the student rows above the totals.
QStringList firstColumn(const QStandardItemModel* model, int rows)
{
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names << model->item(row, 0)->text();
    return names;
}

} // namespace

class TestReportViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overviewShowsEveryScoreInItsBandsColour()
    {
        OverviewView view;
        view.setOverview(classOverview());
        const QStandardItemModel* model = view.model();
        // There is one row per student, followed by the totals rows at the foot.
        QCOMPARE(model->rowCount(), 5 + OverviewView::totalsRows);
        // Lesson headers start at column 2 and read as number, dot, name. Column 1 holds each
        // student's average, and the totals rows leave it blank.
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("1. Nouns"));
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QString("3. Adverbs"));
        // By name: Abe, Ng, Park Ada, Park Kim, Tan.
        const std::vector<QStringList> expected{
            {"Abe, Zoe (ZOE)", "70.00", "100.00", "70.00", "40.00"},
            {"Ng, Bea (BEA)", "70.00", "70.00", "", ""},
            {"Park, Ada (ADA)", "", "", "", ""},
            {"Park, Kim (KIM)", "85.00", "90.00", "80.00", "In progress"},
            {"Tan, Leo (LEO)", "62.50", "62.50", "In progress", ""},
            {"Started", "", "4", "3", "2"},
            {"Completed", "", "4", "2", "1"},
            {"Average", "", "80.60", "75.00", "40.00"},
            {"Median", "", "80.00", "75.00", "40.00"},
        };
        for (int row = 0; row < int(expected.size()); ++row)
            QCOMPARE(gridRow(model, row), expected[row]);

        using B = ScoreBand;
        // Only the lesson cells carry a band. A score of exactly 70.00 counts as Passed (Abe's
        // second lesson, Ng's first), while 62.50 and 40.00 fall Under70.
        const std::vector<std::vector<B>> bands{
            {B::Passed, B::Passed, B::Under70},
            {B::Passed, B::NotStarted, B::NotStarted},
            {B::NotStarted, B::NotStarted, B::NotStarted},
            {B::Passed, B::Passed, B::InProgress},
            {B::Under70, B::InProgress, B::NotStarted},
        };
        for (int row = 0; row < int(bands.size()); ++row)
            for (int lesson = 0; lesson < 3; ++lesson)
                QCOMPARE(
                    model->item(row, OverviewView::leadingColumns + lesson)->background().color(),
                    bandColor(bands[row][lesson]));
        // The bands are told apart at a glance: green passes, red falls short.
        const QColor passed = bandColor(B::Passed), under = bandColor(B::Under70);
        QVERIFY(passed.green() > passed.red() && under.red() > under.green());
        // All four bands must have distinct colours, so no two states can look alike.
        QCOMPARE(QSet<QRgb>({bandColor(B::NotStarted).rgb(), bandColor(B::InProgress).rgb(),
                             passed.rgb(), under.rgb()})
                     .size(),
                 4);

        // Hover: when it was started and completed.
        QCOMPARE(model->item(3, 3)->toolTip(),
                 QString("Started 2026-03-03 09:00\nCompleted 2026-03-03 10:00"));
        // Tan's unfinished second lesson shows only its start time. Ada's first lesson, never
        // begun, says so in words.
        QCOMPARE(model->item(4, 3)->toolTip(), QString("Started 2026-03-04 09:00"));
        QCOMPARE(model->item(2, 2)->toolTip(), QString("Not started"));

        std::vector<std::optional<double>> averages;
        // There is one bar per lesson, in lesson order, each holding the same average as that
        // lesson's Average row.
        for (const ChartBar& bar : view.chart()->bars())
            averages.push_back(bar.percent);
        QCOMPARE(averages, (std::vector<std::optional<double>>{80.6, 75, 40}));
    }

    void overviewSortsByNameOrScore_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Equal last names go by first name; equal averages by name; no average last.
        QTest::newRow("name") << int(OverviewOrder::ByName)
                              << QStringList{"Abe, Zoe (ZOE)", "Ng, Bea (BEA)", "Park, Ada (ADA)",
                                             "Park, Kim (KIM)", "Tan, Leo (LEO)"};
        // By score, the highest average comes first: Kim with 85. Abe and Ng tie on 70.00 and go
        // by name, then Tan with 62.50. Ada, who has no average, comes last.
        QTest::newRow("score") << int(OverviewOrder::ByScore)
                               << QStringList{"Park, Kim (KIM)", "Abe, Zoe (ZOE)", "Ng, Bea (BEA)",
                                              "Tan, Leo (LEO)", "Park, Ada (ADA)"};
    }

    void overviewSortsByNameOrScore()
    {
        QFETCH(int, order);
        QFETCH(QStringList, names);
        OverviewView view;
        view.setOverview(classOverview());
        // Chosen after the values arrived, as a teacher does; the totals stay at the foot.
        view.orderChooser()->setCurrentIndex(view.orderChooser()->findData(order));
        // Only the five student rows are reordered; row 5 must still begin the totals.
        QCOMPARE(firstColumn(view.model(), 5), names);
        QCOMPARE(view.model()->item(5, 0)->text(), QString("Started"));
        // Each row keeps its own figures.
        const int kim = int(names.indexOf("Park, Kim (KIM)"));
        // Kim's figures move with his name to the new row.
        QCOMPARE(gridRow(view.model(), kim),
                 (QStringList{"Park, Kim (KIM)", "85.00", "90.00", "80.00", "In progress"}));
        // And a report that arrives later keeps the order chosen.
        view.setOverview(classOverview());
        QCOMPARE(firstColumn(view.model(), 5), names);
    }

    void theStudentFilterAsksOnceTheTypingRests()
    {
        OverviewView view;
        QSignalSpy asked(&view, &OverviewView::filterChanged);
        QTest::keyClicks(view.filterField(), " par");
        // Typing four keys makes no request while the typing is still going on.
        QCOMPARE(asked.count(), 0);
        QVERIFY(asked.wait(2000));
        // One request covers the whole word once typing pauses, with the leading blank trimmed.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), QString("par"));
    }

    void studentViewShowsTheLessonsAndConfusions_data()
    {
        QTest::addColumn<bool>("attempts");
        QTest::newRow("attempts recorded") << true;
        QTest::newRow("no attempts table") << false;
    }

    void studentViewShowsTheLessonsAndConfusions()
    {
        QFETCH(bool, attempts);
        StudentReport report;
        report.student = {"KIM", "Kim", "Park"};
        report.workbookName = "Sentence Basics";
        // After each standing come six figures: questions answered, questions right at the first
        // try, and then four counts that are shown as they are.
        report.lessons = {{{11, 1, "Nouns"}, completed(90, 2), 4, 3, 2, 5, 1, 1},
                          {{12, 2, "Verbs"}, inProgress(4), 2, 0, 1, 0, 0, 0},
                          {{13, 3, "Adverbs"}, {}, 0, 0, 0, 0, 0, 0}};
        report.confusions = {{diagram::PS_ADJECTIVE, diagram::PS_ADVERB, 3},
                             {diagram::PS_NOUN, diagram::PS_PRONOUN, 1}};
        report.attemptsRecorded = attempts;
        StudentView view;
        view.show();
        view.setReport(report);
        QCOMPARE(view.attemptsMissingShown(), !attempts);
        QCOMPARE(view.reportTitle(), QString("Student: Park, Kim (KIM)"));
        // The share is first-try answers over answered, so 3 of 4 gives 75.00%. With none
        // answered, as for Adverbs, the cell stays blank instead of reading 0 of 0.
        std::vector<QStringList> lessons{{"1. Nouns", "2026-03-02 09:00", "2026-03-02 10:00",
                                          "90.00", "3 of 4 (75.00%)", "2", "5", "1", "1"},
                                         {"2. Verbs", "2026-03-04 09:00", "", "In progress",
                                          "0 of 2 (0.00%)", "1", "0", "0", "0"},
                                         {"3. Adverbs", "", "", "", "", "0", "0", "0", "0"}};
        // Without attempts, every column from the share onwards is blanked. The lesson name, the
        // dates and the score stay.
        if (!attempts)
            for (QStringList& row : lessons)
                for (int column = 4; column < row.size(); ++column)
                    row[column].clear();
        QCOMPARE(tableText(view.lessonTable()), lessons);
        QCOMPARE(view.lessonTable()->item(0, 3)->background().color(),
                 bandColor(ScoreBand::Passed));
        QCOMPARE(view.lessonTable()->item(1, 3)->background().color(),
                 bandColor(ScoreBand::InProgress));
        QCOMPARE(
            tableText(view.confusionTable()),
            (std::vector<QStringList>{{"Adjective", "Adverb", "3"}, {"Noun", "Pronoun", "1"}}));
    }

    void lessonItemsListQuestionsSentencesAndWords()
    {
        LessonItems items;
        items.lesson = {12, 2, "Verbs"};
        // Each question lists the wrong words chosen and how often each was chosen. One right out
        // of four gives 25.00%.
        items.questions = {
            {1, 1, "Which word is the verb?", 0, 4, 1, {{2, "quickly", 2}, {1, "dog", 1}}},
            {1, 2, "Is 'run' a verb?", 0, 3, 3, {}},
        };
        items.sentences = {{2, 1, "The dog runs quickly.", 3, 1.3333, 2},
                           {2, 2, "Birds sing.", 2, 0, 0}};
        items.words = {{2,
                        1,
                        4,
                        "quickly",
                        {diagram::PS_ADVERB},
                        {{diagram::PS_ADJECTIVE, diagram::PS_ADVERB, 2},
                         {diagram::PS_VERB, diagram::PS_ADVERB, 1}},
                        3}};
        LessonItemsView view;
        view.setItems(items);
        QVERIFY(!view.attemptsMissingShown());
        // Each further word gets a row of its own, with the question and share left blank. A
        // question with no wrong words has blank word cells.
        QCOMPARE(tableText(view.questionTable()),
                 (std::vector<QStringList>{
                     {"Which word is the verb?", "1 of 4 (25.00%)", "quickly", "2"},
                     {"", "", "dog", "1"},
                     {"Is 'run' a verb?", "3 of 3 (100.00%)", "", ""}}));
        // The average is shown to two decimals, so 1.3333 reads 1.33 and 0 reads 0.00.
        QCOMPARE(tableText(view.sentenceTable()),
                 (std::vector<QStringList>{{"The dog runs quickly.", "3", "1.33", "2"},
                                           {"Birds sing.", "2", "0.00", "0"}}));
        // The word's other marks, each with its count, are joined by commas in the order given.
        QCOMPARE(tableText(view.wordTable()),
                 (std::vector<QStringList>{{"quickly", "Adverb", "Adjective (2), Verb (1)", "3"}}));
    }

    void aLessonChooserKeepsItsLessonWhileItIsThere()
    {
        LessonItemsView view;
        QSignalSpy chosen(&view, &LessonItemsView::lessonChosen);
        // A fresh list chooses its first lesson and asks for it exactly once.
        view.setLessons({{11, 1, "Nouns"}, {12, 2, "Verbs"}});
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(view.chosenLessonId(), 11);
        view.lessonChooser()->setCurrentIndex(1);
        QCOMPARE(chosen.count(), 2);
        // The chosen lesson is matched by id, not number: 12 stays chosen though its number became
        // 3.
        view.setLessons({{10, 1, "Intro"}, {12, 3, "Verbs"}});
        QCOMPARE(view.chosenLessonId(), 12);
        QCOMPARE(chosen.count(), 2); // the same lesson: nothing to run again
        // Once the chosen lesson leaves the list, the first lesson is chosen and asked for.
        view.setLessons({{10, 1, "Intro"}});
        QCOMPARE(view.chosenLessonId(), 10);
        QCOMPARE(chosen.count(), 3);
    }

    // Rows are the marks wanted and columns the marks given, both in the vocabulary's order;
    // a cell opens with a click or with the arrow keys and Enter, an empty one does not.
    void theHeatMapOpensItsCellsByMouseAndKeyboard()
    {
        ConfusionMatrix matrix;
        // Each cell lists the given mark, then the wanted mark, then the count.
        matrix.cells = {{diagram::PS_ADJECTIVE, diagram::PS_ADVERB, 5},
                        {diagram::PS_NOUN, diagram::PS_PRONOUN, 2},
                        {diagram::PS_ADVERB, diagram::PS_ADJECTIVE, 1},
                        {diagram::PUNC_PERIOD, diagram::PUNC_COMMA, 3}};
        ConfusionView view;
        view.resize(900, 600);
        view.show();
        view.setMatrix(matrix);
        HeatMapWidget* map = view.heatMap();
        using diagram::TSpeechPart;
        // Rows hold only the marks wanted somewhere, in a fixed order: Pronoun comes first though
        // its cell is listed second.
        QCOMPARE(map->map().wanted,
                 (std::vector<TSpeechPart>{diagram::PS_PRONOUN, diagram::PS_ADJECTIVE,
                                           diagram::PS_ADVERB, diagram::PUNC_COMMA}));
        QCOMPARE(map->map().tried,
                 (std::vector<TSpeechPart>{diagram::PS_NOUN, diagram::PS_ADJECTIVE,
                                           diagram::PS_ADVERB, diagram::PUNC_PERIOD}));
        // Counts are indexed by row and then column: Adverb wanted and Adjective given, 5, sits at
        // row 2, column 1.
        QCOMPARE(map->map().counts, (std::vector<std::vector<int>>{
                                        {2, 0, 0, 0}, {0, 0, 1, 0}, {0, 5, 0, 0}, {0, 0, 0, 3}}));
        QCOMPARE(markCaption(diagram::PS_PRONOUN), QString("Pronoun"));

        QSignalSpy opened(&view, &ConfusionView::cellActivated);
        // Adverb wanted (row 2), marked Adjective (column 1).
        QTest::mouseClick(map, Qt::LeftButton, {}, map->cellCentre(2, 1));
        QCOMPARE(opened.count(), 1);
        // The signal carries the given mark first and the wanted mark second.
        QCOMPARE(opened.last().at(0).value<TSpeechPart>(), diagram::PS_ADJECTIVE);
        QCOMPARE(opened.last().at(1).value<TSpeechPart>(), diagram::PS_ADVERB);
        // An empty cell opens nothing.
        QTest::mouseClick(map, Qt::LeftButton, {}, map->cellCentre(0, 3));
        QCOMPARE(opened.count(), 1);
        // From there, down three rows to Comma and Enter: Period given where a comma was wanted.
        // A screen reader reads the cell the cursor is on.
        QStringList told;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(map, Qt::Key_Down);
            // The accessible description follows the cursor after every key, and an empty count is
            // read as none.
            told << QAccessible::queryAccessibleInterface(map)->text(QAccessible::Description);
        }
        QCOMPARE(told, QStringList({"Marked as Period where Adjective was wanted: none",
                                    "Marked as Period where Adverb was wanted: none",
                                    "Marked as Period where Comma was wanted: 3 times"}));
        // Enter opens the cell under the cursor, just as a click does.
        QTest::keyClick(map, Qt::Key_Return);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().at(0).value<TSpeechPart>(), diagram::PUNC_PERIOD);
        QCOMPARE(opened.last().at(1).value<TSpeechPart>(), diagram::PUNC_COMMA);

        view.setWords(diagram::PUNC_PERIOD, diagram::PUNC_COMMA,
                      {{{12, 2, "Verbs"}, 2, 1, "Yes I ran.", 1, "Yes", 2}});
        QCOMPARE(view.wordHeading()->text(), QString("Marked as Period where Comma was wanted"));
        QCOMPARE(tableText(view.wordTable()),
                 (std::vector<QStringList>{{"2. Verbs", "Yes I ran.", "Yes", "2"}}));
        // A new matrix drops the words of the old one.
        view.setMatrix(matrix);
        QCOMPARE(view.wordTable()->rowCount(), 0);
    }

    void viewsWithoutAttemptsSaySoPlainly()
    {
        ConfusionMatrix matrix;
        matrix.attemptsRecorded = false;
        ConfusionView confusions;
        confusions.setMatrix(matrix);
        QVERIFY(confusions.attemptsMissingShown());
        // The notice is found by its object name, so renaming the label breaks this lookup.
        const auto* notice = confusions.findChild<QLabel*>("lblAttemptsMissing");
        QVERIFY(notice->text().contains("does not record the students' attempts yet"));
        QVERIFY(notice->text().contains("syntavo-install upgrade"));
        LessonItems items;
        items.attemptsRecorded = false;
        LessonItemsView lesson;
        lesson.setItems(items);
        QVERIFY(lesson.attemptsMissingShown());
        // Clearing the view also hides the notice.
        lesson.clear();
        QVERIFY(!lesson.attemptsMissingShown());
    }
};

QTEST_MAIN(TestReportViews)
#include "test_report_views.moc"
