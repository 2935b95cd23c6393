/*
 * Reads phrase notation into a sentence layout. Each line becomes one word holding its expected
 * parts or marks, each code without a tool gets one from the tool maker, and each code item adds a
 * point. The whole phrase sits in one BeginUpdate/EndUpdate pair, so the sentence is laid out
 * once, at the end.
 */
#include "diagram/PhraseReader.h"

#include "diagram/SentenceLayout.h"
#include "diagram/SpeechPart.h"

#include <algorithm>

namespace diagram {

namespace {

QChar upperAscii(QChar c)
{
    // Only a to z are raised; every other character, including non-ASCII letters, is compared as
    // it is.
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// Codes are compared ignoring the case of A to Z only, as the vocabulary compares them.
bool sameCode(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

bool hasTool(const TToolMaker& tools, const QString& code)
{
    // The codes are fetched again on each call, so a tool made for one code item is found when the
    // same code comes later in the phrase.
    const QStringList codes = tools.ToolCodes();
    return std::any_of(codes.cbegin(), codes.cend(),
                       [&](const QString& made) { return sameCode(made, code); });
}

} // namespace

int AddSentenceLine(const QString& line, quint8 problemType, TSentenceLayout& sentence,
                    TToolMaker& tools)
{
    QStringList fields;
    // An empty line adds no word and is worth no points.
    if (SplitText(line, QStringLiteral("|"), fields) == 0)
        return 0;
    const bool mechanics = problemType == mechanicsProblem;
    const QString& text = fields.at(0);
    // Only a mechanics word uses the third field; a diagram line's substitute is read but ignored.
    const QString substitute = fields.size() >= 3 ? fields.at(2) : QString();

    TSpeechPartSet parts;
    TPunctuationSet marks;
    int points = 0;
    for (const QString& code : lineCodes(fields)) {
        ++points;
        // The force codes count but stand for no mark the student gives.
        const bool forceCode = mechanics && isForceCode(code);
        // A force code gets no tool but is still counted as a point and added to the word's marks
        // below.
        if (!forceCode && !hasTool(tools, code))
            tools.MakeTool(code);
        const TSpeechPart value = StrToSpeechPart(code);
        if (mechanics)
            marks.include(value);
        else
            parts.include(value);
    }

    if (!mechanics)
        sentence.Add(text, parts, -1);
    else if (!substitute.isEmpty())
        sentence.Add(text, marks, substitute, -1);
    else
        sentence.Add(text, marks, -1);
    return points;
}

int AddSentencePhrase(const QString& phrase, quint8 problemType, TSentenceLayout& sentence,
                      TToolMaker& tools)
{
    int points = 0;
    // One layout for the whole phrase, however many lines it has.
    sentence.BeginUpdate();
    try {
        for (const QString& line : SplitLines(phrase))
            points += AddSentenceLine(line, problemType, sentence, tools);
    } catch (...) {
        sentence.EndUpdate();
        throw;
    }
    sentence.EndUpdate();
    return points;
}

} // namespace diagram
