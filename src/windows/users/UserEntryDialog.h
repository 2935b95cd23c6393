#pragma once
// The window that the new-user and administrator set-up windows share: a heading, an
// introduction, the five entries of an account, OK and Cancel; OK checks the entries and
// saves them, and a save that the database refuses keeps the window open for another try.

#include "users/UserEntryChecks.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace users {
class EntryField;
class UserStore;
} // namespace users

class TUserEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // The user ID saved, after an OK close.
    QString userID() const { return m_userID; }

protected:
    // Opens the Users table; throws EffDatabaseError when it cannot.
    TUserEntryDialog(users::UserStore& userStore, QWidget* parent);

    // Lays the window out around `intro`, the text under the heading.
    void buildLayout(const QString& caption, const QString& heading, QWidget* intro);

    // Whether OK refuses a user ID that is already in the table.
    virtual bool checksUserIdInUse() const = 0;
    // Writes the checked entry and returns the user ID saved; throws EffDatabaseError when
    // the engine refuses it.
    virtual QString saveUser(const users::UserEntry& entry) = 0;

    void showEvent(QShowEvent* event) override;

    users::UserStore& m_users;
    QLabel* lblHeading;
    users::EntryField* edtUserID;
    users::EntryField* edtFirstName;
    users::EntryField* edtLastName;
    users::EntryField* edtPassword1;
    users::EntryField* edtPassword2;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    users::UserEntry entry() const;
    void btnOkClick();
    void refuse(const users::EntryProblem& problem);
    users::EntryField* field(users::UserEntryField which) const;

    QString m_userID;
    bool m_placed = false;
};
