// The workbook checker and the reader in front of it: every malformed or doubtful source
// is reported at its own line with the exact message an author sees.

#include "CheckWorkbook.h"
#include "PhraseChecker.h"
#include "WorkbookChecker.h"
#include "WorkbookFixture.h"
#include "WorkbookReader.h"

#include <QTest>

using namespace install;
using toolstest::withTasks;
using toolstest::yamlLines;

namespace {

// A workbook whose only sentence, in a task of this action, has this one phrase line at
// line 12.
QString withPhraseLine(const QString& action, const QString& line)
{
    return withTasks({"      - id: 1", "        action: " + action, "        sentences:",
                      "          - id: 1", "            phrase: |", "              " + line});
}

// The extra files are written first, then wb.yaml; the result is checkWorkbookFile's list of
// lines, each starting with "wb.yaml".
QStringList checkSource(const toolstest::WorkbookFixture& fixture, const QByteArray& yaml,
                        const QVariantMap& files)
{
    fixture.writeAll(files);
    return toolstest::checkWorkbookFile(fixture.write(QStringLiteral("wb.yaml"), yaml));
}

} // namespace

// Each data row builds a source, mostly with withTasks or yamlLines so that line numbers are
// fixed, and expects the exact list of diagnostics; the clean workbook is the base, and each row
// differs from it by the faults it adds.
class TestWorkbookChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanWorkbookHasNoDiagnostics();
    void malformedFiles_data();
    void malformedFiles();
    void contentRules_data();
    void contentRules();
    void phraseCodes_data();
    void phraseCodes();
    void phraseLinesAreFoundInTheFile_data();
    void phraseLinesAreFoundInTheFile();
    void splitTextAsThePhraseReader_data();
    void splitTextAsThePhraseReader();
};

void TestWorkbookChecker::cleanWorkbookHasNoDiagnostics()
{
    toolstest::WorkbookFixture fixture;
    QVERIFY(fixture.isValid());
    // The baseline: the clean workbook with its files yields no lines at all, so any line in
    // another row comes from that row's own faults.
    QCOMPARE(
        checkSource(fixture, toolstest::cleanWorkbook().toUtf8(), toolstest::cleanWorkbookFiles()),
        QStringList());
}

void TestWorkbookChecker::malformedFiles_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("YAML syntax") << QByteArray("prefix: SV\nname: [a,\nlessons: []\n")
                                 << QStringList{"wb.yaml:3: error: malformed YAML: end of "
                                                "sequence flow not found"};
    QTest::newRow("not UTF-8") << QByteArray("prefix: SV\nname: \xff\xfe\nlessons: []\n")
                               << QStringList{"wb.yaml:2: error: the file is not UTF-8 text"};
    // Even an empty file gets a line number, 1.
    QTest::newRow("empty file") << QByteArray("")
                                << QStringList{"wb.yaml:1: error: the file is empty"};
    QTest::newRow("a list at the top")
        << QByteArray("- prefix: SV\n")
        << QStringList{"wb.yaml:1: error: the workbook must be a mapping of keys, not a list"};
    QTest::newRow("missing keys")
        << yamlLines({"author: A", "lessons:", "  - id: 1", "    tasks: []"}).toUtf8()
        << QStringList{"wb.yaml:1: error: missing key \"prefix\" in the workbook",
                       "wb.yaml:1: error: missing key \"name\" in the workbook",
                       "wb.yaml:3: error: missing key \"name\" in the lesson",
                       "wb.yaml:3: warning: lesson 1 has no tasks"};
    // The wrong value is quoted in the message as it was written.
    QTest::newRow("a scalar where a list is wanted")
        << yamlLines({"prefix: SV", "name: Book", "lessons: none"}).toUtf8()
        << QStringList{"wb.yaml:3: error: \"lessons\" must be a list, not \"none\""};
    QTest::newRow("a mapping where a text is wanted")
        << yamlLines({"prefix: SV", "name:", "  first: Book", "lessons: []"}).toUtf8()
        << QStringList{"wb.yaml:2: error: \"name\" must be a text, not a mapping",
                       "wb.yaml:4: warning: the workbook has no lessons"};
    // The id lines are 7, 9 and 11; "one" and "2.5" are quoted as written, and 0 is a whole number
    // but below 1.
    QTest::newRow("ids that are not whole numbers of 1 or more")
        << withTasks({"      - id: one", "        action: MEMORYKEY", "      - id: 0",
                      "        action: MEMORYKEY", "      - id: 2.5", "        action: MEMORYKEY"})
               .toUtf8()
        << QStringList{"wb.yaml:7: error: \"id\" must be a whole number, not \"one\"",
                       "wb.yaml:9: error: \"id\" must be 1 or more, not 0",
                       "wb.yaml:11: error: \"id\" must be a whole number, not \"2.5\""};
    QTest::newRow("negative weight and a flag that is no flag")
        << yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: L1",
                      "    certificate: maybe", "    tasks:", "      - id: 1",
                      "        action: MEMORYKEY", "        weight: -1"})
               .toUtf8()
        << QStringList{"wb.yaml:6: error: \"certificate\" must be true or false, not \"maybe\"",
                       "wb.yaml:10: error: \"weight\" must be 0 or more, not -1"};
    QTest::newRow("a key given twice and an unknown key")
        << yamlLines({"prefix: SV", "name: Book", "name: Other", "lessons:", "  - id: 1",
                      "    name: L1", "    certifcate: true", "    tasks:", "      - id: 1",
                      "        action: MEMORYKEY"})
               .toUtf8()
        << QStringList{"wb.yaml:3: error: key \"name\" is given twice",
                       "wb.yaml:7: warning: unknown key \"certifcate\" is ignored"};
    QTest::newRow("question text given twice, then not at all")
        << withTasks({"      - id: 1", "        action: QA",
                      "        questions:", "          - id: 1", "            question: Q",
                      "            question_file: q.rtf", "            answers: [\"a|1\"]",
                      "          - id: 2", "            answers: [\"a|1\"]"})
               .toUtf8()
        << QStringList{"wb.yaml:12: error: give either \"question\" or \"question_file\", not both",
                       "wb.yaml:12: error: question file \"q.rtf\" not found",
                       "wb.yaml:14: error: missing key \"question\" or \"question_file\" in the "
                       "question"};
    QTest::newRow("answers that are not single lines of text")
        << withTasks({"      - id: 1", "        action: QA",
                      "        questions:", "          - id: 1", "            question: Q",
                      "            answers:", "              - \"a\\nb|1\"", "              - [x]",
                      "          - id: 2", "            question: Q",
                      "            answers: \"a|1\""})
               .toUtf8()
        << QStringList{"wb.yaml:13: error: an answer must be a single line",
                       "wb.yaml:14: error: an answer must be a text",
                       "wb.yaml:17: error: \"answers\" must be a list, not \"a|1\""};
    QTest::newRow("sentence type and phrase of the wrong kind")
        << withTasks({"      - id: 1", "        action: DIAGRAM", "        sentences:",
                      "          - id: 1", "            type: poem", "            phrase: The",
                      "          - id: 2", "            phrase:", "              word: The"})
               .toUtf8()
        << QStringList{"wb.yaml:11: error: \"type\" must be diagram or mechanics, not \"poem\"",
                       "wb.yaml:14: error: \"phrase\" must be a text or a list of lines",
                       "wb.yaml:14: warning: the phrase has no words"};
}

void TestWorkbookChecker::malformedFiles()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);
    toolstest::WorkbookFixture fixture;
    // Rows here need no extra files, so an empty map is passed.
    QCOMPARE(checkSource(fixture, source, {}), expected);
}

void TestWorkbookChecker::contentRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVariantMap>("files");
    QTest::addColumn<QStringList>("expected");

    // One character more than the 80 that the database holds for the author.
    const QString tooLong81 = QString(81, QLatin1Char('n'));
    // A prefix must start with a letter, so "1SV" is refused; the empty lessons still draw their
    // warning.
    QTest::newRow("prefix that cannot name tables")
        << yamlLines({"prefix: 1SV", "name: Book", "lessons: []"}) << QVariantMap()
        << QStringList{"wb.yaml:1: error: prefix \"1SV\" is not a valid table prefix (a letter, "
                       "then letters, digits or underscores, at most 16 characters)",
                       "wb.yaml:3: warning: the workbook has no lessons"};
    // Seventeen letters, one more than the 16 a prefix may have.
    QTest::newRow("prefix of 17 characters")
        << yamlLines({"prefix: ABCDEFGHIJKLMNOPQ", "name: Book", "lessons: []"}) << QVariantMap()
        << QStringList{"wb.yaml:1: error: prefix \"ABCDEFGHIJKLMNOPQ\" is not a valid table "
                       "prefix (a letter, then letters, digits or underscores, at most 16 "
                       "characters)",
                       "wb.yaml:3: warning: the workbook has no lessons"};
    // A valid prefix that the program does not register yields only a warning, not an error.
    QTest::newRow("prefix the program does not look for")
        << toolstest::cleanWorkbook(QStringLiteral("XY")) << toolstest::cleanWorkbookFiles()
        << QStringList{"wb.yaml:1: warning: the program registers only the prefixes SV, ASV, "
                       "DORA1; it will not find \"XY\""};
    // "$" would match before the final line feed, and the import would then fail on SQL.
    QTest::newRow("prefix with a final line feed")
        << yamlLines({"prefix: \"SV\\n\"", "name: Book", "lessons: []"}) << QVariantMap()
        << QStringList{"wb.yaml:1: error: \"prefix\" holds the control character U+000A",
                       "wb.yaml:1: error: prefix \"SV\n\" is not a valid table prefix (a letter, "
                       "then letters, digits or underscores, at most 16 characters)",
                       "wb.yaml:3: warning: the workbook has no lessons"};
    // Table names ignore case: "sv" would replace the tables of "SV".
    for (const char* prefix : {"sv", "Sv", "asv", "Dora1"})
        QTest::newRow(qPrintable(QStringLiteral("prefix %1").arg(QLatin1String(prefix))))
            << toolstest::cleanWorkbook(QLatin1String(prefix)) << toolstest::cleanWorkbookFiles()
            << QStringList{QStringLiteral("wb.yaml:1: error: prefix \"%1\" differs from the "
                                          "program's \"%2\" only in letter case; table names "
                                          "ignore case, so importing it would replace workbook "
                                          "%2's content")
                               .arg(QLatin1String(prefix), QString::fromLatin1(prefix).toUpper())};
    // Each key with a NUL is reported at its own line: 2, 3 and 6.
    QTest::newRow("NUL in the workbook's name and author and in a lesson's name")
        << yamlLines({"prefix: SV", "name: \"Bo\\0ok\"", "author: \"A\\0\"", "lessons:",
                      "  - id: 1", "    name: \"L\\01\"", "    tasks: [{id: 1, action: PREP1}]"})
        << QVariantMap()
        << QStringList{"wb.yaml:2: error: \"name\" holds the control character U+0000",
                       "wb.yaml:3: error: \"author\" holds the control character U+0000",
                       "wb.yaml:6: error: \"name\" holds the control character U+0000"};
    QTest::newRow("tab, line feed and C1 controls in one-line texts")
        << yamlLines({"prefix: SV", "name: \"Book\\tTwo\"", "copyright: \"(c)\\n2026\"",
                      "print_workbook: \"\\x85SV\"", "lessons:", "  - id: 1", "    name: L1",
                      "    tasks:", "      - id: 1", "        action: \"PREP1\\e\"",
                      "      - id: 2", "        action: REVIEW",
                      "        review: {file: \"p.rtf\\t\", narration: \"SV\\x7f\"}"})
        << QVariantMap{{"p.rtf\t", QByteArray("{\\rtf1 x}")}}
        << QStringList{"wb.yaml:2: error: \"name\" holds the control character U+0009",
                       "wb.yaml:3: error: \"copyright\" holds the control character U+000A",
                       "wb.yaml:4: error: \"print_workbook\" holds the control character U+0085",
                       "wb.yaml:10: error: \"action\" holds the control character U+001B",
                       "wb.yaml:10: error: unknown action \"PREP1\x1b\"",
                       "wb.yaml:13: error: \"file\" holds the control character U+0009",
                       "wb.yaml:13: error: \"narration\" holds the control character U+007F"};
    // Questions and responses may run over lines and hold tabs; nothing else.
    QTest::newRow("NUL in an answer, a response and a phrase line")
        << withTasks({"      - id: 1", "        action: QA", "        questions:",
                      "          - id: 1", "            question: \"Which\\tone?\\nSay.\"",
                      "            answers: [\"a\\0|1\", \"b\\tc\"]",
                      "            correct_response: \"Right\\0\"",
                      "            error_response: \"Wrong.\\nTry\\tagain.\"", "      - id: 2",
                      "        action: DIAGRAM", "        sentences:", "          - id: 1",
                      "            phrase: [\"The\\0|PS_DETERMINER\"]"})
        << QVariantMap()
        << QStringList{"wb.yaml:12: error: an answer holds the control character U+0000",
                       "wb.yaml:13: error: \"correct_response\" holds the control character "
                       "U+0000",
                       "wb.yaml:19: error: a phrase line holds the control character U+0000"};
    QTest::newRow("blank name, and one too long for its column")
        << yamlLines({"prefix: SV", "name: \"  \"", "author: " + tooLong81, "lessons: []"})
        << QVariantMap()
        << QStringList{"wb.yaml:2: error: the workbook's name is empty; the program registers "
                       "no workbook without a name",
                       "wb.yaml:3: error: \"author\" is 81 characters long; the database holds "
                       "at most 80",
                       "wb.yaml:4: warning: the workbook has no lessons"};
    QTest::newRow("duplicate lesson ids; a lesson without tasks")
        << yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                      "    tasks: [{id: 1, action: PREP1}]", "  - id: 1", "    name: B"})
        << QVariantMap()
        << QStringList{"wb.yaml:7: error: duplicate lesson id 1 (first at line 4)",
                       "wb.yaml:7: warning: lesson 1 has no tasks"};
    QTest::newRow("duplicate task ids only within one lesson")
        << yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                      "    tasks:", "      - {id: 1, action: PREP1}",
                      "      - {id: 1, action: PREP2}", "  - id: 2", "    name: B",
                      "    tasks:", "      - {id: 1, action: PREP1}"})
        << QVariantMap() << QStringList{"wb.yaml:8: error: duplicate task id 1 (first at line 7)"};
    QTest::newRow("duplicate problem ids of questions and of sentences")
        << withTasks({"      - id: 1", "        action: QA",
                      "        questions:", "          - {id: 3, question: Q, answers: [\"a|1\"]}",
                      "          - {id: 3, question: R, answers: [\"a|1\"]}", "      - id: 2",
                      "        action: MECHANICS", "        sentences:",
                      "          - {id: 1, phrase: \"A|PUNC_CAPITALIZATION\"}",
                      "          - {id: 1, phrase: \"B|PUNC_CAPITALIZATION\"}"})
        << QVariantMap()
        << QStringList{"wb.yaml:11: error: duplicate problem id 3 (first at line 10)",
                       "wb.yaml:16: error: duplicate problem id 1 (first at line 15)"};
    QTest::newRow("unknown actions, a blank around one included")
        << withTasks({"      - id: 1", "        action: DIAGRAMS", "      - id: 2",
                      "        action: \" REVIEW\"", "      - id: 3",
                      "        action: helpingverbs"})
        << QVariantMap()
        << QStringList{"wb.yaml:8: error: unknown action \"DIAGRAMS\"",
                       "wb.yaml:10: error: unknown action \" REVIEW\""};
    // A REVIEW task without "review" is reported at its first line, 7; a review file may be any
    // file, but it must exist and be UTF-8.
    QTest::newRow("review missing, review file missing, review file not UTF-8")
        << withTasks({"      - id: 1", "        action: REVIEW", "      - id: 2",
                      "        action: REVIEW", "        review: {file: review/gone.rtf}",
                      "      - id: 3", "        action: REVIEW",
                      "        review: {file: review/latin1.txt, narration: SV0103}"})
        << QVariantMap{{"review/latin1.txt", QByteArray("caf\xe9\n")}}
        << QStringList{"wb.yaml:7: error: a REVIEW task needs a \"review\" with a \"file\"",
                       "wb.yaml:11: error: review file \"review/gone.rtf\" not found",
                       "wb.yaml:14: error: review file \"review/latin1.txt\" is not UTF-8 text"};
    QTest::newRow("narration too long for its column")
        << withTasks({"      - id: 1", "        action: REVIEW", "        review:",
                      "          file: p.rtf", "          narration: " + QString(65, 'w')})
        << QVariantMap{{"p.rtf", QByteArray("{\\rtf1 x}")}}
        << QStringList{"wb.yaml:11: error: \"narration\" is 65 characters long; the database "
                       "holds at most 64"};
    // The missing file is reported at the line of question_file, 11.
    QTest::newRow("question file missing")
        << withTasks({"      - id: 1", "        action: QA",
                      "        questions:", "          - id: 1",
                      "            question_file: q/none.rtf", "            answers: [\"a|1\"]"})
        << QVariantMap()
        << QStringList{"wb.yaml:11: error: question file \"q/none.rtf\" not found"};
    QTest::newRow("answers marked correct: none, two, and only the first character counts")
        << withTasks({"      - id: 1", "        action: QA",
                      "        questions:", "          - id: 1", "            question: Q",
                      "            answers: [\"a\", \"b|0\", \"c|01\"]", "          - id: 2",
                      "            question: Q", "            answers:", "              - \"a|1\"",
                      "              - \"b\"", "              - \"c|1x\"", "          - id: 3",
                      "            question: Q", "            answers: []"})
        << QVariantMap()
        << QStringList{"wb.yaml:12: warning: no answer is marked correct (with \"|1\")",
                       "wb.yaml:18: warning: 2 answers are marked correct; the program takes "
                       "the last one",
                       "wb.yaml:21: warning: no answer is marked correct (with \"|1\")"};
    QTest::newRow("tasks without problems; content the action ignores")
        << withTasks({"      - id: 1", "        action: QA", "      - id: 2",
                      "        action: DIAGRAM", "        sentences: []", "      - id: 3",
                      "        action: ADVERBKEY", "        questions: []",
                      "        review: {file: none.rtf}"})
        << QVariantMap()
        << QStringList{"wb.yaml:7: warning: QA task 1 has no questions",
                       "wb.yaml:9: warning: DIAGRAM task 2 has no sentences",
                       "wb.yaml:14: warning: \"questions\" is ignored in an ADVERBKEY task",
                       "wb.yaml:15: warning: \"review\" is ignored in an ADVERBKEY task"};
    QTest::newRow("an empty phrase")
        << withTasks({"      - id: 1", "        action: DIAGRAM",
                      "        sentences:", "          - id: 1", "            phrase: \"\""})
        << QVariantMap() << QStringList{"wb.yaml:11: warning: the phrase has no words"};
}

void TestWorkbookChecker::contentRules()
{
    QFETCH(QString, source);
    QFETCH(QVariantMap, files);
    QFETCH(QStringList, expected);
    toolstest::WorkbookFixture fixture;
    // The source is held as a QString for the data column and handed to checkSource as UTF-8
    // bytes.
    QCOMPARE(checkSource(fixture, source.toUtf8(), files), expected);
}

void TestWorkbookChecker::phraseCodes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected"); // messages at line 12

    const QStringList none;
    // Rows whose expected list is empty must yield no line at 12 at all.
    QTest::newRow("word without codes") << "DIAGRAM"
                                        << "The" << none;
    QTest::newRow("codes in any case") << "DIAGRAM"
                                       << "dog|ps_noun,PS_Simple_Subject" << none;
    // The trailing comma makes no empty code, and the third field "x" in a DIAGRAM line draws
    // nothing.
    QTest::newRow("trailing comma gives no empty code") << "DIAGRAM"
                                                        << "dog|PS_NOUN,|x" << none;
    QTest::newRow("empty code field") << "DIAGRAM"
                                      << "dog|" << none;
    // In C++ "\\n" is a backslash followed by n, the phrase token for a line break, not a real
    // line feed.
    QTest::newRow("line break alone") << "DIAGRAM"
                                      << "\\n"
                                      << none;
    QTest::newRow("line break with an empty code field") << "MECHANICS"
                                                         << "\\n|" << none;
    // PUNC_FORCE_UPPER and punc_force_lower are both accepted, because code names are compared
    // regardless of case.
    QTest::newRow("force codes in mechanics") << "MECHANICS"
                                              << "paris|PUNC_FORCE_UPPER,punc_force_lower" << none;
    QTest::newRow("substitute in mechanics") << "MECHANICS"
                                             << "cat|PUNC_SUBSTITUTE|dog" << none;
    QTest::newRow("unknown code") << "DIAGRAM"
                                  << "dog|PS_NOUNS"
                                  << QStringList{"error: unknown code \"PS_NOUNS\""};
    // Codes are not trimmed, so the blank stays part of the code, and the message adds a hint
    // about it.
    QTest::newRow("blank after a comma")
        << "DIAGRAM"
        << "dog|PS_NOUN, PS_VERB"
        << QStringList{"error: unknown code \" PS_VERB\" (no blanks around codes)"};
    // Only ASCII letters are folded, so a code that ends in a non-ASCII letter stays unknown and
    // is quoted unchanged.
    QTest::newRow("non-ASCII letter does not fold")
        << "DIAGRAM" << QString::fromUtf8("dog|PS_NOUN,ps_verb\xc4\xb1")
        << QStringList{QString::fromUtf8("error: unknown code \"ps_verb\xc4\xb1\"")};
    // A leading comma makes an empty first item, as splitText does for ",a".
    QTest::newRow("leading comma gives an empty code")
        << "DIAGRAM"
        << "dog|,PS_NOUN" << QStringList{"error: empty code (a stray \",\")"};
    // Two commas in a row leave an empty item between them, as splitText does for "a,,b".
    QTest::newRow("two commas in a row")
        << "DIAGRAM"
        << "dog|PS_NOUN,,PS_VERB" << QStringList{"error: empty code (a stray \",\")"};
    QTest::newRow("codes on a line break")
        << "DIAGRAM"
        << "\\n|PS_NOUN"
        << QStringList{"error: codes on a line break (\"\\n\") count points that no word can earn"};
    QTest::newRow("force code in a diagram sentence")
        << "DIAGRAM"
        << "paris|PUNC_FORCE_UPPER"
        << QStringList{"error: \"PUNC_FORCE_UPPER\" belongs in mechanics sentences only"};
    // On one line PUNC_PERIOD is accepted and only PS_NOUN is refused.
    QTest::newRow("part of speech in mechanics")
        << "MECHANICS"
        << "dog|PUNC_PERIOD,PS_NOUN"
        << QStringList{"error: \"PS_NOUN\" is a part of speech; a mechanics sentence takes "
                       "punctuation codes"};
    // "Paris," keeps its comma as part of the word; only the code is refused.
    QTest::newRow("punctuation in a diagram")
        << "DIAGRAM"
        << "Paris,|PUNC_COMMA"
        << QStringList{"error: \"PUNC_COMMA\" is a punctuation code; a diagram sentence takes "
                       "parts of speech"};
    // The repeat is found regardless of case, and the warning quotes the later spelling.
    QTest::newRow("a code repeated on one word")
        << "DIAGRAM"
        << "dog|PS_NOUN,ps_noun"
        << QStringList{"warning: code \"ps_noun\" is repeated on this word"};
    // All three problems of the line are reported in their order, so checking a line does not stop
    // at the first one.
    QTest::newRow("every problem of a line reported")
        << "DIAGRAM"
        << "x|PS_X,,PUNC_COMMA"
        << QStringList{"error: unknown code \"PS_X\"", "error: empty code (a stray \",\")",
                       "error: \"PUNC_COMMA\" is a punctuation code; a diagram sentence takes "
                       "parts of speech"};
}

void TestWorkbookChecker::phraseCodes()
{
    QFETCH(QString, action);
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QStringList withPlace;
    for (const QString& message : expected)
        withPlace << QStringLiteral("wb.yaml:12: ") + message;
    // A line that holds only a line break or codes still leaves the sentence without words.
    const QStringList diagnostics =
        checkSource(toolstest::WorkbookFixture(), withPhraseLine(action, line).toUtf8(), {})
            .filter(QRegularExpression(QStringLiteral("^(?!.*the phrase has no words)")));
    // The filter keeps every line except the "no words" warning, so rows such as "\\n", which do
    // draw it, still compare equal to an empty list.
    QCOMPARE(diagnostics, withPlace);
}

void TestWorkbookChecker::phraseLinesAreFoundInTheFile_data()
{
    QTest::addColumn<QStringList>("sentence"); // from line 10 on
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("literal block: one file line a word")
        << QStringList{"          - id: 1",         "            phrase: |",
                       "              The|PS_DET",  "",
                       "              dog|PS_NOUN", "              ran|PS_VERBB"}
        << QStringList{"wb.yaml:12: error: unknown code \"PS_DET\"",
                       "wb.yaml:15: error: unknown code \"PS_VERBB\""};
    QTest::newRow("literal block with a chomping indicator")
        << QStringList{"          - id: 1", "            phrase: |-  # words", "              The",
                       "              dog|PS_NOUNN"}
        << QStringList{"wb.yaml:13: error: unknown code \"PS_NOUNN\""};
    QTest::newRow("list of lines") << QStringList{"          - id: 1",
                                                  "            phrase:",
                                                  "              - \"The|PS_DET\"",
                                                  "              - dog|PS_NOUN",
                                                  "",
                                                  "              - \"ran|PS_VERBB\""}
                                   << QStringList{"wb.yaml:12: error: unknown code \"PS_DET\"",
                                                  "wb.yaml:15: error: unknown code \"PS_VERBB\""};
    // Inside a double-quoted text the parts cannot be placed at lines of their own, so both errors
    // go to the key's line, 11.
    QTest::newRow("quoted text: placed at its key")
        << QStringList{"          - id: 1", "            phrase: \"The|PS_DET\\ndog|PS_NOUNN\""}
        << QStringList{"wb.yaml:11: error: unknown code \"PS_DET\"",
                       "wb.yaml:11: error: unknown code \"PS_NOUNN\""};
}

void TestWorkbookChecker::phraseLinesAreFoundInTheFile()
{
    QFETCH(QStringList, sentence);
    QFETCH(QStringList, expected);
    const QString source = withTasks(
        QStringList{"      - id: 1", "        action: DIAGRAM", "        sentences:"} + sentence);
    QCOMPARE(checkSource(toolstest::WorkbookFixture(), source.toUtf8(), {}), expected);
}

void TestWorkbookChecker::splitTextAsThePhraseReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one item") << "a" << QStringList{"a"};
    // One final separator closes the last item without opening a new one, which is why
    // "dog|PS_NOUN," reports no empty code.
    QTest::newRow("separator at the end") << "a," << QStringList{"a"};
    QTest::newRow("separator at the start") << ",a" << QStringList{"", "a"};
    QTest::newRow("two in a row") << "a,,b" << QStringList{"a", "", "b"};
    // Only one final separator is dropped: a second one still yields an empty item.
    QTest::newRow("two at the end") << "a,," << QStringList{"a", ""};
    // A lone separator yields one empty item, not none and not two.
    QTest::newRow("separator alone") << "," << QStringList{""};
    // Items are not trimmed, which is why " PS_VERB" stays unknown in phraseCodes.
    QTest::newRow("no trimming") << " a , b " << QStringList{" a ", " b "};
}

void TestWorkbookChecker::splitTextAsThePhraseReader()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    // splitText is called with a comma, the separator of codes within a code field.
    QCOMPARE(PhraseChecker::splitText(text, QLatin1Char(',')), items);
}

QTEST_GUILESS_MAIN(TestWorkbookChecker)
#include "test_workbook_checker.moc"
