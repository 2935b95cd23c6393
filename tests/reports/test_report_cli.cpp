// syntavo-install report run as a program over a class's real work, on both engines: the CSV
// of each report read back to its figures, the byte order mark in a file and not on standard
// output, and clear refusals of what does not exist or is asked wrongly.

#include "ClassScenario.h"
#include "CsvReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace classscenario;

namespace {

// Outcome of one run of the tool; exitCode stays -1 when the process did not finish normally, and
// no expected code matches that.
struct ReportRun
{
    int exitCode = -1;
    QByteArray csv;   // standard output
    QString messages; // standard error
};

} // namespace

class ReportCliTest : public QObject
{
    Q_OBJECT
public:
    // The engine decides both the fixture's database and how target() points the tool at it.
    explicit ReportCliTest(db::Engine engine) : m_db(engine) {}

private:
    // Holds the class's database; each test function starts it with LESSON_FIXTURE_START before
    // startClass fills it.
    LessonFixture m_db;
    std::unique_ptr<QTemporaryDir> m_program; // its data folder is the fixture's

    // Connection arguments, appended after the report's own: for SQLite the program folder, whose
    // data link leads to the fixture's file; for PostgreSQL a connection string without the
    // password, which report() hands over in PGPASSWORD.
    QStringList target()
    {
        const db::ConnectionConfig& config = m_db.database().config();
        if (m_db.engine() == db::Engine::Sqlite)
            return {"--standalone", m_program->path()};
        // The two-argument arg fills %3 and %4 in one call.
        return {"--pg", QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                            .arg(config.host)
                            .arg(config.port)
                            .arg(config.database, config.user)};
    }

    ReportRun report(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PGPASSWORD", m_db.database().config().password);
        process.setProcessEnvironment(environment);
        // The tool is looked up beside the test binary; its arguments are the subcommand, the
        // caller's options, then the connection.
        process.start(QCoreApplication::applicationDirPath() + "/syntavo-install",
                      QStringList{"report"} + arguments + target());
        ReportRun run;
        // Waits up to 60 seconds; a timeout or crash returns the run with exitCode -1, so every
        // check on the code fails instead of hanging.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.csv = process.readAllStandardOutput();
        run.messages = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The class of ClassScenario.h, reached by the tool as an installation's database.
    void startClass()
    {
        // The lessons and users must exist before workTheLessons opens lessons for the students.
        addContent(m_db);
        workTheLessons(m_db.database());
        m_program = std::make_unique<QTemporaryDir>();
        // Only SQLite needs the link: the tool is given the program folder, and its data entry is
        // made to point at the folder holding the fixture's file.
        if (m_db.engine() == db::Engine::Sqlite)
            QVERIFY(QFile::link(QFileInfo(m_db.database().config().sqliteFile).absolutePath(),
                                m_program->filePath("data")));
    }

    // ISO date on which the user started or ended the lesson, taken from the fixture's history, so
    // the expected rows hold the dates of this run.
    QString day(const QString& user, int lesson, bool ended)
    {
        const auto history = m_db.history(user, sv, lesson);
        return (ended ? history.ended : history.started).date().toString(Qt::ISODate);
    }

private Q_SLOTS:
    // Each row lists the expected records read back from standard output, header first; the lesson
    // name holds a comma and quotes, so it matches only when the CSV quoting round-trips.
    void eachReportReadsBackToItsFigures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("records"); // fields joined by "|"
        // Ordered by average, highest first: Bob 83.33, Ada 66.67, then Cyrille, who completed
        // nothing and so has an empty average; Bob never opened Commas, hence his empty cell.
        QTest::newRow("overview by score")
            << QStringList{"overview", "--workbook", "SV", "--order", "score"}
            << QStringList{"Last name|First name|User ID|" + nounsName + "|Commas|Average",
                           "Zimmer|Bob|BOB|83.33||83.33",
                           "Lovelace|Ada|ADA|66.67|In progress|66.67",
                           QStringLiteral("Énard|Cyrille|CY|In progress|In progress|")};
        // ZIM is no user ID, yet the totals are Bob's alone: 1 started and 1 completed at 83.33,
        // while Commas shows zeros with an empty average and median.
        QTest::newRow("overview's totals of some students")
            << QStringList{"overview", "--workbook", "SV",           "--students",
                           "ZIM",      "--table",    "lesson-totals"}
            << QStringList{"Lesson|Started|Completed|Average|Median",
                           nounsName + "|1|1|83.33|83.33", "Commas|0|0||"};
        // Ada answered two questions, one right at first try, giving 50.00; on Commas her one
        // sentence cost one penalty and one Help, and the lesson has no end date or score.
        QTest::newRow("student")
            << QStringList{"student", "--workbook", "SV", "--user", "ADA"}
            << QStringList{"Lesson|Started|Completed|Score|Standing|Questions answered|Right at "
                           "first try|First-try rate (%)|Sentences worked|Penalties|Help "
                           "used|Memory words wrong",
                           nounsName + "|ADA-started|ADA-ended|66.67|Under 70|2|1|50.00|1|1|0|1",
                           "Commas|ADA-started-commas|||In progress|0|0||1|1|1|0"};
        QTest::newRow("student's confusions")
            << QStringList{"student", "--workbook",    "SV", "--user", "BOB",
                           "--table", "confusion-list"}
            << QStringList{"Marked as|Wanted|Count", "Noun|Simple Predicate|1",
                           "Adjective|Simple Predicate|1"};
        // run was chosen by Ada and Cyrille, blue by Ada alone; mouses, chosen by nobody, is still
        // listed with 0; Line counts the answers' lines from 1.
        QTest::newRow("lesson's wrong answers")
            << QStringList{"lesson", "--workbook", "SV",           "--lesson",
                           "20",     "--table",    "wrong-answers"}
            << QStringList{"Task|Problem|Question|Line|Answer|Times chosen",
                           "1|1|Which word is a noun?|1|run|2",
                           "1|1|Which word is a noun?|3|blue|1",
                           "1|2|The plural of mouse?|2|mouses|0"};
        // The sentence is shown without its punctuation; Ada and Cyrille each got one penalty, for
        // an average of 1.00, and only Ada used Help.
        QTest::newRow("lesson's sentences")
            << QStringList{"lesson", "--workbook", "SV", "--lesson", "10", "--table", "sentences"}
            << QStringList{"Task|Problem|Sentence|Students|Average penalties|Help used",
                           "1|1|Yes sir|2|1.00|1"};
        // Ada's adjective on Birds, which wanted both Noun and Simple Subject, counts once in each
        // of those rows; cells with no count are empty.
        QTest::newRow("confusion matrix")
            << QStringList{"confusions", "--workbook", "SV"}
            << QStringList{"Wanted \\ marked as|Noun|Adjective|Period", "Noun||1|",
                           "Simple Subject||1|", "Simple Predicate|1|1|", "Comma|||2"};
        // The lowercase wanted code is accepted; both periods in this cell were on word 1, Yes.
        QTest::newRow("the words behind a cell")
            << QStringList{"confusions",  "--workbook", "SV",        "--marked-as",
                           "PUNC_PERIOD", "--wanted",   "punc_comma"}
            << QStringList{"Lesson|Task|Problem|Sentence|Position|Word|Count",
                           "Commas|1|1|Yes sir|1|Yes|2"};
    }
    void eachReportReadsBackToItsFigures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, records);
        LESSON_FIXTURE_START(m_db, "syntavo_report_cli");
        startClass();
        // The longer placeholder is replaced first, since replacing ADA-started would otherwise
        // rewrite its start.
        records.replaceInStrings("ADA-started-commas", day("ADA", commas, false));
        records.replaceInStrings("ADA-started", day("ADA", nouns, false));
        records.replaceInStrings("ADA-ended", day("ADA", nouns, true));

        const ReportRun run = report(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.messages));
        QCOMPARE(run.messages, QString());
        // Standard output carries no byte order mark; only a written file starts with one.
        QVERIFY(!run.csv.startsWith("\xEF\xBB\xBF"));
        const auto parsed = readCsv(run.csv);
        QVERIFY2(parsed, run.csv.constData());
        QStringList read;
        for (const QStringList& record : *parsed)
            read << record.join('|');
        QCOMPARE(read, records);

        // The same table in a file: the byte order mark, then the same bytes.
        const QString file = m_program->filePath("report.csv");
        const ReportRun written = report(arguments + QStringList{"--output", file});
        QVERIFY2(written.exitCode == 0, qPrintable(written.messages));
        // With --output, nothing reaches standard output.
        QCOMPARE(written.csv, QByteArray());
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), "\xEF\xBB\xBF" + run.csv);
    }

    // Exit code 1 for names the database lacks, 2 for options used wrongly.
    void refusalsNameWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown workbook")
            << QStringList{"overview", "--workbook", "XX"} << 1
            << "syntavo-install: error: unknown workbook \"XX\"; the database has SV";
        QTest::newRow("unknown user")
            << QStringList{"student", "--workbook", "SV", "--user", "NOBODY"} << 1
            << "syntavo-install: error: There is no user \"NOBODY\".";
        QTest::newRow("unknown lesson")
            << QStringList{"lesson", "--workbook", "SV", "--lesson", "99"} << 1
            << "syntavo-install: error: The workbook \"SV\" has no lesson 99.";
        QTest::newRow("unknown lesson of the matrix")
            << QStringList{"confusions", "--workbook", "SV", "--lesson", "99"} << 1
            << "syntavo-install: error: The workbook \"SV\" has no lesson 99.";
        QTest::newRow("unknown table")
            << QStringList{"lesson", "--workbook", "SV", "--lesson", "20", "--table", "answers"}
            << 1
            << "syntavo-install: error: the report has no table \"answers\"; it has questions, "
               "wrong-answers, sentences, words";
        QTest::newRow("unknown report") << QStringList{"class", "--workbook", "SV"} << 2
                                        << "syntavo-install: unknown report \"class\" (overview, "
                                           "student, lesson or confusions)";
        QTest::newRow("student without user") << QStringList{"student", "--workbook", "SV"} << 2
                                              << "syntavo-install: report student needs --user";
        QTest::newRow("another report's option")
            << QStringList{"student", "--workbook", "SV", "--user", "ADA", "--lesson", "20"} << 2
            << "syntavo-install: report student takes no option --lesson";
        QTest::newRow("order") << QStringList{"overview", "--workbook", "SV", "--order", "age"} << 2
                               << "syntavo-install: --order is name or score, not \"age\"";
        QTest::newRow("lesson ID")
            << QStringList{"lesson", "--workbook", "SV", "--lesson", "first"} << 2
            << "syntavo-install: --lesson needs a lesson ID, not \"first\"";
        QTest::newRow("a mark without the other")
            << QStringList{"confusions", "--workbook", "SV", "--marked-as", "PS_NOUN"} << 2
            << "syntavo-install: --marked-as and --wanted go together";
        QTest::newRow("no such mark")
            << QStringList{"confusions", "--workbook", "SV",     "--marked-as",
                           "NOUN",       "--wanted",   "PS_VERB"}
            << 2
            << "syntavo-install: --marked-as and --wanted need codes such as PS_NOUN or "
               "PUNC_COMMA";
    }
    void refusalsNameWhatIsWrong()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        LESSON_FIXTURE_START(m_db, "syntavo_report_cli");
        startClass();
        const QString file = m_program->filePath("report.csv");
        // --output is given in every case to check that a refused report creates no file.
        const ReportRun run = report(arguments + QStringList{"--output", file});
        QCOMPARE(run.exitCode, exitCode);
        // Only the first line of standard error is compared.
        QCOMPARE(run.messages.split('\n').first(), message);
        QCOMPARE(run.csv, QByteArray());
        QVERIFY(!QFile::exists(file));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    // The whole suite runs once on SQLite and once on PostgreSQL, each with a fresh test object;
    // OR-ing the statuses makes a failure on either engine show in the exit code.
    for (const db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
        ReportCliTest test(engine);
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_report_cli.moc"
