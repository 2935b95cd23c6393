/*
 * Holds what the admin-setup and new-user windows share: five entry fields, OK and Cancel, and the
 * checks run on OK. A subclass constructor must call buildLayout with its caption, heading and
 * intro widget; the base constructor only creates the widgets and opens the user store. On OK,
 * btnOkClick collects the trimmed entry and validates it with checkUserEntry, asking the subclass
 * through checksUserIdInUse whether to test for a taken ID. It then hands the entry to the
 * subclass's saveUser and accepts with the ID that returns.
 */
#include "users/UserEntryDialog.h"

#include "db/DatabaseError.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/WindowTitle.h"
#include "users/EntryField.h"
#include "users/UserStore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The entry fields are as wide as the longest of them needs.
constexpr int fieldWidth = 220;

users::EntryField* makeField(const QString& name, int maxLength, bool upperCase, bool masked,
                             QWidget* parent)
{
    auto* field = new users::EntryField(name, maxLength, upperCase, masked, parent);
    field->setFixedWidth(fieldWidth);
    return field;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    return button;
}

} // namespace

TUserEntryDialog::TUserEntryDialog(users::UserStore& userStore, QWidget* parent)
    : QDialog(parent), m_users(userStore)
{
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = lblHeading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    lblHeading->setFont(headingFont);

    // User ID and passwords are upper-cased as typed and the passwords masked; the names keep
    // their case. Limits: 18 for the ID, 20 for each name, 15 for each password.
    edtUserID = makeField(QStringLiteral("edtUserID"), 18, true, false, this);
    edtFirstName = makeField(QStringLiteral("edtFirstName"), 20, false, false, this);
    edtLastName = makeField(QStringLiteral("edtLastName"), 20, false, false, this);
    edtPassword1 = makeField(QStringLiteral("edtPassword1"), 15, true, true, this);
    edtPassword2 = makeField(QStringLiteral("edtPassword2"), 15, true, true, this);
    btnOk = makeButton(QStringLiteral("btnOk"), QStringLiteral("OK"), this);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);

    // FormCreate
    m_users.open();
}

void TUserEntryDialog::buildLayout(const QString& caption, const QString& heading, QWidget* intro)
{
    setWindowTitle(caption);
    lblHeading->setText(heading);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    // Each label's text also gives its field's accessible name without the &; e.g. "C&onfirm"
    // makes Alt+O focus the second password field and names it "Confirm".
    const struct
    {
        const char* name;
        const char* text;
        users::EntryField* field;
    } rows[] = {
        {"lblUserID", "&User ID", edtUserID},       {"lblFirstName", "&First name", edtFirstName},
        {"lblLastName", "&Last name", edtLastName}, {"lblPassword1", "&Password", edtPassword1},
        {"lblPassword2", "C&onfirm", edtPassword2},
    };
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.text), this);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setBuddy(row.field);
        row.field->setAccessibleName(QString::fromLatin1(row.text).remove(QLatin1Char('&')));
        form->addRow(label, row.field);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    btnOk->setDefault(true);
    // OK goes to btnOkClick, not to accept, so the window closes only when the entry passes and is
    // saved.
    connect(buttons, &QDialogButtonBox::accepted, this, &TUserEntryDialog::btnOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(lblHeading);
    layout->addWidget(intro);
    layout->addSpacing(4);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // A fixed size, as small as the texts and the title allow.
    layout->addStrut(platform::titleBarWidth(windowTitle())); // the title shows in full
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab runs down the fields in form order and then to OK and Cancel.
    QWidget* const order[] = {edtUserID,    edtFirstName, edtLastName, edtPassword1,
                              edtPassword2, btnOk,        btnCancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TUserEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only; later shows keep the position.
    if (m_placed)
        return;
    m_placed = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

users::UserEntry TUserEntryDialog::entry() const
{
    // The fields upper-case what is typed; text put there otherwise is upper-cased here.
    return {edtUserID->value().toUpper(), edtFirstName->value(), edtLastName->value(),
            edtPassword1->value().toUpper(), edtPassword2->value().toUpper()};
}

// Maps a problem's field to its widget; a value outside the enum falls through to the user ID
// field.
users::EntryField* TUserEntryDialog::field(users::UserEntryField which) const
{
    switch (which) {
    case users::UserEntryField::UserID:
        return edtUserID;
    case users::UserEntryField::FirstName:
        return edtFirstName;
    case users::UserEntryField::LastName:
        return edtLastName;
    case users::UserEntryField::Password1:
        return edtPassword1;
    case users::UserEntryField::Password2:
        return edtPassword2;
    }
    return edtUserID;
}

void TUserEntryDialog::refuse(const users::EntryProblem& problem)
{
    // Passwords are cleared before the message, so the user retypes both.
    if (problem.clearPasswords) {
        edtPassword1->clear();
        edtPassword2->clear();
    }
    platform::showMessage(this, QString::fromLatin1(users::entryErrorCaption), problem.message,
                          platform::MessageIcon::Warning);
    field(problem.focus)->setFocus();
}

void TUserEntryDialog::btnOkClick()
{
    // Nothing may leave the handler: errors other than the engine's go to the general display.
    std::exception_ptr unexpected;
    try {
        const users::UserEntry typed = entry();
        users::UserIdInUse idInUse;
        // idInUse stays empty unless the subclass asks for the check: the admin window always
        // does, the new-user window only in its new form.
        if (checksUserIdInUse())
            idInUse = [this](const QString& id) { return m_users.exists(id); };
        // A returned problem names the message, the field to focus and whether to clear the
        // passwords; the dialog stays open.
        if (const auto problem = users::checkUserEntry(typed, idInUse)) {
            refuse(*problem);
            return;
        }
        bool refused = false;
        QString refusal;
        QString saved;
        // Only the engine's EffDatabaseError is handled here; any other exception reaches the
        // outer catch-all.
        try {
            saved = saveUser(typed);
        } catch (const db::EffDatabaseError& error) {
            refused = true;
            refusal = error.message();
        }
        // The message is shown after the catch block, outside the handler, and the dialog stays
        // open with the focus on the user ID.
        if (refused) {
            // The table has already discarded the pending row.
            platform::showMessage(
                this, QStringLiteral("New User Error"),
                QStringLiteral(
                    "An error occurred while attempting to save the new user to the table.\n\n") +
                    refusal,
                platform::MessageIcon::Warning);
            edtUserID->setFocus();
            return;
        }
        // m_userID is set only here, just before accept.
        m_userID = saved;
        accept();
    } catch (...) {
        unexpected = std::current_exception();
    }
    // Anything else that was thrown is passed on after the try block, once no handler is active.
    if (unexpected)
        platform::showError(unexpected);
}
