#pragma once
// What the parser says each word of a sentence is: its word class in our terms (articles,
// possessives and number words are determiners) and the parts it plays in the main clause.

#include "LinkParser.h"

#include <QString>

#include <utility>
#include <vector>

namespace install {

enum class WordClass
{
    None, // punctuation, conjunctions, or a word the parser leaves unclassed
    Noun,
    Pronoun,
    Verb,
    Adjective,
    Adverb,
    Preposition,
    Determiner
};

// The main clause's parts, as bits.
enum Role : unsigned
{
    NoRole = 0,
    SimpleSubject = 1,
    DirectObject = 2,
    PredicateNominative = 4,
    PredicateAdjective = 8
};

struct WordReading
{
    WordClass wordClass = WordClass::None;
    unsigned roles = NoRole;

    bool operator==(const WordReading&) const = default;
};

// "a noun", "an adverb", for messages.
QString withArticle(WordClass wordClass);
QString roleName(Role role);

// The reading of each word of the sentence in one linkage. A word is given by its byte range
// in the text that was parsed (the parser may split it, as "rang," or "Grandma's").
std::vector<WordReading> readWords(const ParsedLinkage& linkage,
                                   const std::vector<std::pair<int, int>>& wordBytes);

} // namespace install
