#pragma once
// What tells the eight memory group windows apart: caption, error caption, the word list
// in its columns, the field length and the window's size. All their data is here.

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace memory {

struct GroupMember
{
    int taskType;
    QString windowName; // object name of the window
    QString caption;
    QString errorCaption;
    std::vector<QStringList> columns; // the word list, column by column, left to right
    int fieldLength;
    bool minMaxButtons; // besides the close box
    QSize clientSize;
    QSize panelSize;
    int fieldWidth;

    // The word list in order: word i (from 1) is words()[i - 1].
    QStringList words() const;
};

// The member for a task type, or null when no group window belongs to it.
const GroupMember* groupMember(int taskType);
const std::vector<GroupMember>& groupMembers();

} // namespace memory
