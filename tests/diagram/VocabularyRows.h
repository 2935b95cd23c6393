/*
 * Keeps a hand-written table of every vocabulary entry, one Row per part of speech or punctuation
 * mark, for tests to check the library's codes, captions, labels and colours against. Parts of
 * speech take values 1 to 34 and punctuation 160 to 175, with nothing in between, so a loop over
 * kRows never meets the values in the gap. rgb packs a row's three channels into one number by its
 * own arithmetic, so a colour check does not rely on the code under test.
 */
#pragma once
// The vocabulary as printed for content authors, typed here by hand so that the tests
// compare the library against an independent copy.

#include <QtGlobal>

namespace vocabulary_test {

// One vocabulary entry; the fields follow the order of the brace lists in kRows, so a new field
// has to be added to every row at the same position.
struct Row
{
    // Numeric value of the entry; the rows are listed in ascending value order.
    int value;
    // Symbolic name as written in phrase data, such as PS_NOUN in "dog|PS_NOUN".
    const char* code;
    // Caption of the entry; empty only for PUNC_HYPHEN_NO_SPACE.
    const char* caption;
    const char* kind; // "colour", "label", "none", or "" for punctuation
    // Short tag, filled on exactly the rows whose kind is "label" (SS, PP, APP and so on) and
    // empty on every other row.
    const char* label;
    // Colour channels, each 0 to 255; the one "none" row, PS_VERB, has 0, 0, 0.
    int r, g, b;
    // Phrase naming a punctuation mark with its article, such as "a comma"; empty on every
    // part-of-speech row and on PUNC_SUBSTITUTE.
    const char* description;
};

// Declared inline, so every translation unit that includes the header shares one array; its size
// comes from the initialiser, so a range-for picks up any added row.
inline const Row kRows[] = {
    {1, "PS_COMPLETE_SUBJECT", "Complete Subject", "colour", "", 255, 0, 0, ""},
    {2, "PS_COMPLETE_PREDICATE", "Complete Predicate", "colour", "", 0, 255, 255, ""},
    {3, "PS_DETERMINER", "Determiner", "colour", "", 255, 255, 0, ""},
    {4, "PS_NOUN", "Noun", "colour", "", 255, 0, 0, ""},
    {5, "PS_PRONOUN", "Pronoun", "colour", "", 128, 128, 255, ""},
    {6, "PS_SIMPLE_SUBJECT", "Simple Subject", "label", "SS", 255, 0, 0, ""},
    {7, "PS_SIMPLE_PREDICATE", "Simple Predicate", "label", "SP", 0, 255, 255, ""},
    {8, "PS_HELPING_VERB", "Helping Verb", "label", "VH", 0, 168, 0, ""},
    {9, "PS_LINKING_VERB", "Linking Verb", "label", "VL", 27, 197, 197, ""},
    {10, "PS_ADJECTIVE", "Adjective", "colour", "", 255, 117, 51, ""},
    {11, "PS_CONJUNCTION", "Conjunction", "colour", "", 255, 192, 192, ""},
    {12, "PS_INTERJECTION", "Interjection", "colour", "", 255, 179, 0, ""},
    {13, "PS_PREPOSITION", "Preposition", "colour", "", 255, 179, 0, ""},
    {14, "PS_ADVERB", "Adverb", "colour", "", 0, 255, 0, ""},
    {15, "PS_PREPOSITIONAL_PHRASE", "Prep. Phrase", "label", "PP", 223, 112, 0, ""},
    {16, "PS_DIRECT_OBJECT", "Direct Object", "label", "DO", 243, 52, 196, ""},
    {17, "PS_INDIRECT_OBJECT", "Indirect Object", "label", "IO", 128, 128, 255, ""},
    {18, "PS_PREDICATE_NOMINATIVE", "Predicate Nominative", "label", "PN", 243, 52, 196, ""},
    {19, "PS_PREDICATE_ADJECTIVE", "Predicate Adjective", "label", "PA", 255, 117, 51, ""},
    {20, "PS_APPOSITIVE", "Appositive", "label", "APP", 128, 0, 128, ""},
    {21, "PS_OBJECT_COMPLEMENT", "Object Complement", "label", "OC", 191, 0, 191, ""},
    {22, "PS_RELATIVE_PRONOUN", "Relative Pronoun", "label", "RP", 145, 200, 255, ""},
    {23, "PS_SUBORDINATING_CONJUNCTION", "Sub. Conjunction", "label", "SC", 150, 1, 214, ""},
    {24, "PS_DEPENDENT_CLAUSE", "Dependent Clause", "colour", "", 0, 168, 0, ""},
    {25, "PS_NOUN_CLAUSE", "Noun Clause", "colour", "", 255, 0, 0, ""},
    {26, "PS_ADJECTIVE_CLAUSE", "Adjective Clause", "colour", "", 255, 117, 51, ""},
    {27, "PS_ADVERB_CLAUSE", "Adverb Clause", "colour", "", 162, 251, 18, ""},
    {28, "PS_INFINITIVE", "Infinitive", "label", "INF", 128, 128, 0, ""},
    {29, "PS_GERUND", "Gerund", "label", "GER", 255, 0, 0, ""},
    {30, "PS_PARTICIPLE", "Participle", "label", "PAR", 150, 185, 9, ""},
    {31, "PS_PARTICIPLE_PHRASE", "Participle Phrase", "label", "PRP", 150, 185, 9, ""},
    {32, "PS_TRANSITIVE_VERB", "Transitive Verb", "colour", "", 0, 168, 0, ""},
    {33, "PS_INTRANSITIVE_VERB", "Intransitive Verb", "colour", "", 50, 140, 231, ""},
    {34, "PS_VERB", "Verb", "none", "", 0, 0, 0, ""},
    {160, "PUNC_CAPITALIZATION", "Capitalize", "", "", 50, 140, 231, "a capitalized letter"},
    {161, "PUNC_COMMA", "Comma", "", "", 255, 255, 0, "a comma"},
    {162, "PUNC_COLON", "Colon", "", "", 0, 255, 255, "a colon"},
    {163, "PUNC_SEMI_COLON", "Semicolon", "", "", 162, 251, 18, "a semicolon"},
    {164, "PUNC_PERIOD", "Period", "", "", 113, 221, 253, "a period"},
    {165, "PUNC_EXCLAMATION", "Exclamation", "", "", 223, 112, 0, "an exclamation"},
    {166, "PUNC_QUESTION_MARK", "Question Mark", "", "", 255, 117, 51, "a question mark"},
    {167, "PUNC_UNDERLINE", "Underline", "", "", 128, 128, 255, "an underline"},
    {168, "PUNC_QUOTE", "Quotation Mark", "", "", 0, 255, 0, "a quote"},
    {169, "PUNC_SINGLE_QUOTE", "Single Quotation", "", "", 0, 168, 0, "a single quote"},
    {170, "PUNC_APOSTROPHE", "Apostrophe", "", "", 255, 0, 0, "an apostrophe"},
    {171, "PUNC_SUBSTITUTE", "Substitute", "", "", 255, 0, 255, ""},
    {172, "PUNC_HYPHEN", "Hyphen", "", "", 62, 255, 62, "a hyphen"},
    {173, "PUNC_HYPHEN_NO_SPACE", "", "", "", 62, 255, 62, "a hyphen without spaces"},
    {174, "PUNC_PARENTHESIS", "Parenthesis", "", "", 243, 52, 196, "a parenthesis"},
    {175, "PUNC_DASH", "Dash", "", "", 0, 232, 0, "a dash"},
};

// red + 256 * green + 65536 * blue, computed apart from the library's helper.
inline quint32 rgb(int r, int g, int b)
{
    // Example: rgb(255, 117, 51) = 255 + 29952 + 3342336 = 3372543. A channel above 255 would
    // spill into the next one, so inputs are expected in 0 to 255.
    return quint32(r + 256 * g + 65536 * b);
}

} // namespace vocabulary_test
