// Fuzzes what the sentence control does with a phrase beyond reading it: each word is offered
// the marks it does not expect, which it must refuse, and the sentence is painted before and
// after every word has all its expected marks. Reading and marking alone are
// fuzz_phrase_reader's, which tries many more inputs.

#include "SentenceFuzzing.h"

#include <QImage>
#include <QPainter>

using namespace diagram;
using namespace fuzzsupport;

namespace {

// Offers every member the word does not expect at once (one exception, not one a member,
// keeps the harness fast); the set must be refused as a whole and change nothing.
template <typename Set, typename Mark>
void offerUnexpected(TSVWord& word, const Set& expected, int first, int last, Mark mark)
{
    Set unexpected;
    for (int member = first; member <= last; ++member)
        unexpected.include(member);
    unexpected -= expected;
    if (unexpected.isEmpty())
        return;
    const QString before = word.DerivedText();
    bool refused = false;
    try {
        (word.*mark)(unexpected + expected);
    } catch (const EInvalidMark&) {
        refused = true;
    }
    require(refused, "an unexpected mark is refused");
    require(word.DerivedText() == before, "a refused mark changes nothing");
}

// After a paint the words show their derived texts, and no two words of a line overlap.
void paintAndCheck(TSentenceLayout& sentence)
{
    // One canvas for the run: a fresh image per input costs more than the painting.
    static QImage canvas(sentenceSize, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        sentence.Paint(painter);
    }
    const TSVWord* previous = nullptr;
    for (int i = 0; i < sentence.GetWordCount(); ++i) {
        const TSVWord& word = *sentence.GetWord(i);
        if (word.LineBreak()) {
            previous = nullptr;
            continue;
        }
        require(word.WordText() == word.DerivedText(), "a painted word shows its derived text");
        if (previous && previous->Top == word.Top)
            require(word.Left >= previous->Left + previous->Width,
                    "words of a line do not overlap");
        previous = &word;
    }
}

void refuseAndPaint(const QString& phrase, quint8 problemType)
{
    TSentenceLayout sentence;
    readPhrase(phrase, problemType, sentence);
    paintAndCheck(sentence);
    for (int i = 0; i < sentence.GetWordCount(); ++i) {
        TSVWord& word = *sentence.GetWord(i);
        if (problemType == mechanicsProblem) {
            offerUnexpected(word, word.ExpectedMarks(), FIRST_PUNCTUATION, LAST_PUNCTUATION,
                            &TSVWord::MarkPunctuation);
            word.MarkPunctuation(word.ExpectedMarks());
        } else {
            offerUnexpected(word, word.ExpectedParts(), FIRST_SPEECH_PART, LAST_SPEECH_PART,
                            &TSVWord::MarkParts);
            word.MarkParts(word.ExpectedParts());
        }
    }
    paintAndCheck(sentence);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    forEachProblemType(data, size, refuseAndPaint);
    return 0;
}
