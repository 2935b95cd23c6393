// The user editor against both engines: the list in key order, deleting a user (the refusal
// for the administrator, the question, exactly that user's rows, all or nothing), and adding
// and editing through the new-user window.

#include "UserRows.h"
#include "config/LookChecks.h"
#include "config/ModalDriver.h"
#include "db/DatabaseError.h"
#include "db/EngineFixture.h"
#include "platform/MessageBox.h"
#include "users/NewUserWindow.h"
#include "users/UserDeletion.h"
#include "users/UserEditorWindow.h"
#include "users/UserStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace db;
using userrows::userTables;

namespace {

// The exact question the editor must show before deleting; deleteAsksFirst compares the recorded
// request with it character for character.
const QString deleteQuestion = QStringLiteral(
    "The user must NOT be logged in to The Syntavo.\n\nAre you absolutly sure you wish to "
    "delete this user?");
// The exact warning shown when a deletion throws; failedDeletionIsReported compares it in full.
const QString deleteFailure = QStringLiteral(
    "An error occurred while deleting user information.\n\nThe information for this user is "
    "possibly incorrect.  Please delete the user as soon as possible.");

// Neighbours in key order share their beginnings, so a deletion by prefix or by "the next
// rows" would take too much.
const QStringList keyOrder{"AD", "ADA", "ADAM", "ADMIN", "BOB"};

} // namespace

// main runs this class once per engine. init gives every test function a fresh database that holds
// the five users of keyOrder, so each test can count rows without knowing what earlier tests did.
class UserEditorTest : public QObject
{
    Q_OBJECT
public:
    // Only binds the fixture to the engine; no database exists until init calls start.
    explicit UserEditorTest(Engine engine) : m_fixture(engine) {}

private:
    EngineFixture m_fixture;
    // Rebuilt in each init on the database the fixture has just started, and handed to every
    // editor the tests construct.
    std::unique_ptr<users::UserStore> m_users;

    Database& database() { return m_fixture.database(); }

    // Writes the row through userrows::addRow rather than the store, so the password column holds
    // the text given here as it stands.
    void addUser(const QString& id, const QString& first, const QString& last, bool admin = false)
    {
        userrows::addRow(database(), "Users",
                         {{"user_id", id},
                          {"first_name", first},
                          {"last_name", last},
                          {"password", "SECRET"},
                          {"is_admin", admin}});
    }

    // The users of keyOrder, added out of order; every one but BOB with progress.
    void addClassroom()
    {
        // Inserted out of key order, so the key order the editor lists must come from the editor
        // itself and not from insertion order.
        addUser("BOB", "Bob", "Brown");
        addUser("ADAM", "Adam", "Smith");
        addUser("ADMIN", "Ada", "Admin", true);
        addUser("AD", "Ad", "Short");
        addUser("ADA", "Ada", "Lovelace");
        // Progress counts: ADAM 2, ADMIN 1, AD 1, ADA 2. BOB gets none, which gives
        // deleteAsksFirst a user with nothing outside Users.
        userrows::addProgress(database(), "ADAM", 2);
        userrows::addProgress(database(), "ADMIN", 1);
        userrows::addProgress(database(), "AD", 1);
        userrows::addProgress(database(), "ADA", 2);
    }

    int rowsOf(const QString& table, const QString& id)
    {
        return userrows::rowsOf(database(), table, id);
    }

    // Gives one count per user of keyOrder and per table, under keys such as "ADA/UserHistory".
    // Comparing two of these catches a deletion that also took a neighbour's rows.
    QMap<QString, int> census(const QStringList& tables = userTables)
    {
        return userrows::census(database(), keyOrder, tables);
    }

    static QTableWidget* grid(TfUserEditor& editor)
    {
        return child<QTableWidget>(&editor, "DBGrid1");
    }

    // Reads one column's texts from top to bottom, in the order the grid shows them.
    static QStringList column(TfUserEditor& editor, int index)
    {
        QStringList texts;
        QTableWidget* table = grid(editor);
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, index)->text();
        return texts;
    }

    // Clicks the cell whose text equals id exactly, so "ADA" does not match "ADAM". The final
    // check makes a missed click fail here rather than in a later comparison.
    static void selectUser(TfUserEditor& editor, const QString& id)
    {
        QTableWidget* table = grid(editor);
        const QList<QTableWidgetItem*> found = table->findItems(id, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // A click on the row, as the administrator picks it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(found.first()).center());
        QCOMPARE(editor.selectedUserID(), id);
    }

    // Clears the field and then sends real key strokes, so the field's own input handling runs, as
    // when a person types.
    static void type(QWidget* window, const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(window, field);
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Fills the new-user window that will open and presses OK.
    static void fillNewUserWhenOpen(const QString& id, const QString& first, const QString& last)
    {
        // The handler is registered before the click that opens the window, because that click
        // returns only after the window has closed.
        whenModal<TfNewUser>([=](TfNewUser* window) {
            // An empty id leaves the ID field as the window filled it.
            if (!id.isEmpty())
                type(window, "edtUserID", id);
            type(window, "edtFirstName", first);
            type(window, "edtLastName", last);
            type(window, "edtPassword1", "pass");
            type(window, "edtPassword2", "pass");
            click(window, "btnOk");
        });
    }

private Q_SLOTS:
    void init()
    {
        m_users.reset(); // it holds the database that start() replaces
        // When the engine is unavailable the test is skipped locally. On CI it fails instead, so a
        // missing server cannot pass unnoticed.
        if (!m_fixture.start("syntavo_usereditor")) {
            if (testsupport::runningOnCi())
                QFAIL(qPrintable(testsupport::postgresUnavailableReason()));
            QSKIP(qPrintable(testsupport::postgresUnavailableReason()));
        }
        m_users = std::make_unique<users::UserStore>(database());
        // Every test starts with the same five users and progress rows.
        addClassroom();
    }

    void listsUsersInKeyOrder()
    {
        TfUserEditor editor(*m_users);
        QCOMPARE(editor.windowTitle(), QString("The Syntavo - User Editor"));
        QTableWidget* table = grid(editor);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("User ID"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("First name"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Last name"));
        QCOMPARE(table->columnWidth(1), 128);
        QCOMPARE(table->columnWidth(2), 148);
        QCOMPARE(column(editor, 0), keyOrder);
        // The first names follow the rows sorted by ID: AD→Ad, ADA→Ada, ADAM→Adam, ADMIN→Ada,
        // BOB→Bob.
        QCOMPARE(column(editor, 1), (QStringList{"Ad", "Ada", "Adam", "Ada", "Bob"}));
        QCOMPARE(column(editor, 2), (QStringList{"Short", "Lovelace", "Smith", "Admin", "Brown"}));
        // With no click yet, the cursor sits on the first row.
        QCOMPARE(editor.selectedUserID(), QString("AD"));

        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The look checks run against the window as it is drawn, so they come after it is exposed.
        const QStringList problems = lookProblems(&editor, "user-editor");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }

    void administratorIsNotDeleted()
    {
        const QMap<QString, int> before = census();
        TfUserEditor editor(*m_users);
        selectUser(editor, "ADMIN");
        platform::MessageRecorder recorder;
        click(&editor, "btnDelete");

        // Exactly one message: the refusal replaces the question, and no deletion is attempted.
        QCOMPARE(recorder.requests().size(), 1);
        const platform::MessageRequest& refusal = recorder.requests().first();
        QCOMPARE(refusal.caption, QString("User Editor"));
        QCOMPARE(refusal.text, QString("The administrator cannot be deleted."));
        QCOMPARE(refusal.icon, platform::MessageIcon::Warning);
        QCOMPARE(census(), before);
        QCOMPARE(column(editor, 0), keyOrder);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        // cursorAfter is the row the cursor lands on. After a deletion it is the next row, or the
        // previous one when the deleted row was last (BOB→ADMIN). After "No" it stays where it
        // was.
        QTest::addColumn<QString>("cursorAfter");

        QTest::newRow("yes, user with the shortest ID") << "AD" << QMessageBox::Yes << "ADA";
        QTest::newRow("yes, ID that begins the next one") << "ADA" << QMessageBox::Yes << "ADAM";
        QTest::newRow("yes, ID that continues the last one")
            << "ADAM" << QMessageBox::Yes << "ADMIN";
        QTest::newRow("yes, user without progress, last row")
            << "BOB" << QMessageBox::Yes << "ADMIN";
        QTest::newRow("no") << "ADA" << QMessageBox::No << "ADA";
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, victim);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, cursorAfter);

        // A "Yes" answer should zero every table's count for the victim and nothing else. For
        // example, deleting ADA sets "ADA/UserHistory" to 0 while "ADAM/UserHistory" keeps its 2.
        QMap<QString, int> expected = census();
        if (answer == QMessageBox::Yes)
            for (const QString& table : userTables)
                expected[victim + "/" + table] = 0;

        TfUserEditor editor(*m_users);
        selectUser(editor, victim);
        platform::MessageRecorder recorder;
        // The recorder answers the question with this row's button, so no real dialog blocks the
        // test.
        recorder.setAnswer([answer](const platform::MessageRequest&) { return answer; });
        click(&editor, "btnDelete");

        QCOMPARE(recorder.requests().size(), 1);
        const platform::MessageRequest& question = recorder.requests().first();
        QCOMPARE(question.caption, QString("User Editor"));
        QCOMPARE(question.text, deleteQuestion);
        QCOMPARE(question.icon, platform::MessageIcon::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        // The default is No, so pressing Enter in the question deletes nothing.
        QCOMPARE(question.defaultButton, QMessageBox::No);

        QCOMPARE(census(), expected);
        QStringList listed = keyOrder;
        if (answer == QMessageBox::Yes)
            listed.removeOne(victim);
        QCOMPARE(column(editor, 0), listed);
        QCOMPARE(editor.selectedUserID(), cursorAfter);
        // The busy cursor must be gone after both answers.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A table that fails mid-way: the rows deleted before it come back with the rollback.
    void failedDeletionKeepsEverything_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("third of five") << "LessonScores";
        QTest::newRow("fourth of five") << "UserScores";
    }

    void failedDeletionKeepsEverything()
    {
        QFETCH(QString, failingTable);
        // The dropped table is left out of the census, since counting rows in it would itself
        // fail.
        QStringList intact = userTables;
        intact.removeOne(failingTable);
        const QMap<QString, int> before = census(intact);
        // This guard makes sure ADA has history rows; without them, an unchanged count would prove
        // nothing about the rollback.
        QVERIFY(before.value("ADA/UserHistory") > 0);

        database().execute("DROP TABLE " + failingTable);
        // The deletion is called directly. It must throw, and it must leave no transaction open
        // behind the error.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, users::deleteUser(database(), "ADA"));
        QVERIFY(!database().inTransaction());
        QCOMPARE(census(intact), before);
    }

    void failedDeletionIsReported()
    {
        // Only tables that still exist after the drop below are counted.
        const QStringList intact{"UserHistory", "UserScores", "Users"};
        const QMap<QString, int> before = census(intact);
        TfUserEditor editor(*m_users);
        selectUser(editor, "ADA");
        database().execute("DROP TABLE LessonScores");

        platform::MessageRecorder recorder;
        // Answers Yes to the question and Ok to anything else, so the deletion goes on into the
        // failure and its warning is recorded as the second request.
        recorder.setAnswer([](const platform::MessageRequest& request) {
            return request.icon == platform::MessageIcon::Question ? QMessageBox::Yes
                                                                   : QMessageBox::Ok;
        });
        click(&editor, "btnDelete");

        QCOMPARE(recorder.requests().size(), 2);
        const platform::MessageRequest& failure = recorder.requests().last();
        QCOMPARE(failure.caption, QString("User Editor"));
        QCOMPARE(failure.text, deleteFailure);
        QCOMPARE(failure.icon, platform::MessageIcon::Warning);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(census(intact), before);
        QCOMPARE(column(editor, 0), keyOrder);
        // After the failure the user is still listed and still selected.
        QCOMPARE(editor.selectedUserID(), QString("ADA"));
    }

    // A reused ID must not inherit the history, lesson scores or user scores of the user deleted
    // before it.
    void deletedIdStartsAfresh()
    {
        users::deleteUser(database(), "ADA");
        addUser("ADA", "Ada", "Again");
        for (const char* table : {"UserHistory", "LessonScores", "UserScores"})
            QCOMPARE(rowsOf(table, "ADA"), 0);
    }

    void addShowsNewUser()
    {
        TfUserEditor editor(*m_users);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        selectUser(editor, "BOB");
        fillNewUserWhenOpen("carl", "Carl", "Jones");
        click(&editor, "btnAdd");

        QVERIFY(editor.isVisible());
        // The ID typed as "carl" is listed as "CARL", sorted after BOB, so it is the sixth row
        // (index 5).
        QCOMPARE(column(editor, 0), (QStringList{"AD", "ADA", "ADAM", "ADMIN", "BOB", "CARL"}));
        QCOMPARE(editor.selectedUserID(), QString("CARL"));
        QCOMPARE(column(editor, 2).at(5), QString("Jones"));
    }

    void cancelledAddChangesNothing()
    {
        TfUserEditor editor(*m_users);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        selectUser(editor, "ADAM");
        bool opened = false;
        // opened distinguishes a cancelled window from one that never opened, which would
        // otherwise leave the list unchanged in the same way.
        whenModal<TfNewUser>([](TfNewUser* window) { click(window, "btnCancel"); }, {}, &opened);
        click(&editor, "btnAdd");

        QVERIFY(opened);
        QVERIFY(editor.isVisible());
        QCOMPARE(column(editor, 0), keyOrder);
        QCOMPARE(editor.selectedUserID(), QString("ADAM"));
    }

    // Both routes must open the same window, filled from the selected user.
    void editShowsChanges_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Edit button") << false;
        QTest::newRow("double-click") << true;
    }

    void editShowsChanges()
    {
        QFETCH(bool, doubleClick);
        TfUserEditor editor(*m_users);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        selectUser(editor, "ADAM");

        QString shownID;
        bool idLocked = false;
        // The handler records the ID the window shows and whether that field is disabled, then
        // changes only the last name and the password.
        whenModal<TfNewUser>([&](TfNewUser* window) {
            auto* id = child<QLineEdit>(window, "edtUserID");
            shownID = id->text();
            idLocked = !id->isEnabled();
            type(window, "edtLastName", "Smythe");
            type(window, "edtPassword1", "new");
            type(window, "edtPassword2", "new");
            click(window, "btnOk");
        });
        if (doubleClick) {
            QTableWidget* table = grid(editor);
            // Row 2 is ADAM in key order, and column 1 is the first-name cell.
            const QRect row = table->visualRect(table->model()->index(2, 1));
            // The second press of a double-click arrives as a press and then the double-click.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        } else {
            click(&editor, "btnEdit");
        }

        QCOMPARE(shownID, QString("ADAM"));
        QVERIFY(idLocked);
        QVERIFY(editor.isVisible());
        QCOMPARE(column(editor, 0), keyOrder);
        // ADAM stays at index 2, since the ID is unchanged, and only the last name differs.
        QCOMPARE(column(editor, 2).at(2), QString("Smythe"));
        QCOMPARE(editor.selectedUserID(), QString("ADAM"));
    }

    // The editor hides itself while the new-user window is up; that must not end its own wait.
    void staysOpenAroundNewUser()
    {
        TfUserEditor editor(*m_users);
        bool reopened = false;
        // This handler runs inside the editor's own modal loop, started by showModal below.
        whenModal<TfUserEditor>([&](TfUserEditor* window) {
            fillNewUserWhenOpen("dora", "Dora", "Diaz");
            click(window, "btnAdd");
            // Once the new-user window has closed, the editor must be both visible and the active
            // modal widget again.
            reopened = window->isVisible() && QApplication::activeModalWidget() == window;
            // Rejecting ends the editor's loop, which is why showModal returns Rejected.
            window->reject();
        });
        QCOMPARE(editor.showModal(), int(QDialog::Rejected));
        QVERIFY(reopened);
        QCOMPARE(rowsOf("Users", "DORA"), 1);
        QCOMPARE(editor.selectedUserID(), QString("DORA"));
    }
};

int main(int argc, char** argv)
{
    // No test may read or write the real settings.
    QTemporaryDir configRoot;
    // Without the temporary directory the run stops before any test.
    if (!configRoot.isValid())
        return 1;
    // Both variables are set before QApplication exists, so the settings locations Qt derives from
    // them point into the temporary directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configRoot.filePath("user")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configRoot.filePath("machine")));
    QApplication app(argc, argv);
    int status = 0;
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
        UserEditorTest test(engine);
        // The results are ORed together, so the exit status is non-zero when either engine's run
        // had a failure.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_user_editor.moc"
