#pragma once
// What a screen reader learns of the sentence control: a list with one item per word, named
// by the word as the student sees it and described by its marks so far.

#include <QString>

namespace diagram {

class TSVWord;

// "marked Noun, Simple Subject; needs more marks", "not marked; needs marks",
// "not marked; needs no marks", "marked Comma; complete".
QString wordMarksDescription(const TSVWord& word);

// Lets the toolkit build the control's accessible interface; once is enough, more is harmless.
void installSentenceAccessibility();

} // namespace diagram
