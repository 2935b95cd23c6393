#pragma once
// The rules that the new-user and administrator windows apply to their five entries before
// a user is saved, as plain values so that they are checked without a window.

#include <QString>
#include <functional>
#include <optional>

namespace users {

enum class UserEntryField
{
    UserID,
    FirstName,
    LastName,
    Password1,
    Password2
};

// The entries as the user means them: blanks around each dropped, the ID and the
// passwords in upper case.
struct UserEntry
{
    QString userID;
    QString firstName;
    QString lastName;
    QString password1;
    QString password2;
};

struct EntryProblem
{
    UserEntryField focus; // where the user has to act
    QString message;
    bool clearPasswords = false; // both password fields are emptied before the message
};

inline constexpr char entryErrorCaption[] = "Entry Error";

// Answers whether a Users row with exactly this user_id exists.
using UserIdInUse = std::function<bool(const QString& userID)>;

// The first rule the entry breaks, in the order the user is asked to fix them. The in-use
// rule runs last, and only when idInUse is given (not when an existing user is edited).
std::optional<EntryProblem> checkUserEntry(const UserEntry& entry, const UserIdInUse& idInUse);

} // namespace users
