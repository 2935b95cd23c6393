#pragma once
// What a screen reader learns of the sentence control: a list with one item per word, named
// by the word as the student sees it and described by its marks so far.

#include <QString>

class QAccessibleInterface;
class QObject;
class TSVSentence;

namespace diagram {

class TSVWord;

// The list's items are the words shown: a line break is no word to read. Each maps an item to
// the sentence's word index and back; -1 when there is none.
int wordOfItem(const TSVSentence& sentence, int item);
int itemOfWord(const TSVSentence& sentence, int word);
int itemCount(const TSVSentence& sentence);

// "marked Noun, Simple Subject; needs more marks", "not marked; needs marks",
// "not marked; needs no marks", "marked Comma; complete".
QString wordMarksDescription(const TSVWord& word);

// The accessibility factory of the sentence control, installed as the application starts.
QAccessibleInterface* sentenceFactory(const QString& className, QObject* object);

} // namespace diagram
