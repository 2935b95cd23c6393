// Fuzzes the phrase reader and what a word shows: a phrase is read as a diagram and as a
// mechanics problem, and every word is marked one expected member at a time with its shown
// text derived after each. Refused marks and painting are fuzz_sentence_control's: under
// AddressSanitizer every refusal (an exception) costs more than reading the word.

#include "SentenceFuzzing.h"

using namespace diagram;
using namespace fuzzsupport;

namespace {

// Marks that the derived text of a word with them missing must not show.
void checkRemovedMarks(const TSVWord& word)
{
    const TPunctuationSet missing = word.ExpectedMarks() - word.MarkedMarks();
    const QString shown = word.DerivedText();
    if (missing.contains(PUNC_COMMA))
        require(!shown.contains(u','), "a missing comma is not shown");
    if (missing.contains(PUNC_PERIOD))
        require(!shown.contains(u'.'), "a missing period is not shown");
    if (missing.contains(PUNC_DASH))
        require(!shown.contains(QLatin1String("--")), "a missing dash is not shown");
}

template <typename Set, typename Mark>
void markOneByOne(TSVWord& word, const Set& expected, Mark mark)
{
    for (const TSpeechPart member : expected) {
        (word.*mark)(Set(member));
        checkRemovedMarks(word);
    }
}

void readAndMark(const QString& phrase, quint8 problemType)
{
    TSentenceLayout sentence;
    readPhrase(phrase, problemType, sentence);
    for (int i = 0; i < sentence.GetWordCount(); ++i) {
        TSVWord& word = *sentence.GetWord(i);
        checkRemovedMarks(word);
        if (problemType == mechanicsProblem) {
            markOneByOne(word, word.ExpectedMarks(), &TSVWord::MarkPunctuation);
            require(word.MarksComplete(), "every expected mark received");
        } else {
            markOneByOne(word, word.ExpectedParts(), &TSVWord::MarkParts);
            require(word.PartsComplete(), "every expected part received");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    forEachProblemType(data, size, readAndMark);
    return 0;
}
