// The users store on both engines: what it reads back of what it wrote, changes and deletions
// that touch exactly one user, the engine's errors reaching the caller with nothing left half
// done, and what each operation costs in statements.

#include "UserRows.h"
#include "db/DatabaseError.h"
#include "db/EngineFixture.h"
#include "support/PostgresPause.h"
#include "users/PasswordHash.h"
#include "users/UserStore.h"

#include <QtTest>
#include <functional>
#include <map>

using userrows::userTables;
using users::PasswordMatch;
using users::UserRecord;
using users::UserStore;

namespace {

// The password is passed twice, as both the password and its repetition, so every entry is
// consistent.
users::UserEntry entry(const QString& id, const QString& first, const QString& last,
                       const QString& password)
{
    return {id, first, last, password, password};
}

// One space-separated line of ID, first name, last name and role, so a whole record compares as a
// single string.
QString describe(const UserRecord& user)
{
    return QStringList{user.userID, user.firstName, user.lastName,
                       user.isAdmin ? "admin" : "student"}
        .join(' ');
}

} // namespace

// main runs this class once per engine, and init starts each test on an empty database with a new
// store over it.
class UserStoreTest : public QObject
{
    Q_OBJECT

public:
    explicit UserStoreTest(db::Engine engine) : m_fixture(engine) {}

private:
    EngineFixture m_fixture;
    std::unique_ptr<UserStore> m_store;

    db::Database& database() { return m_fixture.database(); }
    UserStore& store() { return *m_store; }

    // A row as an account from before hashing left it: the plain password.
    void addLegacyUser(const QString& id, const QString& password)
    {
        // Stored through userrows::addRow, so the password stays as the plain text given here.
        userrows::addRow(database(), "Users",
                         {{"user_id", id},
                          {"first_name", "Old"},
                          {"last_name", "Timer"},
                          {"password", password},
                          {"is_admin", false}});
    }

    // Every operation of the store, each on the user `id` where it takes one.
    std::map<QString, std::function<void()>> operationsOn(const QString& id)
    {
        // A std::map keyed by name, so loops over it run in alphabetical order, and at() in
        // statementsPerOperation throws on an unknown name. "add" always adds BOB, whatever id is.
        return {
            {"open", [this] { store().open(); }},
            {"sign-in look-up", [this, id] { store().findForSignIn(id); }},
            {"exists", [this, id] { store().exists(id); }},
            {"find", [this, id] { store().find(id); }},
            {"full name", [this, id] { store().fullName(id); }},
            {"list", [this] { store().users(); }},
            {"add", [this] { store().addUser(entry("BOB", "Bob", "Brown", "PW"), false); }},
            {"change", [this, id] { store().changeUser(entry(id, "Anne", "Lee", "PW2")); }},
            {"store password again", [this, id] { store().storePasswordAgain(id, "PW3"); }},
            {"delete", [this, id] { store().deleteUserWithHistory(id); }},
        };
    }

    QStringList listed()
    {
        QStringList rows;
        for (const UserRecord& user : store().users())
            rows << describe(user);
        return rows;
    }

    // Every stored row, its password included.
    QStringList snapshot()
    {
        // Adds one sign-in look-up per user, so the snapshot also shows any change to a stored
        // password.
        QStringList rows;
        for (const UserRecord& user : store().users())
            rows << describe(user) + ' ' + store().findForSignIn(user.userID)->password;
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        m_store.reset(); // it holds the database that start() replaces
        if (!m_fixture.start("syntavo_userstore"))
            SYNTAVO_REQUIRE_POSTGRES();
        m_store = std::make_unique<UserStore>(database());
    }

    void addedUsersReadBack()
    {
        // Added out of key order; neighbours in key order share their beginnings.
        const UserRecord added[] = {{"BOB", "Bob", "Brown", false},
                                    {"ADAM", "Adam", "Smith", false},
                                    {"ADMIN", "Ada", "Admin", true},
                                    {"AD", "Ad", "Short", false},
                                    {"ADA", "Ada", "Lovelace", false}};
        for (const UserRecord& user : added)
            store().addUser(entry(user.userID, user.firstName, user.lastName, "PW-" + user.userID),
                            user.isAdmin);

        // The list comes back in key order even though the users were added in a different order.
        QCOMPARE(listed(), (QStringList{"AD Ad Short student", "ADA Ada Lovelace student",
                                        "ADAM Adam Smith student", "ADMIN Ada Admin admin",
                                        "BOB Bob Brown student"}));
        for (const UserRecord& user : added) {
            QVERIFY(store().exists(user.userID));
            const auto found = store().find(user.userID);
            QVERIFY2(found, qPrintable(user.userID));
            QCOMPARE(describe(*found), describe(user));
            QCOMPARE(store().fullName(user.userID), user.firstName + " " + user.lastName);
            const auto signIn = store().findForSignIn(user.userID);
            QVERIFY2(signIn, qPrintable(user.userID));
            QCOMPARE(signIn->isAdmin, user.isAdmin);
            QVERIFY(users::isHashed(signIn->password));
            QCOMPARE(users::checkPassword(signIn->password, "PW-" + user.userID),
                     PasswordMatch::Right);
            // "PW-BOB" followed by the ID is wrong for every user, BOB included ("PW-BOBBOB").
            QCOMPARE(users::checkPassword(signIn->password, "PW-BOB" + user.userID),
                     PasswordMatch::Wrong);
        }
        // user_id is compared exactly: no case folding, no prefixes.
        for (const QString missing : {"ada", "A", "ADAMS", ""}) {
            QVERIFY2(!store().exists(missing), qPrintable(missing));
            QVERIFY(!store().find(missing));
            QVERIFY(!store().fullName(missing));
            QVERIFY(!store().findForSignIn(missing));
        }
    }

    void changeKeepsTheIdAndTheAdministrator_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("isAdmin");
        // The lower-case row checks that changeUser finds "ann" exactly as it is stored.
        QTest::newRow("student") << "ANN" << false;
        QTest::newRow("administrator") << "ANN" << true;
        QTest::newRow("older row with a lower-case ID") << "ann" << false;
    }

    void changeKeepsTheIdAndTheAdministrator()
    {
        QFETCH(QString, id);
        QFETCH(bool, isAdmin);
        store().addUser(entry(id, "Ann", "Lee", "OLDPW"), isAdmin);
        store().addUser(entry("BOB", "Bob", "Brown", "BOBPW"), false);
        // BOB's line, password included, captured before the change to prove the change leaves him
        // alone.
        const QStringList bobBefore = snapshot().filter(QRegularExpression("^BOB "));

        store().changeUser(entry(id, "Anne Marie", "Lee-Ray", "NEWPW"));

        // The role comes back unchanged, since changeUser is given no administrator flag.
        QCOMPARE(describe(*store().find(id)), describe({id, "Anne Marie", "Lee-Ray", isAdmin}));
        const QString stored = store().findForSignIn(id)->password;
        QCOMPARE(users::checkPassword(stored, "NEWPW"), PasswordMatch::Right);
        QCOMPARE(users::checkPassword(stored, "OLDPW"), PasswordMatch::Wrong);
        QCOMPARE(snapshot().filter(QRegularExpression("^BOB ")), bobBefore);
        // Two users: the change wrote over ANN and added no row.
        QCOMPARE(store().users().size(), std::size_t(2));
    }

    void passwordStoredAgain()
    {
        addLegacyUser("OLDTIMER", "SECRET");
        addLegacyUser("NEIGHBOUR", "SECRET");

        // OLDTIMER's password is stored again as a hash, while NEIGHBOUR, with the same plain
        // password, keeps it as plain text.
        store().storePasswordAgain("OLDTIMER", "SECRET");
        const QString stored = store().findForSignIn("OLDTIMER")->password;
        QVERIFY2(users::isHashed(stored), qPrintable(stored));
        QCOMPARE(users::checkPassword(stored, "SECRET"), PasswordMatch::Right);
        QCOMPARE(store().findForSignIn("NEIGHBOUR")->password, QString("SECRET"));

        // A user deleted since the sign-in looked: nothing is written, nothing made.
        store().storePasswordAgain("NOBODY", "SECRET");
        QVERIFY(!store().exists("NOBODY"));
        // Still two rows: no user was created for NOBODY.
        QCOMPARE(store().users().size(), std::size_t(2));
    }

    void deletionTakesTheUserWithTheirHistory()
    {
        const QStringList ids{"AD", "ADA", "ADAM"};
        for (const QString& id : ids) {
            store().addUser(entry(id, "First", "Last", "PW"), false);
            userrows::addProgress(database(), id, 1);
        }
        QMap<QString, int> expected = userrows::census(database(), ids);
        for (const QString& table : userTables)
            expected["ADA/" + table] = 0;

        // ADA's rows go, while AD and ADAM, whose IDs share her beginning, keep theirs.
        store().deleteUserWithHistory("ADA");
        QCOMPARE(userrows::census(database(), ids), expected);
        QCOMPARE(listed(), (QStringList{"AD First Last student", "ADAM First Last student"}));

        // Deleting an unknown ID throws nothing and changes no count.
        store().deleteUserWithHistory("NOBODY");
        QCOMPARE(userrows::census(database(), ids), expected);
    }

    // A database from before the attempts table: a user goes with their history as before.
    void deletionOnAVersionOneDatabase()
    {
        // The fixture restarts at schema version 1, so the store is dropped first and then built
        // anew on the new database.
        m_store.reset();
        if (!m_fixture.start("syntavo_userstore", 1))
            SYNTAVO_REQUIRE_POSTGRES();
        m_store = std::make_unique<UserStore>(database());
        const QStringList ids{"AD", "ADA"};
        for (const QString& id : ids) {
            store().addUser(entry(id, "First", "Last", "PW"), false);
            userrows::addProgress(database(), id, 2);
        }
        // Every table in userTables except the first is counted here.
        const QStringList tables = userTables.mid(1);
        QMap<QString, int> expected = userrows::census(database(), ids, tables);
        for (const QString& table : tables)
            expected["ADA/" + table] = 0;

        store().deleteUserWithHistory("ADA");
        QCOMPARE(userrows::census(database(), ids, tables), expected);
        // This guard shows that AD still has scores, so the comparison really covers a neighbour.
        QVERIFY(expected.value("AD/UserScores") > 0);
    }

    void refusedWriteLeavesNothingPending_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("new user with an ID in use") << true;
        QTest::newRow("change of a user deleted meanwhile") << false;
    }

    // The refused row is not kept waiting in the store: the next write is exactly its own.
    void refusedWriteLeavesNothingPending()
    {
        QFETCH(bool, duplicate);
        store().addUser(entry("ANN", "Ann", "Lee", "PW"), false);
        store().addUser(entry("GONE", "Gus", "Gone", "PW"), false);
        // The row is removed through the second connection, without the store's involvement, so a
        // change of GONE meets a missing row.
        m_fixture.secondConnection()->execute("DELETE FROM Users WHERE user_id = 'GONE'");
        const QStringList before = snapshot();

        QString refusal;
        try {
            if (duplicate)
                store().addUser(entry("ANN", "Other", "Person", "X"), true);
            else
                store().changeUser(entry("GONE", "Other", "Person", "X"));
        } catch (const db::EffDatabaseError& error) {
            refusal = error.message();
        }
        QVERIFY(!refusal.isEmpty());
        if (!duplicate)
            QCOMPARE(refusal, QString("Could not save the record in Users: the record was "
                                      "deleted by another user."));
        // Nothing of the refused write is visible in any row.
        QCOMPARE(snapshot(), before);

        // This next write must add BOB alone; a row kept pending from the refusal would show up in
        // the list as well.
        store().addUser(entry("BOB", "Bob", "Brown", "BOBPW"), false);
        QCOMPARE(listed(), (QStringList{"ANN Ann Lee student", "BOB Bob Brown student"}));
        QCOMPARE(users::checkPassword(store().findForSignIn("BOB")->password, "BOBPW"),
                 PasswordMatch::Right);
    }

    void engineErrorsReachTheCaller_data()
    {
        QTest::addColumn<bool>("serverLost");
        QTest::newRow("Users table lost") << false;
        QTest::newRow("server lost") << true;
    }

    // Every operation gives the engine's error, none a misuse of the layer; the delete is
    // rolled back, and with the server back the same store works again.
    void engineErrorsReachTheCaller()
    {
        QFETCH(bool, serverLost);
        // Pausing a server only applies to PostgreSQL, so the SQLite run skips this row.
        if (serverLost && m_fixture.engine() != db::Engine::Postgres)
            QSKIP("a server to lose is PostgreSQL's");
        store().addUser(entry("ANN", "Ann", "Lee", "PW"), false);
        userrows::addProgress(database(), "ANN", 1);
        const QMap<QString, int> before = userrows::census(database(), {"ANN"});
        // The store is opened first, so every operation meets the loss after opening, as it would
        // from a window.
        store().open(); // as a window opens it before the loss

        const auto operations = operationsOn("ANN");
        const auto expectEngineErrors = [&] {
            for (const auto& [name, operation] : operations) {
                bool engineError = false;
                try {
                    operation();
                } catch (const db::EffDatabaseError&) {
                    engineError = true;
                }
                QVERIFY2(engineError, qPrintable(name));
                // No transaction may be left open after any operation fails, the delete included.
                QVERIFY2(!database().inTransaction(), qPrintable(name));
            }
        };

        if (!serverLost) {
            // The table is dropped from the second connection, so only the store's connection runs
            // into its absence. ANN's history counts must survive the failed delete.
            m_fixture.secondConnection()->execute("DROP TABLE Users");
            expectEngineErrors();
            QCOMPARE(userrows::rowsOf(database(), "UserHistory", "ANN"),
                     before.value("ANN/UserHistory"));
            QCOMPARE(userrows::rowsOf(database(), "UserScores", "ANN"),
                     before.value("ANN/UserScores"));
            return;
        }
        {
            // Every operation runs while the server is paused. The server resumes before the scope
            // ends, so the checks below use the same store against a live server.
            testsupport::PostgresPause pause;
            expectEngineErrors();
            pause.resume();
        }
        QCOMPARE(userrows::census(database(), {"ANN"}), before);
        QCOMPARE(listed(), QStringList{"ANN Ann Lee student"});
        QCOMPARE(users::checkPassword(store().findForSignIn("ANN")->password, "PW"),
                 PasswordMatch::Right);
    }

    void statementsPerOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("statements");
        QTest::newRow("open") << "open" << 1;
        QTest::newRow("sign-in look-up") << "sign-in look-up" << 1;
        QTest::newRow("exists") << "exists" << 1;
        QTest::newRow("find") << "find" << 1;
        QTest::newRow("full name") << "full name" << 1;
        // Four statements: one per listed user for three users, plus one that reports the end of
        // the list.
        QTest::newRow("list of three, and its end") << "list" << 4;
        QTest::newRow("add") << "add" << 1;
        QTest::newRow("change: locate, update") << "change" << 2;
        QTest::newRow("store password again: locate, update") << "store password again" << 2;
        // The class's counts lose the user's attempts, and the counts that reach nothing go.
        QTest::newRow("delete: begin, counts less the user's, empty counts, five tables, commit")
            << "delete" << 9;
    }

    // Each statement is a wait on a remote server.
    void statementsPerOperation()
    {
        QFETCH(QString, operation);
        QFETCH(int, statements);
        // Three users, with progress only for ADA, so the delete has counts to reduce.
        for (const QString id : {"AD", "ADA", "ADAM"})
            store().addUser(entry(id, "First", "Last", "PW"), false);
        userrows::addProgress(database(), "ADA", 1);
        store().open();
        // Read once per connection, by the first operation whose statements depend on it.
        database().schemaVersion();

        const quint64 before = database().statementCount();
        operationsOn("ADA").at(operation)();
        // The difference of the counter is the cost of that one operation alone.
        QCOMPARE(int(database().statementCount() - before), statements);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The cheapest hash cost is held for the whole of main, so every add and change in both engine
    // runs hashes quickly.
    const users::ScopedHashCost cheap(users::ScopedHashCost::cheapest());
    int status = 0;
    // Both engines run the same tests, and the exit status is non-zero when either run had a
    // failure.
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        UserStoreTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_user_store.moc"
