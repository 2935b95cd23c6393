// TfUserEditor is the administrator's window for keeping the user accounts: a list of all
// users with buttons to add, edit and delete one.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

namespace users {
class UserStore;
}

class TfUserEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfUserEditor(users::UserStore& userStore, QWidget* parent = nullptr);
    ~TfUserEditor() override;

    // Shows the editor modally until it closes and returns its result. Use it instead of
    // exec(): the editor hides itself while the new-user window is up, which would end exec().
    int showModal();

    // The user_id of the row under the grid's cursor; empty when the list is empty.
    QString selectedUserID() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

    // Opens the new-user window (its edit form for userID when editing) while the editor
    // steps aside; the list is reread afterwards, whatever the result.
    void runNewUser(bool editing, const QString& userID);
    // Fills the grid with the users in key order and puts the cursor on keepOn; when that
    // user is gone, on the row that took its place.
    void rereadUsers(const QString& keepOn);

    users::UserStore& m_users;
    bool m_placed = false;

    QTableWidget* DBGrid1;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
};
