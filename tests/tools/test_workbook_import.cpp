// Importing a checked workbook into SQLite and PostgreSQL: every table filled as the
// program reads it, content replaced all or nothing, and the announcement in the settings.

#include "ImportFixture.h"
#include "InstallError.h"
#include "WorkbookAnnouncer.h"
#include "WorkbookChecker.h"
#include "WorkbookFixture.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"
#include "config/SettingsStore.h"
#include "db/DatabaseError.h"

#include <QFile>
#include <QTest>

using namespace install;
using toolstest::yamlLines;

namespace {

// Reads a source; with check set, also fails the test on any checker error.
std::optional<Workbook> readWorkbook(const QString& path, bool check = true)
{
    // The diagnostics carry the name wb.yaml whatever path is read. Reader and checker share them,
    // so a reader error also counts when check is set.
    Diagnostics diagnostics(QStringLiteral("wb.yaml"));
    std::optional<Workbook> workbook = WorkbookReader(diagnostics).read(path);
    // The checker runs only on a workbook the reader produced. With check false, a workbook is
    // returned even if diagnostics hold errors, so bad content such as a duplicate lesson id can
    // reach the importer.
    if (workbook && check)
        WorkbookChecker(diagnostics).check(*workbook);
    if (check && diagnostics.hasErrors()) {
        // Prints every diagnostic line so a failing test shows why. The nullopt then makes the
        // caller's QVERIFY fail.
        qWarning().noquote() << diagnostics.lines().join(QLatin1Char('\n'));
        return std::nullopt;
    }
    return workbook;
}

// One lesson, one diagram sentence: what a second import replaces the clean one with.
QString smallWorkbook()
{
    // The lesson gives no sequence or certificate flag, so its SVLesson row reads 5|Only|5|0. The
    // DIAGRAM action gives problem type 1. The phrase keeps one word|type per line, as the SV dump
    // in reimportReplacesContent expects.
    return yamlLines({"prefix: SV", "name: Small", "lessons:", "  - id: 5", "    name: Only",
                      "    tasks:", "      - id: 1", "        action: DIAGRAM",
                      "        sentences:", "          - id: 1", "            phrase: |",
                      "              Birds|PS_NOUN", "              sing.|PS_VERB"});
}

} // namespace

// Each database test runs once per engine row, and each row starts from the fresh files written in
// init.
class TestWorkbookImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // The _data slots that call engines() give their test one SQLite row and one PostgreSQL row.
    void importWritesEveryTable_data() { engines(); }
    void importWritesEveryTable();
    void reimportReplacesContent_data() { engines(); }
    void reimportReplacesContent();
    void refusedStatementLeavesEarlierContent_data() { engines(); }
    void refusedStatementLeavesEarlierContent();
    void vanishedReviewFileLeavesEarlierContent_data() { engines(); }
    void vanishedReviewFileLeavesEarlierContent();
    // This test has its own data table, with prefix columns besides the engine.
    void caseVariantPrefixIsRefused_data();
    void caseVariantPrefixIsRefused();
    void fileOutsideTheFolderIsNotImported_data() { engines(); }
    void fileOutsideTheFolderIsNotImported();
    // The two announcement tests have no data rows and never call startEngine, which needs an
    // engine column to fetch.
    void announcementWritesInstallSection();
    void announcementRefusesUnwritableStore();

private:
    // The engine is stored as an int, which QTest can carry without registering the enum. Each
    // test casts it back to db::Engine.
    void engines();
    // Opens a fresh database for the current data row; skips when its engine is absent.
    bool startEngine();

    // Held by unique_ptr so init can replace it for every test row, dropping the previous row's
    // fixture.
    std::unique_ptr<toolstest::WorkbookFixture> m_files;
    // Kept across rows; startEngine calls start on it again for each row.
    toolstest::ImportFixture m_db;
    // Path of wb.yaml as returned by the fixture's write in init.
    QString m_clean;
};

void TestWorkbookImport::engines()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("SQLite") << int(db::Engine::Sqlite);
    QTest::newRow("PostgreSQL") << int(db::Engine::Postgres);
}

bool TestWorkbookImport::startEngine()
{
    // QFETCH needs the running data row to have an int engine column. Only tests fed by engines()
    // or caseVariantPrefixIsRefused_data may call this.
    QFETCH(int, engine);
    // A missing PostgreSQL server is a skip on a developer machine. On CI, qFatal aborts the whole
    // run, so CI cannot pass by skipping.
    if (engine == int(db::Engine::Postgres) && !testsupport::postgresAvailable()) {
        if (testsupport::runningOnCi())
            qFatal("%s", qPrintable(testsupport::postgresUnavailableReason()));
        return false;
    }
    // A false from start, for either engine, also makes the caller skip with the PostgreSQL
    // message.
    return m_db.start(db::Engine(engine), QStringLiteral("syntavo_tools_import"));
}

void TestWorkbookImport::initTestCase()
{
    // The settings location points at a folder that does not exist. Nothing the code under test
    // looks up there then comes from the machine's own configuration.
    qputenv("XDG_CONFIG_HOME", QByteArray("/nonexistent/syntavo-tests"));
}

void TestWorkbookImport::init()
{
    // A failed QVERIFY here fails the current row before its test body runs.
    m_files = std::make_unique<toolstest::WorkbookFixture>();
    QVERIFY(m_files->isValid());
    // The companion files, among them review/nouns.rtf, are written before wb.yaml. Some tests
    // later remove or replace that review file.
    m_files->writeAll(toolstest::cleanWorkbookFiles());
    m_clean = m_files->write(QStringLiteral("wb.yaml"), toolstest::cleanWorkbook());
}

void TestWorkbookImport::importWritesEveryTable()
{
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    const std::optional<Workbook> workbook = readWorkbook(m_clean);
    QVERIFY(workbook);

    // The counts match the expected rows below: 2 SVLesson rows, and 6 SVOrder rows (4 in lesson
    // 1, 2 in lesson 2). There is 1 review, 2 questions and 3 SVDiagram rows.
    const ImportCounts counts = WorkbookImporter(m_db.database()).import(*workbook);
    QCOMPARE(counts.lessons, 2);
    QCOMPARE(counts.tasks, 6);
    QCOMPARE(counts.reviews, 1);
    QCOMPARE(counts.questions, 2);
    QCOMPARE(counts.sentences, 3);

    // The sequence defaults to the lesson id; the certificate flag reads as a boolean.
    QCOMPARE(m_db.rows({"lesson_id", "name", "sequence",
                        "CASE WHEN print_certificate THEN 1 ELSE 0 END cert"},
                       "SVLesson ORDER BY sequence"),
             QStringList({"1|Nouns|1|0", "2|Memory|7|1"}));
    // The action is stored as written, so lesson 1 task 3 keeps its lower-case diagram.
    QCOMPARE(m_db.rows({"lesson_id", "task_id", "action", "weight"},
                       "SVOrder ORDER BY lesson_id, task_id"),
             QStringList({"1|1|REVIEW|1", "1|2|QA|2", "1|3|diagram|3", "1|4|MECHANICS|1",
                          "2|1|MEMORYKEY|1", "2|2|SUBCONJGRP|1"}));
    // The review page is the file's bytes, untouched.
    QCOMPARE(m_db.rows({"text", "wav_file"}, "SVreview WHERE lesson_id = 1 AND task_id = 1"),
             QStringList{QString::fromUtf8(
                             toolstest::cleanWorkbookFiles()["review/nouns.rtf"].toByteArray()) +
                         "|SV0101"});
    // rows joins columns with |, and values may hold | or newlines themselves. For example,
    // answers a|1x\nb|0 are followed by two empty responses, so expected rows are compared as
    // whole strings.
    QCOMPARE(m_db.rows({"problem_id", "question", "answers", "correct_response", "error_response"},
                       "SVQuestion WHERE lesson_id = 1 AND task_id = 2 ORDER BY problem_id"),
             QStringList({"1|Which word is a noun?|quickly\ntable|1|Yes!|Not quite.",
                          "2|Pick the {\\b right} one.|a|1x\nb|0||"}));
    // Problem type from the action, or from the sentence's own type.
    QCOMPARE(m_db.rows({"task_id", "problem_id", "phrase", "problem_type"},
                       "SVDiagram ORDER BY task_id, problem_id"),
             QStringList({"3|1|The|PS_DETERMINER\ndog|PS_NOUN,PS_SIMPLE_SUBJECT\n\\n\nbarked.|1",
                          "3|2|Paris|PUNC_CAPITALIZATION|2",
                          "4|1|Paris,|PUNC_CAPITALIZATION,PUNC_COMMA\nfrance|PUNC_FORCE_LOWER\n"
                          "cat|PUNC_SUBSTITUTE|dog|2"}));
}

void TestWorkbookImport::reimportReplacesContent()
{
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    const std::optional<Workbook> first = readWorkbook(m_clean);
    QVERIFY(first);
    // The first import fills the SV tables that the later import must replace.
    WorkbookImporter(m_db.database()).import(*first);
    // Another workbook's tables and the user tables are left alone.
    std::optional<Workbook> other = readWorkbook(m_clean);
    QVERIFY(other);
    // The same content under prefix ASV gives a second set of tables that the SV reimport must not
    // touch.
    other->prefix.value = QStringLiteral("ASV");
    WorkbookImporter(m_db.database()).import(*other);
    // A user row is written straight into Users so the test can show the import leaves user tables
    // alone.
    db::Query user(m_db.database());
    user.setSql(QStringLiteral("INSERT INTO Users (user_id, first_name, last_name, password, "
                               "is_admin) VALUES ('ADA', 'Ada', 'L', 'X', :admin)"));
    // Bound as a boolean parameter so each engine converts it to its own boolean type.
    user.setParam(QStringLiteral("admin"), QVariant(false));
    user.execSql();
    // The ASV snapshot is taken after both imports and the user row.
    const QStringList asvBefore = m_db.contentDump(QStringLiteral("ASV"));

    const std::optional<Workbook> second =
        readWorkbook(m_files->write(QStringLiteral("small.yaml"), smallWorkbook()));
    QVERIFY(second);
    WorkbookImporter(m_db.database()).import(*second);

    // Exactly the small workbook's three rows remain: the lesson, its one task and its one
    // sentence. Nothing of lessons 1 and 2 is left, so the import replaces rather than merges.
    QCOMPARE(m_db.contentDump(QStringLiteral("SV")),
             QStringList({"5|Only|5|0", "5|1|DIAGRAM|1", "5|1|1|Birds|PS_NOUN\nsing.|PS_VERB|1"}));
    QCOMPARE(m_db.contentDump(QStringLiteral("ASV")), asvBefore);
    QCOMPARE(m_db.rows({"user_id"}, "Users"), QStringList{"ADA"});
}

void TestWorkbookImport::refusedStatementLeavesEarlierContent()
{
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    const std::optional<Workbook> first = readWorkbook(m_clean);
    QVERIFY(first);
    WorkbookImporter(m_db.database()).import(*first);
    const QStringList before = m_db.contentDump(QStringLiteral("SV"));
    // 14 rows: 2 lessons + 6 tasks + 1 review + 2 questions + 3 sentences.
    QCOMPARE(before.size(), 14);

    // Unchecked, the duplicate lesson id reaches the engine, which refuses the second row
    // after the tables were dropped and some rows written.
    const QString broken = m_files->write(
        QStringLiteral("broken.yaml"),
        yamlLines({"prefix: SV", "name: Broken", "lessons:", "  - id: 1", "    name: A",
                   "    tasks: [{id: 1, action: PREP1}]", "  - id: 1", "    name: B"}));
    // Read unchecked, since the checker's duplicate-id error would otherwise make readWorkbook
    // return nullopt.
    const std::optional<Workbook> second = readWorkbook(broken, false);
    QVERIFY(second);
    // The engine's refusal surfaces as db::EffDatabaseError from import.
    QVERIFY_THROWS_EXCEPTION(db::EffDatabaseError,
                             WorkbookImporter(m_db.database()).import(*second));

    // The failed import must not leave a transaction open on the connection, or later statements
    // would run inside it.
    QVERIFY(!m_db.database().inTransaction());
    // The dropped tables and partly written rows are all undone: the SV content matches the dump
    // taken before.
    QCOMPARE(m_db.contentDump(QStringLiteral("SV")), before);
}

void TestWorkbookImport::caseVariantPrefixIsRefused_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("first");   // imported first
    QTest::addColumn<bool>("registered"); // and listed in table Workbook, as the program does
    QTest::addColumn<QString>("second");  // then this one is imported
    // For each engine, two rows where the first workbook is also registered in table Workbook,
    // with the second prefix differing only in case.
    for (const auto& [name, engine] :
         {std::pair{"SQLite", db::Engine::Sqlite}, std::pair{"PostgreSQL", db::Engine::Postgres}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, SV registered, sv").arg(name)))
            << int(engine) << "SV" << true << "sv";
        // The mixed-case variant shows the comparison ignores case rather than testing only
        // all-lower against all-upper.
        QTest::newRow(qPrintable(QStringLiteral("%1, XY registered, xY").arg(name)))
            << int(engine) << "XY" << true << "xY";
    }
    // SQLite keeps the case of table names, so a workbook not yet registered is known too.
    QTest::newRow("SQLite, XY not registered, Xy")
        << int(db::Engine::Sqlite) << "XY" << false << "Xy";
}

// A prefix that differs from another workbook's only in case would replace its tables.
void TestWorkbookImport::caseVariantPrefixIsRefused()
{
    QFETCH(QString, first);
    QFETCH(bool, registered);
    QFETCH(QString, second);
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    // Read unchecked; its prefix is replaced before the import.
    std::optional<Workbook> workbook = readWorkbook(m_clean, false);
    QVERIFY(workbook);
    workbook->prefix.value = first;
    WorkbookImporter(m_db.database()).import(*workbook);
    // Registered rows add the Workbook row the program writes.
    if (registered) {
        db::Query insert(m_db.database());
        insert.setSql(QStringLiteral("INSERT INTO Workbook (name, sort_order, valid_workbook, "
                                     "prefix) VALUES ('Book', 1, :valid, :prefix)"));
        insert.setParam(QStringLiteral("valid"), QVariant(true));
        insert.setParam(QStringLiteral("prefix"), first);
        insert.execSql();
    }
    // Snapshot of the first workbook's content, compared after the refused import and after its
    // own reimport.
    const QStringList before = m_db.contentDump(first);

    std::optional<Workbook> other =
        readWorkbook(m_files->write(QStringLiteral("small.yaml"), smallWorkbook()), false);
    QVERIFY(other);
    other->prefix.value = second;
    // The import must throw InstallError; reaching QFAIL means the other workbook's tables were
    // replaced.
    try {
        WorkbookImporter(m_db.database()).import(*other);
        QFAIL("the import replaced another workbook's tables");
    } catch (const InstallError& e) {
        QCOMPARE(e.message(), QStringLiteral("wb.yaml:1: prefix \"%1\" differs only in letter "
                                             "case from the workbook \"%2\" in the database; "
                                             "table names ignore case, so its content would be "
                                             "replaced")
                                  .arg(second, first));
    }
    QCOMPARE(m_db.contentDump(first), before);
    // The workbook itself may be imported again.
    WorkbookImporter(m_db.database()).import(*workbook);
    // The exact same prefix is accepted, and reimporting the same content yields the same dump.
    QCOMPARE(m_db.contentDump(first), before);
}

// The checker refuses such a file; an import that meets one, checked or not, refuses it too.
void TestWorkbookImport::fileOutsideTheFolderIsNotImported()
{
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    const std::optional<Workbook> workbook = readWorkbook(m_clean);
    QVERIFY(workbook);
    WorkbookImporter(m_db.database()).import(*workbook);
    const QStringList before = m_db.contentDump(QStringLiteral("SV"));

    // The real review file is swapped for a symbolic link to a file outside the workbook folder.
    // The workbook was checked while the real file stood there.
    QVERIFY(QFile::remove(m_files->path(QStringLiteral("review/nouns.rtf"))));
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), m_files->path("review/nouns.rtf")));
    try {
        WorkbookImporter(m_db.database()).import(*workbook);
        QFAIL("the import copied a file from outside the workbook's folder");
    } catch (const InstallError& e) {
        QCOMPARE(e.message(), QStringLiteral("wb.yaml:14: review file \"review/nouns.rtf\" is "
                                             "outside the workbook's folder"));
    }
    // The refusal comes before anything is replaced, so the SV dump is unchanged.
    QCOMPARE(m_db.contentDump(QStringLiteral("SV")), before);
}

void TestWorkbookImport::vanishedReviewFileLeavesEarlierContent()
{
    if (!startEngine())
        QSKIP("PostgreSQL test server not available");
    const std::optional<Workbook> workbook = readWorkbook(m_clean);
    QVERIFY(workbook);
    WorkbookImporter(m_db.database()).import(*workbook);
    const QStringList before = m_db.contentDump(QStringLiteral("SV"));

    // Checked with the file present; the file goes before the import reads it.
    QVERIFY(QFile::remove(m_files->path(QStringLiteral("review/nouns.rtf"))));
    // The workbook passed its check with the file present; the import must notice the file is now
    // gone.
    try {
        WorkbookImporter(m_db.database()).import(*workbook);
        QFAIL("the import went on without its review file");
    } catch (const InstallError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("wb.yaml:14: review file \"review/nouns.rtf\" not found"));
    }
    // The missing file stops the import with earlier content intact.
    QCOMPARE(m_db.contentDump(QStringLiteral("SV")), before);
}

void TestWorkbookImport::announcementWritesInstallSection()
{
    // The ini file sits in the fixture's folder and does not exist yet.
    const QString ini = m_files->path(QStringLiteral("settings/VI2003.ini"));
    {
        config::SettingsStore store(ini);
        config::SettingsStore::Session session(store);
        // Stale must vanish from the SV section, while the ASV section must survive.
        store.writeString(QStringLiteral("Install\\SV"), QStringLiteral("Stale"), "old");
        store.writeString(QStringLiteral("Install\\ASV"), QStringLiteral("Name"), "Advanced");
    }
    std::optional<Workbook> workbook = readWorkbook(m_clean);
    QVERIFY(workbook);
    config::SettingsStore store(ini);
    // announce returns true when the section was written.
    QVERIFY(WorkbookAnnouncer(store).announce(*workbook));

    // A separate store on the same path reads back what the announcer wrote.
    config::SettingsStore reader(ini);
    config::SettingsStore::Session session(reader);
    const QString section = QStringLiteral("Install\\SV");
    // The <absent> default tells a missing key apart from a key with an empty value.
    auto value = [&](const char* name) {
        return reader.readString(section, QLatin1String(name), QStringLiteral("<absent>"));
    };
    QCOMPARE(value("Name"), QStringLiteral("Sentence Basics"));
    QCOMPARE(value("Author"), QStringLiteral("Syntavo Learning"));
    QCOMPARE(value("Copyright"), QStringLiteral("(c) 2026 Syntavo"));
    QCOMPARE(value("PrintWorkbook"), QStringLiteral("SV"));
    QCOMPARE(value("SortOrder"), QStringLiteral("4"));
    // The old Stale key is gone, so the SV section is written anew rather than merged.
    QCOMPARE(value("Stale"), QStringLiteral("<absent>"));
    // Only the announced workbook's section is touched.
    QCOMPARE(reader.readString(QStringLiteral("Install\\ASV"), QStringLiteral("Name"), {}),
             QStringLiteral("Advanced"));

    // Without a sort order the announcement carries the program's default.
    const std::optional<Workbook> small =
        readWorkbook(m_files->write(QStringLiteral("small.yaml"), smallWorkbook()));
    QVERIFY(small);
    // The small workbook has no sort order and no author; the same store object announces it.
    QVERIFY(WorkbookAnnouncer(store).announce(*small));
    config::SettingsStore again(ini);
    config::SettingsStore::Session second(again);
    // With no sort order given, the announcement writes 99.
    QCOMPARE(again.readString(section, QStringLiteral("SortOrder"), {}), QStringLiteral("99"));
    // Author reads as an empty string, not <absent>: the key is written with an empty value rather
    // than left out.
    QCOMPARE(again.readString(section, QStringLiteral("Author"), QStringLiteral("<absent>")),
             QString());
}

void TestWorkbookImport::announcementRefusesUnwritableStore()
{
    // A folder that cannot be made: a file stands where it would go.
    const QString blocker = m_files->write(QStringLiteral("blocker"), QByteArray("x"));
    // A component of the path is a regular file, so the settings folder beneath it cannot be
    // created.
    const QString ini = blocker + QStringLiteral("/settings/VI2003.ini");
    std::optional<Workbook> workbook = readWorkbook(m_clean);
    QVERIFY(workbook);
    config::SettingsStore store(ini);
    // announce reports the failure by returning false.
    QVERIFY(!WorkbookAnnouncer(store).announce(*workbook));
    // No settings file is left behind.
    QVERIFY(!QFile::exists(ini));
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestWorkbookImport)
#include "test_workbook_import.moc"
