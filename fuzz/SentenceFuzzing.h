#pragma once
// What the sentence harnesses share: a phrase read as each kind of problem into a sentence of
// the control's small size, with the tools it asks for recorded.

#include "FuzzSupport.h"
#include "diagram/PhraseReader.h"
#include "diagram/SentenceLayout.h"

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Any problem_type other than mechanics reads as a diagram.
inline constexpr quint8 diagramProblem = 1;
inline constexpr quint8 problemTypes[] = {diagramProblem, diagram::mechanicsProblem};
// The sentence control at a small size.
inline constexpr QSize sentenceSize(480, 240);

class ToolRecorder : public diagram::TToolMaker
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

// Reads the phrase into sentence; every line is at most one word.
inline void readPhrase(const QString& phrase, quint8 problemType,
                       diagram::TSentenceLayout& sentence)
{
    sentence.setSize(sentenceSize);
    ToolRecorder tools;
    diagram::AddSentencePhrase(phrase, problemType, sentence, tools);
    require(sentence.GetWordCount() <= diagram::SplitLines(phrase).size(), "at most a word a line");
}

// Runs check on the input as a phrase of each kind of problem.
inline void forEachProblemType(const uint8_t* data, size_t size,
                               void (*check)(const QString& phrase, quint8 problemType))
{
    const QString phrase = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const quint8 problemType : problemTypes)
        check(phrase, problemType);
}

} // namespace fuzzsupport
