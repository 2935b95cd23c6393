/*
 * Maps each StudentAction to its printed name through a table in the enum's order; the
 * static_assert fails the build when the table's length and actionCount differ.
 */
#include "StudentAction.h"

namespace load {

QString actionName(StudentAction action)
{
    static const char* const names[] = {
        "connect",         "sign in",      "password check", "open workbook", "open lesson",
        "answer",          "wrong answer", "finish task",    "refused mark",  "Help",
        "complete lesson", "cancel",       "resume"};
    static_assert(std::size(names) == actionCount);
    return QString::fromLatin1(names[int(action)]);
}

} // namespace load
