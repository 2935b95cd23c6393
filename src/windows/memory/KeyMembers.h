#pragma once
// What tells the four memory key windows apart: caption, narration, instructions, the
// question labels in the order they are clicked, and the white covers over the key picture.

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace memory {

// The drawn elements of the key picture that covers hide and labels uncover.
enum class KeyMark
{
    Who,
    What,
    Does,
    Did,
    Is,
    Was,
    BladeLine, // the line between the blade's upper and lower words
    AdjectivesHeading,
    FirstW,
    H,
    SecondW,
    RowLine, // the line under w, h, w
    C,
    K,
    M,
    O,
    MLine, // the line under m
    AdverbsHeading
};
inline constexpr int keyMarkCount = int(KeyMark::AdverbsHeading) + 1;

struct KeyCover
{
    QString name;
    QRect rect; // in the window's client area
    std::vector<KeyMark> hides;
};

struct KeyLabel
{
    QString name;       // lblWho, ...
    QString caption;    // "Who", ...
    int phase;          // 1; the total key also has 2 and 3
    bool large;         // the blade's words: bold 16 px; the questions: bold 11 px
    QStringList covers; // the covers the label removes when it is answered
};

struct KeyMember
{
    int taskType;
    QString windowName; // object name of the window
    QString caption;
    QString sound;
    QString instruction; // at the start
    std::vector<KeyCover> covers;
    std::vector<KeyLabel> labels; // in the order they must be clicked, phase by phase
    // For each phase after the first: the instruction it shows and the cover it removes.
    std::vector<std::pair<QString, QString>> phaseStarts;

    int phaseCount() const { return int(phaseStarts.size()) + 1; }
    const KeyCover* cover(const QString& name) const;
};

// The member for a task type, or null when no key window belongs to it.
const KeyMember* keyMember(int taskType);
const std::vector<KeyMember>& keyMembers();

} // namespace memory
