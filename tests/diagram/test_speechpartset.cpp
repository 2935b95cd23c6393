// Tests of the member sets: range checks on every way in, value semantics, the set
// operations the words rely on, and iteration over both ranges.

#include "SetTestHelpers.h"
#include "diagram/SpeechPartSet.h"

#include <QTest>

using namespace diagram;
using vocabulary_test::setOf;

class TestSpeechPartSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a value and whether it lies in the speech-part range 1 to 34 and in the mark
    // range 160 to 175; the rows sit just inside and just outside every edge of both ranges, so an
    // off-by-one at any end flips exactly one column.
    void rangeChecks_data();
    void rangeChecks();
    void algebra_data();
    void algebra();
    void copiesAreIndependent();
    void iterationCoversWholeRange();
};

void TestSpeechPartSet::rangeChecks_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("isPart");
    QTest::addColumn<bool>("isMark");
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1") << 1 << true << false;
    QTest::newRow("34") << 34 << true << false;
    QTest::newRow("35") << 35 << false << false;
    QTest::newRow("159") << 159 << false << false;
    QTest::newRow("160") << 160 << false << true;
    QTest::newRow("175") << 175 << false << true;
    QTest::newRow("176") << 176 << false << false;
    QTest::newRow("200") << 200 << false << false;
    QTest::newRow("255") << 255 << false << false;
    // As a byte -1 would read 255, which lies outside both ranges, so this row checks that
    // negative input is rejected on its own terms.
    QTest::newRow("-1") << -1 << false << false;
    // Values that would wrap onto members if cut to a byte.
    QTest::newRow("256 + 4") << 260 << false << false;
    // 416 is 256 + 160 and 260 is 256 + 4, so a set that cut its argument to a byte would take
    // them as the first mark or as a speech part.
    QTest::newRow("256 + 160") << 416 << false << false;
}

void TestSpeechPartSet::rangeChecks()
{
    QFETCH(int, value);
    QFETCH(bool, isPart);
    QFETCH(bool, isMark);

    // A one-value constructor must hold that value only when it is in range and must stay empty
    // otherwise, so isEmpty is the negation of the range flag.
    QCOMPARE(TSpeechPartSet(value).isEmpty(), !isPart);
    QCOMPARE(TSpeechPartSet(value).contains(value), isPart);
    QCOMPARE(TPunctuationSet(value).isEmpty(), !isMark);
    QCOMPARE(TPunctuationSet(value).contains(value), isMark);

    // Adding to a set that holds something: an out-of-range value leaves it as it was.
    TSpeechPartSet parts{PS_NOUN};
    parts.include(value);
    // An in-range value other than PS_NOUN raises the count to 2, while including PS_NOUN again is
    // a duplicate and leaves 1.
    QCOMPARE(parts.count(), isPart && value != PS_NOUN ? 2 : 1);
    QCOMPARE(parts == TSpeechPartSet{PS_NOUN}, !isPart);
    parts.exclude(value);
    // exclude must also ignore out-of-range values, so the set empties only when the value was
    // PS_NOUN itself.
    QCOMPARE(parts.isEmpty(), value == PS_NOUN);

    // The same rule holds for the mark set: a value outside 160 to 175 leaves the comma set equal
    // to itself.
    TPunctuationSet marks{PUNC_COMMA};
    marks.include(value);
    QCOMPARE(marks == TPunctuationSet{PUNC_COMMA}, !isMark);
}

void TestSpeechPartSet::algebra_data()
{
    // Each row gives two operand lists, their intersection, union and difference a minus b, and
    // whether a is a subset of b; all lists are ascending with no duplicates.
    QTest::addColumn<QList<int>>("a");
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<QList<int>>("intersection");
    QTest::addColumn<QList<int>>("united");
    QTest::addColumn<QList<int>>("difference");
    QTest::addColumn<bool>("subset");

    // Worked: {1,4,6,34} and {4,6,7} share 4 and 6, their union adds 7, and a minus b leaves 1 and
    // 34, the two ends of the range.
    QTest::newRow("overlapping") << QList<int>{1, 4, 6, 34} << QList<int>{4, 6, 7}
                                 << QList<int>{4, 6} << QList<int>{1, 4, 6, 7, 34}
                                 << QList<int>{1, 34} << false;
    QTest::newRow("disjoint") << QList<int>{1, 2} << QList<int>{33, 34} << QList<int>{}
                              << QList<int>{1, 2, 33, 34} << QList<int>{1, 2} << false;
    QTest::newRow("subset") << QList<int>{4} << QList<int>{4, 6} << QList<int>{4}
                            << QList<int>{4, 6} << QList<int>{} << true;
    QTest::newRow("equal") << QList<int>{4, 6} << QList<int>{4, 6} << QList<int>{4, 6}
                           << QList<int>{4, 6} << QList<int>{} << true;
    // This row and the next show that the subset test is not symmetric: the empty set is a subset
    // of {14}, but {14} is not a subset of the empty set.
    QTest::newRow("empty and some")
        << QList<int>{} << QList<int>{14} << QList<int>{} << QList<int>{14} << QList<int>{} << true;
    QTest::newRow("some and empty") << QList<int>{14} << QList<int>{} << QList<int>{}
                                    << QList<int>{14} << QList<int>{14} << false;
}

void TestSpeechPartSet::algebra()
{
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(QList<int>, intersection);
    QFETCH(QList<int>, united);
    QFETCH(QList<int>, difference);
    QFETCH(bool, subset);
    const TSpeechPartSet left = setOf<TSpeechPartSet>(a);
    const TSpeechPartSet right = setOf<TSpeechPartSet>(b);

    // Intersection is spelled both * and &, and union both + and |; both spellings must give the
    // same set.
    QCOMPARE(left * right, setOf<TSpeechPartSet>(intersection));
    QCOMPARE(left & right, setOf<TSpeechPartSet>(intersection));
    QCOMPARE(left + right, setOf<TSpeechPartSet>(united));
    QCOMPARE(left | right, setOf<TSpeechPartSet>(united));
    QCOMPARE(left - right, setOf<TSpeechPartSet>(difference));
    QCOMPARE(left.isSubsetOf(right), subset);
    // Comparing the input lists stands in for set equality only because every row lists its values
    // in ascending order without repeats.
    QCOMPARE(left == right, a == b);
    QCOMPARE(left != right, a != b);
    // Marking checks "expected * value == value"; it must agree with the subset test.
    QCOMPARE((right * left) == left, subset);

    TSpeechPartSet accumulated = left;
    // Worked for the overlapping row: += gives {1,4,6,7,34}, *= right gives back {4,6,7} because
    // right is inside the union, and -= left leaves {7}.
    accumulated += right;
    QCOMPARE(accumulated, left + right);
    accumulated *= right;
    QCOMPARE(accumulated, right);
    accumulated -= left;
    QCOMPARE(accumulated, right - left);

    // members() is compared as a list, so it must return members in ascending order, the order in
    // which the union lists are written.
    QCOMPARE((left + right).members(), QList<TSpeechPart>(united.begin(), united.end()));
}

void TestSpeechPartSet::copiesAreIndependent()
{
    const TSpeechPartSet original{PS_NOUN, PS_SIMPLE_SUBJECT};
    // Changing the copy must leave the original as it was, so the sets behave as values with no
    // shared storage.
    TSpeechPartSet copy = original;
    QCOMPARE(copy, original);
    copy.include(PS_VERB);
    copy.exclude(PS_NOUN);
    QCOMPARE(original, (TSpeechPartSet{PS_NOUN, PS_SIMPLE_SUBJECT}));
    QCOMPARE(copy, (TSpeechPartSet{PS_SIMPLE_SUBJECT, PS_VERB}));

    TPunctuationSet marks{PUNC_COMMA};
    TPunctuationSet other = marks;
    other += TPunctuationSet{PUNC_DASH};
    // members() of a mark set also returns QList<TSpeechPart>, the same element type as a
    // speech-part set.
    QCOMPARE(marks.members(), QList<TSpeechPart>{PUNC_COMMA});
    QCOMPARE(other.members(), (QList<TSpeechPart>{PUNC_COMMA, PUNC_DASH}));
}

// Both ends of each range survive a walk, so no member is lost at the edges.
void TestSpeechPartSet::iterationCoversWholeRange()
{
    TSpeechPartSet parts;
    QList<TSpeechPart> expectedParts;
    // The loop runs from -5 to 300, past both ends, so every out-of-range include must be dropped;
    // only 1 to 34 survive, which makes 34 members.
    for (int value = -5; value <= 300; ++value) {
        parts.include(value);
        if (value >= 1 && value <= 34)
            expectedParts << TSpeechPart(value);
    }
    QCOMPARE(parts.count(), 34);
    QCOMPARE(parts.members(), expectedParts);
    QList<TSpeechPart> walked;
    // A range-for goes through begin() and end() and must visit the same ascending order that
    // members() returns.
    for (TSpeechPart value : parts)
        walked << value;
    QCOMPARE(walked, expectedParts);

    TPunctuationSet marks;
    QList<TSpeechPart> expectedMarks;
    for (int value = 0; value <= 300; ++value) {
        marks.include(value);
        if (value >= 160 && value <= 175)
            expectedMarks << TSpeechPart(value);
    }
    // 160 through 175 inclusive is 16 marks.
    QCOMPARE(marks.count(), 16);
    QCOMPARE(marks.members(), expectedMarks);

    QVERIFY(TSpeechPartSet().members().isEmpty());
    // On an empty set begin() equals end(), so a range-for does no iterations.
    QVERIFY(TSpeechPartSet().begin() == TSpeechPartSet().end());
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object; these tests draw
// nothing and measure no fonts.
QTEST_APPLESS_MAIN(TestSpeechPartSet)
#include "test_speechpartset.moc"
