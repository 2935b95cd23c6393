#pragma once
// The phrase notation in which diagram and mechanics sentences are stored, one line per word,
// "text|codes|substitute", read without a sentence: its lines, fields and code items, and the
// points a phrase is worth.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace diagram {

// problem_type of a mechanics problem; every other value is a diagram problem.
constexpr quint8 mechanicsProblem = 2;

// The line break word's text in a phrase: a backslash and an n, not a line feed.
inline const QString& lineBreakText()
{
    static const QString text = QStringLiteral("\\n");
    return text;
}

// Fills list with the parts of text between separators and returns their number. An empty
// text gives none, a separator at the very end no empty last part; nothing is trimmed.
int SplitText(const QString& text, const QString& separator, QStringList& list);

// The lines of a phrase: they end at a carriage return, a line feed or both in that order.
QStringList SplitLines(const QString& phrase);

// The code items of a line split into its fields: the second field, between commas.
QStringList lineCodes(const QStringList& fields);

// The points of a phrase without reading it into a sentence: one per code item of its lines.
int phrasePoints(const QString& phrase);

} // namespace diagram
