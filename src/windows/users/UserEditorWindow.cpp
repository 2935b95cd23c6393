/*
 * Shows every user in a read-only grid with Add, Edit and Delete buttons. FormCreate opens the
 * store and fills the grid; each button handler works on the row under the cursor. After every
 * change rereadUsers rebuilds the grid and puts the cursor back on the right user. Adding and
 * editing go through the new-user window while the editor hides, which is why it runs through
 * showModal rather than exec.
 */
#include "users/UserEditorWindow.h"

#include "db/DatabaseError.h"
#include "platform/DialogLook.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "platform/TextScale.h"
#include "platform/WaitCursor.h"
#include "users/NewUserWindow.h"
#include "users/UserStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("User Editor");

// Column indexes in the order of the header labels set below; colUserID is where selectedUserID
// reads the key.
enum Column
{
    colUserID,
    colFirstName,
    colLastName
};

// Rows the grid shows without scrolling.
constexpr int visibleRows = 14;

} // namespace

TfUserEditor::TfUserEditor(users::UserStore& userStore, QWidget* parent)
    : QDialog(parent), m_users(userStore)
{
    setObjectName(QStringLiteral("fUserEditor"));
    setWindowTitle(QStringLiteral("The Syntavo - User Editor"));

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Users"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("User ID"), QStringLiteral("First name"), QStringLiteral("Last name")});
    // Read-only, whole rows, one at a time, so a selection means exactly one user.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the buttons instead of moving between cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Laid out for 10-point text; wider with larger text.
    DBGrid1->setColumnWidth(colUserID, platform::scaled(150));
    DBGrid1->setColumnWidth(colFirstName, platform::scaled(128));
    DBGrid1->setColumnWidth(colLastName, platform::scaled(148));
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selected row stays marked while the focus is on a button.
    QPalette palette = DBGrid1->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    DBGrid1->setPalette(palette);
    const int frame = 2 * DBGrid1->frameWidth();
    // Sized to fit the three columns plus the scroll bar and both frame edges, and the header plus
    // 14 rows; e.g. at 10-point text the width is 150+128+148 = 426 plus the scroll bar and frame.
    DBGrid1->setFixedSize(platform::scaled(150) + platform::scaled(128) + platform::scaled(148) +
                              DBGrid1->verticalScrollBar()->sizeHint().width() + frame,
                          DBGrid1->horizontalHeader()->sizeHint().height() +
                              visibleRows * DBGrid1->verticalHeader()->defaultSectionSize() +
                              frame);

    btnAdd = platform::makeButton(QStringLiteral("btnAdd"), QStringLiteral("&Add"), this);
    btnEdit = platform::makeButton(QStringLiteral("btnEdit"), QStringLiteral("&Edit"), this);
    btnDelete = platform::makeButton(QStringLiteral("btnDelete"), QStringLiteral("&Delete"), this);
    // Auto-default is turned off so that focusing Add or Delete does not let Enter trigger them.
    for (QPushButton* button : {btnAdd, btnEdit, btnDelete})
        button->setAutoDefault(false);
    // Enter edits the selected user, as a double click on the row does.
    btnEdit->setDefault(true);

    platform::guardedConnect(btnAdd, &QPushButton::clicked, this, &TfUserEditor::btnAddClick);
    platform::guardedConnect(btnEdit, &QPushButton::clicked, this, &TfUserEditor::btnEditClick);
    platform::guardedConnect(btnDelete, &QPushButton::clicked, this, &TfUserEditor::btnDeleteClick);
    // The cell's row and column from the signal are dropped; btnEditClick reads the current row,
    // which the double click has already set.
    platform::guardedConnect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
                             &TfUserEditor::btnEditClick);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

TfUserEditor::~TfUserEditor() = default;

int TfUserEditor::showModal()
{
    return platform::runModal(*this);
}

QString TfUserEditor::selectedUserID() const
{
    // currentRow is -1 when the grid is empty or no cell is current.
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return QString();
    return DBGrid1->item(row, colUserID)->text();
}

void TfUserEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only on the first show, so the editor reappears where it was after runNewUser.
    if (!m_placed) {
        m_placed = true;
        platform::centreOnScreen(this);
    }
}

void TfUserEditor::FormCreate()
{
    // The store is opened before the first read; an empty keepOn puts the cursor on the first row,
    // since qBound(0, -1, n-1) gives 0.
    m_users.open();
    rereadUsers(QString());
    DBGrid1->setFocus();
}

void TfUserEditor::btnAddClick()
{
    runNewUser(false, QString());
}

void TfUserEditor::btnEditClick()
{
    const QString userID = selectedUserID();
    if (!userID.isEmpty())
        runNewUser(true, userID);
}

void TfUserEditor::btnDeleteClick()
{
    const QString userID = selectedUserID();
    if (userID.isEmpty())
        return;
    // A user the store no longer finds is not refused here; only a found administrator row is.
    if (const auto user = m_users.find(userID); user && user->isAdmin) {
        platform::showMessage(this, caption, QStringLiteral("The administrator cannot be deleted."),
                              platform::MessageIcon::Warning);
        return;
    }
    // No is the default button, so Enter does not delete.
    const auto answer = platform::showMessage(
        this, caption,
        QStringLiteral("The user must NOT be logged in to The Syntavo.\n\nAre you absolutly sure "
                       "you wish to delete this user?"),
        platform::MessageIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    bool failed = false;
    {
        platform::WaitCursor hourglass;
        // Only the engine's EffDatabaseError is caught; anything else leaves the handler.
        try {
            m_users.deleteUserWithHistory(userID);
        } catch (const db::EffDatabaseError&) {
            failed = true;
        }
    }
    // The message is shown with the normal cursor back, outside the handler of the error.
    if (failed)
        platform::showMessage(
            this, caption,
            QStringLiteral("An error occurred while deleting user information.\n\nThe information "
                           "for this user is possibly incorrect.  Please delete the user as soon "
                           "as possible."),
            platform::MessageIcon::Warning);
    // Reread even after a failure; the deleted ID no longer matches, so the cursor stays at the
    // same row index, clamped to the last row: e.g. deleting row 4 of rows 0 to 4 leaves 4 rows
    // and qBound(0, 4, 3) gives 3.
    rereadUsers(userID);
}

void TfUserEditor::runNewUser(bool editing, const QString& userID)
{
    // The current selection is kept unless the new-user window is accepted with an ID, so a cancel
    // leaves the cursor where it was.
    QString keepOn = selectedUserID();
    {
        // The editor steps aside while the new-user window is up, and comes back however
        // that ends.
        struct ShowAgain
        {
            QWidget* window;
            bool wasVisible;
            ~ShowAgain()
            {
                if (wasVisible)
                    window->show();
            }
        } showAgain{this, isVisible()};
        // ShowAgain re-shows the editor only if it was visible before, and its destructor runs at
        // the end of this block, also when the new-user window throws.
        hide();
        // The edit form falls back to the new-user form when the user's row is gone.
        TfNewUser newUser(m_users, editing ? TfNewUser::Form::EditUser : TfNewUser::Form::NewUser,
                          this, userID);
        if (newUser.exec() == QDialog::Accepted && !newUser.userID().isEmpty())
            keepOn = newUser.userID();
    }
    rereadUsers(keepOn);
}

void TfUserEditor::rereadUsers(const QString& keepOn)
{
    // The old row is read before the grid is cleared; it is the fallback when keepOn is not found.
    const int oldRow = DBGrid1->currentRow();
    DBGrid1->setRowCount(0);
    int keepRow = -1;
    // Rows are appended in the order users() returns them.
    for (const users::UserRecord& user : m_users.users()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        const QStringList texts{user.userID, user.firstName, user.lastName};
        for (int column = 0; column < texts.size(); ++column)
            DBGrid1->setItem(row, column, new QTableWidgetItem(texts[column]));
        if (user.userID == keepOn)
            keepRow = row;
    }
    if (keepRow < 0 && DBGrid1->rowCount() > 0)
        keepRow = qBound(0, oldRow, DBGrid1->rowCount() - 1);
    // An empty store leaves no current cell.
    if (keepRow >= 0) {
        DBGrid1->setCurrentCell(keepRow, colUserID);
        DBGrid1->scrollToItem(DBGrid1->item(keepRow, colUserID));
    }
}
