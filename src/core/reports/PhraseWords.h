#pragma once
// A stored sentence's words as the student first sees them: a diagram word as written, a
// mechanics word with the marks still to be supplied taken away; with the marks each wants.

#include "diagram/SpeechPart.h"

#include <QList>
#include <QString>
#include <vector>

namespace reports {

struct PhraseWord
{
    QString shown; // empty for a line break
    QList<diagram::TSpeechPart> wanted;
};

// One word per line that holds one, in the order of the attempts' word positions (from 1).
std::vector<PhraseWord> phraseWords(const QString& phrase, int problemType);
// The words shown, separated by blanks; line breaks are left out.
QString sentenceText(const std::vector<PhraseWord>& words);

} // namespace reports
