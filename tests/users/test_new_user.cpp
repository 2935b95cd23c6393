// The new-user and administrator windows, driven as a person would: the checks on OK with
// their messages and focus, saving new, changed and administrator rows with hashed passwords,
// and a save that the database refuses. The saving cases run on SQLite and PostgreSQL.

#include "config/LookChecks.h"
#include "config/ModalDriver.h"
#include "db/EngineFixture.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "platform/MessageBox.h"
#include "users/AdminWindow.h"
#include "users/EntryField.h"
#include "users/NewUserWindow.h"
#include "users/PasswordHash.h"
#include "users/UserEntryChecks.h"
#include "users/UserStore.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>

using users::EntryField;

namespace {

// refusedSave expects a box text that starts with this and goes on beyond it, with the engine's
// own message following.
const QString newUserError =
    QStringLiteral("An error occurred while attempting to save the new user to the table.\n\n");
// Shared by UserEntryChecksTest and the window tests so both expect the same wording.
const QString inUse = QStringLiteral("The user ID entered is already in use.");
const QString mismatch = QStringLiteral("The password and confirmation do not match.");

// What row() reads back from Users; password holds the stored hash, not the typed text.
struct UserRow
{
    QString firstName;
    QString lastName;
    QString password;
    bool isAdmin = false;
};

// Looks the field up by object name and returns null when none matches.
EntryField* field(QWidget* window, const char* name)
{
    return window->findChild<EntryField*>(QString::fromLatin1(name));
}

// Replaces a field's text by typing, as a person would.
void retype(QWidget* window, const char* name, const QString& text)
{
    // A failed QVERIFY2 returns from this helper only; the failure is still recorded for the
    // running test.
    EntryField* edit = field(window, name);
    QVERIFY2(edit, name);
    // Selecting all and deleting goes through the field's own key handling, so its rules act on
    // the typed text. In saveNewUser, jsmith shows as JSMITH.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The five entries in field order; a null text leaves that field as it is.
void typeEntries(QWidget* window, const QStringList& entries)
{
    // Order matches the entries list: ID, first name, last name, password, confirmation.
    static const char* const names[] = {"edtUserID", "edtFirstName", "edtLastName", "edtPassword1",
                                        "edtPassword2"};
    for (int i = 0; i < 5; ++i) {
        // value(i) gives a null string past the list's end and for QString(), so those fields are
        // left alone. An empty "" is not null, so it clears the field.
        if (!entries.value(i).isNull())
            retype(window, names[i], entries.value(i));
    }
}

QString focusName(QWidget* window)
{
    // An empty name when nothing in the window has focus.
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

} // namespace

// The rules alone: the in-use question comes last and is asked only when given.
class UserEntryChecksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A password mismatch is reported before the in-use question, which is not asked at all (asked
    // stays 0). Once the passwords match, the question is asked once and focus goes to the user
    // ID.
    void inUseIsAskedOnlyAfterTheOtherRules()
    {
        int asked = 0;
        const users::UserIdInUse taken = [&asked](const QString&) {
            ++asked;
            return true;
        };
        // Fields in order: user ID, first name, last name, password, confirmation.
        users::UserEntry entry{"ANN", "Ann", "Lee", "PW", "PX"};
        auto problem = users::checkUserEntry(entry, taken);
        QVERIFY(problem);
        QCOMPARE(problem->message, mismatch);
        // A mismatch asks the window to clear both password fields.
        QVERIFY(problem->clearPasswords);
        QCOMPARE(asked, 0);

        entry.password2 = "PW";
        problem = users::checkUserEntry(entry, taken);
        QVERIFY(problem);
        QCOMPARE(problem->message, inUse);
        QCOMPARE(problem->focus, users::UserEntryField::UserID);
        QCOMPARE(asked, 1);

        // An empty callback means no in-use question, and this entry then passes every rule.
        QVERIFY(!users::checkUserEntry(entry, {}));
    }
};

// main runs this class once per engine, each with its own fixture.
class NewUserWindowTest : public QObject
{
    Q_OBJECT

public:
    explicit NewUserWindowTest(db::Engine engine) : m_fixture(engine) {}

private:
    EngineFixture m_fixture;
    std::unique_ptr<users::UserStore> m_users;
    std::unique_ptr<platform::MessageRecorder> m_boxes;

    // The connection the windows, the store and the test's own queries share.
    db::Database& database() { return m_fixture.database(); }

    // The password is stored as hashPassword's output, so the windows meet a row like one the
    // program saved.
    void addUser(const QString& id, const QString& first, const QString& last,
                 const QString& password, bool isAdmin = false)
    {
        db::Table table(database());
        table.setTableName("Users");
        table.open();
        table.append();
        table.setField("user_id", id);
        table.setField("first_name", first);
        table.setField("last_name", last);
        table.setField("password", users::hashPassword(password));
        table.setField("is_admin", isAdmin);
        table.post();
    }

    std::optional<UserRow> row(const QString& id)
    {
        db::Query query(database());
        query.setSql("SELECT * FROM Users WHERE user_id = :uid");
        query.setParam("uid", id);
        query.open();
        // eof right after open means no row has this user ID.
        if (query.eof())
            return std::nullopt;
        return UserRow{query.fieldAsString("first_name"), query.fieldAsString("last_name"),
                       query.fieldAsString("password"), query.fieldAsBoolean("is_admin")};
    }

    int userCount()
    {
        db::Query query(database());
        query.setSql("SELECT count(*) myCount FROM Users");
        query.open();
        return query.fieldAsInteger("myCount");
    }

    // Users again, with a rule that refuses the last name "Refused", so that a save fails
    // inside the engine.
    void replaceUsersWithRefusingTable()
    {
        // Users is dropped and recreated with a rule that refuses the last name Refused. The
        // column widths, 18 for the ID and 20 for names, match the fields' maximum lengths checked
        // in look.
        database().execute("DROP TABLE Users");
        database().execute("CREATE TABLE Users (user_id varchar(18) NOT NULL PRIMARY KEY, "
                           "first_name varchar(20), last_name varchar(20), "
                           "password varchar(128), is_admin boolean, "
                           "CHECK (last_name <> 'Refused'))");
    }

    // admin opens TfAdmin, edit opens TfNewUser in the edit form for userID, and any other kind
    // opens the new-user form.
    std::unique_ptr<TUserEntryDialog> openWindow(const QString& kind, const QString& userID = {})
    {
        std::unique_ptr<TUserEntryDialog> window;
        if (kind == "admin")
            window = std::make_unique<TfAdmin>(*m_users);
        else
            window = std::make_unique<TfNewUser>(
                *m_users, kind == "edit" ? TfNewUser::Form::EditUser : TfNewUser::Form::NewUser,
                nullptr, userID);
        window->show();
        // Made active so focusWidget and the typed keys reach this window.
        QApplication::setActiveWindow(window.get());
        return window;
    }

    // The stored value must be a hash that does not contain the upper-cased password. That
    // upper-cased password must check as Right, so typed passwords are upper-cased before hashing.
    void verifyPassword(const QString& stored, const QString& typed)
    {
        QVERIFY2(users::isHashed(stored), "the password is kept only as a hash");
        QVERIFY(!stored.contains(typed.toUpper()));
        QCOMPARE(users::checkPassword(stored, typed.toUpper()), users::PasswordMatch::Right);
    }

private Q_SLOTS:
    void init()
    {
        // A failed start fails the test on CI and skips it elsewhere.
        if (!m_fixture.start("syntavo_newuser")) {
            if (testsupport::runningOnCi())
                QFAIL(qPrintable(testsupport::postgresUnavailableReason()));
            QSKIP(qPrintable(testsupport::postgresUnavailableReason()));
        }
        // A fresh store and message recorder for each test row; cleanup releases them.
        m_users = std::make_unique<users::UserStore>(database());
        m_boxes = std::make_unique<platform::MessageRecorder>();
    }

    void cleanup()
    {
        // The recorder goes first, then the store.
        m_boxes.reset();
        m_users.reset();
    }

    void checksOnOk_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("passwordsEmptied");

        // Appended to the name messages, as the windows show them.
        const QString names =
            QStringLiteral("  This name will appear on any printed certificates.");
        const struct
        {
            const char* tag;
            QStringList entries;
            QString message;
            const char* focus;
            bool emptied;
        } cases[] = {
            {"nothing typed",
             {"", "", "", "", ""},
             "A unique user ID must be entered.",
             "edtUserID",
             false},
            {"user ID blanks",
             {"   ", "Ann", "Lee", "pw", "pw"},
             "A unique user ID must be entered.",
             "edtUserID",
             false},
            {"first name empty",
             {"ann", "", "Lee", "pw", "pw"},
             "A first name must be entered." + names,
             "edtFirstName",
             false},
            {"first name blanks",
             {"ann", "  ", "Lee", "pw", "pw"},
             "A first name must be entered." + names,
             "edtFirstName",
             false},
            {"last name empty",
             {"ann", "Ann", "", "pw", "pw"},
             "A last name must be entered." + names,
             "edtLastName",
             false},
            {"password empty",
             {"ann", "Ann", "Lee", "", "pw"},
             "A password must be entered.",
             "edtPassword1",
             false},
            {"confirmation blanks",
             {"ann", "Ann", "Lee", "pw", "  "},
             "The confirmation password must be entered.",
             "edtPassword2",
             false},
            {"passwords differ",
             {"ann", "Ann", "Lee", "secret", "secreT2"},
             mismatch,
             "edtPassword1",
             true},
            {"taken ID typed in lower case",
             {"taken", "Ann", "Lee", "pw", "PW"},
             inUse,
             "edtUserID",
             false},
            {"taken ID, passwords differ",
             {"taken", "Ann", "Lee", "pw", "px"},
             mismatch,
             "edtPassword1",
             true},
        };
        // Every case runs on both the new-user and the administrator window, giving 20 rows.
        for (const char* kind : {"new", "admin"}) {
            for (const auto& c : cases)
                QTest::addRow("%s: %s", kind, c.tag)
                    << QString::fromLatin1(kind) << c.entries << c.message << c.focus << c.emptied;
        }
    }

    void checksOnOk()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, passwordsEmptied);
        // TAKEN exists so that entries typing taken meet the in-use check. The final count of 1
        // shows nothing was saved.
        addUser("TAKEN", "Tom", "Kent", "PW");

        auto window = openWindow(kind);
        typeEntries(window.get(), entries);
        click(window->findChild<QPushButton*>("btnOk"));

        // Exactly one message box: the first rule broken, then the window waits.
        QCOMPARE(m_boxes->requests().size(), 1);
        const platform::MessageRequest& box = m_boxes->requests().first();
        QCOMPARE(box.caption, QStringLiteral("Entry Error"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, platform::MessageIcon::Warning);
        QCOMPARE(focusName(window.get()), focus);
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        // A password field is empty only when a mismatch cleared both fields, or when it was typed
        // empty.
        QCOMPARE(field(window.get(), "edtPassword1")->text().isEmpty(),
                 passwordsEmptied || entries[3].isEmpty());
        QCOMPARE(field(window.get(), "edtPassword2")->text().isEmpty(),
                 passwordsEmptied || entries[4].isEmpty());
        QCOMPARE(userCount(), 1);
    }

    // Through the modal loop, as the sign-in window and the user editor show it.
    void saveNewUser()
    {
        // Shown through exec so the modal loop runs as it does in the program.
        TfNewUser window(*m_users, TfNewUser::Form::NewUser);
        bool met = false;
        // met is checked after exec to show the code for the modal window ran.
        whenModal<TfNewUser>(
            [](TfNewUser* shown) {
                // Mary  Ann is saved as Mary  Ann: the outer blanks are trimmed and the inner
                // double blank is kept. secret and Secret match because passwords are upper-cased.
                typeEntries(shown, {"jsmith", " Mary  Ann ", "van Dyke", "secret", "Secret"});
                QCOMPARE(field(shown, "edtUserID")->text(), QStringLiteral("JSMITH"));
                click(shown, "btnOk");
            },
            {}, &met);
        // OK with valid entries ends exec with Accepted.
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QVERIFY(met);
        QVERIFY(m_boxes->requests().isEmpty());
        QCOMPARE(window.userID(), QStringLiteral("JSMITH"));
        const auto saved = row("JSMITH");
        QVERIFY(saved);
        QCOMPARE(saved->firstName, QStringLiteral("Mary  Ann"));
        QCOMPARE(saved->lastName, QStringLiteral("van Dyke"));
        QVERIFY(!saved->isAdmin);
        verifyPassword(saved->password, "secret");
        QCOMPARE(userCount(), 1);
    }

    void administratorSaved()
    {
        addUser("ANN", "Ann", "Lee", "PW");
        auto window = openWindow("admin");
        // boss is saved as BOSS, and chief1 and CHIEF1 match once upper-cased.
        typeEntries(window.get(), {"boss", "Bea", "Oss", "chief1", "CHIEF1"});
        click(window->findChild<QPushButton*>("btnOk"));
        QVERIFY(m_boxes->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->userID(), QStringLiteral("BOSS"));
        const auto saved = row("BOSS");
        QVERIFY(saved);
        QVERIFY(saved->isAdmin);
        QCOMPARE(saved->firstName, QStringLiteral("Bea"));
        verifyPassword(saved->password, "CHIEF1");
        // Saving an administrator leaves other users' flags as they were.
        QVERIFY(!row("ANN")->isAdmin);
    }

    void editUser_data()
    {
        QTest::addColumn<QString>("userID");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("password");
        QTest::newRow("names and password changed") << "ANN" << false << "newpass";
        // oldpw upper-cases to the stored OLDPW, yet the saved hash must still differ from the old
        // one.
        QTest::newRow("same password typed again") << "ANN" << false << "oldpw";
        QTest::newRow("administrator stays administrator") << "ANN" << true << "newpass";
        // A stored lower-case ID is edited under that same ID, not an upper-cased one.
        QTest::newRow("older row with a lower-case ID") << "ann" << false << "newpass";
    }

    void editUser()
    {
        QFETCH(QString, userID);
        QFETCH(bool, isAdmin);
        QFETCH(QString, password);
        addUser(userID, "Ann", "Lee", "OLDPW", isAdmin);
        addUser("BOB", "Bob", "Ray", "BOBPW");
        const UserRow before = *row(userID);
        const UserRow neighbour = *row("BOB");

        auto window = openWindow("edit", userID);
        QCOMPARE(static_cast<TfNewUser*>(window.get())->form(), TfNewUser::Form::EditUser);
        QCOMPARE(field(window.get(), "edtUserID")->text(), userID);
        // In the edit form the user ID cannot be changed.
        QVERIFY(!field(window.get(), "edtUserID")->isEnabled());
        QCOMPARE(field(window.get(), "edtFirstName")->text(), QStringLiteral("Ann"));
        QCOMPARE(field(window.get(), "edtLastName")->text(), QStringLiteral("Lee"));
        // The stored hash is never shown: an edit sets the password anew.
        QVERIFY(field(window.get(), "edtPassword1")->text().isEmpty());
        QVERIFY(field(window.get(), "edtPassword2")->text().isEmpty());
        QVERIFY(window->findChild<QLabel*>("lblInstruct")->text().startsWith("Modify the user"));

        // QString() skips the disabled ID field; both password fields get the same text.
        typeEntries(window.get(), {QString(), "Anne Marie", "Lee-Ray", password, password});
        click(window->findChild<QPushButton*>("btnOk"));
        QVERIFY(m_boxes->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(static_cast<TfNewUser*>(window.get())->userID(), userID);

        const auto after = row(userID);
        QVERIFY(after);
        QCOMPARE(after->firstName, QStringLiteral("Anne Marie"));
        QCOMPARE(after->lastName, QStringLiteral("Lee-Ray"));
        QCOMPARE(after->isAdmin, isAdmin);
        verifyPassword(after->password, password);
        // Even when the same password is typed again, the hash written differs from the one
        // before.
        QVERIFY(after->password != before.password);
        QCOMPARE(row("BOB")->password, neighbour.password);
        QCOMPARE(row("BOB")->firstName, neighbour.firstName);
        QCOMPARE(userCount(), 2);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new user") << "new";
        QTest::newRow("edit") << "edit";
        QTest::newRow("administrator") << "admin";
    }

    void cancelChangesNothing()
    {
        QFETCH(QString, kind);
        addUser("ANN", "Ann", "Lee", "PW");
        const UserRow before = *row("ANN");
        auto window = openWindow(kind, "ANN");
        // The edit window's ID stays as it is; the other windows get a new ID typed.
        typeEntries(window.get(), {kind == "edit" ? QString() : "zed", "Zed", "Zulu", "z", "z"});
        click(window->findChild<QPushButton*>("btnCancel"));
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(!window->isVisible());
        QCOMPARE(userCount(), 1);
        QCOMPARE(row("ANN")->firstName, before.firstName);
        QCOMPARE(row("ANN")->password, before.password);
    }

    // "0" is the old way of asking for a new user, so the user "0" cannot be edited, nor can a
    // user that is gone.
    void editOpensNewUserForm_data()
    {
        QTest::addColumn<QString>("userID");
        QTest::newRow("the user 0") << "0";
        QTest::newRow("a user without a row") << "NOBODY";
    }

    void editOpensNewUserForm()
    {
        QFETCH(QString, userID);
        {
            // The scope closes the window that created user 0 before the edit window opens.
            auto creator = openWindow("new");
            typeEntries(creator.get(), {"0", "Zero", "Null", "pw", "pw"});
            click(creator->findChild<QPushButton*>("btnOk"));
            QCOMPARE(creator->result(), int(QDialog::Accepted));
            QVERIFY(row("0"));
        }

        auto window = openWindow("edit", userID);
        // Asking to edit 0 or a missing user falls back to the new-user form, with empty, enabled
        // fields.
        QCOMPARE(static_cast<TfNewUser*>(window.get())->form(), TfNewUser::Form::NewUser);
        QVERIFY(window->findChild<QLabel*>("lblInstruct")->text().startsWith("Create a new User"));
        QVERIFY(field(window.get(), "edtUserID")->isEnabled());
        QVERIFY(field(window.get(), "edtUserID")->text().isEmpty());
        QVERIFY(field(window.get(), "edtFirstName")->text().isEmpty());

        // 0 now exists, so the new-user form refuses it as in use and the first row stays.
        typeEntries(window.get(), {"0", "Other", "Person", "pw2", "pw2"});
        click(window->findChild<QPushButton*>("btnOk"));
        QCOMPARE(m_boxes->requests().size(), 1);
        QCOMPARE(m_boxes->requests().first().text, inUse);
        QCOMPARE(row("0")->firstName, QStringLiteral("Zero"));
        QCOMPARE(userCount(), 1);
    }

    void refusedSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dropTable");
        QTest::newRow("new user refused") << "new" << false;
        QTest::newRow("edit refused") << "edit" << false;
        QTest::newRow("administrator refused") << "admin" << false;
        QTest::newRow("edit, Users dropped after opening") << "edit" << true;
    }

    // The engine refuses the row: the message, the window open, nothing half-saved, and a
    // second try with an entry the engine takes succeeds.
    void refusedSave()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dropTable);
        // The refusing table is made before ANN is added, so ANN lives in it.
        replaceUsersWithRefusingTable();
        addUser("ANN", "Ann", "Lee", "OLDPW");
        const UserRow before = *row("ANN");
        // The expected ID is ANN for an edit and NEWBIE otherwise. It is typed in lower case to
        // show the upper-casing.
        const QString id = kind == "edit" ? QStringLiteral("ANN") : QStringLiteral("NEWBIE");

        auto window = openWindow(kind, "ANN");
        // A second connection drops Users after the window opened, so the save fails on a missing
        // table. The row checks below cannot then run.
        if (dropTable) {
            auto other = m_fixture.secondConnection();
            other->execute("DROP TABLE Users");
        }
        typeEntries(window.get(), {kind == "edit" ? QString() : id.toLower(), "Nell", "Refused",
                                   "newpw", "newpw"});
        click(window->findChild<QPushButton*>("btnOk"));

        QCOMPARE(m_boxes->requests().size(), 1);
        const platform::MessageRequest& box = m_boxes->requests().first();
        QCOMPARE(box.caption, QStringLiteral("New User Error"));
        QCOMPARE(box.icon, platform::MessageIcon::Warning);
        // The engine's own text must follow the fixed opening.
        QVERIFY2(box.text.startsWith(newUserError) && box.text.size() > newUserError.size(),
                 qPrintable(box.text));
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        // A refused save leaves the window's userID empty.
        QVERIFY(window->userID().isEmpty());
        // The new-user and administrator windows put focus back on the user ID; the edit window's
        // ID is disabled.
        if (kind != "edit")
            QCOMPARE(focusName(window.get()), QStringLiteral("edtUserID"));
        if (dropTable)
            return;

        QCOMPARE(userCount(), 1);
        const UserRow kept = *row("ANN");
        QCOMPARE(kept.lastName, before.lastName);
        QCOMPARE(kept.password, before.password);

        // The same window is tried again with a last name the rule accepts, and the save must now
        // go through.
        m_boxes->clear();
        retype(window.get(), "edtLastName", "Accepted");
        click(window->findChild<QPushButton*>("btnOk"));
        QVERIFY(m_boxes->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->userID(), id);
        QCOMPARE(row(id)->lastName, QStringLiteral("Accepted"));
        // Only the administrator window sets is_admin.
        QCOMPARE(row(id)->isAdmin, kind == "admin");
        verifyPassword(row(id)->password, "newpw");
    }

    void look_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("intro");
        QTest::newRow("new user") << "new"
                                  << "The Syntavo - New User Entry"
                                  << "Create a New Syntavo User"
                                  << "Create a new User for yourself by filling in the boxes "
                                     "below.  When you have completed the form, press the OK "
                                     "button to begin work.  Press the Cancel button to stop "
                                     "creating a new user.";
        QTest::newRow("edit") << "edit"
                              << "The Syntavo - New User Entry"
                              << "Create a New Syntavo User"
                              << "Modify the user information by filling in the boxes below.  "
                                 "When you have completed the form, press the OK button to "
                                 "save your changes.  Press the Cancel button to abort "
                                 "modifying the user information.";
        QTest::newRow("administrator")
            << "admin"
            << "The Syntavo - Administrator Setup"
            << "The Syntavo Administration Setup"
            << "Before you begin using The Syntavo, an administrator\naccount must be set up.  "
               "This account will be used to perform\ntasks such as maintaining user accounts "
               "and modification of\nthe network configuration information.";
    }

    void look()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(QString, intro);
        addUser("ANN", "Ann", "Lee", "PW");
        auto window = openWindow(kind, "ANN");
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->findChild<QLabel*>("lblHeading")->text(), heading);
        // The administrator window shows its intro in memNotice rather than lblInstruct.
        QCOMPARE(window->findChild<QLabel*>(kind == "admin" ? "memNotice" : "lblInstruct")->text(),
                 intro);
        // The edit window starts on the first name, since its ID field is disabled.
        QCOMPARE(focusName(window.get()),
                 kind == "edit" ? QStringLiteral("edtFirstName") : QStringLiteral("edtUserID"));

        const struct
        {
            const char* field;
            const char* label;
            // 18 and 20 match the Users column widths; passwords are capped at 15.
            int maxLength;
            bool masked;
        } fields[] = {{"edtUserID", "User ID", 18, false},
                      {"edtFirstName", "First name", 20, false},
                      {"edtLastName", "Last name", 20, false},
                      {"edtPassword1", "Password", 15, true},
                      {"edtPassword2", "Confirm", 15, true}};
        for (const auto& f : fields) {
            EntryField* edit = field(window.get(), f.field);
            QVERIFY2(edit, f.field);
            QCOMPARE(edit->accessibleName(), QString::fromLatin1(f.label));
            QCOMPARE(edit->maxLength(), f.maxLength);
            QCOMPARE(edit->echoMode() == QLineEdit::Password, f.masked);
            bool labelled = false;
            // A field counts as labelled when some label names it as buddy and reads as its name
            // once the & accelerator mark is removed.
            for (QLabel* label : window->findChildren<QLabel*>())
                labelled = labelled || (label->buddy() == edit &&
                                        label->text().remove('&') == QLatin1String(f.label));
            QVERIFY2(labelled, f.field);
        }
        auto* ok = window->findChild<QPushButton*>("btnOk");
        QVERIFY(ok && ok->isDefault());
        QVERIFY(window->findChild<QPushButton*>("btnCancel"));
        const QStringList problems = lookProblems(window.get(), kind + "-window");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }
};

int main(int argc, char** argv)
{
    // The windows need a full QApplication, not a GUI-less one.
    QApplication app(argc, argv);
    // The windows are tested here, not the hash's strength (test_password_hash pins the
    // program's cost): at that cost each of the many hashes takes most of a second on a busy
    // machine.
    const users::ScopedHashCost cheap(users::ScopedHashCost::cheapest());
    // Results are OR'd, so the exit status is nonzero if any run failed.
    int status = 0;
    {
        UserEntryChecksTest checks;
        // The rule checks run once, with no database.
        status |= QTest::qExec(&checks, argc, argv);
    }
    // One run per engine; without a PostgreSQL server, init skips those rows except on CI.
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        NewUserWindowTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_new_user.moc"
