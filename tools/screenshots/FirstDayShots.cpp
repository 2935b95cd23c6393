/*
 * Shows the first-day windows one after another against a UserStore over main's database and grabs
 * each through saveShot. The admin window is filled and grabbed while the store has no accounts
 * added yet. The File menu is grabbed with main briefly signed in as an administrator, then main
 * returns to its earlier sign-in. Only after that are three accounts added, so the user editor
 * lists them and the new-user window is grabbed with them in the store.
 */
#include "FirstDayShots.h"

#include "ShotFile.h"
#include "app/MainWindow.h"
#include "db/DataModule.h"
#include "users/AdminWindow.h"
#include "users/NewUserWindow.h"
#include "users/SignInWindow.h"
#include "users/UserEditorWindow.h"
#include "users/UserStore.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Fits the window to its contents before showing it and hides it after the grab, so each window
// appears on its own in its picture.
void show(QWidget& window, const QString& folder, const QString& name)
{
    window.adjustSize();
    window.show();
    // The field that takes the focus selects its text: the picture shows it as typed.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        edit->deselect();
    saveShot(window, folder, name);
    window.hide();
}

void type(QWidget& window, const char* field, const QString& text)
{
    // Finds the field by object name; a window without that field is left as it is, with nothing
    // typed.
    if (auto* edit = window.findChild<QLineEdit*>(QLatin1String(field)))
        QTest::keyClicks(edit, text);
}

void fill(QWidget& window, const QString& id, const QString& first, const QString& last)
{
    type(window, "edtUserID", id);
    type(window, "edtFirstName", first);
    type(window, "edtLastName", last);
    // Both password fields get the same text, so the form pictured holds matching entries.
    type(window, "edtPassword1", QStringLiteral("chalk"));
    type(window, "edtPassword2", QStringLiteral("chalk"));
}

} // namespace

void saveFirstDayWindows(TfMain& main, const QString& folder)
{
    users::UserStore userStore(*main.dataModule().database());
    {
        TfAdmin admin(userStore);
        fill(admin, QStringLiteral("teacher"), QStringLiteral("Grace"), QStringLiteral("Hopper"));
        show(admin, folder, QStringLiteral("first-day-admin"));
    }
    {
        TfSignIn signIn(userStore, main.regStore(), false);
        show(signIn, folder, QStringLiteral("first-day-sign-in-network"));
    }

    // The administrator's File menu, with Edit Users.
    const TSignInResult before{true, main.state.userID, main.isAdmin};
    // Signed in as an administrator so the File menu carries Edit Users; the earlier result kept
    // in before is restored once the menu is grabbed.
    main.signedIn(TSignInResult{true, QStringLiteral("TEACHER"), true});
    // The action's menu is found among the objects it is attached to; the first QMenu is popped up
    // just below the menu bar, grabbed and closed.
    for (QObject* owner : main.mnuEditUsers->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            menu->popup(main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())));
            saveShot(*menu, folder, QStringLiteral("first-day-file-menu"));
            menu->hide();
            break;
        }
    }
    main.signedIn(before);

    const QList<QStringList> accounts{
        {"TEACHER", "Grace", "Hopper"}, {"KIM", "Kim", "Park"}, {"LEO", "Leo", "Tan"}};
    // Only the TEACHER account is added as an administrator.
    for (const QStringList& account : accounts)
        userStore.addUser({account[0], account[1], account[2], "CHALK", "CHALK"},
                          account[0] == QLatin1String("TEACHER"));
    {
        TfUserEditor editor(userStore);
        show(editor, folder, QStringLiteral("first-day-user-editor"));
    }
    TfNewUser newUser(userStore, TfNewUser::Form::NewUser);
    fill(newUser, QStringLiteral("sam"), QStringLiteral("Sam"), QStringLiteral("Reyes"));
    show(newUser, folder, QStringLiteral("first-day-new-user"));
}
