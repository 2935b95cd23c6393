#pragma once
// TfNewUser is the window that creates an ordinary user, or changes the names and password
// of an existing one.

#include "users/UserEntryDialog.h"

#include <QString>

class QLabel;

class TfNewUser : public TUserEntryDialog
{
    Q_OBJECT

public:
    enum class Form
    {
        NewUser,
        EditUser
    };

    // EditUser shows the row of userID for changing it. The ID "0", or one without a row,
    // gives the new-user form. Throws EffDatabaseError when the Users table cannot be opened.
    TfNewUser(users::UserStore& userStore, Form form, QWidget* parent = nullptr,
              const QString& userID = QString());

    // The form actually shown.
    Form form() const { return m_form; }

protected:
    bool checksUserIdInUse() const override { return m_form == Form::NewUser; }
    QString saveUser(const users::UserEntry& entry) override;

private:
    void FormCreate(const QString& userID);

    Form m_form;
    QString m_editedID; // the row's user_id as stored, in the edit form
    QLabel* lblInstruct;
};
