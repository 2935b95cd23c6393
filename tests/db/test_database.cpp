// The database layer against both engines: the program's own SQL texts, table access in key
// order, errors, value types, and a lost or hung server.

#include "EngineFixture.h"
#include "app/FrozenBackend.h"

#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "support/PostgresPause.h"

#include <QtTest>

#include <chrono>

using namespace db;
using namespace std::chrono_literals;

// Every test slot runs against the single engine chosen at construction, and main builds one
// instance per engine, so every case is checked on both SQLite and PostgreSQL.
class DatabaseTest : public QObject
{
    Q_OBJECT
public:
    explicit DatabaseTest(Engine engine) : m_fixture(engine) {}

private:
    // m_fixture holds the connection under test; init starts it afresh for the tests, and
    // secondConnection opens an independent one on the same data.
    EngineFixture m_fixture;

    // Where a hung server stops the program: preparing, running a prepared statement, committing.
    enum HungStep
    {
        // The steps travel through the data table as plain ints, since the enum has no registered
        // metatype, and the test compares the fetched int against these names.
        NewStatement,
        PreparedStatement,
        Commit
    };

    Database& database() { return m_fixture.database(); }

    // Inserts one Workbook row through Table's append and post. The display name is built from the
    // prefix, and the sort order defaults to 99 when not given.
    void addWorkbook(const QString& prefix, bool valid, int sortOrder = 99)
    {
        Table table(database());
        table.setTableName("Workbook");
        table.open();
        table.append();
        table.setField("name", prefix + " workbook");
        table.setField("prefix", prefix);
        table.setField("sort_order", sortOrder);
        table.setField("valid_workbook", valid);
        table.post();
        table.close();
    }

    // Sets every column other than the key and the score to 0, so rows differ only in who, where
    // and what they scored. The table is not closed and is left to go out of scope.
    void addScore(const QString& user, const QString& workbook, int lesson, int task, double score)
    {
        Table table(database());
        table.setTableName("UserScores");
        table.open();
        table.append();
        table.setField("user_id", user);
        table.setField("workbook_id", workbook);
        table.setField("lesson_id", lesson);
        table.setField("task_id", task);
        table.setField("problem_id", 0);
        table.setField("pts_possible", 0);
        table.setField("pts_running", 0);
        table.setField("error_count", 0);
        table.setField("score", score);
        table.post();
    }

    // Binds each map entry as a named parameter and reads the column myCount, so every SQL text
    // passed here must alias its count as myCount.
    int count(const QString& sql, const QVariantMap& params = {})
    {
        Query query(database());
        query.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        return query.fieldAsInteger("myCount");
    }

private Q_SLOTS:
    // When the fixture cannot start, the test fails on CI and is skipped elsewhere; QFAIL returns
    // from the function, so it never reaches the QSKIP.
    void init()
    {
        if (!m_fixture.start("syntavo_dbtest")) {
            if (testsupport::runningOnCi())
                QFAIL(qPrintable(testsupport::postgresUnavailableReason()));
            QSKIP(qPrintable(testsupport::postgresUnavailableReason()));
        }
    }

    // A transaction's scope: committed, its rows stay; left by an error or without a
    // commit, none of them does, and the error that ended it is the one that comes out.
    void aTransactionKeepsItsRowsOnlyWhenCommitted_data()
    {
        // The value of leaving picks how the transaction scope ends: a commit, a thrown error, or
        // simply falling out of the block.
        QTest::addColumn<QString>("leaving"); // "commit", "error", "no commit"
        QTest::addColumn<int>("kept");
        QTest::newRow("committed") << "commit" << 2;
        QTest::newRow("an error part-way") << "error" << 0;
        QTest::newRow("left without commit") << "no commit" << 0;
    }
    void aTransactionKeepsItsRowsOnlyWhenCommitted()
    {
        QFETCH(QString, leaving);
        QFETCH(int, kept);
        QString caught;
        try {
            // The Transaction lives only inside the try block, and in all three cases no
            // transaction may still be open after the catch.
            Transaction transaction(database());
            addWorkbook("SV", true);
            addWorkbook("ASV", true);
            QVERIFY(database().inTransaction());
            if (leaving == "error")
                throw EffDatabaseError(QStringLiteral("the third row failed"));
            if (leaving == "commit")
                transaction.commit();
        } catch (const EffDatabaseError& error) {
            caught = error.message();
        }
        // On the error path the message thrown inside the scope must arrive unchanged, and not be
        // replaced by anything raised while the transaction ended.
        QCOMPARE(caught, leaving == "error" ? QString("the third row failed") : QString());
        QVERIFY(!database().inTransaction());
        // Seen from another connection, as another machine would see them.
        std::unique_ptr<Database> other = m_fixture.secondConnection();
        Query query(*other);
        query.setSql("SELECT count(*) AS n FROM Workbook");
        query.open();
        QCOMPARE(query.fieldAsInteger("n"), kept);
    }

    void startupCountQueries()
    {
        addWorkbook("SV", true);
        addWorkbook("ASV", false);
        addWorkbook("DORA1", true);
        // The table holds three workbooks and two of them are valid, SV and DORA1; valid_workbook
        // is tested as a bare boolean.
        QCOMPARE(count("SELECT   count(*) myCount\nFROM     workbook\nWHERE    valid_workbook"), 2);
        const QString byPrefix = "SELECT count(*) myCount\nFROM   workbook\nWHERE  "
                                 "valid_workbook\n       AND prefix = :p_book";
        QCOMPARE(count(byPrefix, {{"p_book", "SV"}}), 1);
        QCOMPARE(count(byPrefix, {{"p_book", "ASV"}}), 0); // registered but discarded
        QCOMPARE(count(byPrefix, {{"p_book", "sv"}}), 0);  // prefixes are exact

        // There are no admins before any users are added; afterwards exactly one of the two
        // inserted users, ADMIN, is an admin.
        QCOMPARE(count("SELECT count(*) myCount\nFROM   users\nWHERE  is_admin is true"), 0);
        Table users(database());
        users.setTableName("Users");
        users.open();
        for (const auto& [id, admin] : {std::pair{"ADMIN", true}, std::pair{"ADA", false}}) {
            users.append();
            users.setField("user_id", id);
            users.setField("is_admin", admin);
            users.post();
        }
        QCOMPARE(count("SELECT count(*) myCount\nFROM   users\nWHERE  is_admin is true"), 1);
    }

    // A fraction or a flag given as a parameter arrives as it was given, not as an integer.
    void parametersKeepTheirType()
    {
        addWorkbook("SV", true);
        addWorkbook("ASV", false);
        Query insert(database());
        insert.setSql("INSERT INTO UserScores (user_id, workbook_id, lesson_id, task_id, "
                      "problem_id, pts_possible, pts_running, error_count, score)\n"
                      "VALUES ('ADA', 'SV', 1, 1, 0, 0, 0, 0, :score)");
        insert.setParam("score", 0.75);
        // execSql returns the number of rows affected, which is one for a single VALUES row.
        QCOMPARE(insert.execSql(), 1);
        Query query(database());
        query.setSql("SELECT score FROM UserScores WHERE user_id = 'ADA'");
        query.open();
        // 0.75 is exact in binary, so an exact comparison shows that the parameter did not arrive
        // as an integer, which would read back as 0 or 1.
        QCOMPARE(query.fieldAsFloat("score"), 0.75);

        Query valid(database());
        valid.setSql("SELECT count(*) myCount FROM workbook WHERE valid_workbook = :valid");
        // A bound false must match only the invalid workbook, ASV.
        valid.setParam("valid", false);
        valid.open();
        QCOMPARE(valid.fieldAsInteger("myCount"), 1);
    }

    void tableNamesInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        // Four spellings of one table name; the SQL below and Table must each reach the same table
        // through any of them.
        for (const char* name : {"SVOrder", "SVorder", "svorder", "SVORDER"})
            QTest::newRow(name) << QString(name);
    }
    void tableNamesInAnyCase()
    {
        QFETCH(QString, name);
        // Creates the tables that carry the SV prefix, such as SVOrder, for this test.
        m_fixture.addWorkbookTables("SV");
        Query insert(database());
        insert.setSql("INSERT INTO " + name +
                      " (lesson_id, task_id, action, weight)\nVALUES (:lid, :task, :act, 1)");
        insert.setParam("lid", 1);
        insert.setParam("task", 7);
        insert.setParam("act", QString("review"));
        QCOMPARE(insert.execSql(), 1);

        Query query(database());
        query.setSql("SELECT   task_id, action\nFROM     " + name +
                     "\nWHERE    lesson_id = :lid\nORDER BY task_id");
        // This parameter name is written with its leading colon, while elsewhere it is not, and
        // the row is still found, so both forms bind the parameter.
        query.setParam(":lid", 1);
        query.open();
        QVERIFY(!query.eof());
        QCOMPARE(query.fieldAsInteger("TASK_ID"), 7); // fields by name without regard to case
        QCOMPARE(query.fieldAsString("Action"), QString("review"));

        Table table(database());
        table.setTableName(name);
        table.open();
        // locate takes a semicolon-separated field list and a value list in the same order.
        QVERIFY(table.locate("lesson_id;task_id", {1, 7}));
    }

    // The weighted lesson score reads two tables joined under aliases.
    void joinedScoreQuery()
    {
        m_fixture.addWorkbookTables("SV");
        Query order(database());
        order.setSql(
            "INSERT INTO SVOrder (lesson_id, task_id, action, weight) VALUES (:l, :t, 'QA', :w)");
        for (const auto& [lesson, task, weight] :
             {std::tuple{1, 1, 1}, std::tuple{1, 2, 3}, std::tuple{2, 1, 5}}) {
            order.setParam("l", lesson);
            order.setParam("t", task);
            order.setParam("w", weight);
            order.execSql();
        }
        addScore("ADA", "SV", 1, 1, 0.75);
        addScore("ADA", "SV", 1, 2, 0.5);
        addScore("ADA", "SV", 2, 1, 1.0);  // another lesson
        addScore("BOB", "SV", 1, 1, 0.1);  // another user
        addScore("ADA", "ASV", 1, 1, 0.2); // another workbook

        Query query(database());
        query.setSql("SELECT  LO.weight, US.score\nFROM    UserScores US, SVOrder LO\n"
                     "WHERE   US.lesson_id = LO.lesson_id\n        AND US.task_id = LO.task_id\n"
                     "        AND US.workbook_id = :wid\n        AND US.user_id = :uid\n"
                     "        AND US.lesson_id = :lid");
        query.setParam("wid", QString("SV"));
        query.setParam("uid", QString("ADA"));
        query.setParam("lid", 1);
        query.open();
        // Every score and weight here is exact in binary, so the float results can be compared
        // exactly.
        float sum = 0;
        int weights = 0;
        for (; !query.eof(); query.next()) {
            weights += query.fieldAsInteger("weight");
            sum += float(query.fieldAsFloat("score")) * float(query.fieldAsInteger("weight"));
        }
        // Only ADA's SV lesson 1 rows join: task 1 (score 0.75, weight 1) and task 2 (score 0.5,
        // weight 3). The weights total 4 and the sum is 0.75 + 1.5 = 2.25, giving 2.25 / 4 * 100 =
        // 56.25.
        QCOMPARE(weights, 4);
        QCOMPARE(sum / float(weights) * 100.0f, 56.25f);
    }

    void locateIsExactAndFindsTheFirstInKeyOrder()
    {
        // The rows are inserted out of task order, so finding task 1 first shows that locate
        // follows key order, not insertion order.
        addScore("ADA", "SV", 1, 3, 0.3);
        addScore("ADA", "SV", 1, 1, 0.1);
        addScore("ADA", "SV", 1, 2, 0.2);
        Table table(database());
        table.setTableName("UserScores");
        table.setIndexName("PrimaryKey");
        table.open();
        QVERIFY(table.locate("user_id;workbook_id;lesson_id", {"ADA", "SV", 1}));
        QCOMPARE(table.fieldAsInteger("task_id"), 1);
        // The lowercase user does not match, so the comparison is case-sensitive, and a failed
        // locate leaves the table at eof.
        QVERIFY(!table.locate("user_id;workbook_id;lesson_id", {"ada", "SV", 1}));
        QVERIFY(table.eof());
        // The fields may be listed in any order, not that of the key; there is no task 4, so the
        // first look-up fails.
        QVERIFY(!table.locate("workbook_id;lesson_id;user_id;task_id", {"SV", 1, "ADA", 4}));
        QVERIFY(table.locate("workbook_id;lesson_id;user_id;task_id", {"SV", 1, "ADA", 2}));
        QCOMPARE(table.fieldAsFloat("score"), 0.2);
    }

    // Walking from a located row continues in key order and passes on to other users' rows,
    // which is where a caller walking one user's lesson stops.
    void walkEditAndDeleteInKeyOrder()
    {
        // In key order these rows become AB, then ADA 1/1, 1/2, 1/10, then ADA 2/1, then BOB; task
        // 10 follows task 2 because it is compared as a number.
        const QList<std::tuple<QString, int, int>> rows{{"BOB", 1, 1}, {"ADA", 2, 1},
                                                        {"ADA", 1, 2}, {"ADA", 1, 1},
                                                        {"AB", 1, 9},  {"ADA", 1, 10}};
        for (const auto& [user, lesson, task] : rows)
            addScore(user, "SV", lesson, task, 0);

        Table table(database());
        table.setTableName("UserScores");
        table.setIndexName("PrimaryKey");
        table.open();
        QCOMPARE(table.fieldAsString("user_id"), QString("AB")); // open stands on the first row
        QVERIFY(table.locate("user_id;workbook_id;lesson_id", {"ADA", "SV", 1}));
        QList<int> tasks;
        // The walk ends on the first row that is not ADA's lesson 1, which is ADA's lesson 2 task
        // 1, and not at eof.
        while (!table.eof() && table.fieldAsString("user_id") == "ADA" &&
               table.fieldAsInteger("lesson_id") == 1) {
            tasks << table.fieldAsInteger("task_id");
            table.edit();
            table.setField("pts_running", 5);
            table.post();
            table.next();
        }
        QCOMPARE(tasks, (QList<int>{1, 2, 10}));
        QCOMPARE(table.fieldAsInteger("lesson_id"), 2); // the walk went on past the lesson

        QVERIFY(table.locate("user_id;workbook_id;lesson_id;task_id", {"ADA", "SV", 1, 2}));
        // Removing task 2 makes the following row in key order, task 10, the current one.
        table.remove();
        QCOMPARE(table.fieldAsInteger("task_id"), 10); // the next row became current
        // Three rows got 5 and one of them was removed, leaving 2; six rows minus the removed one
        // leaves 5.
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores WHERE pts_running = 5"), 2);
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores"), 5);
    }

    void appendGetsGeneratedKeyAndEditPostsByIt()
    {
        addWorkbook("SV", true);
        // With two rows sharing the prefix SV, the locate below lands on one of them, so only one
        // of the two becomes invalid.
        addWorkbook("SV", true); // a second registration of one prefix is allowed
        Table table(database());
        table.setTableName("workbook");
        table.open();
        QVERIFY(table.locate("prefix", {"SV"}));
        table.edit();
        table.setField("valid_workbook", false);
        table.post();
        QVERIFY(!table.fieldAsBoolean("valid_workbook"));
        QCOMPARE(count("SELECT count(*) myCount FROM workbook WHERE valid_workbook"), 1);
        // Only the prefix is set; workbook_no is generated by the database and is readable on the
        // table as soon as post returns.
        table.append();
        table.setField("prefix", "ASV");
        table.post();
        QVERIFY(!table.isNull("workbook_no"));
        QCOMPARE(table.fieldAsString("prefix"), QString("ASV"));
    }

    void valuesRoundTrip()
    {
        // The 250 ms must survive the round trip, since the comparison below is exact.
        const QDateTime started(QDate(2026, 12, 16), QTime(9, 5, 7, 250));
        QString memo;
        // Builds 5000 lines holding backslashes, braces and both kinds of quote, which tests a
        // long text with characters that would need escaping if put into SQL.
        for (int i = 0; i < 5000; ++i)
            memo += QString("line %1 {\\rtf1 'quoted' \"text\"}\n").arg(i);
        m_fixture.addWorkbookTables("SV");

        Table history(database());
        history.setTableName("UserHistory");
        history.open();
        history.append();
        history.setField("user_id", "ADA");
        history.setField("workbook_id", "SV");
        history.setField("lesson_id", 3);
        history.setField("current_task_id", 4);
        history.setField("date_started", started);
        history.post();
        // A column never set reads back as null after the post.
        QVERIFY(history.isNull("date_ended"));
        QCOMPARE(history.fieldAsDateTime("date_started"), started);
        history.edit();
        history.setField("date_ended", started.addDays(1));
        // An empty QVariant writes NULL over the previous value 4.
        history.setField("current_task_id", QVariant());
        history.post();

        Query query(database());
        query.setSql("SELECT date_started, date_ended, current_task_id FROM UserHistory WHERE "
                     "user_id = :uid");
        query.setParam("uid", QString("ADA"));
        query.open();
        QCOMPARE(query.fieldAsDateTime("date_ended"), started.addDays(1));
        QVERIFY(query.isNull("current_task_id"));
        // A null read through the typed getters gives 0 or an empty string and not an error, so
        // callers that need to tell them apart must check isNull.
        QCOMPARE(query.fieldAsInteger("current_task_id"), 0); // an empty value reads as 0
        QCOMPARE(query.fieldAsString("current_task_id"), QString());

        Query review(database());
        review.setSql(
            "INSERT INTO SVreview (lesson_id, task_id, text, wav_file) VALUES (1, 1, :t, :w)");
        review.setParam("t", memo);
        review.setParam("w", QString("SV0101"));
        review.execSql();
        // The same Query object is given new SQL and reopened after its insert.
        review.setSql("SELECT * FROM SVreview");
        review.open();
        QCOMPARE(review.fieldAsString("text"), memo);
    }

    // Walking a query's rows while other statements run on the same connection, as the
    // start-up check of the workbooks and the loading of a lesson's tasks do.
    void otherStatementsWhileWalkingRows()
    {
        for (int task = 1; task <= 5; ++task)
            addScore("ADA", "SV", 1, task, 0);
        Query rows(database());
        rows.setSql("SELECT task_id FROM UserScores ORDER BY task_id");
        rows.open();
        QList<int> seen;
        // While this cursor is open, a Table and another Query run on the same connection; the
        // outer walk must still see all five tasks in order.
        for (; !rows.eof(); rows.next()) {
            seen << rows.fieldAsInteger("task_id");
            Table table(database());
            table.setTableName("UserScores");
            table.open();
            // Locating by user_id and task_id alone, without the full key, is enough because each
            // task appears only once here.
            QVERIFY(table.locate("user_id;task_id", {"ADA", seen.last()}));
            table.edit();
            table.setField("pts_running", 1);
            table.post();
            Query inner(database());
            inner.setSql("SELECT count(*) myCount FROM UserScores");
            inner.open();
            QCOMPARE(inner.fieldAsInteger("myCount"), 5);
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores WHERE pts_running = 1"), 5);
    }

    void unsetParameterIsNull()
    {
        addScore("ADA", "SV", 1, 1, 0);
        Query query(database());
        query.setSql("SELECT count(*) myCount FROM UserScores WHERE user_id = :uid");
        // :uid is never set, so it binds as NULL, and user_id = NULL matches nothing although
        // ADA's row exists.
        query.open();
        QCOMPARE(query.fieldAsInteger("myCount"), 0);
    }

    void engineFailuresAreEffDatabaseErrors()
    {
        Table table(database());
        table.setTableName("NoSuchTable");
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, table.open());

        Query query(database());
        query.setSql("SELECT * FROM NoSuchTable");
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, query.open());
        query.setSql("SELECT no_such_field FROM Users");
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, query.open());

        // A duplicate key fails the post; after a cancel the table goes on working.
        addScore("ADA", "SV", 1, 1, 0);
        table.setTableName("UserScores");
        table.open();
        table.append();
        table.setField("user_id", "ADA");
        table.setField("workbook_id", "SV");
        table.setField("lesson_id", 1);
        table.setField("task_id", 1);
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, table.post());
        // cancel drops the failed append, after which locate and edit work on the existing row.
        table.cancel();
        QVERIFY(table.locate("user_id", {"ADA"}));
        table.edit();
        table.setField("score", 0.5);
        table.post();
        QCOMPARE(table.fieldAsFloat("score"), 0.5);
    }

    // Misuse of the layer is an EDatabaseError of its own kind, which handlers that catch
    // only engine failures let pass.
    void misuseIsNotAnEngineFailure()
    {
        addScore("ADA", "SV", 1, 1, 0);
        Table table(database());
        table.setTableName("UserScores");
        table.open();
        bool engineKind = true;
        try {
            // The EffDatabaseError handler comes first, so engineKind becomes false only if what
            // was thrown is not an EffDatabaseError but still matches EDatabaseError; if nothing
            // were thrown at all, engineKind would stay true and the check would fail.
            table.fieldAsString("no_such_field");
        } catch (const EffDatabaseError&) {
        } catch (const EDatabaseError&) {
            engineKind = false;
        }
        QVERIFY(!engineKind);
        // setField outside an edit or an append is rejected by the layer before anything reaches
        // the engine.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.setField("score", 1.0)); // not editing
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.locate("no_such_field", {1}));
    }

    void maliciousPrefixIsRejected_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("statement") << "SV; DROP TABLE Users; --";
        QTest::newRow("quote") << "SV'";
        QTest::newRow("blank") << "SV X";
        QTest::newRow("digit first") << "1SV";
        QTest::newRow("empty") << "";
        // Seventeen letters counts as too long.
        QTest::newRow("too long") << "ABCDEFGHIJKLMNOPQ";
        QTest::newRow("non-ascii") << "SVé";
        // "$" would match before it.
        QTest::newRow("final line feed") << "SV\n";
    }
    void maliciousPrefixIsRejected()
    {
        QFETCH(QString, prefix);
        QVERIFY(!isValidPrefix(prefix));
        // The prefix is refused both when building the table name and when opening a Table, so
        // neither path puts it into SQL.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, workbookTable(prefix, "Lesson"));
        Table table(database());
        table.setTableName(prefix + "Lesson");
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, table.open());
        // The Users table must still exist afterwards, so the statement row cannot have dropped
        // it.
        QVERIFY(database().tableExists("Users"));
    }

    void writesFromAnotherConnectionAreSeen()
    {
        auto other = m_fixture.secondConnection();
        addScore("ADA", "SV", 1, 1, 0);
        Table mine(database());
        mine.setTableName("UserScores");
        mine.open();
        Table theirs(*other);
        theirs.setTableName("UserScores");
        theirs.open();
        // theirs stands on the first and only row; mine sees its new value only after refresh.
        theirs.edit();
        theirs.setField("pts_running", 3);
        theirs.post();
        mine.refresh();
        QCOMPARE(mine.fieldAsInteger("pts_running"), 3);
        theirs.remove();
        mine.edit();
        mine.setField("pts_running", 4);
        // The post from mine fails because the row it edits was removed through the other
        // connection.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, mine.post()); // the row is gone
    }

    void lostServerFailsThenReconnects()
    {
        if (m_fixture.engine() != Engine::Postgres)
            QSKIP("only a server can be lost");
        addScore("ADA", "SV", 1, 1, 0);
        Table table(database());
        table.setTableName("UserScores");
        table.open();
        {
            // While the pause object is in scope, both the post and the query fail with engine
            // errors instead of hanging; resume is called before the scope ends.
            testsupport::PostgresPause pause;
            table.edit();
            table.setField("pts_running", 9);
            QVERIFY_THROWS_EXCEPTION(EffDatabaseError, table.post());
            table.cancel();
            Query query(database());
            query.setSql("SELECT count(*) myCount FROM UserScores");
            QVERIFY_THROWS_EXCEPTION(EffDatabaseError, query.open());
            pause.resume();
        }
        // After the resume, the same Table object works again without being reopened.
        QVERIFY(table.locate("user_id", {"ADA"}));
        table.edit();
        table.setField("pts_running", 9);
        table.post();
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores WHERE pts_running = 9"), 1);
    }

    void aHungServerIsCutOffAtTheDeadline_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("a post prepares its statement") << int(NewStatement);
        QTest::newRow("a query runs its prepared statement") << int(PreparedStatement);
        QTest::newRow("a transaction commits") << int(Commit);
    }

    // The backend stops with its socket open, as a hung server would: the waiting call fails
    // at the deadline, not at a second one, and the next operation goes on at once on a fresh
    // connection while the old backend is still frozen: in less than a wait on it.
    void aHungServerIsCutOffAtTheDeadline()
    {
        if (m_fixture.engine() != Engine::Postgres)
            QSKIP("only a server can hang");
        QFETCH(int, step);
        const std::chrono::milliseconds deadline = 1500ms;
        // The deadline of 1.5 s applies to each statement on this connection.
        database().setStatementDeadline(deadline);
        addScore("ADA", "SV", 1, 1, 0);
        const QString changed = "SELECT count(*) myCount FROM UserScores WHERE pts_running = 9";
        QCOMPARE(count(changed), 0); // prepared now, and kept for the next run
        Table table(database());
        table.setTableName("UserScores");
        table.open();
        table.edit();
        table.setField("pts_running", 9);
        // In the Commit case the transaction is begun and the post sent before the freeze, so only
        // the commit meets the hung backend.
        if (step == Commit) {
            database().beginTransaction();
            table.post();
        }

        qint64 waitedMs = 0;
        {
            // Thawed long after the deadline at the latest, so a wait without limit ends too.
            FrozenBackend hung(database(), deadline + 10s);
            // The backend thaws by itself 11.5 s after the freeze, well past the 1.5 s deadline.
            QVERIFY(hung.frozen());
            QElapsedTimer clock;
            clock.start();
            switch (step) {
            case NewStatement:
                QVERIFY_THROWS_EXCEPTION(EffDatabaseError, table.post());
                table.cancel();
                break;
            case PreparedStatement:
                QVERIFY_THROWS_EXCEPTION(EffDatabaseError, count(changed));
                break;
            case Commit:
                QVERIFY_THROWS_EXCEPTION(EffDatabaseError, database().commit());
                QVERIFY(!database().inTransaction());
                break;
            }
            waitedMs = clock.elapsed();
            // The clock is restarted so that it measures only the reconnect and the pid query,
            // which must finish within one deadline; a pid different from the frozen one proves
            // that a fresh connection was used.
            clock.restart();
            QVERIFY(count("SELECT pg_backend_pid() myCount") != hung.pid());
            QVERIFY2(clock.elapsed() < deadline.count(),
                     qPrintable(QString("reconnecting took %1 ms; the deadline is %2 ms")
                                    .arg(clock.elapsed())
                                    .arg(deadline.count())));
        }
        // The waiting call must have lasted at least 1400 ms (the deadline less 100 ms of slack)
        // and less than 3000 ms, which rules out a second deadline being waited on top of the
        // first.
        QVERIFY2(waitedMs >= deadline.count() - 100 && waitedMs < 2 * deadline.count(),
                 qPrintable(QString("the call waited %1 ms; the deadline is %2 ms")
                                .arg(waitedMs)
                                .arg(deadline.count())));

        // Nothing of a cut-off change was kept, and the same table goes on. A commit that was
        // cut off is another matter: the server received it and carries it out when it wakes.
        if (step != Commit)
            QCOMPARE(count(changed), 0);
        // After the cut-off, the Table object opened before the freeze locates, edits and posts on
        // the new connection.
        QVERIFY(table.locate("user_id", {"ADA"}));
        table.edit();
        table.setField("pts_running", 9);
        table.post();
        QCOMPARE(count(changed), 1);
    }

    // After an ordinary failure the next operation first asks the server whether the connection
    // still works; a server hung by then must not hold that question past the deadline either.
    void aHungServerCannotHoldTheReconnectionProbe()
    {
        if (m_fixture.engine() != Engine::Postgres)
            QSKIP("only a server can hang");
        const std::chrono::milliseconds deadline = 1500ms;
        database().setStatementDeadline(deadline);
        // The pid is taken while the connection works; the failing query below does not replace
        // it, so it is this backend that gets frozen.
        const pid_t backend = FrozenBackend::backendOf(database());
        Query missing(database());
        missing.setSql("SELECT * FROM NoSuchTable");
        // This ordinary failure is what makes the next operation probe the connection first.
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, missing.open());

        FrozenBackend hung(backend, deadline + 10s);
        QVERIFY(hung.frozen());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(count("SELECT pg_backend_pid() myCount") != backend);
        // The probe waits out one deadline, not a second one on top.
        QVERIFY2(clock.elapsed() >= deadline.count() - 100 &&
                     clock.elapsed() < 2 * deadline.count(),
                 qPrintable(QString("the operation took %1 ms; the deadline is %2 ms")
                                .arg(clock.elapsed())
                                .arg(deadline.count())));
    }

    // A look-up whose failure its caller takes for an answer leaves the transaction going; when
    // the connection under it was lost, the commit must fail, not commit nothing on a new one.
    void aTransactionLostWithItsConnectionFailsItsCommit()
    {
        if (m_fixture.engine() != Engine::Postgres)
            QSKIP("only a server connection can be lost");
        // The count helper also serves to read the pid, because the value is aliased as myCount.
        const int backend = count("SELECT pg_backend_pid() myCount");
        database().beginTransaction();
        addScore("ADA", "SV", 1, 1, 0);
        auto other = m_fixture.secondConnection();
        Query terminate(*other);
        // With a timeout, pg_terminate_backend waits up to 5000 ms for the backend to exit and
        // returns true once it has gone.
        terminate.setSql("SELECT pg_terminate_backend(:pid, 5000) AS gone");
        terminate.setParam("pid", backend);
        terminate.open();
        QVERIFY(terminate.fieldAsBoolean("gone"));

        // A lost connection reads here as the answer that the table does not exist, so the
        // transaction is still counted as going.
        QVERIFY(!database().tableExists("SVLesson"));
        QVERIFY_THROWS_EXCEPTION(EffDatabaseError, database().commit());
        QVERIFY(!database().inTransaction());
        // The row added inside the lost transaction is gone, and a new insert after that works
        // normally.
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores"), 0);
        addScore("ADA", "SV", 1, 1, 0);
        QCOMPARE(count("SELECT count(*) myCount FROM UserScores"), 1);
    }
};

// A QCoreApplication is created once for both runs. The results are ORed, so the exit status is
// nonzero if either engine had a failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
        DatabaseTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_database.moc"
