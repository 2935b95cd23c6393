#pragma once
// The colour of a set of vocabulary members: what fills a marked word's box and a tool.

#include "diagram/SpeechPartSet.h"

namespace diagram {

// The colour of the contained part that comes last in the colour order and, when full is
// true, after that in the label order; 0 when no contained part has a colour.
TColor GetPartColor(const TSpeechPartSet& parts, bool full);
// The colour of the contained mark that comes last in the punctuation order; full has no
// effect. 0 for the empty set.
TColor GetPartColor(const TPunctuationSet& marks, bool full);

// The parts that fill a word's box, and the parts written as labels above it.
TSpeechPartSet colorParts();
TSpeechPartSet labelParts();

} // namespace diagram
