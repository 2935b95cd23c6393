// The spelling check of `syntavo-install check`: every text a student reads is checked as
// shown, an unknown word is reported once where it stands, and the workbook's word list and
// a missing dictionary are handled.

#include "SpellingChecker.h"
#include "WorkbookFixture.h"
#include "WorkbookReader.h"

#include <QRegularExpression>
#include <QTest>

using namespace install;
using toolstest::withTasks;

namespace {

// What the reader and the spelling check report for a source named "wb.yaml".
QStringList spellingOf(const toolstest::WorkbookFixture& fixture, const QString& yaml,
                       const QVariantMap& files = {},
                       const QString& dictionary = SpellingChecker::defaultDictionary())
{
    // The extra files are written before wb.yaml so that the files the workbook refers to exist
    // when the reader looks for them.
    fixture.writeAll(files);
    const QString path = fixture.write(QStringLiteral("wb.yaml"), yaml);
    // Every diagnostic line begins with this source name, which is why the expected lines start
    // with "wb.yaml".
    Diagnostics diagnostics(QStringLiteral("wb.yaml"));
    const std::optional<Workbook> workbook = WorkbookReader(diagnostics).read(path);
    // When the reader yields no workbook, only its own diagnostics are returned and the spelling
    // check does not run.
    if (workbook)
        SpellingChecker(diagnostics, dictionary).check(*workbook);
    return diagnostics.lines();
}

// The suggestions are Hunspell's and may change with its dictionary.
QStringList withoutSuggestions(QStringList lines)
{
    // Static, so the pattern is compiled once; anchored at the end of the line, it removes a
    // trailing " (suggestions: a, b)" and stops at the first ")".
    static const QRegularExpression suggestions(QStringLiteral(" \\(suggestions: [^)]*\\)$"));
    for (QString& line : lines)
        line.remove(suggestions);
    return lines;
}

// A REVIEW task whose page is review/page.rtf; each test that uses it supplies that file through
// the files map.
const QString reviewTask = withTasks({"      - id: 1", "        action: REVIEW",
                                      "        review:", "          file: review/page.rtf"});

} // namespace

// Each test writes a small workbook into a fixture, runs the reader and then the spelling check on
// it, and compares the diagnostic lines; withoutSuggestions removes the part of a line that
// depends on the dictionary.
class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Stops the whole run at once if the default dictionary cannot be opened, since every test
        // except the missing-dictionary one needs it.
        QVERIFY2(Speller(SpellingChecker::defaultDictionary()).isOpen(),
                 "the dictionary of hunspell-en-us is not installed");
    }

    // Only the text the reader shows is checked, and each paragraph is counted as it shows it.
    void reviewPageTypoNamesFileAndParagraph()
    {
        toolstest::WorkbookFixture fixture;
        // The font table, the stylesheet, the hidden \v text and the \*\fldinst field all hold
        // misspellings that are never shown and so must not be reported; "Nouns" is paragraph 1,
        // the second \par makes an empty paragraph 2, and the visible text is paragraph 3.
        const QByteArray page = "{\\rtf1\\ansi{\\fonttbl{\\f0 Zorbfont;}}{\\stylesheet{\\s1 "
                                "Hedding;}}\\pard\\b Nouns\\b0\\par\\par\n"
                                "A noun names a {\\i thnig}{\\v hiddn}, a {\\*\\fldinst PLACCE} "
                                "place or a thnig.\\par}";
        const QStringList lines = spellingOf(fixture, reviewTask, {{"review/page.rtf", page}});
        // "thnig" occurs twice in paragraph 3 but yields a single line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(
                     QLatin1String("review/page.rtf: warning: paragraph 3: unknown word \"thnig\" "
                                   "(suggestions: ")),
                 qPrintable(lines.first()));
        // The suggestions depend on the dictionary, so the test checks only that "thing" is among
        // them.
        QVERIFY2(lines.first().contains(QLatin1String("thing")), qPrintable(lines.first()));
    }

    void wordListAcceptsItsWords()
    {
        toolstest::WorkbookFixture fixture;
        const QString source = withTasks(
            {"      - id: 1", "        action: QA", "        questions:", "          - id: 1",
             "            question: \"Did Zorblax meet Marie-Zoé in Quuxton?\"",
             "            answers: [\"yes|1\"]"});
        // In the word list "#" starts a comment, also after a word; blank lines and leading blanks
        // are skipped, and "Marie-Zoé" is accepted as an entry, so only "Quuxton" is left to
        // report.
        const QByteArray list = "# people\nZorblax   # the hero\n\n  Marie-Zoé\n";
        QCOMPARE(withoutSuggestions(spellingOf(fixture, source, {{"words.txt", list}})),
                 QStringList{"wb.yaml:11: warning: unknown word \"Quuxton\""});
    }

    void fieldsAreCheckedAsShown_data()
    {
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("expected");

        const QStringList qa{"      - id: 1", "        action: QA",
                             "        questions:", "          - id: 1"};
        // "wrod" appears twice but is reported once, and lines follow the order of first
        // appearance: "wrod" before "Whcih".
        QTest::newRow("question")
            << qa + QStringList{"            question: \"Which wrod is a noun? Whcih wrod?\"",
                                "            answers: [\"table|1\"]"}
            << QStringList{"wb.yaml:11: warning: unknown word \"wrod\"",
                           "wb.yaml:11: warning: unknown word \"Whcih\""};
        QTest::newRow("answers, without their marks")
            << qa + QStringList{"            question: \"Which word is a noun?\"",
                                "            answers:", "              - \"tabel|1x\"",
                                "              - \"quickly|0\""}
            << QStringList{"wb.yaml:13: warning: unknown word \"tabel\""};
        QTest::newRow("responses")
            << qa + QStringList{"            question: \"Which word is a noun?\"",
                                "            answers: [\"table|1\"]",
                                "            correct_response: \"Yes! A tabel is a thing.\"",
                                "            error_response: |",
                                "              Not quiet rihgt.",
                                "              Try agian."}
            << QStringList{"wb.yaml:13: warning: unknown word \"tabel\"",
                           "wb.yaml:14: warning: unknown word \"rihgt\"",
                           "wb.yaml:14: warning: unknown word \"agian\""};
        QTest::newRow("sentence words without codes")
            << QStringList{"      - id: 1",
                           "        action: MECHANICS",
                           "        sentences:",
                           "          - id: 1",
                           "            phrase: |",
                           "              Teh|PUNC_CAPITALIZATION",
                           "              \\n",
                           "              recieve|PUNC_SUBSTITUTE|receive",
                           "              their|PUNC_SUBSTITUTE|thier",
                           "              dgo.|PUNC_PERIOD"}
            << QStringList{"wb.yaml:12: warning: unknown word \"Teh\"",
                           "wb.yaml:15: warning: unknown word \"thier\"",
                           "wb.yaml:16: warning: unknown word \"dgo\""};
        QTest::newRow("hyphenated words, part by part")
            << QStringList{"      - id: 1",
                           "        action: DIAGRAM",
                           "        sentences:",
                           "          - id: 1",
                           "            phrase: |",
                           "              well-knwon|PS_ADJECTIVE",
                           "              twenty-one|PS_ADJECTIVE",
                           "              mid-1990s",
                           "              -dash-"}
            << QStringList{"wb.yaml:12: warning: unknown word \"knwon\""};
        // Curly and straight apostrophes count as the same: "Don’t" and "dog’s" pass, and "dgo's"
        // with "dgo’s" gives one line, spelled with the straight apostrophe.
        QTest::newRow("apostrophes, curly or straight")
            << qa + QStringList{"            question: \"Don’t take the dog’s bone or the "
                                "dgo's bone or the dgo’s one.\"",
                                "            answers: [\"it's|1\"]"}
            << QStringList{"wb.yaml:11: warning: unknown word \"dgo's\""};
        // A DIAGRAM task shows no questions, so the misspelt question and answer in it are not
        // checked at all.
        QTest::newRow("content the action does not show")
            << QStringList{"      - id: 1",
                           "        action: DIAGRAM",
                           "        questions:",
                           "          - id: 1",
                           "            question: \"Whcih wrod?\"",
                           "            answers: [\"tabel|1\"]"}
            << QStringList();
    }

    void fieldsAreCheckedAsShown()
    {
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, expected);
        toolstest::WorkbookFixture fixture;
        QCOMPARE(withoutSuggestions(spellingOf(fixture, withTasks(tasks))), expected);
    }

    void missingDictionarySkipsTheCheckOnce()
    {
        toolstest::WorkbookFixture fixture;
        // The "none" directory is never created, so neither en_US.dic nor en_US.aff exists.
        const QString dictionary = fixture.path(QStringLiteral("none/en_US"));
        // The page holds two unknown words, yet the skipped check reports neither of them.
        const QByteArray page = "{\\rtf1 thnig\\par wrod}";
        // Exactly one warning, placed on wb.yaml without a line number, with %1 filled in twice by
        // the same dictionary path.
        QCOMPARE(spellingOf(fixture, reviewTask, {{"review/page.rtf", page}}, dictionary),
                 QStringList{QStringLiteral("wb.yaml: warning: the spelling check was skipped: "
                                            "there is no dictionary %1.dic with %1.aff (package "
                                            "hunspell-en-us)")
                                 .arg(dictionary)});
    }
};

QTEST_MAIN(TestSpelling)
#include "test_spelling.moc"
