// The sign-in window driven as a person would: typing, clicking, the messages it shows, what
// it leaves in the Users table and in the settings file.

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "config/LookChecks.h"
#include "config/ModalDriver.h"
#include "config/PasswordProtector.h"
#include "config/Scramble.h"
#include "config/SettingsFile.h"
#include "db/EngineFixture.h"
#include "db/Query.h"
#include "db/Table.h"
#include "platform/MessageBox.h"
#include "users/NewUserWindow.h"
#include "users/PasswordHash.h"
#include "users/SignInWindow.h"
#include "users/UserStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

// Lets QTest::addColumn<db::Engine> and QFETCH carry engine values in the data tables, so one test
// body can run against both SQLite and PostgreSQL rows.
Q_DECLARE_METATYPE(db::Engine)

namespace {

// The caption on every warning the window raises itself; a database failure must use a different
// caption, as databaseErrorGoesToTheGeneralDisplay checks.
const QString signInError = QStringLiteral("Sign In Error");
// These texts are compared literally, including the two spaces after a full stop, so a change in
// the window's wording must be repeated here.
const QString userIdMissing = QStringLiteral("A user ID must be entered in order to continue.");
const QString passwordMissing = QStringLiteral("A password must be entered in order to continue.");
// The refusal a standalone window gives, which points at its New button.
const QString invalidSignIn =
    QStringLiteral("Invalid User ID and/or password.  Please try again or "
                   "press the New button to create a new user.");
// The refusal a network window gives: it has no New button, so the text sends the person to the
// teacher instead.
const QString invalidNetworkSignIn = QStringLiteral(
    "Invalid User ID and/or password.  Please try again, or ask your teacher for an account.");

// The first column of each data table that runs on more than one engine; every row of such a table
// must then start with a db::Engine value.
void addEngineColumn()
{
    QTest::addColumn<db::Engine>("engine");
}

} // namespace

// Every test gets its own database, user store, settings file and message recorder, built in init
// and startEngine and dropped in cleanup, and each window under test is built over these members.
class TestSignIn : public QObject
{
    Q_OBJECT

    // The window is tested here, not the hash's strength (test_password_hash pins the program's
    // cost), and at that cost each hash and check takes most of a second on a busy machine.
    const users::ScopedHashCost m_cheapHashes{users::ScopedHashCost::cheapest()};
    // Holds the database for the current test; m_users is built over it, so the store must be
    // dropped first, which cleanup does.
    std::unique_ptr<EngineFixture> m_engine;
    std::unique_ptr<users::UserStore> m_users;
    std::unique_ptr<SettingsFile> m_settings;
    // Collects each message the window asks to show, read back through requests(); init makes a
    // new one so every test starts with an empty list.
    std::unique_ptr<platform::MessageRecorder> m_messages;

    // A fresh database with the program's tables; false when the engine is not available here.
    bool startEngine(db::Engine engine = db::Engine::Sqlite)
    {
        // Replaces any fixture left from before, so each call starts a fresh database.
        m_engine = std::make_unique<EngineFixture>(engine);
        const QString name = QStringLiteral("sign_in_%1")
                                 .arg(QString::fromLatin1(QTest::currentTestFunction()).toLower());
        // On failure m_users is not built, and cleanup has already reset it.
        if (!m_engine->start(name))
            return false;
        // The store must be built over the fixture's database, which has to exist by this point.
        m_users = std::make_unique<users::UserStore>(database());
        return true;
    }

    // Needs startEngine to have run first, since m_engine is null until then.
    db::Database& database() { return m_engine->database(); }

    // Writes the row directly through db::Table rather than through the window or the store, so
    // storedPassword may be a hash from users::hashPassword or plain text, which tests use as a
    // legacy password.
    void addUser(const QString& userID, const QString& storedPassword, bool isAdmin = false)
    {
        db::Table users(database());
        users.setTableName(QStringLiteral("Users"));
        users.open();
        users.append();
        users.setField(QStringLiteral("user_id"), userID);
        users.setField(QStringLiteral("first_name"), QStringLiteral("Ann"));
        users.setField(QStringLiteral("last_name"), QStringLiteral("Example"));
        users.setField(QStringLiteral("password"), storedPassword);
        users.setField(QStringLiteral("is_admin"), isAdmin);
        users.post();
    }

    // Returns a null QString when no row has this user ID, which newUserWindowFromSignIn uses to
    // show that a cancelled new user was not saved; otherwise the column exactly as stored.
    QString storedPassword(const QString& userID)
    {
        db::Query query(database());
        query.setSql(QStringLiteral("SELECT password FROM Users WHERE user_id = :uid"));
        query.setParam(QStringLiteral("uid"), userID);
        query.open();
        return query.eof() ? QString() : query.fieldAsString(QStringLiteral("password"));
    }

    // standalone true gives the layout with the New button and the keep-signed-in box, false the
    // network layout. Showing the window is what lets focus and visibility be checked, and in
    // automaticSignInAfterThePasswordChanged showing alone is enough to start a sign-in.
    std::unique_ptr<TfSignIn> openWindow(bool standalone = true)
    {
        auto window = std::make_unique<TfSignIn>(*m_users, m_settings->store, standalone);
        window->show();
        return window;
    }

    // Both look the fields up by the object names the window gives them; renaming a widget breaks
    // every test that goes through these.
    static QLineEdit* userField(QWidget* window) { return child<QLineEdit>(window, "edtUserID"); }
    static QLineEdit* passwordField(QWidget* window)
    {
        return child<QLineEdit>(window, "edtPassword");
    }

    // Types into the fields as a person would and presses OK.
    static void signIn(TfSignIn& window, const QString& user, const QString& password,
                       bool keepSignedIn = false)
    {
        // Key events rather than setText, so the window's own upper-casing of typed text applies.
        QTest::keyClicks(userField(&window), user);
        QTest::keyClicks(passwordField(&window), password);
        // A click flips the box, so it is clicked only when its state differs from the one wanted;
        // e.g. keepSignedIn false with the box already clear means no click.
        auto* box = child<QCheckBox>(&window, "cbLogin");
        if (keepSignedIn != box->isChecked())
            click(box);
        // OK is pressed last, once both fields and the box hold what is wanted.
        click(&window, "btnOk");
    }

    // Requires exactly one message, with the sign-in caption, the warning icon and exactly this
    // text.
    void expectOneMessage(const QString& text)
    {
        QCOMPARE(m_messages->requests().size(), 1);
        const platform::MessageRequest& shown = m_messages->requests().first();
        QCOMPARE(shown.caption, signInError);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, platform::MessageIcon::Warning);
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so no settings or messages carry over
    // between rows.
    void init()
    {
        m_settings = std::make_unique<SettingsFile>();
        // Without a valid directory the settings file has nowhere to live, so the test stops here.
        QVERIFY(m_settings->dir.isValid());
        m_messages = std::make_unique<platform::MessageRecorder>();
    }

    // The recorder goes first, the store before the engine whose database it uses, and the
    // settings file last.
    void cleanup()
    {
        m_messages.reset();
        m_users.reset();
        m_engine.reset();
        m_settings.reset();
    }

    // Covers a student signing in with OK, the administrator signing in with Enter, and the same
    // on PostgreSQL.
    void typedLowerCaseSignsInUpperCase_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("withEnter");
        QTest::newRow("SQLite, a student") << db::Engine::Sqlite << false << false;
        QTest::newRow("SQLite, the administrator, Enter") << db::Engine::Sqlite << true << true;
        QTest::newRow("PostgreSQL, the administrator") << db::Engine::Postgres << true << false;
    }
    // Both users are added with opposite admin flags, so the admin check must come from ABC's own
    // row and not from any row in the table.
    void typedLowerCaseSignsInUpperCase()
    {
        QFETCH(db::Engine, engine);
        QFETCH(bool, isAdmin);
        QFETCH(bool, withEnter);
        if (!startEngine(engine))
            SYNTAVO_REQUIRE_POSTGRES();
        addUser(QStringLiteral("ABC"), users::hashPassword(QStringLiteral("PW1")), isAdmin);
        // ABD's admin flag is the opposite of ABC's.
        addUser(QStringLiteral("ABD"), users::hashPassword(QStringLiteral("OTHER")), !isAdmin);

        auto window = openWindow();
        QTest::keyClicks(userField(window.get()), QStringLiteral("abc"));
        // The field upper-cases as it is typed: "abc" shows as "ABC".
        QCOMPARE(userField(window.get())->text(), QStringLiteral("ABC"));
        // The hash was made of "PW1" while "pw1" is typed, so a match depends on the window
        // upper-casing the password as well.
        QTest::keyClicks(passwordField(window.get()), QStringLiteral("pw1"));
        QCOMPARE(passwordField(window.get())->echoMode(), QLineEdit::Password);
        // Return in the password field must act like OK, which rests on OK being the default
        // button (checked in looksFinished).
        if (withEnter)
            QTest::keyClick(passwordField(window.get()), Qt::Key_Return);
        else
            click(window.get(), "btnOk");

        // A successful sign-in shows no message at all.
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->userID(), QStringLiteral("ABC"));
        QCOMPARE(window->isAdmin(), isAdmin);
    }

    // Each row gives the message expected and the object name of the field that must get the
    // focus; blanks alone count as nothing typed.
    void blankFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing typed") << QString() << QString() << userIdMissing << "edtUserID";
        QTest::newRow("user ID of three blanks") << "   "
                                                 << "pw1" << userIdMissing << "edtUserID";
        QTest::newRow("no password") << "abc" << QString() << passwordMissing << "edtPassword";
        QTest::newRow("password of blanks") << "abc"
                                            << "  " << passwordMissing << "edtPassword";
    }
    void blankFieldsAreRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(startEngine());
        addUser(QStringLiteral("ABC"), users::hashPassword(QStringLiteral("PW1")));

        auto window = openWindow();
        // With null strings nothing is typed, so OK is pressed on empty fields.
        signIn(*window, user, password);

        expectOneMessage(message);
        // The focus goes to the field that is missing, the user ID first when both are.
        QCOMPARE(window->focusWidget()->objectName(), focus);
        QVERIFY(window->isVisible());
        // Neither accepted nor closed: the window stays up for another try.
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(window->userID().isEmpty());
        // What was typed stays for the person to complete.
        QCOMPARE(userField(window.get())->text(), user.toUpper());
        // A refused sign-in writes no user into the settings.
        QVERIFY(m_settings->stored(QStringLiteral("Sign In/User")).isNull());
    }

    // "Another user's password" uses ABD's password, proving the check is per user. In the legacy
    // row, "plai" becomes "PLAI", a prefix of the plain "PLAIN", and must still be refused.
    void wrongSignInEmptiesBothFields_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("SQLite, wrong password") << db::Engine::Sqlite << "abc"
                                                << "pw2";
        QTest::newRow("SQLite, another user's password") << db::Engine::Sqlite << "abc"
                                                         << "other";
        QTest::newRow("SQLite, unknown user") << db::Engine::Sqlite << "abx"
                                              << "pw1";
        // The stored value for OLD is plain text, so this row tests the legacy comparison, not the
        // hash.
        QTest::newRow("SQLite, a legacy password is not a prefix") << db::Engine::Sqlite << "old"
                                                                   << "plai";
        QTest::newRow("PostgreSQL, wrong password") << db::Engine::Postgres << "abc"
                                                    << "pw2";
    }
    void wrongSignInEmptiesBothFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(db::Engine, engine);
        if (!startEngine(engine))
            SYNTAVO_REQUIRE_POSTGRES();
        addUser(QStringLiteral("ABC"), users::hashPassword(QStringLiteral("PW1")));
        addUser(QStringLiteral("ABD"), users::hashPassword(QStringLiteral("OTHER")));
        addUser(QStringLiteral("OLD"), QStringLiteral("PLAIN"));

        // A network's window has no "New..." button, so its refusal points at the teacher.
        const bool standalone = engine == db::Engine::Sqlite;
        // SQLite rows open a standalone window and PostgreSQL rows a network one, so the message
        // expected below follows the engine.
        auto window = openWindow(standalone);
        signIn(*window, user, password);

        expectOneMessage(standalone ? invalidSignIn : invalidNetworkSignIn);
        // After a refusal both fields are emptied and the focus returns to the user ID.
        QVERIFY(userField(window.get())->text().isEmpty());
        QVERIFY(passwordField(window.get())->text().isEmpty());
        QCOMPARE(window->focusWidget(), userField(window.get()));
        QVERIFY(window->isVisible());
        QVERIFY(window->userID().isEmpty());
        // A refused try does not rewrite OLD's plain-text password.
        QCOMPARE(storedPassword(QStringLiteral("OLD")), QStringLiteral("PLAIN"));

        // The window stays for another try, which may succeed.
        m_messages->clear();
        // The recorder was cleared just before, so this try must add no message of its own.
        signIn(*window, QStringLiteral("abc"), QStringLiteral("pw1"));
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->userID(), QStringLiteral("ABC"));
    }

    // The legacy rewrite runs on both engines.
    void legacyPasswordBecomesAHash_data()
    {
        addEngineColumn();
        QTest::newRow("SQLite") << db::Engine::Sqlite;
        QTest::newRow("PostgreSQL") << db::Engine::Postgres;
    }
    void legacyPasswordBecomesAHash()
    {
        QFETCH(db::Engine, engine);
        if (!startEngine(engine))
            SYNTAVO_REQUIRE_POSTGRES();
        // Both users share the same plain password, so the test can show that only the one who
        // signs in is rewritten.
        addUser(QStringLiteral("OLDTIMER"), QStringLiteral("SECRET"));
        addUser(QStringLiteral("NEIGHBOUR"), QStringLiteral("SECRET"));

        auto first = openWindow();
        // Typed "secret" is upper-cased to "SECRET" and matches the plain stored value.
        signIn(*first, QStringLiteral("oldtimer"), QStringLiteral("secret"));
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(first->result(), int(QDialog::Accepted));

        // After the sign-in the row holds a hash of the upper-cased password in place of the plain
        // text.
        const QString hashed = storedPassword(QStringLiteral("OLDTIMER"));
        QVERIFY2(users::isHashed(hashed), qPrintable(hashed));
        QCOMPARE(users::checkPassword(hashed, QStringLiteral("SECRET")),
                 users::PasswordMatch::Right);
        // The other user's plain password is left exactly as it was.
        QCOMPARE(storedPassword(QStringLiteral("NEIGHBOUR")), QStringLiteral("SECRET"));

        // The plain text no longer works as the stored value; the password still does.
        auto second = openWindow();
        // "Secret" in mixed case is upper-cased too, so it matches the new hash.
        signIn(*second, QStringLiteral("OLDTIMER"), QStringLiteral("Secret"));
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(second->result(), int(QDialog::Accepted));
        // m_cheapHashes keeps the cheap cost in force for the whole test, so the new hash counts
        // as current and a second sign-in leaves the stored value the same.
        QCOMPARE(storedPassword(QStringLiteral("OLDTIMER")), hashed);
    }

    // The trigger uses SQLite syntax, so this test runs on the default SQLite engine only.
    void refusedRehashStillSignsIn()
    {
        QVERIFY(startEngine());
        addUser(QStringLiteral("OLDTIMER"), QStringLiteral("SECRET"));
        // The table refuses every change, as a read-only database or a lost lock would.
        database().execute(QStringLiteral("CREATE TRIGGER users_read_only BEFORE UPDATE ON Users "
                                          "BEGIN SELECT RAISE(ABORT, 'read only'); END"));

        auto window = openWindow();
        // A plain-text match would rewrite the row as a hash, but the trigger aborts the update;
        // the sign-in must still be accepted without any message.
        signIn(*window, QStringLiteral("oldtimer"), QStringLiteral("secret"));
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->userID(), QStringLiteral("OLDTIMER"));
        // The aborted update leaves the plain text in place.
        QCOMPARE(storedPassword(QStringLiteral("OLDTIMER")), QStringLiteral("SECRET"));
        // The user is still recorded in the settings, scrambled, and decodeScrambled reads it
        // back.
        QCOMPARE(config::decodeScrambled(m_settings->stored(QStringLiteral("Sign In/User"))),
                 QStringLiteral("OLDTIMER"));
    }

    // The stored automatic-sign-in flag is "1" only for a standalone window with the box ticked;
    // the network row expects "0" even though "1" was stored beforehand.
    void settingsHoldNothingReadable_data()
    {
        QTest::addColumn<bool>("standalone");
        QTest::addColumn<bool>("keepSignedIn");
        QTest::addColumn<QString>("autoSignIn");
        QTest::newRow("standalone, box ticked") << true << true << "1";
        QTest::newRow("standalone, box clear") << true << false << "0";
        QTest::newRow("network") << false << false << "0";
    }
    void settingsHoldNothingReadable()
    {
        QFETCH(bool, standalone);
        QFETCH(bool, keepSignedIn);
        QFETCH(QString, autoSignIn);
        QVERIFY(startEngine());
        addUser(QStringLiteral("WALDO"), users::hashPassword(QStringLiteral("HIDDEN7")));
        // A box that was on before is switched off by a sign-in without it, and on a network.
        m_settings->put({{keys::autoSignIn, QStringLiteral("1")}});

        auto window = openWindow(standalone);
        // Typed in lower case, so the values saved are the upper-cased "WALDO" and "HIDDEN7".
        signIn(*window, QStringLiteral("waldo"), QStringLiteral("hidden7"), keepSignedIn);
        QCOMPARE(window->result(), int(QDialog::Accepted));

        QCOMPARE(m_settings->stored(keys::autoSignIn), autoSignIn);
        const QString user = m_settings->stored(QStringLiteral("Sign In/User"));
        const QString password = m_settings->stored(QStringLiteral("Sign In/Password"));
        QCOMPARE(config::decodeScrambled(user), QStringLiteral("WALDO"));
        // The password is saved through PasswordProtector, and unprotect gives back the
        // upper-cased password.
        QCOMPARE(config::PasswordProtector().unprotect(password), QStringLiteral("HIDDEN7"));

        // Reads the raw file, so the check covers what is on disk and not only what the settings
        // API returns.
        QFile file(m_settings->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(user.toLatin1())); // the file that holds the values
        // Three spellings of the user and two of the password are searched for, since the window
        // upper-cases what is typed but either form could end up stored.
        for (const QByteArray secret : {"WALDO", "waldo", "Waldo", "HIDDEN7", "hidden7"})
            QVERIFY2(!bytes.contains(secret), secret.constData());
    }

    // The first window, with the box ticked, leaves the settings that the second one signs in
    // from.
    void automaticSignIn()
    {
        QVERIFY(startEngine());
        addUser(QStringLiteral("AUTO"), users::hashPassword(QStringLiteral("GO")), true);
        {
            auto first = openWindow();
            signIn(*first, QStringLiteral("auto"), QStringLiteral("go"), true);
            QCOMPARE(first->result(), int(QDialog::Accepted));
        }

        // No click: the window signs in by itself once it is up.
        TfSignIn window(*m_users, m_settings->store, true);
        // The timer rejects the window after ten seconds, so a window that never signs in makes
        // exec return Rejected and the comparison fail.
        QTimer::singleShot(10000, &window, &QDialog::reject); // rather a failure than a hang
        // exec returns Accepted with no click at all, which only an automatic sign-in from the
        // settings can bring about.
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(window.userID(), QStringLiteral("AUTO"));
        // The admin flag comes from the user's row, which was added with is_admin set.
        QVERIFY(window.isAdmin());
        // A successful automatic sign-in leaves the flag on for next time.
        QCOMPARE(m_settings->stored(keys::autoSignIn), QStringLiteral("1"));
    }

    // The password changes behind the saved settings, so the automatic sign-in uses a password
    // that is now wrong.
    void automaticSignInAfterThePasswordChanged()
    {
        QVERIFY(startEngine());
        addUser(QStringLiteral("AUTO"), users::hashPassword(QStringLiteral("GO")));
        {
            auto first = openWindow();
            signIn(*first, QStringLiteral("auto"), QStringLiteral("go"), true);
            QCOMPARE(first->result(), int(QDialog::Accepted));
        }
        db::Query change(database());
        change.setSql(QStringLiteral("UPDATE Users SET password = :pw WHERE user_id = :uid"));
        change.setParam(QStringLiteral("pw"), users::hashPassword(QStringLiteral("NEW")));
        change.setParam(QStringLiteral("uid"), QStringLiteral("AUTO"));
        // Exactly one row must change, or the test would pass without the password having changed.
        QCOMPARE(change.execSql(), 1);

        auto window = openWindow();
        // The automatic try happens after the window is up, so this waits for the message to
        // arrive.
        QTRY_COMPARE(m_messages->requests().size(), 1);
        // The same refusal a typed wrong password gets in a standalone window.
        expectOneMessage(invalidSignIn);
        QVERIFY(window->isVisible());
        QVERIFY(userField(window.get())->text().isEmpty());
        QVERIFY(passwordField(window.get())->text().isEmpty());
    }

    // Two ways automatic sign-in stays off: the box was clear at the last standalone sign-in, or
    // the window is a network one even though the settings say "1".
    void windowOpensBlankWithoutAutomaticSignIn_data()
    {
        QTest::addColumn<bool>("standalone");
        QTest::addColumn<bool>("keepSignedIn");
        QTest::newRow("standalone, box clear at the last sign-in") << true << false;
        QTest::newRow("network, box set in the settings") << false << true;
    }
    void windowOpensBlankWithoutAutomaticSignIn()
    {
        QFETCH(bool, standalone);
        QFETCH(bool, keepSignedIn);
        QVERIFY(startEngine());
        addUser(QStringLiteral("MANUAL"), users::hashPassword(QStringLiteral("PW")));
        {
            auto first = openWindow();
            signIn(*first, QStringLiteral("manual"), QStringLiteral("pw"));
            QCOMPARE(first->result(), int(QDialog::Accepted));
        }
        // The settings do hold a user, so a blank window is due to the flag or the mode and not to
        // empty settings.
        QVERIFY(!m_settings->stored(QStringLiteral("Sign In/User")).isEmpty());
        m_settings->put({{keys::autoSignIn, keepSignedIn ? "1" : "0"}});

        auto window = openWindow(standalone);
        // The absence of a sign-in cannot be waited for with QTRY, so this gives it a fixed 100 ms
        // to happen.
        QTest::qWait(100); // time for a sign-in that must not come
        QVERIFY(m_messages->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(window->isVisible());
        QVERIFY(userField(window.get())->text().isEmpty());
        QVERIFY(passwordField(window.get())->text().isEmpty());
        // The box is clear even in the network row, where the settings say "1".
        QVERIFY(!child<QCheckBox>(window.get(), "cbLogin")->isChecked());
        QCOMPARE(window->focusWidget(), userField(window.get()));
    }

    void networkModeLayout()
    {
        QVERIFY(startEngine());
        auto standalone = openWindow(true);
        // Both windows are open at once, so their layouts can be compared side by side.
        auto network = openWindow(false);
        QVERIFY(child<QPushButton>(standalone.get(), "btnNew")->isVisible());
        QVERIFY(child<QCheckBox>(standalone.get(), "cbLogin")->isVisible());
        // A network window hides both the New button and the keep-signed-in box.
        QVERIFY(!child<QPushButton>(network.get(), "btnNew")->isVisible());
        QVERIFY(!child<QCheckBox>(network.get(), "cbLogin")->isVisible());

        // The top of a widget in its window's coordinates, so widgets in different containers can
        // be compared.
        const auto top = [](QWidget* window, const char* name) {
            QWidget* button = child<QWidget>(window, name);
            return button->mapTo(window, QPoint(0, 0)).y();
        };
        // OK stands where "New..." would be: in the password's row (the texts above differ).
        QCOMPARE(top(network.get(), "btnOk") - top(network.get(), "edtPassword"),
                 top(standalone.get(), "btnNew") - top(standalone.get(), "edtPassword"));
        // In the standalone window OK sits above New.
        QVERIFY(top(standalone.get(), "btnOk") < top(standalone.get(), "btnNew"));
        QCOMPARE(network->windowTitle(), QStringLiteral("The Syntavo - Sign In"));
    }

    void looksFinished_data()
    {
        QTest::addColumn<bool>("standalone");
        QTest::newRow("standalone") << true;
        QTest::newRow("network") << false;
    }
    void looksFinished()
    {
        QFETCH(bool, standalone);
        QVERIFY(startEngine());
        auto window = openWindow(standalone);
        // Waits until the window is on screen before checking its texts and look.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(child<QLabel>(window.get(), "Panel1")->text(),
                 QStringLiteral("Welcome to the Syntavo!"));
        // The network's window has no "New..." to point at.
        QCOMPARE(child<QLabel>(window.get(), "Label1")->text(),
                 standalone
                     ? QStringLiteral("Please sign into the program by entering your user ID and "
                                      "password.  If this is your first time, click the 'New' "
                                      "button.")
                     : QStringLiteral("Please sign into the program by entering your user ID and "
                                      "password.  If this is your first time, ask your teacher "
                                      "for an account."));
        QCOMPARE(userField(window.get())->accessibleName(), QStringLiteral("User ID"));
        QCOMPARE(passwordField(window.get())->accessibleName(), QStringLiteral("Password"));
        // The user ID is capped at 18 characters and the password at 20.
        QCOMPARE(userField(window.get())->maxLength(), 18);
        QCOMPARE(passwordField(window.get())->maxLength(), 20);
        // OK is the default button, which is what lets Return in a field sign in.
        QVERIFY(child<QPushButton>(window.get(), "btnOk")->isDefault());
        // Each mode is checked under its own name; an empty list passes, and any problems are
        // joined with "; " for the failure message.
        const QStringList problems =
            lookProblems(window.get(), standalone ? "sign-in-standalone" : "sign-in-network");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    }

    // Cancel after typing a valid user and password must close the window without signing in or
    // touching the settings.
    void cancelClosesWithoutSignIn()
    {
        QVERIFY(startEngine());
        addUser(QStringLiteral("ABC"), users::hashPassword(QStringLiteral("PW1")));
        auto window = openWindow();
        QTest::keyClicks(userField(window.get()), QStringLiteral("abc"));
        QTest::keyClicks(passwordField(window.get()), QStringLiteral("pw1"));
        click(window.get(), "btnCancel");
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(!window->isVisible());
        QVERIFY(window->userID().isEmpty());
        QVERIFY(m_settings->stored(QStringLiteral("Sign In/User")).isNull());
    }

    // One row finishes the new user and signs in as them; the other cancels and returns to the
    // sign-in window as it was left.
    void newUserWindowFromSignIn_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("new user confirmed") << true;
        QTest::newRow("new user cancelled") << false;
    }
    void newUserWindowFromSignIn()
    {
        QFETCH(bool, confirm);
        QVERIFY(startEngine());
        // Built on the stack and run with exec, so the whole exchange between the two windows
        // happens inside one modal loop.
        TfSignIn window(*m_users, m_settings->store, true);
        // The timer rejects the window after 30 seconds, so a stuck exchange makes the test fail
        // rather than hang.
        QTimer::singleShot(30000, &window, &QDialog::reject); // rather a failure than a hang

        // These flags and texts carry what the handlers saw out of them, to be checked once exec
        // has returned.
        bool newUserShown = false;
        bool signInHidden = false;
        bool newUserClosed = false;
        bool backAgain = false;
        QString userAfter;
        QString passwordAfter;
        QString focusAfter;
        // Handlers are set up in the order the windows are expected to appear: the sign-in window,
        // the new-user window it opens, then the sign-in window again.
        whenModal<TfSignIn>([](TfSignIn* shown) {
            // Typed so that, after a cancelled new user, the kept texts "OLD" and "X" show that
            // the fields were left as they were.
            QTest::keyClicks(userField(shown), QStringLiteral("old"));
            QTest::keyClicks(passwordField(shown), QStringLiteral("x"));
            click(shown, "btnNew");
        });
        whenModal<TfNewUser>(
            [&](TfNewUser* newUser) {
                // Records whether the sign-in window was hidden while the new-user window was up.
                signInHidden = !window.isVisible();
                QCOMPARE(newUser->form(), TfNewUser::Form::NewUser);
                if (confirm) {
                    QTest::keyClicks(child<QLineEdit>(newUser, "edtUserID"),
                                     QStringLiteral("newbie"));
                    QTest::keyClicks(child<QLineEdit>(newUser, "edtFirstName"),
                                     QStringLiteral("Nora"));
                    QTest::keyClicks(child<QLineEdit>(newUser, "edtLastName"),
                                     QStringLiteral("Newman"));
                    QTest::keyClicks(child<QLineEdit>(newUser, "edtPassword1"),
                                     QStringLiteral("pw9"));
                    QTest::keyClicks(child<QLineEdit>(newUser, "edtPassword2"),
                                     QStringLiteral("pw9"));
                    click(newUser, "btnOk");
                } else {
                    click(newUser, "btnCancel");
                }
                // Lets the third handler act only on the sign-in window that appears after this
                // one has closed.
                newUserClosed = true;
            },
            {}, &newUserShown);
        whenModal<TfSignIn>(
            [&](TfSignIn* shown) {
                backAgain = true;
                userAfter = userField(shown)->text();
                passwordAfter = passwordField(shown)->text();
                // focusWidget may be null, so it is checked before its name is read.
                focusAfter = shown->focusWidget() ? shown->focusWidget()->objectName() : QString();
                if (confirm) {
                    // The password field is emptied before typing, so "pw9" is the whole password
                    // whatever the field held.
                    passwordField(shown)->clear();
                    QTest::keyClicks(passwordField(shown), QStringLiteral("pw9"));
                    click(shown, "btnOk");
                } else {
                    click(shown, "btnCancel");
                }
            },
            [&](TfSignIn*) { return newUserClosed; });

        const int result = window.exec();
        QVERIFY(newUserShown);
        QVERIFY(signInHidden);
        QVERIFY(backAgain);
        QVERIFY(m_messages->requests().isEmpty());
        if (confirm) {
            // A confirmed new user comes back as the sign-in's user ID, upper-cased, with the
            // focus on the password.
            QCOMPARE(userAfter, QStringLiteral("NEWBIE"));
            QCOMPARE(focusAfter, QStringLiteral("edtPassword"));
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(window.userID(), QStringLiteral("NEWBIE"));
            QVERIFY(!window.isAdmin());
        } else {
            // A cancelled new user leaves the typed texts, upper-cased, in place.
            QCOMPARE(userAfter, QStringLiteral("OLD"));
            QCOMPARE(passwordAfter, QStringLiteral("X"));
            QCOMPARE(result, int(QDialog::Rejected));
            // No row for the new user, so a cancel saves nothing.
            QVERIFY(storedPassword(QStringLiteral("NEWBIE")).isNull());
        }
    }

    void databaseErrorGoesToTheGeneralDisplay()
    {
        QVERIFY(startEngine());
        // Without the Users table the lookup itself fails, rather than finding no match.
        database().execute(QStringLiteral("DROP TABLE Users"));
        auto window = openWindow();
        signIn(*window, QStringLiteral("abc"), QStringLiteral("pw1"));

        QCOMPARE(m_messages->requests().size(), 1);
        const platform::MessageRequest& shown = m_messages->requests().first();
        // A database failure is shown with a caption other than the sign-in one, and with the
        // error icon instead of the warning icon.
        QVERIFY2(shown.caption != signInError, qPrintable(shown.caption));
        QCOMPARE(shown.icon, platform::MessageIcon::Error);
        QVERIFY(!shown.text.isEmpty());
        // The window stays open and records nothing, as with any other failed sign-in.
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(window->userID().isEmpty());
        QVERIFY(m_settings->stored(QStringLiteral("Sign In/User")).isNull());
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, TestSignIn)
#include "test_sign_in.moc"
