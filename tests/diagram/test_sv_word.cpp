// Tests of a sentence word: its construction, how it takes and refuses marks and what it
// reports, the text a mechanics word shows, and what it paints.

#include "SetTestHelpers.h"
#include "diagram/PartColor.h"
#include "diagram/SVWord.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace diagram;
using vocabulary_test::setOf;

namespace {

// Splits comma-separated text into ints, skipping empty pieces, so "" gives an empty list and
// "160,161" gives {160, 161}; a piece that is not a number becomes 0 through toInt.
QList<int> valuesOf(const QString& text)
{
    QList<int> values;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts))
        values << item.toInt();
    return values;
}

// Events of a word in the order they came: "change", "text", "error".
struct EventLog
{
    // Installs all three callbacks of the word and replaces any that were set before; each lambda
    // captures this, so the log must outlive every event the word fires and must not be moved
    // while it is attached.
    explicit EventLog(TSVWord& word)
    {
        word.OnChange = [this](TSVWord&) { events << "change"; };
        word.OnTextChange = [this](TSVWord&) { events << "text"; };
        word.OnError = [this](TSVWord&) { events << "error"; };
    }
    // Returns the events gathered so far and clears the log, so each check sees only what happened
    // since the previous take.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

QFont sentenceFont()
{
    // 16-point Arial is used for both layout and painting, so the measured box matches the drawn
    // text.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    return font;
}

// The word painted on white, laid out as a sentence would lay it out at (20, 30).
QImage paint(TSVWord& word)
{
    const QFontMetrics metrics(sentenceFont());
    word.Left = 20;
    word.Top = 30;
    // The box is one trailing space wider than the text, and TextLeft sits half a space in, which
    // leaves half a space on each side; WordText is read before painting, so the width follows the
    // text as it stood before this paint.
    word.Width = metrics.horizontalAdvance(word.WordText() + " ");
    word.Height = metrics.height();
    word.TextLeft = word.Left + metrics.horizontalAdvance(" ") / 2;
    word.TextTop = word.Top;
    // A 240 by 80 RGB32 canvas filled with pure white; inkedRows treats any pixel that is not
    // exactly white as ink.
    QImage image(240, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(sentenceFont());
    painter.setPen(Qt::black);
    word.PaintWord(painter);
    return image;
}

// Rows from top to bottom - 1 in which the image differs from white.
QList<int> inkedRows(const QImage& image, int top, int bottom, int left = 0, int right = -1)
{
    // A negative right means scan to the right edge of the image; columns run over left up to
    // right, rows over top up to bottom, both with the upper end excluded.
    if (right < 0)
        right = image.width();
    QList<int> rows;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Anti-aliased grey edges count as ink too; the scan of a row stops at its first inked
            // pixel.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestSVWord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void marking_data();
    void marking();
    void aRefusedSetChangesNothing();
    void designingDefinesTheAnswer();
    void mechanicsText_data();
    void mechanicsText();
    void substitute_data();
    void substitute();
    void setWordTextReportsOnlyChanges();
    void colourFillsTheBoxOfAColourPart();
    void labelsStandCentredAboveTheWord();
    void underlineMarksTheTextNotTheLabels();
    void refusalMessages();
    void showingExpectedPaintsTheAnswerAndTakesItAway_data();
    void showingExpectedPaintsTheAnswerAndTakesItAway();
};

void TestSVWord::construction_data()
{
    // Each row builds a diagram word from a speech-part set, or a mechanics word from a mark set
    // with the substitute "sub", and lists what the word should report.
    QTest::addColumn<bool>("mechanics");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("lineBreak");
    QTest::addColumn<QString>("wordText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("diagram word") << false << "dog"
                                  << "4,6" << false << "dog"
                                  << "4,6";
    // The two characters backslash and n, written "\\n" here, make a line break, which drops the
    // expected set and shows no text; the next row shows that a real line feed is kept as ordinary
    // text.
    QTest::newRow("diagram line break keeps no set") << false << "\\n"
                                                     << "4" << true << ""
                                                     << "";
    QTest::newRow("a line feed is no line break") << false << "\n"
                                                  << "4" << false << "\n"
                                                  << "4";
    QTest::newRow("mechanics word") << true << "Paris,"
                                    << "160,161" << false << "Paris,"
                                    << "160,161";
    QTest::newRow("mechanics line break") << true << "\\n"
                                          << "161" << true << ""
                                          << "";
}

void TestSVWord::construction()
{
    QFETCH(bool, mechanics);
    QFETCH(QString, text);
    QFETCH(QString, set);
    QFETCH(bool, lineBreak);
    QFETCH(QString, wordText);
    QFETCH(QString, expected);
    // The three-argument constructor taking a mark set makes a mechanics word; the two-argument
    // form makes a diagram word.
    const TSVWord word = mechanics ? TSVWord(text, setOf<TPunctuationSet>(valuesOf(set)), "sub")
                                   : TSVWord(text, setOf<TSpeechPartSet>(valuesOf(set)));
    QCOMPARE(word.LineBreak(), lineBreak);
    QCOMPARE(word.WordText(), wordText);
    // Only the set that matches the word's kind is filled, and the other stays empty.
    QCOMPARE(word.ExpectedParts(),
             mechanics ? TSpeechPartSet() : setOf<TSpeechPartSet>(valuesOf(expected)));
    QCOMPARE(word.ExpectedMarks(),
             mechanics ? setOf<TPunctuationSet>(valuesOf(expected)) : TPunctuationSet());
    // A diagram word reports empty FullText and SubstituteText even when its WordText is not
    // empty.
    QCOMPARE(word.FullText(), mechanics ? wordText : QString());
    QCOMPARE(word.SubstituteText(), mechanics ? QString("sub") : QString());
    QVERIFY(word.MarkedParts().isEmpty() && word.MarkedMarks().isEmpty());
    // A new word has Index -1, no flags set and no callbacks, so nothing is reported until a test
    // installs an EventLog.
    QCOMPARE(word.Index, -1);
    QVERIFY(!word.Designing && !word.Selected);
    QVERIFY(!word.OnChange && !word.OnTextChange && !word.OnError);
}

void TestSVWord::marking_data()
{
    // Steps are "set:outcome" with the outcome change, none or refused; the word ends with
    // the marked set given.
    QTest::addColumn<bool>("mechanics");
    // Columns: the kind of word, its expected set, the marking steps and the marked set it must
    // end with.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("marked");
    QTest::newRow("part by part") << false << "4,6"
                                  << QStringList{"4:change", "4:none", "6:change", "4:change"}
                                  << "4,6";
    QTest::newRow("both at once") << false << "4,6" << QStringList{"4,6:change", "4,6:none"}
                                  << "4,6";
    // A set with any member outside the expected set is refused whole, so the word stays unmarked
    // even though 4 was allowed.
    QTest::newRow("one too many is refused as a whole")
        << false << "4" << QStringList{"4,6:refused"} << "";
    QTest::newRow("a wrong part after a right one")
        << false << "4,6" << QStringList{"4:change", "10:refused"} << "4";
    QTest::newRow("empty set on an unmarked word") << false << "4" << QStringList{":none"} << "";
    QTest::newRow("empty set on a marked word")
        << false << "4,6" << QStringList{"4:change", ":change"} << "4";
    QTest::newRow("a word that expects nothing refuses all")
        << false << "" << QStringList{"34:refused", ":none"} << "";
    QTest::newRow("marks") << true << "160,161"
                           << QStringList{"161:change", "164:refused", "160:change", "161:change"}
                           << "160,161";
    QTest::newRow("marks refused as a whole")
        << true << "161" << QStringList{"161,164:refused"} << "";
}

void TestSVWord::marking()
{
    QFETCH(bool, mechanics);
    QFETCH(QString, expected);
    QFETCH(QStringList, steps);
    QFETCH(QString, marked);
    TSVWord word = mechanics ? TSVWord("word", setOf<TPunctuationSet>(valuesOf(expected)), "")
                             : TSVWord("word", setOf<TSpeechPartSet>(valuesOf(expected)));
    EventLog log(word);
    for (const QString& step : steps) {
        // The text before the colon is the set and everything after it is the outcome; a step such
        // as ":none" gives an empty set.
        const QString set = step.section(u':', 0, 0);
        const QString outcome = step.section(u':', 1);
        bool refused = false;
        QString message;
        try {
            if (mechanics)
                word.MarkPunctuation(setOf<TPunctuationSet>(valuesOf(set)));
            else
                word.MarkParts(setOf<TSpeechPartSet>(valuesOf(set)));
        } catch (const EInvalidPartOfSpeech& error) {
            // A refusal counts only when the exception kind matches the word's kind; the wrong
            // kind leaves refused false and fails the step, and any other exception type escapes
            // and fails the test.
            refused = !mechanics;
            message = error.message();
        } catch (const EInvalidPunctuation& error) {
            refused = mechanics;
            message = error.message();
        }
        const QStringList events = log.take();
        if (outcome == "change") {
            QVERIFY2(!refused && events == QStringList{"change"}, qPrintable(step));
        } else if (outcome == "none") {
            QVERIFY2(!refused && events.isEmpty(), qPrintable(step));
        } else {
            // A refusal must fire exactly one "error" event and no "change", and its message is
            // checked below.
            QVERIFY2(refused && events == QStringList{"error"}, qPrintable(step));
            QCOMPARE(message, mechanics
                                  ? QString("Punctuation specified is not valid for this word.")
                                  : QString("Part of speech specified is not valid for "
                                            "this word."));
        }
    }
    // Only the set of the word's own kind is compared at the end; the other kind is never marked
    // in this test.
    if (mechanics)
        QCOMPARE(word.MarkedMarks(), setOf<TPunctuationSet>(valuesOf(marked)));
    else
        QCOMPARE(word.MarkedParts(), setOf<TSpeechPartSet>(valuesOf(marked)));
}

void TestSVWord::aRefusedSetChangesNothing()
{
    TSVWord word("dog", TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT});
    word.MarkParts(TSpeechPartSet{PS_NOUN});
    // The refused set holds PS_SIMPLE_SUBJECT, which is expected, together with PS_VERB, which is
    // not; because the whole call is refused, the expected part is not marked either.
    QVERIFY_THROWS_EXCEPTION(EInvalidPartOfSpeech,
                             word.MarkParts(TSpeechPartSet{PS_SIMPLE_SUBJECT, PS_VERB}));
    QCOMPARE(word.MarkedParts(), TSpeechPartSet{PS_NOUN});
    QCOMPARE(word.ExpectedParts(), (TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT}));
    // PS_SIMPLE_SUBJECT is still unmarked, so the parts remain incomplete.
    QVERIFY(!word.PartsComplete());
}

void TestSVWord::designingDefinesTheAnswer()
{
    TSVWord word("dog", TSpeechPartSet{PS_SIMPLE_SUBJECT});
    word.Designing = true;
    EventLog log(word);
    // With Designing set, the marked set becomes the expected set rather than being checked
    // against it, so a noun is accepted on a word that expected only the simple subject.
    word.MarkParts(TSpeechPartSet{PS_NOUN});
    QCOMPARE(word.ExpectedParts(), TSpeechPartSet{PS_NOUN});
    QCOMPARE(word.MarkedParts(), TSpeechPartSet{PS_NOUN});
    word.MarkParts(TSpeechPartSet{PS_NOUN}); // reported even when nothing changes
    QCOMPARE(log.take(), QStringList({"change", "change"}));

    TSVWord mark("paris", TPunctuationSet{PUNC_CAPITALIZATION}, "");
    mark.Designing = true;
    mark.MarkPunctuation(TPunctuationSet{PUNC_COMMA, PUNC_PERIOD});
    QCOMPARE(mark.ExpectedMarks(), (TPunctuationSet{PUNC_COMMA, PUNC_PERIOD}));
    // The designed mark word now expects exactly what was marked, so it counts as complete.
    QVERIFY(mark.MarksComplete());
}

void TestSVWord::mechanicsText_data()
{
    // Each row gives the full text, the expected marks, the marks already received, and the text
    // the word shows once painted; an expected mark that has not been received is taken out of the
    // shown text.
    QTest::addColumn<QString>("fullText");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("shown");
    // "Paris," shows "paris" with nothing marked; the row marking 161 keeps the comma, and marking
    // both brings back the full text.
    QTest::newRow("nothing marked") << "Paris,"
                                    << "160,161"
                                    << ""
                                    << "paris";
    QTest::newRow("comma marked") << "Paris,"
                                  << "160,161"
                                  << "161"
                                  << "paris,";
    QTest::newRow("all marked") << "Paris,"
                                << "160,161"
                                << "160,161"
                                << "Paris,";
    // Lowering also applies to capitals beyond ASCII, so É shows as é.
    QTest::newRow("capitals beyond ASCII") << QString::fromUtf8("ÉCOLE") << "160"
                                           << "" << QString::fromUtf8("école");
    QTest::newRow("nothing expected shows the text") << "Paris,"
                                                     << ""
                                                     << ""
                                                     << "Paris,";
    // Only expected marks are removed: "Stop, now." loses its comma but keeps its period.
    QTest::newRow("only the missing marks go") << "Stop, now."
                                               << "161"
                                               << ""
                                               << "Stop now.";
    QTest::newRow("hyphen leaves a blank") << "well-known"
                                           << "172"
                                           << ""
                                           << "well known";
    QTest::newRow("hyphen without space") << "well-known"
                                          << "173"
                                          << ""
                                          << "wellknown";
    QTest::newRow("dash") << "yes--no"
                          << "175"
                          << ""
                          << "yes no";
    QTest::newRow("hyphen rule before the dash") << "yes--no"
                                                 << "172,175"
                                                 << ""
                                                 << "yes  no";
    // Worked: dashes are replaced two hyphens at a time by a blank, so "a---b" replaces one pair
    // and keeps a lone hyphen, giving "a -b", while "a----b" replaces two pairs, giving "a  b".
    QTest::newRow("three dashes") << "a---b"
                                  << "175"
                                  << ""
                                  << "a -b";
    QTest::newRow("four dashes") << "a----b"
                                 << "175"
                                 << ""
                                 << "a  b";
    QTest::newRow("parentheses") << "(yes)"
                                 << "174"
                                 << ""
                                 << "yes";
    QTest::newRow("period, exclamation, question") << "Go! Now? Yes."
                                                   << "164,165,166"
                                                   << ""
                                                   << "Go Now Yes";
    QTest::newRow("quotes") << "\"Hi\""
                            << "168"
                            << ""
                            << "Hi";
    QTest::newRow("apostrophe") << "It's"
                                << "170"
                                << ""
                                << "Its";
    QTest::newRow("single quote") << "'yes'"
                                  << "169"
                                  << ""
                                  << "yes";
    QTest::newRow("apostrophe marked, single quote not") << "'It's'"
                                                         << "169,170"
                                                         << "170"
                                                         << "Its";
    QTest::newRow("colon and semicolon") << "a:b;c"
                                         << "162,163"
                                         << ""
                                         << "abc";
    QTest::newRow("colon marked") << "a:b;c"
                                  << "162,163"
                                  << "162"
                                  << "a:bc";
    // Per these two rows, expecting 167 or 171 changes no character of the shown text.
    QTest::newRow("underline changes no character") << "Title"
                                                    << "167"
                                                    << ""
                                                    << "Title";
    QTest::newRow("substitute changes no character") << "cat"
                                                     << "171"
                                                     << ""
                                                     << "cat";
}

void TestSVWord::mechanicsText()
{
    QFETCH(QString, fullText);
    QFETCH(QString, expected);
    QFETCH(QString, marked);
    QFETCH(QString, shown);
    // Marking happens before the log is attached, so only the events fired by painting are logged.
    TSVWord word(fullText, setOf<TPunctuationSet>(valuesOf(expected)), "");
    if (!marked.isEmpty())
        word.MarkPunctuation(setOf<TPunctuationSet>(valuesOf(marked)));
    EventLog log(word);
    // Painting works out the shown text from the full text and the marks; if that text differs
    // from the current one it fires "text" and then "change", and a repeat paint with the same
    // result fires nothing.
    paint(word);
    QCOMPARE(word.WordText(), shown);
    QCOMPARE(word.FullText(), fullText);
    QCOMPARE(log.take(), shown == fullText ? QStringList() : QStringList({"text", "change"}));
    paint(word); // the same text again reports nothing
    QCOMPARE(log.take(), QStringList());
}

void TestSVWord::substitute_data()
{
    QTest::addColumn<QString>("substituteText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("with a substitute") << "dog"
                                       << "dog";
    QTest::newRow("without one the word empties") << ""
                                                  << "";
}

void TestSVWord::substitute()
{
    QFETCH(QString, substituteText);
    QFETCH(QString, shown);
    // Before the substitute mark is received the word shows its own text; receiving it makes
    // FullText the substitute text, so an empty substitute leaves an empty word after the next
    // paint.
    TSVWord word("cat", TPunctuationSet{PUNC_SUBSTITUTE}, substituteText);
    paint(word);
    QCOMPARE(word.WordText(), QString("cat"));
    word.MarkPunctuation(TPunctuationSet{PUNC_SUBSTITUTE});
    QCOMPARE(word.FullText(), shown);
    paint(word);
    QCOMPARE(word.WordText(), shown);
    QVERIFY(word.MarksComplete());
}

void TestSVWord::setWordTextReportsOnlyChanges()
{
    TSVWord word("dog", TSpeechPartSet());
    EventLog log(word);
    // Setting the text the word already has fires nothing; a new text fires "text" and then
    // "change", in that order.
    word.SetWordText("dog");
    QCOMPARE(log.take(), QStringList());
    word.SetWordText("cat");
    QCOMPARE(word.WordText(), QString("cat"));
    QCOMPARE(log.take(), QStringList({"text", "change"}));
}

void TestSVWord::colourFillsTheBoxOfAColourPart()
{
    // The word expects three parts, so each of the three MarkParts calls below is accepted.
    TSVWord word("dog", TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT, PS_VERB});
    const QImage unmarked = paint(word);
    // BoundsRect is read after paint has laid the word out, so it gives the box that was just
    // drawn.
    const QRect box = word.BoundsRect();
    QCOMPARE(unmarked.pixel(box.topLeft()), qRgb(255, 255, 255));

    // A label part or the verb alone shows no fill.
    word.MarkParts(TSpeechPartSet{PS_VERB});
    QCOMPARE(paint(word), unmarked);
    word.MarkParts(TSpeechPartSet{PS_SIMPLE_SUBJECT});
    // After the label part is marked, the bottom-right corner of the box is still white, so the
    // label adds no fill to the box.
    QCOMPARE(paint(word).pixel(box.bottomRight()), qRgb(255, 255, 255));

    word.MarkParts(TSpeechPartSet{PS_NOUN});
    const QImage marked = paint(word);
    // All four corners are pure red, while the pixels one past the right and bottom edges are
    // still white, so the fill covers exactly BoundsRect.
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        QCOMPARE(marked.pixel(corner), qRgb(255, 0, 0));
    QCOMPARE(marked.pixel(box.right() + 1, box.center().y()), qRgb(255, 255, 255));
    QCOMPARE(marked.pixel(box.center().x(), box.bottom() + 1), qRgb(255, 255, 255));
    QVERIFY(!inkedRows(marked, box.top(), box.bottom() + 1, box.left(), box.right() + 1).isEmpty());
    // The text stays black on the colour.
    bool black = false;
    // Pure red has qGray (255 × 11) / 32 = 87, so a pixel under 60 inside the box must come from
    // dark text drawn over the fill.
    for (int x = box.left(); x <= box.right() && !black; ++x)
        for (int y = box.top(); y <= box.bottom() && !black; ++y)
            black = qGray(marked.pixel(x, y)) < 60;
    QVERIFY(black);
}

void TestSVWord::labelsStandCentredAboveTheWord()
{
    TSVWord word("elephant", TSpeechPartSet{PS_SIMPLE_SUBJECT, PS_DIRECT_OBJECT});
    const QImage unmarked = paint(word);
    word.MarkParts(TSpeechPartSet{PS_SIMPLE_SUBJECT});
    const QImage labelled = paint(word);

    // The label is measured as 9-point italic Arial with the text "SS"; its band ends at TextTop,
    // and its left edge centres that width inside the word's box.
    QFont label(QStringLiteral("Arial"));
    label.setPointSize(9);
    label.setItalic(true);
    const QFontMetrics metrics(label);
    const int labelTop = word.TextTop - metrics.height();
    const int labelLeft = word.Left + (word.Width - metrics.horizontalAdvance("SS")) / 2;
    // Ink only in the band above the word, within the label's width (italics lean a little).
    QVERIFY(!inkedRows(labelled, labelTop, word.TextTop, labelLeft,
                       labelLeft + metrics.horizontalAdvance("SS") + 2)
                 .isEmpty());
    QVERIFY(inkedRows(labelled, labelTop, word.TextTop, 0, labelLeft - 2).isEmpty());
    QVERIFY(
        inkedRows(labelled, labelTop, word.TextTop, labelLeft + metrics.horizontalAdvance("SS") + 4)
            .isEmpty());
    // Nothing is drawn above the band, and the unmarked word draws nothing at all above TextTop.
    QVERIFY(inkedRows(labelled, 0, labelTop).isEmpty());
    QVERIFY(inkedRows(unmarked, 0, word.TextTop).isEmpty());

    // A second label goes to the same spot, over the first.
    word.MarkParts(TSpeechPartSet{PS_DIRECT_OBJECT});
    const QImage both = paint(word);
    QVERIFY(both != labelled);
    // The second label changes the band, but everything from TextTop down is the same in both
    // images, so it is drawn at the same spot over the first.
    QCOMPARE(both.copy(0, word.TextTop, both.width(), both.height() - word.TextTop),
             labelled.copy(0, word.TextTop, labelled.width(), labelled.height() - word.TextTop));
}

void TestSVWord::underlineMarksTheTextNotTheLabels()
{
    // Only a word being designed holds both kinds of set.
    TSVWord plain("Title", TPunctuationSet{PUNC_UNDERLINE}, "");
    plain.Designing = true;
    plain.MarkParts(TSpeechPartSet{PS_SIMPLE_SUBJECT});
    TSVWord underlined("Title", TPunctuationSet{PUNC_UNDERLINE}, "");
    underlined.Designing = true;
    underlined.MarkParts(TSpeechPartSet{PS_SIMPLE_SUBJECT});
    underlined.MarkPunctuation(TPunctuationSet{PUNC_UNDERLINE});

    const QImage before = paint(plain);
    const QImage after = paint(underlined);
    const int top = underlined.TextTop;
    // The underline changes the image from TextTop down and leaves the label band above it
    // unchanged.
    QVERIFY(before.copy(0, top, before.width(), before.height() - top) !=
            after.copy(0, top, after.width(), after.height() - top));
    QCOMPARE(before.copy(0, 0, before.width(), top), after.copy(0, 0, after.width(), top));
}

void TestSVWord::refusalMessages()
{
    // A default-constructed exception of each kind carries the same fixed text that message()
    // returned in the marking test.
    QCOMPARE(QString(EInvalidPartOfSpeech().what()),
             QString("Part of speech specified is not valid for this word."));
    QCOMPARE(QString(EInvalidPunctuation().what()),
             QString("Punctuation specified is not valid for this word."));
}

void TestSVWord::showingExpectedPaintsTheAnswerAndTakesItAway_data()
{
    // Each row gives a word, its expected set, the part of that set received before showing, and a
    // substitute text for mechanics words.
    QTest::addColumn<bool>("mechanics");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("substitute");
    QTest::newRow("colour and label, the label marked")
        << false << "dog" << QList<int>{PS_NOUN, PS_SIMPLE_SUBJECT} << QList<int>{PS_SIMPLE_SUBJECT}
        << "";
    QTest::newRow("nothing marked")
        << false << "barked" << QList<int>{PS_VERB, PS_SIMPLE_PREDICATE} << QList<int>{} << "";
    QTest::newRow("capital and comma, the comma marked")
        << true << "Paris," << QList<int>{PUNC_CAPITALIZATION, PUNC_COMMA} << QList<int>{PUNC_COMMA}
        << "";
    QTest::newRow("substitute") << true << "cat" << QList<int>{PUNC_SUBSTITUTE} << QList<int>{}
                                << "dog";
    QTest::newRow("underline") << true << "Title" << QList<int>{PUNC_UNDERLINE} << QList<int>{}
                               << "";
}

// Shown, a word looks like its twin marked with everything it expects; hidden again, it looks
// as it did, and what it has received never changes.
void TestSVWord::showingExpectedPaintsTheAnswerAndTakesItAway()
{
    QFETCH(bool, mechanics);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    QFETCH(QList<int>, marked);
    QFETCH(QString, substitute);
    // Each call builds a new word from the same row, so the word and its answer are separate
    // twins.
    const auto make = [&] {
        return mechanics ? TSVWord(text, setOf<TPunctuationSet>(expected), substitute)
                         : TSVWord(text, setOf<TSpeechPartSet>(expected));
    };
    const auto mark = [&](TSVWord& word, const QList<int>& values) {
        // An empty list makes no call at all, so the word stays unmarked.
        if (values.isEmpty())
            return;
        if (mechanics)
            word.MarkPunctuation(setOf<TPunctuationSet>(values));
        else
            word.MarkParts(setOf<TSpeechPartSet>(values));
    };
    TSVWord word = make();
    mark(word, marked);
    TSVWord answer = make();
    mark(answer, expected);
    // Each word is painted twice and the second image is kept, because the first paint may change
    // a mechanics word's shown text while the layout uses the text from before that paint.
    paint(answer);
    const QImage answerImage = paint(answer);
    paint(word);
    const QImage before = paint(word);
    const QString textBefore = word.WordText();
    // The row must look different from its answer at the start, or showing would prove nothing.
    QVERIFY(before != answerImage);

    EventLog log(word);
    // Turning showing on fires a single "change".
    word.ShowExpected(true);
    QCOMPARE(log.take(), QStringList({"change"}));
    paint(word);
    QCOMPARE(paint(word), answerImage);
    QCOMPARE(word.WordText(), answer.WordText());
    // Showing leaves the received sets as they were, and the word still does not count as complete
    // on both kinds.
    QCOMPARE(word.MarkedParts(), mechanics ? TSpeechPartSet() : setOf<TSpeechPartSet>(marked));
    QCOMPARE(word.MarkedMarks(), mechanics ? setOf<TPunctuationSet>(marked) : TPunctuationSet());
    QVERIFY(!word.PartsComplete() || !word.MarksComplete());

    word.ShowExpected(false);
    paint(word);
    // Hiding again brings back the earlier image and text exactly.
    QCOMPARE(paint(word), before);
    QCOMPARE(word.WordText(), textBefore);
}

// QTEST_MAIN creates an application object before the slots run, which the font metrics and text
// painting in these tests need.
QTEST_MAIN(TestSVWord)

#include "test_sv_word.moc"
