#pragma once
// TfAdmin is the window that sets up the administrator account when a networked database
// has none.

#include "users/UserEntryDialog.h"

class QLabel;

class TfAdmin : public TUserEntryDialog
{
    Q_OBJECT

public:
    // Throws EffDatabaseError when the Users table cannot be opened.
    TfAdmin(users::UserStore& userStore, QWidget* parent = nullptr);

protected:
    bool checksUserIdInUse() const override { return true; }
    QString saveUser(const users::UserEntry& entry) override;

private:
    QLabel* memNotice;
};
