#pragma once
// What the diagram page tells a student whose mark a word refuses.

#include "diagram/SpeechPart.h"

#include <QString>

namespace diagram {

// The words that name a mark in a message: the punctuation mark's description ("a comma"),
// or for a part of speech its name with its article ("a noun", "an adverb").
QString markPhrase(TSpeechPart value);

// "The selected word is not identified with a comma.", or the substitute's own message.
QString refusedMarkMessage(TSpeechPart value);

} // namespace diagram
