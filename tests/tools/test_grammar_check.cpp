// The grammar cross-check of diagram and mechanics sentences, with the real parser and its
// English dictionary: what it flags, what it leaves alone, and where it declines to judge.

#include "GrammarChecker.h"
#include "LinkParser.h"
#include "WorkbookReader.h"

#include <QMap>
#include <QTest>

#include <memory>

using install::Diagnostics;
using install::GrammarChecker;
using install::LinkParser;

namespace {

// A sentence whose phrase lines are lines 1, 2, 3, ... of its file.
install::Sentence sentenceOf(const QStringList& phrase)
{
    install::Sentence sentence;
    sentence.line = 1;
    sentence.phraseLine = 1;
    for (int i = 0; i < phrase.size(); ++i)
        sentence.phrase.push_back({phrase[i], i + 1});
    return sentence;
}

// "line: fragment": each warning must contain its fragment, and no other warning may come.
void expectWarnings(const Diagnostics& diagnostics, const QStringList& expected)
{
    // Each diagnostic is flattened to "line: message" so it can be matched against an expected
    // entry by prefix and by substring.
    QStringList got;
    for (const install::Diagnostic& item : diagnostics.items())
        got << QStringLiteral("%1: %2").arg(item.line).arg(item.message);
    // The counts must agree, so any extra warning fails the row. On a mismatch every warning
    // received is printed. Expected and received entries are then paired by position, so the order
    // in which the checker reports is also tested.
    QVERIFY2(got.size() == expected.size(), qPrintable(got.join(QLatin1Char('\n'))));
    for (int i = 0; i < expected.size(); ++i) {
        // Each expected entry is split at its first ": ". For example, "5: \"cat.\" reads as a
        // noun" gives the line "5" and the fragment "\"cat.\" reads as a noun".
        const qsizetype colon = expected[i].indexOf(QLatin1String(": "));
        const QString line = expected[i].left(colon);
        const QString fragment = expected[i].mid(colon + 2);
        QVERIFY2(got[i].startsWith(line + QLatin1String(": ")) && got[i].contains(fragment),
                 qPrintable(QStringLiteral("expected %1\n got %2").arg(expected[i], got[i])));
    }
}

} // namespace

// Calls the grammar checker in-process on single sentences and on one fixture workbook. The
// command-line tool is not involved.
class TestGrammarCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<LinkParser> m_parser;

private Q_SLOTS:
    // Built once for the whole test case and shared by every row. Each checker borrows it by
    // reference, and the member keeps it alive until the end.
    void initTestCase() { m_parser = std::make_unique<LinkParser>(); }

    // Each row pairs a phrase in word|CODE,CODE notation with the warnings it must produce, in the
    // "line: fragment" form that expectWarnings reads. An empty list means the checker must stay
    // silent.
    void diagramSentences_data()
    {
        QTest::addColumn<QStringList>("phrase");
        QTest::addColumn<QStringList>("expected");
        // %1 is the code the word lacks and %2 is the tool the student sees. For example,
        // refused.arg("PS_NOUN", "Noun") gives "but has no PS_NOUN, while the sentence offers the
        // Noun tool: ...". In every row that uses it, another word of the same sentence carries
        // that code, which is why the tool is offered.
        const QString refused = QStringLiteral("but has no %1, while the sentence offers the %2 "
                                               "tool: a student who marks it so is refused");
        QTest::newRow("every word as the parser reads it")
            << QStringList{"The|PS_DETERMINER", "dog|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "chased|PS_SIMPLE_PREDICATE", "the|PS_DETERMINER",
                           "cat.|PS_NOUN,PS_DIRECT_OBJECT"}
            << QStringList{};
        QTest::newRow("a noun left out")
            << QStringList{"The", "dog|PS_NOUN", "chased", "the", "cat."}
            << QStringList{"5: \"cat.\" reads as a noun " + refused.arg("PS_NOUN", "Noun")};
        QTest::newRow("a pronoun left out") << QStringList{"She|PS_PRONOUN", "thanked", "him."}
                                            << QStringList{"3: \"him.\" reads as a pronoun " +
                                                           refused.arg("PS_PRONOUN", "Pronoun")};
        QTest::newRow("a possessive left out of the determiners")
            << QStringList{"The|PS_DETERMINER", "girl", "lost", "her", "hat."}
            << QStringList{"4: \"her\" reads as a determiner " +
                           refused.arg("PS_DETERMINER", "Determiner")};
        QTest::newRow("an adjective left out")
            << QStringList{"A", "tall|PS_ADJECTIVE", "tree", "shades", "the", "green", "yard."}
            << QStringList{"6: \"green\" reads as an adjective " +
                           refused.arg("PS_ADJECTIVE", "Adjective")};
        QTest::newRow("an adverb left out")
            << QStringList{"The", "baby", "slept", "soundly|PS_ADVERB", "and", "woke", "slowly."}
            << QStringList{"7: \"slowly.\" reads as an adverb " +
                           refused.arg("PS_ADVERB", "Adverb")};
        QTest::newRow("a preposition left out")
            << QStringList{"The", "cat", "sat",  "on|PS_PREPOSITION", "the", "mat",
                           "by",  "the", "door."}
            << QStringList{"7: \"by\" reads as a preposition " +
                           refused.arg("PS_PREPOSITION", "Preposition")};
        QTest::newRow("half of a compound subject")
            << QStringList{"Cats|PS_SIMPLE_SUBJECT", "and", "dogs", "play."}
            << QStringList{"3: \"dogs\" reads as the simple subject " +
                           refused.arg("PS_SIMPLE_SUBJECT", "Simple Subject")};
        QTest::newRow("half of a compound object")
            << QStringList{"Sam", "kicked", "the", "ball|PS_DIRECT_OBJECT", "and", "the", "can."}
            << QStringList{"7: \"can.\" reads as a direct object " +
                           refused.arg("PS_DIRECT_OBJECT", "Direct Object")};
        QTest::newRow("a predicate nominative left out")
            << QStringList{"Her", "aunt", "is",    "a", "doctor|PS_PREDICATE_NOMINATIVE",
                           "and", "a",    "pilot."}
            << QStringList{"8: \"pilot.\" reads as a predicate nominative " +
                           refused.arg("PS_PREDICATE_NOMINATIVE", "Predicate Nominative")};
        QTest::newRow("a predicate adjective left out")
            << QStringList{"The", "soup", "was", "hot|PS_PREDICATE_ADJECTIVE", "and", "salty."}
            << QStringList{"6: \"salty.\" reads as a predicate adjective " +
                           refused.arg("PS_PREDICATE_ADJECTIVE", "Predicate Adjective")};
        // The tools offered are only Pronoun, Simple Subject and Simple Predicate. "dinner" and
        // "started" form the clause after "before". The row expects silence, so only the main
        // clause's subject counts as the simple subject.
        QTest::newRow("a subject in a clause below the main one is not the simple subject")
            << QStringList{"I|PS_PRONOUN,PS_SIMPLE_SUBJECT",
                           "finished|PS_SIMPLE_PREDICATE",
                           "my",
                           "homework",
                           "before",
                           "dinner",
                           "started."}
            << QStringList{};
        // A code that disagrees with the parser gives a different message from the refused one. It
        // names the code and the parser's reading. It applies even though no Noun tool is offered
        // here.
        QTest::newRow("coded as another part of speech")
            << QStringList{"The", "dogs|PS_VERB", "bark."}
            << QStringList{"2: \"dogs\" is coded PS_VERB (a verb), but the grammar parser reads "
                           "it as a noun"};
        // "cookies|PS_NOUN" offers the Noun tool, yet a possessive coded PS_DETERMINER is not also
        // asked for PS_NOUN.
        QTest::newRow("a possessive noun is a determiner")
            << QStringList{"Grandma's|PS_DETERMINER", "cookies|PS_NOUN", "vanished."}
            << QStringList{};
        // The parser reads "barking" as a verb. With PS_PARTICIPLE beside PS_ADJECTIVE, that
        // reading is not reported as a mismatch.
        QTest::newRow("a participle is an adjective the parser reads as a verb")
            << QStringList{"The|PS_DETERMINER",
                           "barking|PS_ADJECTIVE,PS_PARTICIPLE",
                           "dog|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "woke|PS_SIMPLE_PREDICATE",
                           "the|PS_DETERMINER",
                           "baby.|PS_NOUN,PS_DIRECT_OBJECT"}
            << QStringList{};
        // "storms" offers the Simple Subject tool. "Hiking", coded as a noun and a gerund, is
        // still not asked for PS_SIMPLE_SUBJECT, and no warning comes.
        QTest::newRow("a gerund subject is a noun and takes no Simple Subject")
            << QStringList{"Hiking|PS_NOUN,PS_GERUND",
                           "with|PS_PREPOSITION",
                           "friends|PS_NOUN",
                           "is|PS_LINKING_VERB",
                           "healthy,|PS_PREDICATE_ADJECTIVE",
                           "but",
                           "storms|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "can|PS_HELPING_VERB",
                           "be|PS_LINKING_VERB",
                           "dangerous.|PS_PREDICATE_ADJECTIVE"}
            << QStringList{};
        QTest::newRow("a verbal does not hide a noun left out beside it")
            << QStringList{"Lena|PS_NOUN", "is", "good", "at", "drawing|PS_NOUN,PS_GERUND",
                           "horses."}
            << QStringList{"6: \"horses.\" reads as a noun " + refused.arg("PS_NOUN", "Noun")};
        // "upstream" offers the Adverb tool, yet "to" and "lay" coded PS_INFINITIVE are not asked
        // for any other code.
        QTest::newRow("an infinitive is neither a preposition nor an adverb")
            << QStringList{"Salmon|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "swim|PS_SIMPLE_PREDICATE",
                           "upstream|PS_ADVERB",
                           "to|PS_INFINITIVE",
                           "lay|PS_INFINITIVE",
                           "their|PS_DETERMINER",
                           "eggs.|PS_NOUN"}
            << QStringList{};
        // "Kenji" renames "friend", so it is not asked for PS_SIMPLE_SUBJECT, even though the
        // sentence offers that tool.
        QTest::newRow("an appositive leaves the sentence part to the noun it renames")
            << QStringList{"My|PS_DETERMINER",
                           "friend|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "Kenji|PS_NOUN,PS_APPOSITIVE",
                           "plays|PS_SIMPLE_PREDICATE",
                           "the|PS_DETERMINER",
                           "cello.|PS_NOUN,PS_DIRECT_OBJECT"}
            << QStringList{};
        // The word "well" gets different roles in equally good parses. It is reported once as not
        // checked and is not judged. The other words, including "today." coded as an adverb,
        // produce nothing.
        QTest::newRow("readings that differ on a word")
            << QStringList{"Our|PS_DETERMINER", "team|PS_NOUN,PS_SIMPLE_SUBJECT",
                           "played|PS_SIMPLE_PREDICATE", "well|PS_ADVERB", "today.|PS_ADVERB"}
            << QStringList{"4: the grammar parser reads \"well\" as a noun, a direct object or an "
                           "adverb in equally good readings; it is not checked"};
        // When the parser finds no reading at all, one warning comes on the sentence's own line.
        // It quotes the phrase with its codes removed and its words joined by spaces.
        QTest::newRow("no reading at all")
            << QStringList{"Colorless|PS_ADJECTIVE", "of", "the", "sleeps", "green."}
            << QStringList{"1: the grammar parser finds no reading of \"Colorless of the sleeps "
                           "green.\"; its codes are not checked against the grammar"};
    }

    // Each row gets a fresh Diagnostics, so warnings from earlier rows are never counted.
    // checkDiagram judges the one sentence with no workbook around it.
    void diagramSentences()
    {
        QFETCH(QStringList, phrase);
        QFETCH(QStringList, expected);
        Diagnostics diagnostics(QStringLiteral("wb.yaml"));
        GrammarChecker(diagnostics, *m_parser).checkDiagram(sentenceOf(phrase));
        expectWarnings(diagnostics, expected);
    }

    // Mechanics words carry PUNC_ marks that hide something for the student to restore. A row is
    // judged on whether each mark finds something to hide in its word and whether the sentence
    // parses once every mark is restored.
    void mechanicsSentences_data()
    {
        QTest::addColumn<QStringList>("phrase");
        QTest::addColumn<QStringList>("expected");
        // Every mark has something to hide. On "Seattle," the Capitalize mark hides the capital
        // and the Comma mark hides the comma. On "Washington." the capital and the period are
        // hidden. The row stays silent.
        QTest::newRow("every mark hides what it names")
            << QStringList{"My|PUNC_CAPITALIZATION",
                           "friend",
                           "lives",
                           "in",
                           "Seattle,|PUNC_CAPITALIZATION,PUNC_COMMA",
                           "Washington.|PUNC_CAPITALIZATION,PUNC_PERIOD"}
            << QStringList{};
        QTest::newRow("a mark with nothing to hide")
            << QStringList{"We", "moved", "to", "Seattle|PUNC_COMMA", "today."}
            << QStringList{"4: \"Seattle\" is coded PUNC_COMMA, but its text has nothing for the "
                           "Comma mark to hide"};
        // Capitalization lowers every capital in the word. "McKay." would show as "mckay.",
        // leaving two capitals to restore, and this is reported as hiding more than the mark.
        QTest::newRow("a capital hides every capital of the word")
            << QStringList{"My", "teacher", "is", "Mrs.", "McKay.|PUNC_CAPITALIZATION"}
            << QStringList{"5: \"McKay.\" is coded PUNC_CAPITALIZATION, which shows it as "
                           "\"mckay.\": more than the Capitalize mark is hidden"};
        // The single-quote mark removes every single quote in the word, including the apostrophe,
        // so "'Let's" shows as "Lets". "go.'" loses only its closing quote and is not reported.
        QTest::newRow("a single quotation mark hides an apostrophe")
            << QStringList{"He", "said,", "'Let's|PUNC_SINGLE_QUOTE", "go.'|PUNC_SINGLE_QUOTE"}
            << QStringList{"3: \"'Let's\" is coded PUNC_SINGLE_QUOTE, which shows it as \"Lets\": "
                           "more than the Single Quotation mark is hidden"};
        // The text after the second bar stands in for the word when the sentence is parsed. It is
        // read as "The dog wagged its tail." and parses.
        QTest::newRow("the substitute is what the sentence is read with")
            << QStringList{"The", "dog", "wagged", "it's|PUNC_SUBSTITUTE|its", "tail."}
            << QStringList{};
        // A period after a title does not end the sentence, so "Dr. Lee is here." is parsed as one
        // sentence and not split after "Dr.".
        QTest::newRow("a title's period ends no sentence")
            << QStringList{"Dr.|PUNC_PERIOD", "Lee", "is", "here."} << QStringList{};
        // A sentence-ending period splits the phrase. "It rained." and "We stayed home." are
        // parsed separately, and each has a reading.
        QTest::newRow("two sentences are read one by one")
            << QStringList{"It", "rained.|PUNC_PERIOD", "We", "stayed", "home.|PUNC_PERIOD"}
            << QStringList{};
        // The quoted text is the phrase with its marks restored, so "Of" keeps its capital. The
        // warning is on the sentence's own line, 1.
        QTest::newRow("no reading with the marks restored")
            << QStringList{"Of|PUNC_CAPITALIZATION", "the", "sleeps", "green.|PUNC_PERIOD"}
            << QStringList{"1: the grammar parser finds no reading of \"Of the sleeps green.\" "
                           "with every mark restored"};
    }

    // Same shape as diagramSentences, but the sentence goes through the mechanics rules.
    void mechanicsSentences()
    {
        QFETCH(QStringList, phrase);
        QFETCH(QStringList, expected);
        Diagnostics diagnostics(QStringLiteral("wb.yaml"));
        GrammarChecker(diagnostics, *m_parser).checkMechanics(sentenceOf(phrase));
        expectWarnings(diagnostics, expected);
    }

    // The clause lesson as first written: seven sentences leave a noun or a pronoun uncoded
    // while offering its tool; the fourth is right. Each warning names the word the review
    // found.
    void theClauseLessonsFaultsAreFlagged()
    {
        // The fixture is found through the source folder named in the environment. The workbook
        // must read with no diagnostics at all, so every item after check() comes from the grammar
        // checker.
        const QString path = qEnvironmentVariable("SYNTAVO_SOURCE_DIR") +
                             QStringLiteral("/tests/tools/fixtures/clause-lesson.yaml");
        Diagnostics diagnostics(path);
        const std::optional<install::Workbook> workbook =
            install::WorkbookReader(diagnostics).read(path);
        QVERIFY(workbook);
        QCOMPARE(diagnostics.items().size(), size_t(0));
        // check() walks the whole workbook, where the rows above call the per-sentence checks
        // directly.
        GrammarChecker(diagnostics, *m_parser).check(*workbook);

        // Each warning's line is traced to the phrase line that carries it. The word before the
        // first bar is recorded under that sentence's id.
        QMap<int, QStringList> flagged; // sentence id -> words
        // Only the first task of the first lesson is searched, so every sentence of the fixture
        // must sit in that task.
        const install::Task& task = workbook->lessons.front().tasks.front();
        for (const install::Diagnostic& item : diagnostics.items()) {
            // Every item must be a warning, and every warning must be of the refused kind.
            QCOMPARE(item.severity, install::Severity::Warning);
            for (const install::Sentence& sentence : task.sentences) {
                for (const install::PhraseLine& line : sentence.phrase) {
                    // Words pile up in the order of the warnings, such as "dog", "prize,", "Ohio."
                    // for sentence 7. section() cuts only at the first bar, so punctuation stays
                    // on the word.
                    if (line.line == item.line)
                        flagged[sentence.id.value] << line.text.section(QLatin1Char('|'), 0, 0);
                }
            }
            QVERIFY2(item.message.contains(QLatin1String("a student who marks it so is refused")),
                     qPrintable(item.message));
        }
        // Sentence 4 has no entry, so it must stay silent. Comparing whole maps also fails on any
        // extra sentence or word.
        const QMap<int, QStringList> expected{
            {1, {"bell"}},           {2, {"it"}},           {3, {"wallet"}},
            {5, {"Grandma"}},        {6, {"path", "top."}}, {7, {"dog", "prize,", "Ohio."}},
            {8, {"mail", "carrier"}}};
        QCOMPARE(flagged, expected);
    }
};

// Runs under a QCoreApplication. runTool relies on that object to locate the tool beside the test.
QTEST_GUILESS_MAIN(TestGrammarCheck)
#include "test_grammar_check.moc"
