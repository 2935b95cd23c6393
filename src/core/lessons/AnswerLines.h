#pragma once
// Reading a question's answers field: one choice per line, in display order, the correct
// one marked by "|1" after its text.

#include <QString>
#include <QStringList>

struct TParsedAnswers
{
    QStringList choices;
    int correct = -1; // number of the correct choice, -1 when no line is marked
};

// Lines are split at CR, LF or CR LF; a line break at the very end starts no further line.
QStringList answerLines(const QString& answers);

// A line without "|" is shown whole and is wrong. Otherwise the text before the first "|"
// is shown, and the one character after it is the mark: "1" is right, anything else (or
// nothing) wrong; the rest is ignored. Of several lines marked "1" the last counts.
TParsedAnswers parseAnswers(const QString& answers);
