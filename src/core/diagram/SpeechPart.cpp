/*
 * Holds the whole vocabulary in one constexpr table and answers every look-up from it. A value
 * finds its row by arithmetic: parts of speech fill rows 0 to 33 and punctuation marks rows 34 to
 * 49, which rowsInValueOrder checks when the code is compiled. A code string finds its row by a
 * linear scan that compares A-Z case-blind through sameCodeAscii. The public getters all go
 * through one of the two memberInfo overloads. They turn a missing row or a nullptr text into an
 * empty QString, None or 0.
 */
#include "diagram/SpeechPart.h"

#include <array>
#include <cstring>

namespace diagram {

namespace {

// One-letter aliases of the display kinds, so that each table row fits on one line.
constexpr TPartDisplay C = TPartDisplay::Color;
constexpr TPartDisplay L = TPartDisplay::Label;
constexpr TPartDisplay N = TPartDisplay::None;

// Parts of speech first (1..34), then punctuation marks (160..175), each in value order,
// so that a value finds its row by arithmetic.
constexpr std::array<TMemberInfo, 50> kMembers = {{
    // clang-format off
    {PS_COMPLETE_SUBJECT, "PS_COMPLETE_SUBJECT", "Complete Subject", nullptr, C, nullptr, makeColor(255, 0, 0), nullptr},
    {PS_COMPLETE_PREDICATE, "PS_COMPLETE_PREDICATE", "Complete Predicate", nullptr, C, nullptr, makeColor(0, 255, 255), nullptr},
    {PS_DETERMINER, "PS_DETERMINER", "Determiner", nullptr, C, nullptr, makeColor(255, 255, 0), nullptr},
    {PS_NOUN, "PS_NOUN", "Noun", nullptr, C, nullptr, makeColor(255, 0, 0), nullptr},
    {PS_PRONOUN, "PS_PRONOUN", "Pronoun", nullptr, C, nullptr, makeColor(128, 128, 255), nullptr},
    {PS_SIMPLE_SUBJECT, "PS_SIMPLE_SUBJECT", "Simple Subject", nullptr, L, "SS", makeColor(255, 0, 0), nullptr},
    {PS_SIMPLE_PREDICATE, "PS_SIMPLE_PREDICATE", "Simple Predicate", nullptr, L, "SP", makeColor(0, 255, 255), nullptr},
    {PS_HELPING_VERB, "PS_HELPING_VERB", "Helping Verb", nullptr, L, "VH", makeColor(0, 168, 0), nullptr},
    {PS_LINKING_VERB, "PS_LINKING_VERB", "Linking Verb", nullptr, L, "VL", makeColor(27, 197, 197), nullptr},
    {PS_ADJECTIVE, "PS_ADJECTIVE", "Adjective", nullptr, C, nullptr, makeColor(255, 117, 51), nullptr},
    {PS_CONJUNCTION, "PS_CONJUNCTION", "Conjunction", nullptr, C, nullptr, makeColor(255, 192, 192), nullptr},
    {PS_INTERJECTION, "PS_INTERJECTION", "Interjection", nullptr, C, nullptr, makeColor(255, 179, 0), nullptr},
    {PS_PREPOSITION, "PS_PREPOSITION", "Preposition", nullptr, C, nullptr, makeColor(255, 179, 0), nullptr},
    {PS_ADVERB, "PS_ADVERB", "Adverb", nullptr, C, nullptr, makeColor(0, 255, 0), nullptr},
    {PS_PREPOSITIONAL_PHRASE, "PS_PREPOSITIONAL_PHRASE", "Prep. Phrase", nullptr, L, "PP", makeColor(223, 112, 0), nullptr},
    {PS_DIRECT_OBJECT, "PS_DIRECT_OBJECT", "Direct Object", nullptr, L, "DO", makeColor(243, 52, 196), nullptr},
    {PS_INDIRECT_OBJECT, "PS_INDIRECT_OBJECT", "Indirect Object", nullptr, L, "IO", makeColor(128, 128, 255), nullptr},
    {PS_PREDICATE_NOMINATIVE, "PS_PREDICATE_NOMINATIVE", "Predicate Nominative", nullptr, L, "PN", makeColor(243, 52, 196), nullptr},
    {PS_PREDICATE_ADJECTIVE, "PS_PREDICATE_ADJECTIVE", "Predicate Adjective", nullptr, L, "PA", makeColor(255, 117, 51), nullptr},
    {PS_APPOSITIVE, "PS_APPOSITIVE", "Appositive", nullptr, L, "APP", makeColor(128, 0, 128), nullptr},
    {PS_OBJECT_COMPLEMENT, "PS_OBJECT_COMPLEMENT", "Object Complement", nullptr, L, "OC", makeColor(191, 0, 191), nullptr},
    {PS_RELATIVE_PRONOUN, "PS_RELATIVE_PRONOUN", "Relative Pronoun", nullptr, L, "RP", makeColor(145, 200, 255), nullptr},
    {PS_SUBORDINATING_CONJUNCTION, "PS_SUBORDINATING_CONJUNCTION", "Sub. Conjunction", nullptr, L, "SC", makeColor(150, 1, 214), nullptr},
    {PS_DEPENDENT_CLAUSE, "PS_DEPENDENT_CLAUSE", "Dependent Clause", nullptr, C, nullptr, makeColor(0, 168, 0), nullptr},
    {PS_NOUN_CLAUSE, "PS_NOUN_CLAUSE", "Noun Clause", nullptr, C, nullptr, makeColor(255, 0, 0), nullptr},
    {PS_ADJECTIVE_CLAUSE, "PS_ADJECTIVE_CLAUSE", "Adjective Clause", nullptr, C, nullptr, makeColor(255, 117, 51), nullptr},
    {PS_ADVERB_CLAUSE, "PS_ADVERB_CLAUSE", "Adverb Clause", nullptr, C, nullptr, makeColor(162, 251, 18), nullptr},
    {PS_INFINITIVE, "PS_INFINITIVE", "Infinitive", nullptr, L, "INF", makeColor(128, 128, 0), nullptr},
    {PS_GERUND, "PS_GERUND", "Gerund", nullptr, L, "GER", makeColor(255, 0, 0), nullptr},
    {PS_PARTICIPLE, "PS_PARTICIPLE", "Participle", nullptr, L, "PAR", makeColor(150, 185, 9), nullptr},
    {PS_PARTICIPLE_PHRASE, "PS_PARTICIPLE_PHRASE", "Participle Phrase", nullptr, L, "PRP", makeColor(150, 185, 9), nullptr},
    {PS_TRANSITIVE_VERB, "PS_TRANSITIVE_VERB", "Transitive Verb", nullptr, C, nullptr, makeColor(0, 168, 0), nullptr},
    {PS_INTRANSITIVE_VERB, "PS_INTRANSITIVE_VERB", "Intransitive Verb", nullptr, C, nullptr, makeColor(50, 140, 231), nullptr},
    {PS_VERB, "PS_VERB", "Verb", nullptr, N, nullptr, 0, nullptr},

    {PUNC_CAPITALIZATION, "PUNC_CAPITALIZATION", "Capitalize", nullptr, N, nullptr, makeColor(50, 140, 231), "a capitalized letter"},
    {PUNC_COMMA, "PUNC_COMMA", "Comma", nullptr, N, nullptr, makeColor(255, 255, 0), "a comma"},
    {PUNC_COLON, "PUNC_COLON", "Colon", nullptr, N, nullptr, makeColor(0, 255, 255), "a colon"},
    {PUNC_SEMI_COLON, "PUNC_SEMI_COLON", "Semicolon", nullptr, N, nullptr, makeColor(162, 251, 18), "a semicolon"},
    {PUNC_PERIOD, "PUNC_PERIOD", "Period", nullptr, N, nullptr, makeColor(113, 221, 253), "a period"},
    {PUNC_EXCLAMATION, "PUNC_EXCLAMATION", "Exclamation", nullptr, N, nullptr, makeColor(223, 112, 0), "an exclamation"},
    {PUNC_QUESTION_MARK, "PUNC_QUESTION_MARK", "Question Mark", nullptr, N, nullptr, makeColor(255, 117, 51), "a question mark"},
    {PUNC_UNDERLINE, "PUNC_UNDERLINE", "Underline", nullptr, N, nullptr, makeColor(128, 128, 255), "an underline"},
    {PUNC_QUOTE, "PUNC_QUOTE", "Quotation Mark", nullptr, N, nullptr, makeColor(0, 255, 0), "a quote"},
    {PUNC_SINGLE_QUOTE, "PUNC_SINGLE_QUOTE", "Single Quotation", nullptr, N, nullptr, makeColor(0, 168, 0), "a single quote"},
    {PUNC_APOSTROPHE, "PUNC_APOSTROPHE", "Apostrophe", nullptr, N, nullptr, makeColor(255, 0, 0), "an apostrophe"},
    // The substitute has a wrong-mark message of its own, so no description.
    {PUNC_SUBSTITUTE, "PUNC_SUBSTITUTE", "Substitute", nullptr, N, nullptr, makeColor(255, 0, 255), nullptr},
    {PUNC_HYPHEN, "PUNC_HYPHEN", "Hyphen", nullptr, N, nullptr, makeColor(62, 255, 62), "a hyphen"},
    // Stored captions lack this one; its tool still needs words on it.
    {PUNC_HYPHEN_NO_SPACE, "PUNC_HYPHEN_NO_SPACE", nullptr, "Hyphen (no space)", N, nullptr, makeColor(62, 255, 62), "a hyphen without spaces"},
    {PUNC_PARENTHESIS, "PUNC_PARENTHESIS", "Parenthesis", nullptr, N, nullptr, makeColor(243, 52, 196), "a parenthesis"},
    {PUNC_DASH, "PUNC_DASH", "Dash", nullptr, N, nullptr, makeColor(0, 232, 0), "a dash"},
    // clang-format on
}};

// 34 - 1 + 1 = 34 part rows, so punctuation starts at row 34; its 16 marks bring the total to 50,
// the array's size.
constexpr int kSpeechPartCount = LAST_SPEECH_PART - FIRST_SPEECH_PART + 1;

// Row i must hold FIRST_SPEECH_PART + i while i < 34 and FIRST_PUNCTUATION + (i - 34) after that.
// For example, row 3 must be PS_NOUN (4), row 34 must be 160 and row 49 must be 175. Any
// reordering, gap or duplicate row breaks the build, and memberInfo(int) depends on that to index
// rows directly.
constexpr bool rowsInValueOrder()
{
    for (int i = 0; i < int(kMembers.size()); ++i) {
        const int expected =
            i < kSpeechPartCount ? FIRST_SPEECH_PART + i : FIRST_PUNCTUATION + i - kSpeechPartCount;
        if (kMembers[i].value != expected)
            return false;
    }
    return true;
}
static_assert(rowsInValueOrder(), "member rows must follow value order without gaps");

// Only a to z move down by 32 to A to Z; every other UTF-16 unit, non-ASCII letters included,
// passes unchanged.
constexpr char16_t foldAsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Stored sentences were written for a case-blind reader that knew only A-Z, so no
// locale folding: a dotless i or a Kelvin sign must not pass for an ASCII letter.
bool sameCodeAscii(const QString& code, const char* name)
{
    // The lengths are compared first, so "PS_NOUNS" never matches "PS_NOUN". Same-length codes are
    // then compared unit by unit after folding, so "ps_Noun" matches.
    const qsizetype length = qsizetype(std::strlen(name));
    if (code.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (foldAsciiUpper(code.at(i).unicode()) != foldAsciiUpper(char16_t(name[i])))
            return false;
    }
    return true;
}

// A nullptr text becomes a null, empty QString; table texts are ASCII, so Latin-1 decoding keeps
// them as written.
QString text(const char* value)
{
    return value ? QString::fromLatin1(value) : QString();
}

} // namespace

// PS_NOUN (4) maps to row 4 - 1 = 3, and PUNC_DASH (175) maps to row 34 + 175 - 160 = 49. The
// values 0, 35 to 159 and above 175 get nullptr.
const TMemberInfo* memberInfo(int value)
{
    if (isPartOfSpeech(value))
        return &kMembers[value - FIRST_SPEECH_PART];
    if (isPunctuationMark(value))
        return &kMembers[kSpeechPartCount + value - FIRST_PUNCTUATION];
    return nullptr;
}

// Scans all 50 rows in table order and returns the first row whose code matches; the A-Z folding
// applies as in sameCodeAscii.
const TMemberInfo* memberInfo(const QString& code)
{
    for (const TMemberInfo& member : kMembers) {
        if (sameCodeAscii(code, member.code))
            return &member;
    }
    return nullptr;
}

// An unknown code gives 0, which is no member value.
TSpeechPart StrToSpeechPart(const QString& code)
{
    const TMemberInfo* member = memberInfo(code);
    return member ? member->value : 0;
}

QString StrToCaption(const QString& code)
{
    const TMemberInfo* member = memberInfo(code);
    return member ? text(member->caption) : QString();
}

// Only PUNC_HYPHEN_NO_SPACE has a toolCaption, so it alone gets "Hyphen (no space)" here while
// StrToCaption gives it an empty string. Every other code falls back to its caption.
QString toolCaption(const QString& code)
{
    const TMemberInfo* member = memberInfo(code);
    if (!member)
        return QString();
    return text(member->toolCaption ? member->toolCaption : member->caption);
}

// Compared by name because these two codes have no row: memberInfo(code) returns nullptr for them.
bool isForceCode(const QString& code)
{
    return sameCodeAscii(code, "PUNC_FORCE_LOWER") || sameCodeAscii(code, "PUNC_FORCE_UPPER");
}

QString speechPartCode(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? text(member->code) : QString();
}

QString speechPartCaption(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? text(member->caption) : QString();
}

// A non-member and a punctuation mark both yield None here.
TPartDisplay partDisplayKind(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? member->display : TPartDisplay::None;
}

QString partLabel(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? text(member->label) : QString();
}

// 0 also comes back for PS_VERB, whose row stores colour 0.
TColor partColor(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? member->color : 0;
}

// Empty for every part of speech and for PUNC_SUBSTITUTE, whose rows hold nullptr.
QString punctuationDescription(TSpeechPart value)
{
    const TMemberInfo* member = memberInfo(value);
    return member ? text(member->description) : QString();
}

} // namespace diagram
