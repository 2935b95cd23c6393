#pragma once
// The sign-in window: asks for a user ID and a password, checks them against the Users
// table and remembers the last sign-in (and, standalone, whether to skip the window next time).

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace config {
class SettingsStore;
}
namespace users {
class EntryField;
class UserStore;
} // namespace users

class TfSignIn : public QDialog
{
    Q_OBJECT

public:
    TfSignIn(users::UserStore& userStore, config::SettingsStore& store, bool isStandalone,
             QWidget* parent = nullptr);

    // The signed-in user; empty until a sign-in succeeds.
    QString userID() const { return m_userID; }
    // The signed-in user's is_admin; false when no row was found.
    bool isAdmin() const { return m_isAdmin; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    void btnOkClick();
    void btnNewClick();
    // Shows a sign-in error and puts the focus where the user has to act.
    void refuse(const QString& text, QWidget* focus);
    // Replaces a plain or outdated stored password with a fresh hash.
    void storePasswordAgain(const QString& userID, const QString& password);
    void writeSignInSettings(const QString& userID, const QString& password);

    users::UserStore& m_users;
    config::SettingsStore& m_store;
    const bool m_isStandalone;
    bool m_autoSignIn = false; // sign in on our own once the window is up
    bool m_placed = false;
    QString m_userID;
    bool m_isAdmin = false;

    QLabel* Panel1;
    QLabel* Label1;
    QLabel* lblUserID;
    QLabel* lblPassword;
    users::EntryField* edtUserID;
    users::EntryField* edtPassword;
    QPushButton* btnOk;
    QPushButton* btnNew;
    QPushButton* btnCancel;
    QCheckBox* cbLogin;
};
