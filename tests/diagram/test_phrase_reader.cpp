// Tests of the phrase reader: splitting texts and phrases, and what one line of a phrase
// adds to the sentence, to the tools and to the problem's points.

#include "SetTestHelpers.h"
#include "diagram/PhraseReader.h"
#include "diagram/SentenceLayout.h"

#include <QTest>

using namespace diagram;
using vocabulary_test::setOf;

namespace {

// Records the tools the reader asks for, starting from those a sentence already has.
class ToolRecorder : public TToolMaker
{
public:
    // The existing codes are what ToolCodes reports before the reader asks for anything, while
    // made starts empty, so made ends up holding only the codes the reader asked for, in order.
    explicit ToolRecorder(QStringList existing = {}) : codes(std::move(existing)) {}
    QStringList ToolCodes() const override { return codes; }
    // Appending to codes as well as made lets a later ToolCodes call see the new tool. This is how
    // a code repeated within one line or one phrase ends up in made only once.
    void MakeTool(const QString& code) override
    {
        codes << code;
        made << code;
    }
    QStringList codes;
    QStringList made;
};

// A non-empty list to pass to SplitText, so that a result with fewer items shows the output list
// was cleared before filling, not appended to.
QStringList filled()
{
    return {"left over"};
}

} // namespace

class TestPhraseReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitText_data();
    void splitText();
    void splitLines_data();
    void splitLines();
    void addSentenceLine_data();
    void addSentenceLine();
    void aPhraseSumsItsLinesAndMakesEachToolOnce();
    void anEmptyLineAddsNothing();
    void aLongPhraseIsLaidOutOnceAsWordByWord();
};

// As the rows show, a separator at the end adds no empty last item, but one at the start or two in
// a row do. Blanks are kept, and a separator may be longer than one character.
void TestPhraseReader::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty text") << ""
                                << "|" << QStringList();
    QTest::newRow("no separator") << "dog"
                                  << "|" << QStringList{"dog"};
    QTest::newRow("separator at the end") << "dog|"
                                          << "|" << QStringList{"dog"};
    QTest::newRow("separator at the start") << "|dog"
                                            << "|" << QStringList{"", "dog"};
    QTest::newRow("two in a row") << "a||b"
                                  << "|" << QStringList{"a", "", "b"};
    // "||" yields two empty items, one before each separator, and none after the last.
    QTest::newRow("only separators") << "||"
                                     << "|" << QStringList{"", ""};
    QTest::newRow("blanks kept") << " a | b "
                                 << "|" << QStringList{" a ", " b "};
    QTest::newRow("trailing comma") << "PS_NOUN,"
                                    << "," << QStringList{"PS_NOUN"};
    QTest::newRow("longer separator") << "yes--no--"
                                      << "--" << QStringList{"yes", "no"};
}

void TestPhraseReader::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, items);
    QStringList list = filled(); // cleared first
    // SplitText both fills the list and returns its item count.
    QCOMPARE(SplitText(text, separator, list), int(items.size()));
    QCOMPARE(list, items);
}

// A line feed, a carriage return and the pair carriage return plus line feed each end a line. A
// line feed followed by a carriage return counts as two ends, with an empty line between. A final
// end adds no empty line, and the two-character text backslash-n is kept as plain text.
void TestPhraseReader::splitLines_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("line feeds") << "The\ndog" << QStringList{"The", "dog"};
    QTest::newRow("carriage return and line feed") << "The\r\ndog\r\n" << QStringList{"The", "dog"};
    QTest::newRow("carriage returns") << "The\rdog" << QStringList{"The", "dog"};
    QTest::newRow("line feed then carriage return is two ends")
        << "The\n\rdog" << QStringList{"The", "", "dog"};
    QTest::newRow("empty line kept") << "The\n\ndog" << QStringList{"The", "", "dog"};
    QTest::newRow("last line without an end")
        << "The\ndog|PS_NOUN" << QStringList{"The", "dog|PS_NOUN"};
    QTest::newRow("backslash n is no line end") << "a\\nb" << QStringList{"a\\nb"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestPhraseReader::splitLines()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(phrase), lines);
}

// points is the count AddSentenceLine returns and toolsMade is what the recorder saw. expected
// holds the members of the expected set as numbers, read as speech parts or as punctuation marks
// depending on whether the problem is mechanics.
void TestPhraseReader::addSentenceLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("problemType");
    QTest::addColumn<QStringList>("existingTools");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("toolsMade");
    QTest::addColumn<QString>("wordText");
    QTest::addColumn<bool>("lineBreak");
    QTest::addColumn<QList<int>>("expected"); // parts or marks by the problem's kind
    QTest::addColumn<QString>("substitute");

    const int diagramType = 0;
    const int mechanics = mechanicsProblem;
    QTest::newRow("word alone") << "The" << diagramType << QStringList() << 0 << QStringList()
                                << "The" << false << QList<int>() << "";
    QTest::newRow("two parts") << "dog|PS_NOUN,PS_SIMPLE_SUBJECT" << diagramType << QStringList()
                               << 2 << QStringList{"PS_NOUN", "PS_SIMPLE_SUBJECT"} << "dog" << false
                               << QList<int>{4, 6} << "";
    // "ps_Noun" already exists, so PS_NOUN is not made again and tools are matched regardless of
    // letter case. Points still count both codes.
    QTest::newRow("tool already there in another case")
        << "dog|PS_NOUN,PS_SIMPLE_SUBJECT" << diagramType << QStringList{"ps_Noun"} << 2
        << QStringList{"PS_SIMPLE_SUBJECT"} << "dog" << false << QList<int>{4, 6} << "";
    // SplitText drops the empty item after the trailing comma, leaving one code and 1 point. In a
    // diagram problem a third field sets no substitute.
    QTest::newRow("trailing comma, third field ignored")
        << "dog|PS_NOUN,|x" << diagramType << QStringList() << 1 << QStringList{"PS_NOUN"} << "dog"
        << false << QList<int>{4} << "";
    // Each code item earns a point and is passed on as a tool even when it adds no part: the empty
    // code here, and " PS_VERB" with its leading blank in the next row. Both give 2 points but
    // only one expected part.
    QTest::newRow("empty first code")
        << "dog|,PS_NOUN" << diagramType << QStringList() << 2 << QStringList{"", "PS_NOUN"}
        << "dog" << false << QList<int>{4} << "";
    QTest::newRow("blank before a code")
        << "dog|PS_NOUN, PS_VERB" << diagramType << QStringList() << 2
        << QStringList{"PS_NOUN", " PS_VERB"} << "dog" << false << QList<int>{4} << "";
    QTest::newRow("lower-case code")
        << "dog|ps_noun" << diagramType << QStringList() << 1 << QStringList{"ps_noun"} << "dog"
        << false << QList<int>{4} << "";
    // The second PS_NOUN earns a second point, but by then the recorder's codes already hold it,
    // so it is made only once.
    QTest::newRow("repeated code counts twice, one tool")
        << "dog|PS_NOUN,PS_NOUN" << diagramType << QStringList() << 2 << QStringList{"PS_NOUN"}
        << "dog" << false << QList<int>{4} << "";
    // The text backslash-n becomes a line-break word with empty text. Codes on it still earn
    // points and make tools, but they add no parts.
    QTest::newRow("line break") << "\\n"
                                << diagramType << QStringList() << 0 << QStringList() << "" << true
                                << QList<int>() << "";
    QTest::newRow("line break with a code")
        << "\\n|PS_NOUN" << diagramType << QStringList() << 1 << QStringList{"PS_NOUN"} << ""
        << true << QList<int>() << "";
    QTest::newRow("empty text") << "|PS_NOUN" << diagramType << QStringList() << 1
                                << QStringList{"PS_NOUN"} << "" << false << QList<int>{4} << "";
    // The word text is not trimmed. The empty third field after the last bar changes nothing.
    QTest::newRow("text kept as written")
        << " dog |PS_NOUN|" << diagramType << QStringList() << 1 << QStringList{"PS_NOUN"}
        << " dog " << false << QList<int>{4} << "";
    // In a diagram problem, punctuation codes, force codes included, earn points and make tools
    // but add neither parts nor marks.
    QTest::newRow("punctuation in a diagram problem")
        << "dog|PUNC_COMMA" << diagramType << QStringList() << 1 << QStringList{"PUNC_COMMA"}
        << "dog" << false << QList<int>() << "";
    QTest::newRow("force code in a diagram problem")
        << "paris|PUNC_FORCE_UPPER" << diagramType << QStringList() << 1
        << QStringList{"PUNC_FORCE_UPPER"} << "paris" << false << QList<int>() << "";
    QTest::newRow("any type but 2 is diagram")
        << "dog|PS_NOUN" << 7 << QStringList() << 1 << QStringList{"PS_NOUN"} << "dog" << false
        << QList<int>{4} << "";
    QTest::newRow("mechanics marks")
        << "Paris,|PUNC_CAPITALIZATION,PUNC_COMMA" << mechanics << QStringList() << 2
        << QStringList{"PUNC_CAPITALIZATION", "PUNC_COMMA"} << "Paris," << false
        << QList<int>{160, 161} << "";
    // Force codes, in either letter case, earn points but make no tool and add no mark.
    QTest::newRow("force codes make no tool")
        << "paris|PUNC_FORCE_UPPER,punc_force_lower" << mechanics << QStringList() << 2
        << QStringList() << "paris" << false << QList<int>() << "";
    // With a leading blank the code is no longer taken as a force code, so it is made as a tool as
    // written.
    QTest::newRow("a blank spoils a force code")
        << "paris| PUNC_FORCE_UPPER" << mechanics << QStringList() << 1
        << QStringList{" PUNC_FORCE_UPPER"} << "paris" << false << QList<int>() << "";
    // In a mechanics problem the third field is the substitute text. With an empty code field, as
    // in the next row, no points are earned, and fields past the third are ignored.
    QTest::newRow("substitute") << "cat|PUNC_SUBSTITUTE|dog" << mechanics << QStringList() << 1
                                << QStringList{"PUNC_SUBSTITUTE"} << "cat" << false
                                << QList<int>{171} << "dog";
    QTest::newRow("substitute without codes")
        << "cat||dog|more" << mechanics << QStringList() << 0 << QStringList() << "cat" << false
        << QList<int>() << "dog";
    // A speech-part code in a mechanics problem earns a point and makes a tool but adds no part
    // and no mark.
    QTest::newRow("part of speech in a mechanics problem")
        << "dog|PS_NOUN" << mechanics << QStringList() << 1 << QStringList{"PS_NOUN"} << "dog"
        << false << QList<int>() << "";
    QTest::newRow("mechanics line break")
        << "\\n|PUNC_COMMA|x" << mechanics << QStringList() << 1 << QStringList{"PUNC_COMMA"} << ""
        << true << QList<int>() << "x";
}

// The sentence starts with one word, so the line's word must land at index 1 and leave "first"
// alone. This shows AddSentenceLine appends rather than replacing.
void TestPhraseReader::addSentenceLine()
{
    QFETCH(QString, line);
    QFETCH(int, problemType);
    QFETCH(QStringList, existingTools);
    QFETCH(int, points);
    QFETCH(QStringList, toolsMade);
    QFETCH(QString, wordText);
    QFETCH(bool, lineBreak);
    QFETCH(QList<int>, expected);
    QFETCH(QString, substitute);

    TSentenceLayout sentence;
    sentence.Add("first", TSpeechPartSet(), -1);
    ToolRecorder tools(existingTools);
    QCOMPARE(AddSentenceLine(line, quint8(problemType), sentence, tools), points);
    QCOMPARE(tools.made, toolsMade);

    QCOMPARE(sentence.GetWordCount(), 2); // appended at the end
    const TSVWord& word = *sentence.GetWord(1);
    QCOMPARE(word.WordText(), wordText);
    QCOMPARE(word.LineBreak(), lineBreak);
    // Only one of the two expected sets is ever filled. Mechanics words carry marks and a
    // substitute; other words carry parts and an empty substitute.
    if (problemType == mechanicsProblem) {
        QCOMPARE(word.ExpectedMarks(), setOf<TPunctuationSet>(expected));
        QCOMPARE(word.ExpectedParts(), TSpeechPartSet());
        QCOMPARE(word.SubstituteText(), substitute);
        QCOMPARE(word.FullText(), wordText);
    } else {
        QCOMPARE(word.ExpectedParts(), setOf<TSpeechPartSet>(expected));
        QCOMPARE(word.ExpectedMarks(), TPunctuationSet());
        QCOMPARE(word.SubstituteText(), QString());
    }
    // Reading a line only sets what is expected. Nothing is marked yet.
    QVERIFY(word.MarkedParts().isEmpty() && word.MarkedMarks().isEmpty());
}

void TestPhraseReader::aPhraseSumsItsLinesAndMakesEachToolOnce()
{
    TSentenceLayout sentence;
    ToolRecorder tools;
    const QString phrase = "The|PS_DETERMINER\r\ndog|PS_NOUN,ps_simple_subject\r\n\\n\r\n"
                           "barked|PS_SIMPLE_PREDICATE\r\n\r\ncats|PS_Noun,PS_SIMPLE_SUBJECT";
    QCOMPARE(AddSentencePhrase(phrase, 0, sentence, tools), 6);
    QCOMPARE(tools.made,
             QStringList({"PS_DETERMINER", "PS_NOUN", "ps_simple_subject", "PS_SIMPLE_PREDICATE"}));
    QStringList texts;
    for (int i = 0; i < sentence.GetWordCount(); ++i)
        texts << (sentence.GetWord(i)->LineBreak() ? "<break>" : sentence.GetWord(i)->WordText());
    QCOMPARE(texts, QStringList({"The", "dog", "<break>", "barked", "cats"}));
}

void TestPhraseReader::anEmptyLineAddsNothing()
{
    TSentenceLayout sentence;
    ToolRecorder tools;
    // An empty line adds no word at all, not even an empty one. An empty phrase splits into no
    // lines.
    QCOMPARE(AddSentenceLine("", 0, sentence, tools), 0);
    QCOMPARE(sentence.GetWordCount(), 0);
    QVERIFY(tools.made.isEmpty());
    QCOMPARE(AddSentencePhrase("", mechanicsProblem, sentence, tools), 0);
    QCOMPARE(sentence.GetWordCount(), 0);
}

// Laying every word out again for each line read made a phrase of a few thousand lines
// take minutes; the reader lays the phrase out once, where adding word by word would put it.
void TestPhraseReader::aLongPhraseIsLaidOutOnceAsWordByWord()
{
    // Of the 600 lines, 85 are line breaks (i = 6, 13, ..., 594). The other 515 are runs of 1 to
    // 11 letters with one code each, which gives the 515 points checked below.
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines << (i % 7 == 6 ? QStringLiteral("\\n")
                             : QString(1 + i % 11, QLatin1Char('w')) + "|PS_NOUN");
    // The width of 300 forces many wraps. The height is large enough for every line.
    const QSize size(300, 4000);

    TSentenceLayout read;
    read.setSize(size);
    int invalidations = 0;
    // Counting onInvalidate calls shows that the whole phrase is laid out with a single
    // invalidation.
    read.onInvalidate = [&] { ++invalidations; };
    ToolRecorder tools;
    QCOMPARE(AddSentencePhrase(lines.join("\r\n"), 0, read, tools), 600 - 600 / 7);
    QCOMPARE(invalidations, 1);

    TSentenceLayout added;
    added.setSize(size);
    for (const QString& line : lines)
        added.Add(line.section(QLatin1Char('|'), 0, 0), TSpeechPartSet(PS_NOUN));
    QCOMPARE(read.GetWordCount(), added.GetWordCount());
    for (int i = 0; i < read.GetWordCount(); ++i) {
        const TSVWord& word = *read.GetWord(i);
        const TSVWord& expected = *added.GetWord(i);
        QCOMPARE(word.BoundsRect(), expected.BoundsRect());
        QCOMPARE(QPoint(word.TextLeft, word.TextTop), QPoint(expected.TextLeft, expected.TextTop));
    }
    // The last word sits lower than the first, so the positions compared above include wrapped
    // lines.
    QVERIFY(read.GetWord(read.GetWordCount() - 1)->Top > read.GetWord(0)->Top); // it wraps
}

QTEST_MAIN(TestPhraseReader)

#include "test_phrase_reader.moc"
