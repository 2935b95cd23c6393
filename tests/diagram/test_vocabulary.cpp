// Tests of the diagramming vocabulary: codes, captions, colours, labels, descriptions
// and the colour of a set.

#include "SetTestHelpers.h"
#include "VocabularyRows.h"
#include "diagram/PartColor.h"
#include "diagram/SpeechPart.h"
#include "diagram/SpeechPartSet.h"

#include <QTest>

using namespace diagram;
using vocabulary_test::kRows;
using vocabulary_test::rgb;
using vocabulary_test::Row;
using vocabulary_test::setOf;

namespace {

// Lower-cases every other ASCII letter, so neither all-upper nor all-lower comparison passes.
QString mixedCase(const QString& code)
{
    QString result = code;
    // Stepping by 2 from index 0 lower-cases positions 0, 2, 4 and so on. For example, "PS_NOUN"
    // becomes "pS_NoUn".
    for (qsizetype i = 0; i < result.size(); i += 2)
        result[i] = result[i].toLower();
    return result;
}

} // namespace

// The test slots run in declaration order, and QtTest runs each slot named X once for every row
// that X_data adds.
class TestVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyMember_data();
    void everyMember();
    void valuesOutsideBothRanges();
    void codeMatching_data();
    void codeMatching();
    void toolCaptions_data();
    void toolCaptions();
    void forceCodes_data();
    void forceCodes();
    void partsColor_data();
    void partsColor();
    void punctuationColor_data();
    void punctuationColor();
};

// Adds one row per kRows entry, named by its code. An empty kind marks a punctuation mark; for a
// part of speech, "colour" or "label" gives its display. The expected colour is packed by rgb from
// the row's r, g and b.
void TestVocabulary::everyMember_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("description");
    for (const Row& row : kRows) {
        QTest::newRow(row.code) << row.value << row.code << row.caption << row.kind << row.label
                                << rgb(row.r, row.g, row.b) << row.description;
    }
}

// Each member round-trips from its code (in any ASCII case) to its value and data, and
// colours its own tool.
void TestVocabulary::everyMember()
{
    QFETCH(int, value);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(quint32, color);
    QFETCH(QString, description);
    const TSpeechPart part = TSpeechPart(value);

    // Code lookup must ignore ASCII case entirely: exact, all lower case and alternating case all
    // give the same value.
    QCOMPARE(StrToSpeechPart(code), part);
    QCOMPARE(StrToSpeechPart(code.toLower()), part);
    QCOMPARE(StrToSpeechPart(mixedCase(code)), part);
    QCOMPARE(StrToCaption(code), caption);
    QCOMPARE(StrToCaption(code.toLower()), caption);
    // The reverse lookups give back the table's own spelling, so code matches exactly and not only
    // case-insensitively.
    QCOMPARE(speechPartCode(part), code);
    QCOMPARE(speechPartCaption(part), caption);
    QCOMPARE(partColor(part), color);
    QCOMPARE(partLabel(part), label);
    QCOMPARE(punctuationDescription(part), description);

    // For every member in the table, exactly one of the two range predicates holds.
    const bool isPart = !kind.isEmpty();
    QCOMPARE(isPartOfSpeech(value), isPart);
    QCOMPARE(isPunctuationMark(value), !isPart);
    // "colour" and "label" choose a display. Any other kind, including the empty one for marks,
    // expects None.
    const TPartDisplay display = kind == "colour"  ? TPartDisplay::Color
                                 : kind == "label" ? TPartDisplay::Label
                                                   : TPartDisplay::None;
    QCOMPARE(partDisplayKind(part), display);
    QCOMPARE(colorParts().contains(value), kind == "colour");
    QCOMPARE(labelParts().contains(value), kind == "label");

    // A tool is coloured from a one-member set; parts with full true, marks either way.
    if (isPart) {
        // A part's own colour shows with full true whatever its kind. With full false, only a
        // colour part gives its colour; every other part gives 0.
        QCOMPARE(GetPartColor(TSpeechPartSet(part), true), color);
        QCOMPARE(GetPartColor(TSpeechPartSet(part), false), kind == "colour" ? color : 0u);
        // Each set type keeps only values from its own range, so building the other kind of set
        // from this value leaves it empty.
        QVERIFY(TPunctuationSet(part).isEmpty());
    } else {
        // A punctuation mark's colour does not depend on full.
        QCOMPARE(GetPartColor(TPunctuationSet(part), false), color);
        QCOMPARE(GetPartColor(TPunctuationSet(part), true), color);
        QVERIFY(TSpeechPartSet(part).isEmpty());
    }
}

// Every value from 0 to 255 outside parts 1–34 and marks 160–175, including 0, must be unknown in
// every lookup. That is why 0 can stand for "no member" in the code-matching rows.
void TestVocabulary::valuesOutsideBothRanges()
{
    for (int value = 0; value <= 255; ++value) {
        if ((value >= 1 && value <= 34) || (value >= 160 && value <= 175))
            continue;
        const TSpeechPart part = TSpeechPart(value);
        // The message names the failing value, since one slot covers the whole loop.
        QVERIFY2(!isPartOfSpeech(value) && !isPunctuationMark(value),
                 qPrintable(QString::number(value)));
        QVERIFY(memberInfo(value) == nullptr);
        QVERIFY(speechPartCode(part).isEmpty());
        QVERIFY(speechPartCaption(part).isEmpty());
        QCOMPARE(partColor(part), 0u);
        QCOMPARE(partDisplayKind(part), TPartDisplay::None);
    }
}

// A value of 0 means "not a code". Matching is exact after ASCII case folding only, so blanks,
// line feeds, prefixes, extra letters and captions all fail. The two force codes are not members
// either, even though isForceCode accepts them.
void TestVocabulary::codeMatching_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("caption");

    QTest::newRow("lower case") << "ps_noun" << 4 << "Noun";
    QTest::newRow("leading blank") << " PS_NOUN" << 0 << "";
    QTest::newRow("trailing blank") << "PS_NOUN " << 0 << "";
    QTest::newRow("trailing line feed") << "PS_NOUN\n" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("prefix of a code") << "PS_NOU" << 0 << "";
    QTest::newRow("code plus a letter") << "PS_NOUNS" << 0 << "";
    QTest::newRow("caption instead of code") << "Noun" << 0 << "";
    QTest::newRow("caption-like spelling") << "PUNC_SEMICOLON" << 0 << "";
    QTest::newRow("force lower") << "PUNC_FORCE_LOWER" << 0 << "";
    QTest::newRow("force upper") << "punc_force_upper" << 0 << "";
    // A mixed-case code still finds value 173. StrToCaption gives it no caption, while toolCaption
    // does, as the toolCaptions rows show.
    QTest::newRow("no-space hyphen, no caption") << "Punc_Hyphen_No_Space" << 173 << "";
    // Letters that locale or Unicode folding would turn into the ASCII ones of a code.
    QTest::newRow("dotless i") << QString::fromUtf8("PS_L\u0131NKING_VERB") << 0 << "";
    QTest::newRow("dotted capital I") << QString::fromUtf8("ps_l\u0130nking_verb") << 0 << "";
    QTest::newRow("long s") << QString::fromUtf8("P\u017F_NOUN") << 0 << "";
    QTest::newRow("Kelvin sign") << QString::fromUtf8("PS_LIN\u212AING_VERB") << 0 << "";
    QTest::newRow("accented letter") << QString::fromUtf8("PS_NO\u00DCN") << 0 << "";
    QTest::newRow("full-width letters") << QString::fromUtf8("\uFF30\uFF33_NOUN") << 0 << "";
}

void TestVocabulary::codeMatching()
{
    QFETCH(QString, code);
    QFETCH(int, value);
    QFETCH(QString, caption);
    // The enum is cast to int so it can be compared with the int column.
    QCOMPARE(int(StrToSpeechPart(code)), value);
    QCOMPARE(StrToCaption(code), caption);
}

// toolCaption follows StrToCaption except for the no-space hyphen, whose tool caption is "Hyphen
// (no space)" in any case. Unknown, force and empty codes give an empty caption.
void TestVocabulary::toolCaptions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no-space hyphen") << "PUNC_HYPHEN_NO_SPACE"
                                     << "Hyphen (no space)";
    QTest::newRow("no-space hyphen, lower case") << "punc_hyphen_no_space"
                                                 << "Hyphen (no space)";
    QTest::newRow("hyphen") << "PUNC_HYPHEN"
                            << "Hyphen";
    QTest::newRow("part of speech") << "ps_prepositional_phrase"
                                    << "Prep. Phrase";
    QTest::newRow("unknown code") << "PS_NOTHING"
                                  << "";
    QTest::newRow("force code") << "PUNC_FORCE_UPPER"
                                << "";
    QTest::newRow("empty code") << ""
                                << "";
}

void TestVocabulary::toolCaptions()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QCOMPARE(toolCaption(code), caption);
}

// Force codes match regardless of ASCII case but otherwise exactly. A member code such as
// PUNC_CAPITALIZATION is not a force code.
void TestVocabulary::forceCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("force");
    QTest::newRow("lower") << "PUNC_FORCE_LOWER" << true;
    QTest::newRow("upper") << "PUNC_FORCE_UPPER" << true;
    QTest::newRow("lower case") << "punc_force_lower" << true;
    QTest::newRow("mixed case") << "Punc_Force_Upper" << true;
    QTest::newRow("leading blank") << " PUNC_FORCE_LOWER" << false;
    QTest::newRow("cut short") << "PUNC_FORCE" << false;
    QTest::newRow("accented letter") << QString::fromUtf8("PUNC_FORCE_LOW\u00C9R") << false;
    QTest::newRow("a member") << "PUNC_CAPITALIZATION" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVocabulary::forceCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, force);
    QCOMPARE(isForceCode(code), force);
}

// The shared rows run once with full false and once with full true, and expect the same colour
// both times except for "all parts". A set's colour is the colour of the member that comes last in
// the code's own order, not the order of the list. A member that gives 0, like the verb 34, leaves
// the earlier colour in place.
void TestVocabulary::partsColor_data()
{
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<bool>("full");
    QTest::addColumn<quint32>("color");

    for (bool full : {false, true}) {
        const QByteArray suffix = full ? ", full" : ", fill";
        // The suffix makes the two passes' row names distinct.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow((name + suffix).constData());
        };
        row("empty") << QList<int>{} << full << 0u;
        row("verb alone") << QList<int>{34} << full << 0u;
        row("determiner after complete subject") << QList<int>{1, 3} << full << rgb(255, 255, 0);
        row("adverb after complete predicate") << QList<int>{2, 14} << full << rgb(0, 255, 0);
        row("intransitive verb last of the colour parts")
            << QList<int>{33, 1, 14} << full << rgb(50, 140, 231);
        row("conjunction after adjective") << QList<int>{11, 10} << full << rgb(255, 192, 192);
        row("verb leaves noun's colour") << QList<int>{4, 34} << full << rgb(255, 0, 0);
        // With full false, all parts give the colour of 33, the last colour part. With full true,
        // a label part comes later still and its colour wins.
        row("all parts") << QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                       25, 26, 27, 28, 29, 30, 31, 32, 33, 34}
                         << full << (full ? rgb(150, 185, 9) : rgb(50, 140, 231));
    }
    // Label parts count only for a tool, and then after every colour part.
    QTest::newRow("simple subject, fill") << QList<int>{6} << false << 0u;
    // The label part 6 colours nothing when filling, but gives red as a full tool.
    QTest::newRow("simple subject, full") << QList<int>{6} << true << rgb(255, 0, 0);
    QTest::newRow("adverb and simple predicate, fill")
        << QList<int>{14, 7} << false << rgb(0, 255, 0);
    QTest::newRow("adverb and simple predicate, full")
        << QList<int>{14, 7} << true << rgb(0, 255, 255);
    // With full true, label part 9 overrides colour part 33.
    QTest::newRow("linking verb and intransitive verb, full")
        << QList<int>{33, 9} << true << rgb(27, 197, 197);
    // The label order is not the value order.
    QTest::newRow("predicate nominative after gerund")
        << QList<int>{29, 18} << true << rgb(243, 52, 196);
    QTest::newRow("prep. phrase after indirect object")
        << QList<int>{15, 17} << true << rgb(223, 112, 0);
    QTest::newRow("appositive after relative pronoun")
        << QList<int>{20, 22} << true << rgb(128, 0, 128);
    QTest::newRow("object complement after relative pronoun")
        << QList<int>{21, 22} << true << rgb(191, 0, 191);
    QTest::newRow("infinitive after sub. conjunction")
        << QList<int>{23, 28} << true << rgb(128, 128, 0);
    QTest::newRow("gerund after linking verb") << QList<int>{9, 29} << true << rgb(255, 0, 0);
}

void TestVocabulary::partsColor()
{
    QFETCH(QList<int>, parts);
    QFETCH(bool, full);
    QFETCH(quint32, color);
    // setOf builds the set from the list, so the list order has no effect on the result.
    QCOMPARE(GetPartColor(setOf<TSpeechPartSet>(parts), full), color);
}

// As with parts, the set's colour is that of its last member in the code's mark order, which is
// not the numeric order.
void TestVocabulary::punctuationColor_data()
{
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<quint32>("color");
    QTest::newRow("empty") << QList<int>{} << 0u;
    QTest::newRow("dash after capitalization") << QList<int>{160, 175} << rgb(0, 232, 0);
    QTest::newRow("apostrophe after quote") << QList<int>{170, 168} << rgb(255, 0, 0);
    // The mark order is not the value order: quotes come before the colon.
    QTest::newRow("colon after quote") << QList<int>{168, 162} << rgb(0, 255, 255);
    // In the mark order, 163 comes after 169, even though its value is lower.
    QTest::newRow("semicolon after single quote") << QList<int>{169, 163} << rgb(162, 251, 18);
    QTest::newRow("quote after comma") << QList<int>{161, 168} << rgb(0, 255, 0);
    QTest::newRow("substitute") << QList<int>{171} << rgb(255, 0, 255);
    QTest::newRow("no-space hyphen") << QList<int>{173} << rgb(62, 255, 62);
}

void TestVocabulary::punctuationColor()
{
    QFETCH(QList<int>, marks);
    QFETCH(quint32, color);
    const TPunctuationSet set = setOf<TPunctuationSet>(marks);
    // Marks colour the same whether full is true or false, so both calls must agree.
    QCOMPARE(GetPartColor(set, false), color);
    QCOMPARE(GetPartColor(set, true), color);
}

// The appless main creates no application object; these checks need no widgets.
QTEST_APPLESS_MAIN(TestVocabulary)
#include "test_vocabulary.moc"
