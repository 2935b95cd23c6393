// Fuzzes the phrase reader and what a word shows: a phrase is read as a diagram and as a
// mechanics problem, every word is marked one expected member at a time with its shown text
// derived after each, marks it does not expect are offered, and the sentence is painted.

#include "FuzzSupport.h"
#include "diagram/PhraseReader.h"
#include "diagram/SentenceLayout.h"

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

using namespace diagram;
using fuzzsupport::require;

namespace {

// Any problem_type other than mechanics reads as a diagram.
constexpr quint8 diagramProblem = 1;

class ToolRecorder : public TToolMaker
{
public:
    QStringList ToolCodes() const override { return codes; }
    void MakeTool(const QString& code) override
    {
        require(!codes.contains(code), "a tool is made once");
        codes << code;
    }
    QStringList codes;
};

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

void readAndMark(const QString& phrase, quint8 problemType)
{
    TSentenceLayout sentence;
    sentence.setSize(QSize(480, 240));
    ToolRecorder tools;
    AddSentencePhrase(phrase, problemType, sentence, tools);
    require(sentence.GetWordCount() <= SplitLines(phrase).size(), "at most a word a line");

    for (int i = 0; i < sentence.GetWordCount(); ++i) {
        TSVWord& word = *sentence.GetWord(i);
        checkRemovedMarks(word);
        if (problemType == mechanicsProblem) {
            offerUnexpected(word, word.ExpectedMarks(), FIRST_PUNCTUATION, LAST_PUNCTUATION,
                            &TSVWord::MarkPunctuation);
            markOneByOne(word, word.ExpectedMarks(), &TSVWord::MarkPunctuation);
            require(word.MarksComplete(), "every expected mark received");
        } else {
            offerUnexpected(word, word.ExpectedParts(), FIRST_SPEECH_PART, LAST_SPEECH_PART,
                            &TSVWord::MarkParts);
            markOneByOne(word, word.ExpectedParts(), &TSVWord::MarkParts);
            require(word.PartsComplete(), "every expected part received");
        }
    }

    QImage canvas(sentence.size(), QImage::Format_RGB32);
    QPainter painter(&canvas);
    sentence.Paint(painter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString phrase = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    readAndMark(phrase, diagramProblem);
    readAndMark(phrase, mechanicsProblem);
    return 0;
}
