/*
 * Specialises the shared user-entry dialog for the administrator account: the constructor supplies
 * a notice and titles to the base layout, and saveUser stores the checked entry as an
 * administrator row.
 */
#include "users/AdminWindow.h"

#include "users/EntryField.h"
#include "users/UserStore.h"

#include <QLabel>

TfAdmin::TfAdmin(users::UserStore& userStore, QWidget* parent) : TUserEntryDialog(userStore, parent)
{
    setObjectName(QStringLiteral("fAdmin"));
    memNotice = new QLabel(this);
    memNotice->setObjectName(QStringLiteral("memNotice"));
    memNotice->setText(
        QStringLiteral("Before you begin using The Syntavo, an administrator\n"
                       "account must be set up.  This account will be used to perform\n"
                       "tasks such as maintaining user accounts and modification of\n"
                       "the network configuration information."));
    memNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buildLayout(QStringLiteral("The Syntavo - Administrator Setup"),
                QStringLiteral("The Syntavo Administration Setup"), memNotice);
    edtUserID->setFocus();
}

QString TfAdmin::saveUser(const users::UserEntry& entry)
{
    // Passes true where the ordinary new-user window passes false; the returned ID is what the
    // base dialog keeps once it accepts.
    m_users.addUser(entry, true);
    return entry.userID;
}
