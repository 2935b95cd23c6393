/*
 * Checks a new or edited user's entries in a fixed order and reports only the first rule broken,
 * with the field to focus and the message to show. Blank fields are tested one by one before the
 * two passwords are compared, and the ID check against the database comes last; an entry that
 * breaks no rule yields nullopt.
 */
#include "users/UserEntryChecks.h"

namespace users {

std::optional<EntryProblem> checkUserEntry(const UserEntry& entry, const UserIdInUse& idInUse)
{
    using F = UserEntryField;
    if (entry.userID.isEmpty())
        return EntryProblem{F::UserID, QStringLiteral("A unique user ID must be entered.")};
    if (entry.firstName.isEmpty())
        return EntryProblem{F::FirstName,
                            QStringLiteral("A first name must be entered.  This name will "
                                           "appear on any printed certificates.")};
    if (entry.lastName.isEmpty())
        return EntryProblem{F::LastName,
                            QStringLiteral("A last name must be entered.  This name will "
                                           "appear on any printed certificates.")};
    if (entry.password1.isEmpty())
        return EntryProblem{F::Password1, QStringLiteral("A password must be entered.")};
    if (entry.password2.isEmpty())
        return EntryProblem{F::Password2,
                            QStringLiteral("The confirmation password must be entered.")};
    // Both passwords are filled by now, so a mismatch is the only problem that sets
    // clearPasswords, and focus goes back to the first password field.
    if (entry.password1 != entry.password2)
        return EntryProblem{F::Password1,
                            QStringLiteral("The password and confirmation do not match."), true};
    // Last, because it asks the database.
    if (idInUse && idInUse(entry.userID))
        return EntryProblem{F::UserID, QStringLiteral("The user ID entered is already in use.")};
    return std::nullopt;
}

} // namespace users
