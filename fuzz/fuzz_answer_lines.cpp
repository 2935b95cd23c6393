// Fuzzes the reader of a question's answers field.

#include "FuzzSupport.h"
#include "lessons/AnswerLines.h"

#include <cstddef>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answers = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = answerLines(answers);
    const TParsedAnswers parsed = parseAnswers(answers);

    // One choice a line, and the correct one is one of them.
    require(parsed.choices.size() == lines.size(), "one choice per answer line");
    require(parsed.correct >= -1 && parsed.correct < parsed.choices.size(),
            "correct choice in range");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        require(lines[i].startsWith(parsed.choices[i]), "a choice is the start of its line");
        require(!lines[i].contains(u'\r') && !lines[i].contains(u'\n'), "no line break in a line");
    }
    return 0;
}
