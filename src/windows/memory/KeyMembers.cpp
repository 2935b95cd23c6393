/*
 * Defines the data of the four memory key windows (simple subject, adjective, adverb and total
 * key) and lets callers look one up by task type. Each member lists its covers, each a named
 * rectangle with the KeyMark parts it hides, and its labels, each listing cover names. A label's
 * cover names must match a cover of the same member for cover() to find them. Shared pieces come
 * from helper functions and are joined with concat(); the table is built once in a function-local
 * static.
 */
#include "memory/KeyMembers.h"

#include "lessons/LessonState.h"

namespace memory {

namespace {

using M = KeyMark;

// Shared by the simple subject key and the total key, which both begin with "Who".
const QString simpleSubjectStart = QStringLiteral(
    "Click on the \"Key\" words to fill in the Memory Key.  Begin with the simple subject key "
    "word \"Who\".");

// The blade's words, each under its own cover: the simple subject key and the total key.
std::vector<KeyCover> bladeWordCovers()
{
    // One cover per blade word, each hiding a single mark; the six rectangles sit in two rows, at
    // y 88 and y 118.
    return {
        {"panelWho", {292, 88, 47, 25}, {M::Who}},    {"panelWhat", {385, 88, 57, 25}, {M::What}},
        {"panelDoes", {269, 118, 51, 25}, {M::Does}}, {"panelDid", {333, 118, 35, 25}, {M::Did}},
        {"panelIs", {380, 118, 19, 21}, {M::Is}},     {"panelWas", {410, 118, 44, 21}, {M::Was}}};
}

std::vector<KeyLabel> bladeWordLabels()
{
    // Each label's name and caption match one blade word and list only that word's cover. These
    // are the only labels in this file whose flag is true, and all have number 1.
    return {
        {"lblWho", "Who", 1, true, {"panelWho"}},    {"lblWhat", "What", 1, true, {"panelWhat"}},
        {"lblDoes", "Does", 1, true, {"panelDoes"}}, {"lblDid", "Did", 1, true, {"panelDid"}},
        {"lblIs", "Is", 1, true, {"panelIs"}},       {"lblWas", "Was", 1, true, {"panelWas"}}};
}

// The whole blade stays covered in the adjective and adverb keys.
std::vector<KeyCover> bladeCovers()
{
    // Panel2 spans the blade's words (x 264 to 465, y 88 to 139) and Panel3 the line beyond them,
    // so no mark of the blade shows.
    return {{"Panel2",
             {264, 88, 201, 51},
             {M::Who, M::What, M::Does, M::Did, M::Is, M::Was, M::BladeLine}},
            {"Panel3", {456, 104, 25, 17}, {M::BladeLine}}};
}

// Takes the first list by value and appends the second, so the result keeps the first list's
// covers ahead of the second's.
std::vector<KeyCover> concat(std::vector<KeyCover> first, const std::vector<KeyCover>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

KeyMember simpleSubjectKey()
{
    // Here Panel2 and Panel3 hide the adjective and adverb part of the drawing instead: the same
    // names as in bladeCovers(), but different rectangles and marks. The blade's words get covers
    // of their own.
    return {ttKeySimpleSubject,
            "fKeySimpleSubject",
            "Simple Subject Key",
            "ss-key",
            simpleSubjectStart,
            concat({{"Panel2",
                     {81, 64, 113, 137},
                     {M::AdjectivesHeading, M::FirstW, M::H, M::SecondW, M::RowLine, M::K, M::M,
                      M::O, M::MLine, M::AdverbsHeading}},
                    {"Panel3", {41, 104, 48, 41}, {M::C}}},
                   bladeWordCovers()),
            bladeWordLabels(),
            {}};
}

KeyMember adjectiveKey()
{
    // The whole blade is hidden, plus the adverb heading with its M line and the row line. Each
    // question's panels hide the marks its label lists: What Kind? lists panelKind1 and
    // panelKind2, which hide FirstW and K.
    return {ttKeyAdjective,
            "fKeyAdjective",
            "Adjective Key",
            "adj-key",
            "Click on the \"Key\" words to fill in the Memory Key.  Begin with the question "
            "\"What Kind?\"",
            concat(bladeCovers(), {{"Panel4", {88, 167, 105, 28}, {M::AdverbsHeading, M::MLine}},
                                   {"Panel5", {83, 109, 110, 11}, {M::RowLine}},
                                   {"panelKind1", {83, 90, 33, 19}, {M::FirstW}},
                                   {"panelKind2", {83, 146, 33, 19}, {M::K}},
                                   {"panelMany1", {115, 90, 38, 19}, {M::H}},
                                   {"panelMany2", {115, 146, 38, 19}, {M::M}},
                                   {"panelOne1", {152, 90, 44, 19}, {M::SecondW}},
                                   {"panelOne2", {152, 146, 44, 19}, {M::O}},
                                   {"panelColor", {51, 118, 33, 23}, {M::C}}}),
            {{"lblWhatKind", "What Kind?", 1, false, {"panelKind1", "panelKind2"}},
             {"lblHowMany", "How Many?", 1, false, {"panelMany1", "panelMany2"}},
             {"lblWhichOne", "Which One?", 1, false, {"panelOne1", "panelOne2"}},
             {"lblWhatColor", "What Color?", 1, false, {"panelColor"}}},
            {}};
}

KeyMember adverbKey()
{
    // panelColor, panelKind2 and panelOne2 hide the same marks as in the adjective key. The Where,
    // How and When panels also each hide the row line, and the How Much panel the M line.
    return {ttKeyAdverb,
            "fKeyAdverb",
            "Adverb Key",
            "adv-key",
            "Click on the \"Key\" words to fill in the Memory Key.  Begin with the question "
            "\"Where?\"",
            concat(bladeCovers(), {{"Panel6", {88, 64, 105, 23}, {M::AdjectivesHeading}},
                                   {"panelColor", {51, 118, 33, 23}, {M::C}},
                                   {"panelKind2", {83, 146, 33, 19}, {M::K}},
                                   {"panelOne2", {152, 146, 44, 19}, {M::O}},
                                   {"panelWhere", {83, 90, 33, 23}, {M::FirstW, M::RowLine}},
                                   {"panelHow", {115, 90, 38, 23}, {M::H, M::RowLine}},
                                   {"panelWhen", {152, 90, 44, 31}, {M::SecondW, M::RowLine}},
                                   {"panelHowMuch", {115, 146, 38, 31}, {M::M, M::MLine}}}),
            {{"lblWhere", "Where?", 1, false, {"panelWhere"}},
             {"lblHow", "How?", 1, false, {"panelHow"}},
             {"lblWhen", "When?", 1, false, {"panelWhen"}},
             {"lblHowMuch", "How Much?", 1, false, {"panelHowMuch"}}},
            {}};
}

KeyMember totalKey()
{
    // Starts from the blade word labels, numbered 1, then appends the adjective questions as 2 and
    // the adverb questions as 3, keeping the labels in that order.
    std::vector<KeyLabel> labels = bladeWordLabels();
    const std::vector<KeyLabel> later{
        {"lblWhatKind", "What Kind?", 2, false, {"panelKind1", "panelKind2"}},
        {"lblHowMany", "How Many?", 2, false, {"panelMany1", "panelMany2"}},
        {"lblWhichOne", "Which One?", 2, false, {"panelOne1", "panelOne2"}},
        {"lblWhichColor", "What Color?", 2, false, {"panelColor"}},
        {"lblWhere", "Where?", 3, false, {"panelWhere"}},
        {"lblHow", "How?", 3, false, {"panelHow"}},
        {"lblWhen", "When?", 3, false, {"panelWhen"}},
        {"lblHowMuch", "How Much?", 3, false, {"panelHowMuch"}}};
    labels.insert(labels.end(), later.begin(), later.end());
    // Shares the name "ss-key" and the opening instruction with the simple subject key. The
    // adjective panels already hide the question marks, so the adverb panels only cover the row
    // and M lines, with thin rectangles 11 and 8 pixels high. The last list pairs one instruction
    // with panelAdjective and another with panelAdverb; no other member has entries there.
    return {
        ttKeyTotal,
        "fKeyTotal",
        "Complete Syntavo",
        "ss-key",
        simpleSubjectStart,
        concat(bladeWordCovers(), {{"panelAdjective", {88, 64, 105, 22}, {M::AdjectivesHeading}},
                                   {"panelKind1", {83, 90, 33, 19}, {M::FirstW}},
                                   {"panelKind2", {83, 146, 33, 19}, {M::K}},
                                   {"panelMany1", {115, 90, 38, 19}, {M::H}},
                                   {"panelMany2", {115, 146, 38, 19}, {M::M}},
                                   {"panelOne1", {152, 90, 44, 19}, {M::SecondW}},
                                   {"panelOne2", {152, 146, 44, 19}, {M::O}},
                                   {"panelColor", {48, 122, 20, 19}, {M::C}},
                                   {"panelAdverb", {88, 176, 105, 22}, {M::AdverbsHeading}},
                                   {"panelWhere", {83, 109, 33, 11}, {M::RowLine}},
                                   {"panelHow", {115, 109, 38, 11}, {M::RowLine}},
                                   {"panelWhen", {152, 109, 44, 11}, {M::RowLine}},
                                   {"panelHowMuch", {120, 165, 28, 8}, {M::MLine}}}),
        labels,
        {{"Click on the 'Key' words to fill in the Memory Key.  Begin with the question "
          "'What Kind?'",
          "panelAdjective"},
         {"Click on the 'Key' words to fill in the Memory Key.  Begin with the question "
          "'Where?'",
          "panelAdverb"}}};
}

} // namespace

const KeyCover* KeyMember::cover(const QString& name) const
{
    // Returns the first cover with that name, or null; the pointer points into the member's own
    // vector.
    for (const KeyCover& candidate : covers)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

const std::vector<KeyMember>& keyMembers()
{
    // Built on the first call, in this order; the pointers keyMember() returns stay valid for the
    // life of the program.
    static const std::vector<KeyMember> members{simpleSubjectKey(), adjectiveKey(), adverbKey(),
                                                totalKey()};
    return members;
}

const KeyMember* keyMember(int taskType)
{
    // Linear search; a task type with no key window gives null.
    for (const KeyMember& member : keyMembers())
        if (member.taskType == taskType)
            return &member;
    return nullptr;
}

} // namespace memory
