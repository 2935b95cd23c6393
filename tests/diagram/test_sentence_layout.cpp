// Tests of the sentence layout without a window: where words stand in lines and labels
// bands, how the layout follows the size, the word list operations, painting, the rubber
// band and the clicked word.

#include "diagram/SentenceLayout.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace diagram;

namespace {

// Arial at the given size. Layout uses 16 points unless a test sets another font.
QFont sentenceFont(int points = 16)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

// The horizontal room one word takes in a line: its text width plus one space. A laid-out word's
// Width equals this.
int widthOf(const QString& text, const QFont& font = sentenceFont())
{
    return textWidth(font, text) + textWidth(font, " ");
}

// A sentence layout set up with the test font and a size. It counts onInvalidate calls in
// invalidated.
struct Layout
{
    explicit Layout(int width, int height = 300)
    {
        sentence.SetFont(sentenceFont());
        sentence.setSize(QSize(width, height));
        sentence.onInvalidate = [this] { ++invalidated; };
    }
    // Passing index -1 to Add appends each word, expecting a noun.
    void add(const QStringList& words)
    {
        for (const QString& word : words)
            sentence.Add(word, TSpeechPartSet{PS_NOUN}, -1);
    }
    // "left,top" of each word that is not a line break.
    QStringList places() const
    {
        QStringList result;
        for (int i = 0; i < sentence.GetWordCount(); ++i) {
            const TSVWord* word = sentence.GetWord(i);
            if (!word->LineBreak())
                result << QString("%1,%2").arg(word->Left).arg(word->Top);
        }
        return result;
    }
    // Paints onto a grey image the size of the sentence. As resizingWaitsForThePaint and
    // mechanicsWordsAreLaidOutAsShown show, painting is also when a new size or a changed
    // mechanics word takes effect.
    QImage paint()
    {
        QImage image(sentence.size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        sentence.Paint(painter);
        return image;
    }
    // The distance from one line's word tops to the next line's: the line height, the label band
    // above the next line, and the spacing between lines.
    int lineStep() const
    {
        return sentence.LineHeight() + sentence.LabelHeight() + sentence.LineSpacing;
    }

    TSentenceLayout sentence;
    int invalidated = 0;
};

// Same "left,top" form as places, so expected lists compare directly.
QString at(int left, int top)
{
    return QString("%1,%2").arg(left).arg(top);
}

} // namespace

class TestSentenceLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsFollowEachOther();
    void narrowWidths_data();
    void narrowWidths();
    void aWordWiderThanTheControlLeavesAnEmptyLine();
    void lineBreaks();
    void lineHeightOnlyGrows();
    void labelsGrowWithLargerWords();
    void resizingWaitsForThePaint();
    void mechanicsWordsAreLaidOutAsShown();
    void insertingAndReplacing();
    void outOfRangeIndexes();
    void paintingBackgroundAndFrame();
    void aClippedPaintMatchesTheFullPaintWhereItShows_data();
    void aClippedPaintMatchesTheFullPaintWhereItShows();
    void pressAndReleaseReportTheWordOnePixelOn();
    void everyWordUnderThePointIsReported();
    void rubberBandWithoutOnSelect();
    void rubberBandSelectsTheWordsItTouches_data();
    void rubberBandSelectsTheWordsItTouches();
    void aRefusedMarkEndsTheDrag();
};

// With Margin 6 the first word starts 6 pixels in. Its top is 6 plus the label band, since labels
// sit above each line. Each later word starts where the previous one's widthOf ends.
void TestSentenceLayout::wordsFollowEachOther()
{
    Layout layout(1000);
    layout.sentence.Margin = 6;
    layout.sentence.LineSpacing = 4;
    layout.add({"The", "dog", "barked"});
    const int y = 6 + layout.sentence.LabelHeight();
    QCOMPARE(layout.places(), QStringList({at(6, y), at(6 + widthOf("The"), y),
                                           at(6 + widthOf("The") + widthOf("dog"), y)}));
    const TSVWord& dog = *layout.sentence.GetWord(1);
    QCOMPARE(dog.Index, 1);
    QCOMPARE(dog.Width, widthOf("dog"));
    QCOMPARE(dog.Height, layout.sentence.LineHeight());
    QCOMPARE(dog.TextTop, dog.Top);
    // The text starts half a space inside the word box, so the trailing space in widthOf is shared
    // out, half on each side.
    QCOMPARE(dog.TextLeft, dog.Left + textWidth(sentenceFont(), " ") / 2);
    QCOMPARE(layout.sentence.LineHeight(), QFontMetrics(sentenceFont()).height());
    QFont label("Arial");
    label.setPointSize(9);
    label.setItalic(true);
    // With 16-point words, the label band is the height of 9-point italic Arial.
    QCOMPARE(layout.sentence.LabelHeight(), QFontMetrics(label).height());
    // LaidWidth and LaidHeight report the size used by the last layout, here the whole control.
    QCOMPARE(layout.sentence.LaidWidth(), 1000);
    QCOMPARE(layout.sentence.LaidHeight(), 300);
}

// Widths from exactly the widest word up to anything narrower than "mmmm" plus "ab".
void TestSentenceLayout::narrowWidths_data()
{
    QTest::addColumn<int>("extra"); // pixels beside the widest word
    QTest::newRow("just room for the widest word") << 0;
    QTest::newRow("a little more, still not two") << 10;
}

void TestSentenceLayout::narrowWidths()
{
    QFETCH(int, extra);
    const int width = widthOf("mmmm") + extra;
    // Guards the row's premise that no two words fit on a line.
    QVERIFY(width < widthOf("mmmm") + widthOf("ab"));
    Layout layout(width);
    layout.add({"mmmm", "ab", "mmmm"});
    const int y = layout.sentence.LabelHeight();
    const int step = layout.lineStep();
    // The default margin is 0, so each word starts its own line at left 0, one lineStep below the
    // last.
    QCOMPARE(layout.places(), QStringList({at(0, y), at(0, y + step), at(0, y + 2 * step)}));
}

void TestSentenceLayout::aWordWiderThanTheControlLeavesAnEmptyLine()
{
    // One pixel narrower than the word's room, so "elephant" fits nowhere.
    Layout layout(widthOf("elephant") - 1);
    layout.add({"elephant", "a", "b"});
    const int y = layout.sentence.LabelHeight();
    const int step = layout.lineStep();
    // The wide word wraps even at the start of a line, and so does the word after it.
    QCOMPARE(layout.places(),
             QStringList({at(0, y + step), at(0, y + 2 * step), at(widthOf("a"), y + 2 * step)}));
}

// The leading break pushes "The" down a line. The two breaks after "dog" leave one empty line, so
// "barked" is three steps down.
void TestSentenceLayout::lineBreaks()
{
    Layout layout(1000);
    layout.sentence.LineSpacing = 5;
    layout.sentence.Add("\\n", TSpeechPartSet{PS_NOUN}, -1);
    layout.add({"The", "dog"});
    layout.sentence.Add("\\n", TSpeechPartSet(), -1);
    layout.sentence.Add("\\n", TSpeechPartSet(), -1);
    layout.add({"barked"});
    const int y = layout.sentence.LabelHeight();
    const int step = layout.lineStep();
    QCOMPARE(layout.places(),
             QStringList({at(0, y + step), at(widthOf("The"), y + step), at(0, y + 3 * step)}));
    const TSVWord& lineBreak = *layout.sentence.GetWord(0);
    // A line break has empty bounds and Index -1, yet it takes a slot in the list. Word 5 is
    // "barked": break, The, dog, break, break, barked.
    QCOMPARE(lineBreak.BoundsRect(), QRect());
    QCOMPARE(lineBreak.Index, -1);
    QCOMPARE(layout.sentence.GetWord(5)->Index, 5); // line breaks count in the indexes
}

// Line height stays at the tallest font used so far. Switching to a smaller font and calling Clear
// both leave it unchanged.
void TestSentenceLayout::lineHeightOnlyGrows()
{
    Layout layout(1000);
    layout.sentence.SetFont(sentenceFont(30));
    layout.add({"Big"});
    const int big = layout.sentence.LineHeight();
    layout.sentence.SetFont(sentenceFont(10));
    layout.add({"small"});
    QCOMPARE(layout.sentence.LineHeight(), big);
    QCOMPARE(layout.sentence.GetWord(1)->Height, big);

    layout.sentence.Clear();
    QCOMPARE(layout.sentence.GetWordCount(), 0);
    layout.add({"after", "clear"});
    QCOMPARE(layout.sentence.LineHeight(), big);
    QCOMPARE(layout.sentence.GetWord(0)->Height, big);
    // Guards that the smaller font really is shorter, so that keeping big means something.
    QVERIFY(big > QFontMetrics(sentenceFont(10)).height());
}

// Words set larger for a user with larger text get larger labels over them; smaller words keep
// the labels' smallest size.
void TestSentenceLayout::labelsGrowWithLargerWords()
{
    // Builds a fresh layout for each size, so no earlier height carries over.
    const auto labelHeight = [](int points) {
        Layout layout(1000);
        layout.sentence.SetFont(sentenceFont(points));
        layout.add({"dog"});
        return layout.sentence.LabelHeight();
    };
    // At 10 and 16 points the labels keep the same smallest height.
    QCOMPARE(labelHeight(10), labelHeight(16));
    QVERIFY(labelHeight(24) > labelHeight(16));
    QVERIFY(labelHeight(32) > labelHeight(24));
    // In step with the words: twice as high beside 32-point words as beside 16-point ones.
    QVERIFY(qAbs(labelHeight(32) - 2 * labelHeight(16)) <= 2);
}

// setSize alone moves nothing and leaves LaidWidth as it was. The next paint lays out again at the
// new width, where only "The" fits per line and "dog" wraps.
void TestSentenceLayout::resizingWaitsForThePaint()
{
    Layout layout(1000);
    layout.add({"The", "dog"});
    const QStringList wide = layout.places();
    layout.sentence.setSize(QSize(widthOf("The") + 2, 300));
    QCOMPARE(layout.places(), wide);
    QCOMPARE(layout.sentence.LaidWidth(), 1000);
    layout.paint();
    QCOMPARE(layout.sentence.LaidWidth(), widthOf("The") + 2);
    const int y = layout.sentence.LabelHeight();
    QCOMPARE(layout.places(), QStringList({at(0, y), at(0, y + layout.lineStep())}));
}

// Before painting, "is" follows the text as given, "Paris,". After a paint the first word shows
// "paris" and "is" moves left to match. Once the comma is marked, the next paint shows "paris,"
// and moves "is" back right.
void TestSentenceLayout::mechanicsWordsAreLaidOutAsShown()
{
    Layout layout(1000);
    layout.sentence.Add("Paris,", TPunctuationSet{PUNC_CAPITALIZATION, PUNC_COMMA}, -1);
    layout.sentence.Add("is", TPunctuationSet(), -1);
    QCOMPARE(layout.sentence.GetWord(1)->Left, widthOf("Paris,"));
    layout.paint();
    QCOMPARE(layout.sentence.GetWord(0)->WordText(), QString("paris"));
    QCOMPARE(layout.sentence.GetWord(1)->Left, widthOf("paris"));

    layout.sentence.GetWord(0)->MarkPunctuation(TPunctuationSet{PUNC_COMMA});
    layout.paint();
    QCOMPARE(layout.sentence.GetWord(1)->Left, widthOf("paris,"));
}

void TestSentenceLayout::insertingAndReplacing()
{
    Layout layout(1000);
    // Add returns the new word count. Index 0 inserts at the front, and an index past the end,
    // here 7, appends.
    QCOMPARE(layout.sentence.Add("dog", TSpeechPartSet{PS_NOUN}, -1), 1);
    QCOMPARE(layout.sentence.Add("The", TSpeechPartSet{PS_DETERMINER}, 0), 2);
    QCOMPARE(layout.sentence.Add("barked", TPunctuationSet(), "", 7), 3); // beyond: appended
    QCOMPARE(layout.sentence.GetWord(0)->WordText(), QString("The"));
    QCOMPARE(layout.sentence.GetWord(2)->WordText(), QString("barked"));
    // "dog" moved right after the insert, so Add lays the words out again.
    QCOMPARE(layout.sentence.GetWord(1)->Left, widthOf("The"));

    TSVWord* old = layout.sentence.GetWord(1);
    old->Selected = true;
    old->MarkParts(TSpeechPartSet{PS_NOUN});
    const int before = layout.invalidated;
    // The word in place has OnTextChange and OnError set, unlike the replacement checked below.
    QVERIFY(old->OnTextChange && old->OnError);

    // The same text and sets: nothing happens.
    TSVWord same("dog", TSpeechPartSet{PS_NOUN});
    same.MarkParts(TSpeechPartSet{PS_NOUN});
    // SetWord compares the text and the expected and marked sets. When they all match, it keeps
    // the very same object.
    layout.sentence.SetWord(1, same);
    QCOMPARE(layout.sentence.GetWord(1), old);

    // Otherwise a fresh, unmarked word that keeps the place, the selection and OnChange.
    TSVWord other("cat", TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT});
    other.MarkParts(TSpeechPartSet{PS_NOUN});
    // A differing word is copied into a new object with its marks dropped. Selected and Index
    // carry over, and the bounds stay empty until the next layout. Only OnChange is wired, so
    // SetWord invalidates once and marking the new word invalidates again.
    layout.sentence.SetWord(1, other);
    TSVWord* fresh = layout.sentence.GetWord(1);
    QVERIFY(fresh != old && fresh != &other);
    QCOMPARE(fresh->WordText(), QString("cat"));
    QCOMPARE(fresh->ExpectedParts(), (TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT}));
    QVERIFY(fresh->MarkedParts().isEmpty());
    QVERIFY(fresh->Selected);
    QCOMPARE(fresh->Index, 1);
    QCOMPARE(fresh->BoundsRect(), QRect()); // laid out at the next layout
    QVERIFY(fresh->OnChange && !fresh->OnTextChange && !fresh->OnError);
    QCOMPARE(layout.invalidated, before + 1);
    fresh->MarkParts(TSpeechPartSet{PS_NOUN});
    QCOMPARE(layout.invalidated, before + 2);
}

void TestSentenceLayout::outOfRangeIndexes()
{
    Layout layout(1000);
    layout.add({"The", "dog"});
    // GetWord returns null for any index outside 0 to count-1. SetWord at such an index changes
    // nothing.
    QVERIFY(!layout.sentence.GetWord(-1));
    QVERIFY(!layout.sentence.GetWord(2));
    layout.sentence.SetWord(2, TSVWord("cat", TSpeechPartSet()));
    layout.sentence.SetWord(-1, TSVWord("cat", TSpeechPartSet()));
    QCOMPARE(layout.sentence.GetWordCount(), 2);
    QCOMPARE(layout.sentence.GetWord(1)->WordText(), QString("dog"));
}

// With the default border pen, the outermost pixels are black and the background starts one pixel
// in. NoPen lets the background reach the edges.
void TestSentenceLayout::paintingBackgroundAndFrame()
{
    Layout layout(200, 60);
    layout.sentence.BackgroundColor = makeColor(0, 0, 255);
    QImage framed = layout.paint();
    QCOMPARE(framed.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(framed.pixel(199, 59), qRgb(0, 0, 0));
    QCOMPARE(framed.pixel(1, 1), qRgb(0, 0, 255));
    layout.sentence.BorderPenStyle = Qt::NoPen;
    QImage plain = layout.paint();
    QCOMPARE(plain.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(plain.pixel(199, 59), qRgb(0, 0, 255));
}

// Words outside the part being painted are skipped; a word or a label that reaches into it,
// from above or below, is painted all the same.
void TestSentenceLayout::aClippedPaintMatchesTheFullPaintWhereItShows_data()
{
    // The clip rectangles lie across label bands, between lines and in a corner, so words that
    // reach in from above or below must still be painted.
    QTest::addColumn<QRect>("clip");
    QTest::newRow("the first line's labels") << QRect(0, 0, 300, 12);
    QTest::newRow("a band across two lines") << QRect(0, 40, 300, 50);
    QTest::newRow("one pixel row") << QRect(0, 70, 300, 1);
    QTest::newRow("the lower half") << QRect(0, 110, 300, 110);
    QTest::newRow("a corner") << QRect(150, 100, 60, 60);
}
void TestSentenceLayout::aClippedPaintMatchesTheFullPaintWhereItShows()
{
    QFETCH(QRect, clip);
    Layout layout(300, 220);
    layout.sentence.BorderPenStyle = Qt::NoPen;
    // 40 words at width 300 run past the bottom at 220, so the paint also has words to skip below
    // the control.
    for (int i = 0; i < 40; ++i)
        layout.sentence.Add(QString("word%1").arg(i), TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT},
                            -1);
    // Every other word is marked. Marked words get labels above them, which can reach into a clip
    // band starting above the word.
    for (int i = 0; i < 40; i += 2) // marked words: coloured, with their labels above
        layout.sentence.GetWord(i)->MarkParts(TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT});
    const QImage full = layout.paint();
    QVERIFY(layout.sentence.GetWord(39)->Top > 220); // the last words are below the control

    // The clipped paint starts from the same grey as paint(). Only the pixels inside the clip are
    // compared.
    QImage clipped(layout.sentence.size(), QImage::Format_RGB32);
    clipped.fill(Qt::gray);
    {
        QPainter painter(&clipped);
        painter.setClipRect(clip);
        layout.sentence.Paint(painter);
    }
    QCOMPARE(clipped.copy(clip), full.copy(clip));
}

void TestSentenceLayout::pressAndReleaseReportTheWordOnePixelOn()
{
    Layout layout(1000);
    layout.add({"The", "dog"});
    QStringList clicked;
    layout.sentence.OnWordClick = [&](TSVWord& word) { clicked << word.WordText(); };
    const TSVWord& dog = *layout.sentence.GetWord(1);
    // The press is on the last column of "The"; the point reported is on "dog".
    const int x = dog.Left - 1;
    const int y = dog.Top + 3;
    // DoMouseDown records the point one pixel right and one pixel down, so a press on the column
    // just left of "dog" reports a point on "dog".
    layout.sentence.DoMouseDown(Qt::LeftButton, x, y);
    QCOMPARE(layout.sentence.MouseX(), x + 1);
    QCOMPARE(layout.sentence.MouseY(), y + 1);
    // Clicked reports the words under the recorded point through OnWordClick. The release that
    // follows adds no second report.
    layout.sentence.Clicked();
    layout.sentence.DoMouseUp(Qt::LeftButton, x, y);
    QCOMPARE(clicked, QStringList({"dog"}));

    // The bottom and right edges are outside a word.
    clicked.clear();
    // A word covers Left to Left+Width-1 and Top to Top+Height-1. Points on the right or bottom
    // edge find no word, while the top-left corner does.
    layout.sentence.DoMouseMove(dog.Left + dog.Width, dog.Top + 3);
    layout.sentence.Clicked();
    layout.sentence.DoMouseMove(dog.Left + 1, dog.Top + dog.Height);
    layout.sentence.Clicked();
    QCOMPARE(clicked, QStringList());
    layout.sentence.DoMouseMove(dog.Left, dog.Top);
    layout.sentence.Clicked();
    QCOMPARE(clicked, QStringList({"dog"}));
}

void TestSentenceLayout::everyWordUnderThePointIsReported()
{
    Layout layout(1000);
    layout.add({"The", "dog"});
    // Laid out words never overlap; make two overlap to see that the search goes on after
    // the first hit.
    TSVWord* dog = layout.sentence.GetWord(1);
    // Moving "dog" over "The" makes one point hit both. They are reported in list order.
    dog->Left = 0;
    QStringList clicked;
    layout.sentence.OnWordClick = [&](TSVWord& word) { clicked << word.WordText(); };
    layout.sentence.DoMouseMove(2, dog->Top + 2);
    layout.sentence.Clicked();
    QCOMPARE(clicked, QStringList({"The", "dog"}));
}

// A left press starts a drag whose rectangle runs from the down point to one pixel beyond it.
// Moving stretches it to the mouse. With no OnSelect set, the release leaves every Selected flag
// as it was, even for words inside the rectangle.
void TestSentenceLayout::rubberBandWithoutOnSelect()
{
    Layout layout(400, 120);
    layout.sentence.BorderPenStyle = Qt::NoPen;
    layout.sentence.BackgroundColor = makeColor(255, 255, 255);
    layout.add({"The", "dog"});
    layout.sentence.GetWord(0)->Selected = true;
    const QImage clean = layout.paint();

    layout.sentence.DoMouseDown(Qt::LeftButton, 10, 10);
    QVERIFY(layout.sentence.Dragging());
    QCOMPARE(layout.sentence.selectRects(), QList<QRect>({QRect(QPoint(10, 10), QPoint(11, 11))}));
    layout.sentence.DoMouseMove(300, 90);
    QCOMPARE(layout.sentence.selectRects(), QList<QRect>({QRect(QPoint(10, 10), QPoint(300, 90))}));
    const QImage dragging = layout.paint();
    // The dotted outline inverts white to black along the rectangle, and nothing inside.
    int dark = 0;
    for (int x = 10; x <= 300; ++x)
        dark += dragging.pixel(x, 90) == qRgb(0, 0, 0) ? 1 : 0;
    // A dotted outline darkens only part of the 291 pixels along the bottom edge. All of them
    // would mean a solid line, none would mean no outline.
    QVERIFY2(dark > 50 && dark < 250, qPrintable(QString::number(dark)));
    QCOMPARE(dragging.pixel(200, 5), qRgb(255, 255, 255));

    layout.sentence.DoMouseUp(Qt::LeftButton, 300, 90);
    QVERIFY(!layout.sentence.Dragging());
    QVERIFY(layout.sentence.selectRects().isEmpty());
    // Once released, the outline is gone and the paint matches the one before the drag.
    QCOMPARE(layout.paint(), clean);
    QVERIFY(layout.sentence.GetWord(0)->Selected);
    QVERIFY(!layout.sentence.GetWord(1)->Selected);

    // Other buttons draw nothing.
    layout.sentence.DoMouseDown(Qt::RightButton, 50, 50);
    QVERIFY(!layout.sentence.Dragging());
    // A right press starts no drag, but its down point is still recorded, without the one-pixel
    // shift.
    QCOMPARE(layout.sentence.DownX(), 50);
    QVERIFY(layout.sentence.selectRects().isEmpty());
}

// Dragging down and right from "big" to "dog" selects both and clears "The". Dragging the other
// way selects nothing and clears "The" as well.
void TestSentenceLayout::rubberBandSelectsTheWordsItTouches_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QList<bool>>("selected");
    QTest::newRow("down and right") << false << QList<bool>{false, true, true};
    QTest::newRow("up and left selects nothing") << true << QList<bool>{false, false, false};
}

void TestSentenceLayout::rubberBandSelectsTheWordsItTouches()
{
    QFETCH(bool, backwards);
    QFETCH(QList<bool>, selected);
    Layout layout(1000);
    layout.add({"The", "big", "dog"});
    layout.sentence.GetWord(0)->Selected = true;
    int selections = 0;
    layout.sentence.OnSelect = [&] { ++selections; };
    const TSVWord& big = *layout.sentence.GetWord(1);
    const TSVWord& dog = *layout.sentence.GetWord(2);
    QPoint from(big.Left + 2, big.Top + 2);
    QPoint to(dog.Left + 2, dog.Top + dog.Height - 2);
    if (backwards)
        std::swap(from, to);
    layout.sentence.DoMouseDown(Qt::LeftButton, from.x(), from.y());
    layout.sentence.DoMouseMove(to.x(), to.y());
    layout.sentence.DoMouseUp(Qt::LeftButton, to.x(), to.y());
    // OnSelect runs once for the drag in either direction.
    QCOMPARE(selections, 1);
    QList<bool> actual;
    for (int i = 0; i < 3; ++i)
        actual << layout.sentence.GetWord(i)->Selected;
    QCOMPARE(actual, selected);
}

void TestSentenceLayout::aRefusedMarkEndsTheDrag()
{
    Layout layout(1000);
    layout.add({"dog"});
    QString refusal;
    // Marking "dog" as an adverb is refused with EInvalidPartOfSpeech. The handler catches it, and
    // a non-empty message shows the refusal happened.
    layout.sentence.OnWordClick = [&](TSVWord& word) {
        try {
            word.MarkParts(TSpeechPartSet{PS_ADVERB});
        } catch (const EInvalidPartOfSpeech& error) {
            refusal = error.message();
        }
    };
    const TSVWord& dog = *layout.sentence.GetWord(0);
    layout.sentence.DoMouseDown(Qt::LeftButton, dog.Left + 2, dog.Top + 2);
    layout.sentence.Clicked();
    QVERIFY(!refusal.isEmpty());
    // Although the handler swallowed the exception, the drag begun by the press has ended with no
    // rectangle. The release afterwards draws none either.
    QVERIFY(!layout.sentence.Dragging());
    QVERIFY(layout.sentence.selectRects().isEmpty());
    layout.sentence.DoMouseUp(Qt::LeftButton, dog.Left + 2, dog.Top + 2);
    QVERIFY(layout.sentence.selectRects().isEmpty());
}

QTEST_MAIN(TestSentenceLayout)

#include "test_sentence_layout.moc"
