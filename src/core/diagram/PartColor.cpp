/*
 * Picks the colour a word's box or a tool shows from a set of marks. It walks a fixed order of
 * parts and keeps the colour of the last part the set contains. It also builds, on first use, the
 * sets of parts shown as fills and as labels by asking partDisplayKind about every vocabulary
 * value.
 */
#include "diagram/PartColor.h"

#include <array>

namespace diagram {

namespace {

// Later entries win, so the order decides which colour a word with several marks shows.
constexpr std::array<TSpeechPart, 16> kColorPartOrder = {
    PS_COMPLETE_SUBJECT, PS_COMPLETE_PREDICATE,
    PS_DETERMINER,       PS_NOUN,
    PS_PRONOUN,          PS_ADJECTIVE,
    PS_CONJUNCTION,      PS_INTERJECTION,
    PS_PREPOSITION,      PS_ADVERB,
    PS_DEPENDENT_CLAUSE, PS_NOUN_CLAUSE,
    PS_ADJECTIVE_CLAUSE, PS_ADVERB_CLAUSE,
    PS_TRANSITIVE_VERB,  PS_INTRANSITIVE_VERB,
};

// When the full colour is asked for, this order is walked after the fills, so any contained label
// part outranks every fill part.
constexpr std::array<TSpeechPart, 17> kLabelPartOrder = {
    PS_SIMPLE_SUBJECT,
    PS_SIMPLE_PREDICATE,
    PS_HELPING_VERB,
    PS_LINKING_VERB,
    PS_GERUND,
    PS_PREDICATE_NOMINATIVE,
    PS_PREDICATE_ADJECTIVE,
    PS_DIRECT_OBJECT,
    PS_INDIRECT_OBJECT,
    PS_PREPOSITIONAL_PHRASE,
    PS_RELATIVE_PRONOUN,
    PS_APPOSITIVE,
    PS_OBJECT_COMPLEMENT,
    PS_SUBORDINATING_CONJUNCTION,
    PS_INFINITIVE,
    PS_PARTICIPLE,
    PS_PARTICIPLE_PHRASE,
};

constexpr std::array<TSpeechPart, 16> kPunctuationOrder = {
    PUNC_CAPITALIZATION, PUNC_COMMA,           PUNC_QUOTE,       PUNC_SINGLE_QUOTE,
    PUNC_COLON,          PUNC_SEMI_COLON,      PUNC_PERIOD,      PUNC_EXCLAMATION,
    PUNC_QUESTION_MARK,  PUNC_UNDERLINE,       PUNC_APOSTROPHE,  PUNC_SUBSTITUTE,
    PUNC_HYPHEN,         PUNC_HYPHEN_NO_SPACE, PUNC_PARENTHESIS, PUNC_DASH,
};

// Returns start when no member of order is in the set. For example, with {PS_NOUN, PS_ADVERB} and
// kColorPartOrder, the noun's colour is taken first and the adverb, coming later, overwrites it.
template <typename Set, std::size_t N>
TColor lastContainedColor(const Set& set, const std::array<TSpeechPart, N>& order, TColor start)
{
    TColor result = start;
    for (TSpeechPart value : order) {
        if (set.contains(value))
            result = partColor(value);
    }
    return result;
}

TSpeechPartSet partsShownAs(TPartDisplay display)
{
    TSpeechPartSet parts;
    // Walks every value from FIRST_SPEECH_PART through LAST_SPEECH_PART, so a value outside that
    // range is in neither set.
    for (int value = FIRST_SPEECH_PART; value <= LAST_SPEECH_PART; ++value) {
        if (partDisplayKind(TSpeechPart(value)) == display)
            parts.include(value);
    }
    return parts;
}

} // namespace

TColor GetPartColor(const TSpeechPartSet& parts, bool full)
{
    // Starts from 0, so a set with no colour part gives 0.
    const TColor fill = lastContainedColor(parts, kColorPartOrder, 0);
    if (!full)
        return fill;
    // A tool shows its own colour even for a label part, so labels come after fills.
    return lastContainedColor(parts, kLabelPartOrder, fill);
}

TColor GetPartColor(const TPunctuationSet& marks, bool /*full*/)
{
    // Punctuation has no label order, so the full flag is ignored and only the one walk is made.
    return lastContainedColor(marks, kPunctuationOrder, 0);
}

TSpeechPartSet colorParts()
{
    // Built at the first call; every later call returns the stored set.
    static const TSpeechPartSet parts = partsShownAs(TPartDisplay::Color);
    return parts;
}

TSpeechPartSet labelParts()
{
    static const TSpeechPartSet parts = partsShownAs(TPartDisplay::Label);
    return parts;
}

} // namespace diagram
