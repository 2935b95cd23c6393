/*
 * Turns a stored phrase into its words, one for each line that holds text, each with the distinct
 * marks its line's codes ask for in ascending order, and joins the words shown into a sentence.
 * phraseWords splits the phrase into lines and each line into "|" fields, the first field being
 * the text. sentenceText depends on a line break keeping an empty shown text, which drops it from
 * the sentence while it still takes a word position.
 */
#include "reports/PhraseWords.h"

#include "diagram/MechanicsText.h"
#include "diagram/PhraseNotation.h"
#include "diagram/SpeechPartSet.h"

#include <algorithm>

namespace reports {

std::vector<PhraseWord> phraseWords(const QString& phrase, int problemType)
{
    const bool mechanics = problemType == diagram::mechanicsProblem;
    std::vector<PhraseWord> words;
    for (const QString& line : diagram::SplitLines(phrase)) {
        QStringList fields;
        if (diagram::SplitText(line, QStringLiteral("|"), fields) == 0)
            continue; // a line without text makes no word
        PhraseWord word;
        diagram::TPunctuationSet marks;
        for (const QString& code : diagram::lineCodes(fields)) {
            const diagram::TSpeechPart value = diagram::StrToSpeechPart(code);
            // The force codes stand for no mark the student gives.
            if (value == 0 || (mechanics && diagram::isForceCode(code)))
                continue;
            // A code repeated on one line is kept once.
            if (!word.wanted.contains(value))
                word.wanted << value;
            marks.include(value);
        }
        std::sort(word.wanted.begin(), word.wanted.end());
        const QString& text = fields.at(0);
        // A line-break line still makes a word, so the positions after it stay in step with the
        // attempts.
        if (text != diagram::lineBreakText())
            word.shown = mechanics ? diagram::hideMarks(text, marks) : text;
        words.push_back(word);
    }
    return words;
}

QString sentenceText(const std::vector<PhraseWord>& words)
{
    QStringList shown;
    for (const PhraseWord& word : words)
        if (!word.shown.isEmpty())
            shown << word.shown;
    return shown.join(QLatin1Char(' '));
}

} // namespace reports
