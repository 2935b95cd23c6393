/*
 * Builds the table of the eight memory group windows once and lets callers look one up by task
 * type. Each entry is made by group(), which gives every member the same window size, panel size
 * and field width. allMembers() then widens the third preposition list's entry in place. The table
 * lives in a function-local static, so the pointers and references handed out stay valid for the
 * rest of the program.
 */
#include "memory/GroupMembers.h"

#include "lessons/LessonState.h"

namespace memory {

namespace {

// The window, panel and field sizes every member starts from; only the third preposition list
// overrides them below.
const QSize groupWindowSize(503, 412);
const QSize panelSize(95, 25);
constexpr int fieldWidth = 95;

// Packs one member's data in the order of GroupMember's fields. fieldLength defaults to 10
// characters; only the two lists with multi-word phrases pass their own, 20 and 13 ("in order
// that" is 13 characters).
GroupMember group(int taskType, const char* windowName, const char* caption,
                  const char* errorCaption, std::vector<QStringList> columns, bool minMaxButtons,
                  int fieldLength = 10)
{
    return {taskType,
            QString::fromLatin1(windowName),
            QString::fromLatin1(caption),
            QString::fromLatin1(errorCaption),
            std::move(columns),
            fieldLength,
            minMaxButtons,
            groupWindowSize,
            panelSize,
            fieldWidth};
}

std::vector<GroupMember> allMembers()
{
    // The order of this list is the order groupMembers() reports, and the fixed index used for
    // prep3 below depends on it.
    std::vector<GroupMember> members{
        group(ttGroupDeterminer, "fGroupDeterminer", "Determiner Memory Group",
              "Determinder Keyword Error",
              {{"a", "an", "the"},
               {"this", "that", "these", "those"},
               {"number", "each", "every", "some", "many", "most"},
               {"my", "your", "his", "her", "its"},
               {"our", "your", "their"}},
              false),
        group(ttGroupHelpingVerb, "fGroupHelpingVerb", "Helping Verb Memory Group",
              "Helping Verb Keyword Error",
              {{"am", "is", "are", "was", "were"},
               {"be", "being", "been", "have", "has", "had"},
               {"do", "does", "did", "may", "might", "must"},
               {"can", "could", "shall", "will", "should", "would"}},
              false),
        group(ttGroupLinkingVerb, "fGroupLinkingVerb", "Linking Verb Memory Group",
              "Linking Verb Keyword Error",
              {{"am", "is", "are", "was", "were"},
               {"be", "being", "been"},
               {"seem", "appear", "look", "smell", "sound"},
               {"taste", "feel", "become", "grow", "remain", "stay"}},
              true),
        group(ttGroupPrep1, "fGroupPrep1", "Prepositional Phrase I Memory Group",
              "Prepositional Phrase Keyword Error",
              {{"about", "among", "around", "at"},
               {"before", "between", "behind", "by"},
               {"during", "for", "from"},
               {"in", "to", "into", "of"},
               {"near", "with", "outside"}},
              true),
        group(ttGroupPrep2, "fGroupPrep2", "Prepositional Phrase II Memory Group",
              "Prepositional Phrase Keyword Error",
              {{"above", "along", "against", "across", "after"},
               {"beneath", "below", "beside", "inside", "next to"},
               {"up", "down", "over", "under"},
               {"on", "onto", "off", "like"},
               {"through", "out", "without", "toward", "until"}},
              true),
        group(ttGroupPrep3, "fGroupPrep3", "Prepositional Phrase III Memory Group",
              "Prepositional Phrase Keyword Error",
              {{"upon", "aboard", "apart from", "away from"},
               {"except", "regarding", "opposite", "save", "owing to", "according to",
                "subsequent to", "notwithstanding"},
               {"despite", "concerning", "considering", "since", "because of", "instead of", "but",
                "beyond"}},
              true, 20),
        group(ttGroupRelPronoun, "fGroupRelPronoun", "Relative Pronoun Memory Group",
              "Relative Pronoun Keyword Error",
              {{"who", "whoever"},
               {"whom", "whomever"},
               {"which", "whichever"},
               {"what", "whatever"},
               {"whose", "that"}},
              true),
        group(ttGroupSubConj, "fGroupSubConj", "Subordinating Conjunction Group",
              "Subordinating Conjunction Keyword Error",
              {{"as", "as long as", "after", "before"},
               {"when", "whenever", "where", "wherever", "while", "until"},
               {"if", "because", "though", "although"},
               {"in order that", "so that", "since", "whether", "unless"}},
              true, 13),
    };
    // The longer phrases of the third preposition list need longer panels and fields.
    GroupMember& prep3 = members[5];
    // members[5] is the sixth entry, ttGroupPrep3; inserting an entry above it would give these
    // sizes to another member. The window grows from 412 to 449 high, the panels from 95 to 133
    // wide, and the fields from 95 to 143 wide.
    prep3.clientSize = QSize(503, 449);
    prep3.panelSize = QSize(133, 20);
    prep3.fieldWidth = 143;
    return members;
}

} // namespace

QStringList GroupMember::words() const
{
    // Concatenates the columns left to right, so the numbering runs down the first column and then
    // continues in the next. In the determiner group, word 4 is "this", the first word of the
    // second column, and the list holds 3+4+6+5+3 = 21 words.
    QStringList all;
    for (const QStringList& column : columns)
        all += column;
    return all;
}

const std::vector<GroupMember>& groupMembers()
{
    // Built on the first call; C++ runs a function-local static's initialisation once, even with
    // concurrent callers.
    static const std::vector<GroupMember> members = allMembers();
    return members;
}

const GroupMember* groupMember(int taskType)
{
    // Linear search over the members; the first one with the task type wins, and a type with no
    // group window gives null.
    for (const GroupMember& member : groupMembers())
        if (member.taskType == taskType)
            return &member;
    return nullptr;
}

} // namespace memory
