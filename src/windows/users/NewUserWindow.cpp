#include "users/NewUserWindow.h"

#include "users/EntryField.h"
#include "users/UserStore.h"

#include <QLabel>

namespace {

const char* const newUserInstruction =
    "Create a new User for yourself by filling in the boxes below.  When you have completed "
    "the form, press the OK button to begin work.  Press the Cancel button to stop creating a "
    "new user.";
const char* const editUserInstruction =
    "Modify the user information by filling in the boxes below.  When you have completed the "
    "form, press the OK button to save your changes.  Press the Cancel button to abort "
    "modifying the user information.";

// "0" is how callers have always asked for a new user.
const char* const newUserMark = "0";

} // namespace

TfNewUser::TfNewUser(users::UserStore& userStore, Form form, QWidget* parent, const QString& userID)
    : TUserEntryDialog(userStore, parent), m_form(form)
{
    setObjectName(QStringLiteral("fNewUser"));
    lblInstruct = new QLabel(this);
    lblInstruct->setObjectName(QStringLiteral("lblInstruct"));
    lblInstruct->setWordWrap(true);
    lblInstruct->setFixedWidth(400);
    buildLayout(QStringLiteral("The Syntavo - New User Entry"),
                QStringLiteral("Create a New Syntavo User"), lblInstruct);
    FormCreate(userID);
}

void TfNewUser::FormCreate(const QString& userID)
{
    std::optional<users::UserRecord> row;
    if (m_form == Form::EditUser && userID != QLatin1String(newUserMark))
        row = m_users.find(userID);
    if (!row) {
        m_form = Form::NewUser;
        lblInstruct->setText(QString::fromLatin1(newUserInstruction));
        edtUserID->setFocus();
        return;
    }
    // The password fields stay empty: an edit always sets a new password, and the stored
    // hash is never shown.
    m_editedID = row->userID;
    edtUserID->setText(row->userID);
    edtFirstName->setText(row->firstName);
    edtLastName->setText(row->lastName);
    edtUserID->setEnabled(false);
    lblInstruct->setText(QString::fromLatin1(editUserInstruction));
    edtFirstName->setFocus();
}

QString TfNewUser::saveUser(const users::UserEntry& entry)
{
    if (m_form == Form::NewUser) {
        m_users.addUser(entry, false);
        return entry.userID;
    }
    // The row is found by its ID as stored, which an older row may hold in lower case.
    users::UserEntry changed = entry;
    changed.userID = m_editedID;
    m_users.changeUser(changed);
    return m_editedID;
}
