// Reports as rows of text and as CSV: the columns and the form of each figure, and fields
// that a spreadsheet must read back exactly.

#include "CsvReader.h"

#include "reports/ReportTables.h"

#include <QtTest>

using namespace reports;

class ReportTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvFieldsReadBackExactly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written"); // as the field stands in the file
        QTest::newRow("plain") << "Lovelace" << QByteArray("Lovelace");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("comma") << "Nouns, plural" << QByteArray("\"Nouns, plural\"");
        // Each quote inside the field is doubled, and the whole field is then wrapped in quotes.
        QTest::newRow("quote") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("CR LF") << "one\r\ntwo" << QByteArray("\"one\r\ntwo\"");
        QTest::newRow("LF alone") << "one\ntwo" << QByteArray("\"one\ntwo\"");
        QTest::newRow("CR alone") << "one\rtwo" << QByteArray("\"one\rtwo\"");
        QTest::newRow("accents") << QStringLiteral("Énard, Zoë")
                                 << QByteArray("\"\xC3\x89nard, Zo\xC3\xAB\"");
        // Blanks at either end do not cause quoting, so a padded figure comes back with its
        // spaces.
        QTest::newRow("blanks kept") << " 70.00 " << QByteArray(" 70.00 ");
        // The lone quote is doubled to two and wrapped in two more, four quote characters in all.
        QTest::newRow("only a quote") << "\"" << QByteArray("\"\"\"\"");
    }
    void csvFieldsReadBackExactly()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        // Neighbouring fields "a" and "z" show that quoting stays inside its own field and that
        // the commas around it still split the record in the right places.
        const ReportTable table{"Test", {"Before", "Field", "After"}, {{"a", field, "z"}}, {}};
        // False asks for no byte order mark, so the output starts directly with the header row.
        const QByteArray csv = toCsv(table, false);
        // The writer quotes a field only when it holds a comma, a quote, a CR or an LF. Every
        // record ends in CR LF, the header and the last row included.
        QCOMPARE(csv, "Before,Field,After\r\na," + written + ",z\r\n");
        const auto records = readCsv(csv);
        QVERIFY(records);
        // Exactly two records, header and row: a CR or LF inside quotes must not start a new
        // record.
        QCOMPARE(records->size(), size_t(2));
        QCOMPARE(records->at(1), QStringList({"a", field, "z"}));
    }

    void theByteOrderMarkComesFirstOnlyWhenAsked()
    {
        const ReportTable table{"Test", {QStringLiteral("Élève")}, {{"1"}}, {}};
        const QByteArray marked = toCsv(table, true);
        QVERIFY(marked.startsWith("\xEF\xBB\xBF\xC3\x89l\xC3\xA8ve\r\n"));
        // The two outputs differ only by those three bytes, so the mark changes nothing else in
        // the file.
        QCOMPARE(marked.mid(3), toCsv(table, false));
        QVERIFY(!toCsv(table, false).startsWith("\xEF"));
    }

    // The overview's three tables: scores as the lesson list writes them, "In progress" where
    // a lesson is unfinished, totals with their averages and dates in ISO form.
    void theOverviewsTables()
    {
        ClassOverview overview;
        overview.lessons = {{20, 1, "Nouns"}, {10, 2, "Commas"}};
        // This score is written as 66.67 in every table: figures are rounded to two decimals.
        LessonStanding completed{ScoreBand::Under70, 66.666664, QDateTime({2026, 3, 1}, {9, 0}),
                                 QDateTime({2026, 3, 2}, {10, 30})};
        LessonStanding started{
            ScoreBand::InProgress, std::nullopt, QDateTime({2026, 3, 4}, {8, 0}), {}};
        // Bob has an empty standing for each lesson and no average, so each of his figure cells is
        // an empty string, not zero.
        overview.students = {{{"ADA", "Ada", "Lovelace"}, {completed, started}, 66.666664},
                             {{"BOB", "Bob", "Zimmer"}, {{}, {}}, std::nullopt}};
        // Each total gives its lesson's four figures in order. A missing figure is left blank, as
        // in the Commas row.
        overview.totals = {{2, 1, 66.666664, 66.666664}, {1, 0, std::nullopt, std::nullopt}};
        const std::vector<ReportTable> tables = tablesOf(overview);
        QCOMPARE(tables.size(), size_t(3));
        QCOMPARE(tables[0].headers,
                 QStringList({"Last name", "First name", "User ID", "Nouns", "Commas", "Average"}));
        QCOMPARE(tables[0].rows, std::vector<QStringList>(
                                     {{"Lovelace", "Ada", "ADA", "66.67", "In progress", "66.67"},
                                      {"Zimmer", "Bob", "BOB", "", "", ""}}));
        QCOMPARE(tables[1].title, QString("Lesson totals"));
        QCOMPARE(tables[1].rows, std::vector<QStringList>({{"Nouns", "2", "1", "66.67", "66.67"},
                                                           {"Commas", "1", "0", "", ""}}));
        // The third table gives only the completion date of each lesson, in ISO form. Ada finished
        // Nouns on 2026-03-02, so that date appears, while Commas, which she only started, is
        // blank.
        QCOMPARE(tables[2].rows,
                 std::vector<QStringList>({{"Lovelace", "Ada", "ADA", "2026-03-02", ""},
                                           {"Zimmer", "Bob", "BOB", "", ""}}));
    }

    // A student's lessons leave the attempts' columns empty, and say why, where the database
    // records no attempts.
    void aStudentsTablesWithAndWithoutAttempts()
    {
        StudentReport report;
        StudentLesson lesson;
        lesson.lesson = {20, 1, "Nouns"};
        lesson.standing = {ScoreBand::Passed, 83.33333, QDateTime({2026, 3, 1}, {9, 0}),
                           QDateTime({2026, 3, 1}, {9, 30})};
        lesson.questionsAnswered = 3;
        lesson.questionsFirstTryRight = 2;
        lesson.sentencesWorked = 1;
        lesson.penalties = 2;
        lesson.helpsUsed = 1;
        lesson.memoryWordsWrong = 4;
        report.lessons = {lesson};
        report.confusions = {{diagram::PS_ADJECTIVE, diagram::PS_NOUN, 5}};
        std::vector<ReportTable> tables = tablesOf(report);
        // The columns are the name, the start and end dates, the score, and the band. Then come
        // questions answered and those right at the first try, with their share (2 of 3 gives
        // 66.67), followed by sentences, penalties, helps and memory words wrong.
        QCOMPARE(tables[0].rows.front(),
                 QStringList({"Nouns", "2026-03-01", "2026-03-01", "83.33", "70 and over", "3", "2",
                              "66.67", "1", "2", "1", "4"}));
        QVERIFY(tables[0].note.isEmpty());
        // A confusion row gives the mark that was made, then the mark that was wanted, then the
        // count.
        QCOMPARE(tables[1].rows.front(), QStringList({"Adjective", "Noun", "5"}));

        // Without an attempts table, the seven figures taken from attempts turn blank rather than
        // zero. The dates, score and band are kept.
        report.attemptsRecorded = false;
        tables = tablesOf(report);
        QCOMPARE(tables[0].rows.front(), QStringList({"Nouns", "2026-03-01", "2026-03-01", "83.33",
                                                      "70 and over", "", "", "", "", "", "", ""}));
        QVERIFY(tables[0].note.contains("schema version 1"));
    }

    // The matrix as a grid: a column per mark tried, a row per mark wanted, empty where no
    // word was confused.
    void theConfusionMatrixAsAGrid()
    {
        ConfusionMatrix matrix;
        // Each cell names the mark given first, then the mark wanted, then the count.
        matrix.cells = {{diagram::PUNC_PERIOD, diagram::PUNC_COMMA, 2},
                        {diagram::PS_NOUN, diagram::PS_SIMPLE_PREDICATE, 1},
                        {diagram::PS_ADJECTIVE, diagram::PS_NOUN, 1}};
        const std::vector<ReportTable> tables = tablesOf(matrix);
        // Only marks that occur get a column, in a fixed order rather than the order of the cells:
        // Period is listed first among the cells but its column comes last.
        QCOMPARE(tables[0].headers,
                 QStringList({"Wanted \\ marked as", "Noun", "Adjective", "Period"}));
        // The Period-for-Comma cell of 2 lands in row Comma, column Period. Every pair with no
        // count is blank.
        QCOMPARE(tables[0].rows, std::vector<QStringList>({{"Noun", "", "1", ""},
                                                           {"Simple Predicate", "1", "", ""},
                                                           {"Comma", "", "", "2"}}));
        // The second table lists the cells one per row, with the given mark before the wanted
        // mark.
        QCOMPARE(tables[1].rows.front(), QStringList({"Period", "Comma", "2"}));
    }
};

QTEST_GUILESS_MAIN(ReportTablesTest)

#include "test_report_tables.moc"
