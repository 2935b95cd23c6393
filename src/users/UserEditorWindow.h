// TfUserEditor is the administrator's window for keeping the user accounts: a list of all
// users with buttons to add, edit and delete one.
#pragma once

#include "db/Table.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

namespace db {
class Database;
}

class TfUserEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfUserEditor(db::Database& database, QWidget* parent = nullptr);
    ~TfUserEditor() override;

    // Shows the editor modally until it closes and returns its result. Use it instead of
    // exec(): the editor hides itself while the new-user window is up, which would end exec().
    int showModal();

    // The user_id of the row under the grid's cursor; empty when the list is empty.
    QString selectedUserID() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

    // Opens the new-user window (its edit form for userID when editing) while the editor
    // steps aside; the list is reread afterwards, whatever the result.
    void runNewUser(bool editing, const QString& userID);
    // Fills the grid from tblUsers in key order and puts the cursor on keepOn; when that
    // user is gone, on the row that took its place.
    void rereadUsers(const QString& keepOn);

    db::Database& m_database;
    db::Table tblUsers;
    bool m_placed = false;

    QTableWidget* DBGrid1;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
};
