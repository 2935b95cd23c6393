#pragma once
// The words of a text as the spelling check takes them: runs of letters, joined by an
// apostrophe or a hyphen between two letters ("don't", "well-known"). A curly apostrophe
// reads as a straight one, and a soft hyphen as nothing.

#include <QString>
#include <QStringList>

namespace install {

// Each word once, in the order of its first appearance.
QStringList textWords(const QString& text);

// The parts of a hyphenated word that are checked, each on its own: those without a digit.
// A word without hyphens is its only part.
QStringList checkedParts(const QString& word);

} // namespace install
