#pragma once
// The diagramming vocabulary: every part of speech and punctuation mark with its value,
// code string, caption, colour, label and description, and the look-ups by code.

#include <QString>
#include <QtGlobal>

namespace diagram {

// 1 to 34 are parts of speech, 160 to 175 punctuation marks, 0 no member.
using TSpeechPart = quint8;

// red + 256 * green + 65536 * blue, as the window toolkit takes it; 0 means no colour.
using TColor = quint32;

constexpr TColor makeColor(quint8 red, quint8 green, quint8 blue)
{
    return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}

constexpr TSpeechPart PS_COMPLETE_SUBJECT = 1;
constexpr TSpeechPart PS_COMPLETE_PREDICATE = 2;
constexpr TSpeechPart PS_DETERMINER = 3;
constexpr TSpeechPart PS_NOUN = 4;
constexpr TSpeechPart PS_PRONOUN = 5;
constexpr TSpeechPart PS_SIMPLE_SUBJECT = 6;
constexpr TSpeechPart PS_SIMPLE_PREDICATE = 7;
constexpr TSpeechPart PS_HELPING_VERB = 8;
constexpr TSpeechPart PS_LINKING_VERB = 9;
constexpr TSpeechPart PS_ADJECTIVE = 10;
constexpr TSpeechPart PS_CONJUNCTION = 11;
constexpr TSpeechPart PS_INTERJECTION = 12;
constexpr TSpeechPart PS_PREPOSITION = 13;
constexpr TSpeechPart PS_ADVERB = 14;
constexpr TSpeechPart PS_PREPOSITIONAL_PHRASE = 15;
constexpr TSpeechPart PS_DIRECT_OBJECT = 16;
constexpr TSpeechPart PS_INDIRECT_OBJECT = 17;
constexpr TSpeechPart PS_PREDICATE_NOMINATIVE = 18;
constexpr TSpeechPart PS_PREDICATE_ADJECTIVE = 19;
constexpr TSpeechPart PS_APPOSITIVE = 20;
constexpr TSpeechPart PS_OBJECT_COMPLEMENT = 21;
constexpr TSpeechPart PS_RELATIVE_PRONOUN = 22;
constexpr TSpeechPart PS_SUBORDINATING_CONJUNCTION = 23;
constexpr TSpeechPart PS_DEPENDENT_CLAUSE = 24;
constexpr TSpeechPart PS_NOUN_CLAUSE = 25;
constexpr TSpeechPart PS_ADJECTIVE_CLAUSE = 26;
constexpr TSpeechPart PS_ADVERB_CLAUSE = 27;
constexpr TSpeechPart PS_INFINITIVE = 28;
constexpr TSpeechPart PS_GERUND = 29;
constexpr TSpeechPart PS_PARTICIPLE = 30;
constexpr TSpeechPart PS_PARTICIPLE_PHRASE = 31;
constexpr TSpeechPart PS_TRANSITIVE_VERB = 32;
constexpr TSpeechPart PS_INTRANSITIVE_VERB = 33;
constexpr TSpeechPart PS_VERB = 34;

constexpr TSpeechPart PUNC_CAPITALIZATION = 160;
constexpr TSpeechPart PUNC_COMMA = 161;
constexpr TSpeechPart PUNC_COLON = 162;
constexpr TSpeechPart PUNC_SEMI_COLON = 163;
constexpr TSpeechPart PUNC_PERIOD = 164;
constexpr TSpeechPart PUNC_EXCLAMATION = 165;
constexpr TSpeechPart PUNC_QUESTION_MARK = 166;
constexpr TSpeechPart PUNC_UNDERLINE = 167;
constexpr TSpeechPart PUNC_QUOTE = 168;
constexpr TSpeechPart PUNC_SINGLE_QUOTE = 169;
constexpr TSpeechPart PUNC_APOSTROPHE = 170;
constexpr TSpeechPart PUNC_SUBSTITUTE = 171;
constexpr TSpeechPart PUNC_HYPHEN = 172;
constexpr TSpeechPart PUNC_HYPHEN_NO_SPACE = 173;
constexpr TSpeechPart PUNC_PARENTHESIS = 174;
constexpr TSpeechPart PUNC_DASH = 175;

constexpr TSpeechPart FIRST_SPEECH_PART = PS_COMPLETE_SUBJECT;
constexpr TSpeechPart LAST_SPEECH_PART = PS_VERB;
constexpr TSpeechPart FIRST_PUNCTUATION = PUNC_CAPITALIZATION;
constexpr TSpeechPart LAST_PUNCTUATION = PUNC_DASH;

constexpr bool isPartOfSpeech(int value)
{
    return value >= FIRST_SPEECH_PART && value <= LAST_SPEECH_PART;
}

constexpr bool isPunctuationMark(int value)
{
    return value >= FIRST_PUNCTUATION && value <= LAST_PUNCTUATION;
}

// How a marked word shows a part of speech: its colour fills the word's box, or its
// label is written above the word. Punctuation marks and non-members show as None.
enum class TPartDisplay : quint8
{
    None,
    Color,
    Label,
};

// One member of the vocabulary. Texts are ASCII; a missing text is nullptr.
struct TMemberInfo
{
    TSpeechPart value;
    const char* code;
    const char* caption;     // nullptr for PUNC_HYPHEN_NO_SPACE
    const char* toolCaption; // set only where the tool needs a caption of its own
    TPartDisplay display;
    const char* label;       // label parts only
    TColor color;            // 0 for PS_VERB
    const char* description; // punctuation marks only, not PUNC_SUBSTITUTE
};

// The table entry of a member value, or nullptr for a value that is no member.
const TMemberInfo* memberInfo(int value);
// The table entry whose code matches, ignoring the case of A-Z only, or nullptr.
const TMemberInfo* memberInfo(const QString& code);

// The member whose code matches, ignoring the case of A-Z only (no trimming); 0 if none.
TSpeechPart StrToSpeechPart(const QString& code);
// The caption of the member whose code matches as above; empty if none or captionless.
QString StrToCaption(const QString& code);
// The caption written on a code's tool: StrToCaption, except that PUNC_HYPHEN_NO_SPACE,
// which has no caption, still gets a readable one.
QString toolCaption(const QString& code);
// "PUNC_FORCE_LOWER" or "PUNC_FORCE_UPPER", ignoring the case of A-Z only. They stand
// in mechanics sentences but are no members.
bool isForceCode(const QString& code);

// Look-ups by value; each yields the empty string, None or 0 for a value that has none.
QString speechPartCode(TSpeechPart value);
QString speechPartCaption(TSpeechPart value);
TPartDisplay partDisplayKind(TSpeechPart value);
QString partLabel(TSpeechPart value);
TColor partColor(TSpeechPart value);
QString punctuationDescription(TSpeechPart value);

} // namespace diagram
