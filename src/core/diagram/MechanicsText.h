#pragma once
// What a mechanics word shows while marks are still to be supplied: its full text with the
// capital, punctuation and hyphens of those marks taken away.

#include "diagram/SpeechPartSet.h"

#include <QString>

namespace diagram {

QString hideMarks(const QString& fullText, const TPunctuationSet& hidden);

} // namespace diagram
