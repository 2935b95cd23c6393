/*
 * Runs the sign-in dialog. The constructor creates the widgets, buildLayout arranges them by mode,
 * and FormCreate restores the remembered user. When auto sign-in applies, FormCreate sets a flag
 * that showEvent turns into a queued OK click. btnOkClick checks the typed ID and password against
 * the user store, rewrites an outdated stored password, saves the sign-in settings and accepts
 * with the user's ID and admin flag. In standalone mode New... opens the new-user window while
 * this dialog hides without leaving its modal loop.
 */
#include "users/SignInWindow.h"

#include "config/PasswordProtector.h"
#include "config/Scramble.h"
#include "config/SettingsStore.h"
#include "platform/MessageBox.h"
#include "users/EntryField.h"
#include "users/NewUserWindow.h"
#include "users/PasswordHash.h"
#include "users/UserStore.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>

namespace {

namespace settings = config::settings;

const char signInErrorCaption[] = "Sign In Error";

// The buddy lets the label's & mnemonic move the focus to the field, and the accessible name goes
// on the field itself, not on the label.
QLabel* makeFieldLabel(const QString& objectName, const QString& caption, QWidget* buddy,
                       const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    buddy->setAccessibleName(accessibleName);
    return label;
}

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    // With auto-default off, a focused button does not take over Enter; only OK, made default
    // below, answers it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfSignIn::TfSignIn(users::UserStore& userStore, config::SettingsStore& store, bool isStandalone,
                   QWidget* parent)
    : QDialog(parent), m_users(userStore), m_store(store), m_isStandalone(isStandalone)
{
    setObjectName(QStringLiteral("fSignIn"));
    setWindowTitle(QStringLiteral("The Syntavo - Sign In"));

    Panel1 = new QLabel(QStringLiteral("Welcome to the Syntavo!"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(Panel1->text());
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Panel1->setMargin(8);
    QFont headingFont = Panel1->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    Panel1->setFont(headingFont);

    // On a network there is no "New..." button: accounts come from the administrator.
    Label1 = new QLabel(m_isStandalone
                            ? QStringLiteral("Please sign into the program by entering your user "
                                             "ID and password.  If this is your first time, click "
                                             "the 'New' button.")
                            : QStringLiteral("Please sign into the program by entering your user "
                                             "ID and password.  If this is your first time, ask "
                                             "your teacher for an account."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    // Both fields upper-case what is typed; btnOkClick upper-cases again before comparing, so
    // passwords are matched in upper case.
    edtUserID = new users::EntryField(QStringLiteral("edtUserID"), 18, true, false, this);
    lblUserID = makeFieldLabel(QStringLiteral("lblUserID"), QStringLiteral("&User ID:"), edtUserID,
                               QStringLiteral("User ID"), this);
    edtPassword = new users::EntryField(QStringLiteral("edtPassword"), 20, true, true, this);
    lblPassword = makeFieldLabel(QStringLiteral("lblPassword"), QStringLiteral("&Password:"),
                                 edtPassword, QStringLiteral("Password"), this);

    btnOk = makeButton(QStringLiteral("btnOk"), QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnNew = makeButton(QStringLiteral("btnNew"), QStringLiteral("New..."), this);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    cbLogin = new QCheckBox(QStringLiteral("Don't ask me to log in again"), this);
    cbLogin->setObjectName(QStringLiteral("cbLogin"));
    cbLogin->setAccessibleName(cbLogin->text());

    // A database error in a handler is not ours to report: it goes on to the application's
    // general error display, and the window stays open.
    connect(btnOk, &QPushButton::clicked, this, &TfSignIn::btnOkClick);
    connect(btnNew, &QPushButton::clicked, this, &TfSignIn::btnNewClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // buildLayout must run before FormCreate, which hides the standalone-only widgets after they
    // are placed in the grid.
    buildLayout();
    FormCreate();
}

void TfSignIn::buildLayout()
{
    // The buttons stand in a column at the right, Cancel at the bottom. On a network there is
    // no "New...", and OK takes its place just above Cancel.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(Panel1, 0, 0, 1, 3);
    grid->addWidget(Label1, 1, 0, 1, 3);
    grid->setRowMinimumHeight(2, 6);
    grid->addWidget(lblUserID, 3, 0);
    grid->addWidget(edtUserID, 3, 1);
    grid->addWidget(lblPassword, 4, 0);
    grid->addWidget(edtPassword, 4, 1);
    grid->addWidget(cbLogin, 5, 1);
    if (m_isStandalone) {
        grid->addWidget(btnOk, 3, 2);
        grid->addWidget(btnNew, 4, 2);
    } else {
        grid->addWidget(btnOk, 4, 2);
    }
    grid->addWidget(btnCancel, 5, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 200);
    grid->setColumnMinimumWidth(2, 90);
    // The explanation wraps at a width that keeps the window compact, and the window keeps
    // the size its content needs.
    Label1->setMinimumWidth(380);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Tab reads down the form's column, the check box under the fields included, then down
    // the buttons'.
    QWidget* previous = edtPassword;
    // Widgets hidden in this chain, New... and the check box on a network, are skipped when
    // tabbing.
    for (QWidget* next : {static_cast<QWidget*>(cbLogin), static_cast<QWidget*>(btnOk),
                          static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnCancel)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TfSignIn::FormCreate()
{
    // The check box and New... are shown only for standalone use.
    cbLogin->setVisible(m_isStandalone);
    btnNew->setVisible(m_isStandalone);

    QString storedUser;
    QString storedPassword;
    {
        // All three settings are read while one Session on the store is held; it ends with the
        // block, before the fields are touched.
        config::SettingsStore::Session session(m_store);
        storedUser = config::decodeScrambled(m_store.read(settings::signInUser, QString()));
        storedPassword = config::PasswordProtector().unprotect(
            m_store.read(settings::signInPassword, QString()));
        cbLogin->setChecked(m_store.read(settings::autoSignIn));
    }
    if (!storedUser.isEmpty())
        edtUserID->setText(storedUser);
    if (!storedPassword.isEmpty() && cbLogin->isChecked())
        edtPassword->setText(storedPassword);
    edtUserID->setFocus();

    // Auto sign-in needs all four: standalone mode, a stored ID, a stored password and the box
    // checked. Otherwise the window starts blank below: the ID put there above is cleared too and
    // the box unchecked.
    if (m_isStandalone && !storedUser.isEmpty() && !storedPassword.isEmpty() &&
        cbLogin->isChecked()) {
        m_autoSignIn = true; // showEvent posts the sign-in once the window is up
        return;
    }
    edtUserID->clear();
    edtPassword->clear();
    cbLogin->setChecked(false);
}

void TfSignIn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only on the first show; when btnNewClick shows the window again it keeps where it
    // was.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* shownOn = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(shownOn->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    if (m_autoSignIn) {
        // The flag is cleared first, so a later show does not sign in again.
        m_autoSignIn = false;
        // Posted, so that the window has appeared before it signs in by itself.
        QMetaObject::invokeMethod(this, &TfSignIn::btnOkClick, Qt::QueuedConnection);
    }
}

void TfSignIn::refuse(const QString& text, QWidget* focus)
{
    platform::showMessage(this, QString::fromLatin1(signInErrorCaption), text,
                          platform::MessageIcon::Warning);
    focus->setFocus();
}

void TfSignIn::btnOkClick()
{
    // Blank means empty after trimming; the first empty field gets the message and the focus.
    if (edtUserID->isBlank()) {
        refuse(QStringLiteral("A user ID must be entered in order to continue."), edtUserID);
        return;
    }
    if (edtPassword->isBlank()) {
        refuse(QStringLiteral("A password must be entered in order to continue."), edtPassword);
        return;
    }
    // Upper-cased again because text set by code, as from the stored settings, does not pass
    // through the field's typing handler; e.g. "ab1" is looked up as "AB1".
    const QString userID = edtUserID->value().toUpper();
    const QString password = edtPassword->value().toUpper();

    const std::optional<users::SignInRecord> found = m_users.findForSignIn(userID);
    // An unknown ID counts as a wrong password, so both get the same message and nothing tells
    // which was wrong.
    const users::PasswordMatch match =
        found ? users::checkPassword(found->password, password) : users::PasswordMatch::Wrong;
    if (match == users::PasswordMatch::Wrong) {
        edtUserID->clear();
        edtPassword->clear();
        refuse(m_isStandalone ? QStringLiteral("Invalid User ID and/or password.  Please try "
                                               "again or press the New button to create a new "
                                               "user.")
                              : QStringLiteral("Invalid User ID and/or password.  Please try "
                                               "again, or ask your teacher for an account."),
               edtUserID);
        return;
    }
    // Reaching here means match is not Wrong, which needs a found row, so found->isAdmin below
    // always has a row. A needed rewrite of the stored hash comes first, and its failure does not
    // stop the sign-in.
    if (match == users::PasswordMatch::RightButStoreAgain)
        storePasswordAgain(userID, password);

    // Settings are written on every successful sign-in, before accept, so the next FormCreate sees
    // this user.
    writeSignInSettings(userID, password);
    m_userID = userID;
    m_isAdmin = found->isAdmin;
    accept();
}

void TfSignIn::storePasswordAgain(const QString& userID, const QString& password)
{
    // The user typed the right password: a row that cannot be rewritten now is rewritten at
    // a later sign-in, and does not keep this one from going on.
    try {
        m_users.storePasswordAgain(userID, password);
    } catch (const std::exception&) {
        // The stored row stays as it was.
    }
}

void TfSignIn::writeSignInSettings(const QString& userID, const QString& password)
{
    config::SettingsStore::Session session(m_store);
    m_store.write(settings::signInUser, config::encodeScrambled(userID));
    m_store.write(settings::signInPassword, config::PasswordProtector().protect(password));
    // Auto sign-in is stored only for standalone use with the box checked; a network sign-in
    // always stores false.
    m_store.write(settings::autoSignIn, m_isStandalone && cbLogin->isChecked());
}

// Hides through QWidget::setVisible, skipping QDialog's override; the ShowAgain destructor shows
// the window again on every way out, the early return and an exception from the new-user window
// included.
void TfSignIn::btnNewClick()
{
    // Steps aside without leaving its own modal loop (QDialog::hide would end it), and comes
    // back however the new-user window ends.
    struct ShowAgain
    {
        TfSignIn* window;
        ~ShowAgain() { window->QWidget::setVisible(true); }
    } showAgain{this};
    QWidget::setVisible(false);

    TfNewUser newUser(m_users, TfNewUser::Form::NewUser, this);
    if (newUser.exec() != QDialog::Accepted)
        return;
    // Only an accepted window fills in its new ID; the password is left for the user to type, and
    // the focus goes there.
    edtUserID->setText(newUser.userID());
    edtPassword->setFocus();
}
