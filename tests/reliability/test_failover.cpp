// A district's primary server lost mid-lesson: its synchronous standby is promoted, and
// students who name both servers go on. The write that met the loss fails and says so, a later
// one reconnects to the new primary, and every score the program was told was written is
// there.

#include "DemoInstallation.h"
#include "LessonRunFixture.h"
#include "LoadInstallation.h"
#include "SimulatedStudent.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "lessons/Progress.h"
#include "lessons/QuestionPage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

const QString pgBin = QStringLiteral("/usr/lib/postgresql/15/bin");

struct Student
{
    TLessonState state;
    std::unique_ptr<db::Database> database;
    QSet<int> acknowledged; // the tasks whose score row the program was told was written
    int refused = 0;
};

// The workbook is in the district's database already: the classroom's settings announce it.
bool announceDemoWorkbook(db::Database&)
{
    install::Diagnostics diagnostics(demoWorkbookPath());
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(demoWorkbookPath());
    config::SettingsStore store;
    return workbook && install::WorkbookAnnouncer(store).announce(*workbook);
}

// A class of simulated students at work, each on a thread and a connection of its own, until
// the class is stopped or goes out of scope.
class ClassAtWork
{
public:
    ClassAtWork(const db::ConnectionConfig& config, int size)
    {
        for (int number = 1; number <= size; ++number) {
            load::StudentOptions options;
            options.config = config;
            options.userID = load::studentID(number);
            options.password = load::studentPassword;
            options.seed = 2400 + quint64(number);
            options.firstLesson = number;
            options.thinkScale = 0.02; // a step every few tenths of a second
            students.push_back(std::make_unique<load::SimulatedStudent>(options));
        }
        const QDeadlineTimer deadline(std::chrono::minutes(4));
        for (const auto& student : students)
            m_threads.emplace_back(
                [this, deadline, at = student.get()] { at->run(m_stop, deadline); });
    }
    ~ClassAtWork() { stop(); }
    ClassAtWork(const ClassAtWork&) = delete;
    ClassAtWork& operator=(const ClassAtWork&) = delete;

    void stop()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

    // Every student has ended more than `after[i]` actions well.
    bool allWentOn(const std::vector<int>& after) const
    {
        for (size_t i = 0; i < students.size(); ++i)
            if (students[i]->actionsSucceeded() <= after[i])
                return false;
        return true;
    }
    std::vector<int> succeeded() const
    {
        std::vector<int> counts;
        for (const auto& student : students)
            counts.push_back(student->actionsSucceeded());
        return counts;
    }

    std::vector<std::unique_ptr<load::SimulatedStudent>> students;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

class FailoverTest : public QObject
{
    Q_OBJECT

    QString m_pair;
    QMap<QString, QString> m_info;

    void pair(const QString& command)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     {qEnvironmentVariable("SYNTAVO_SOURCE_DIR") +
                          QStringLiteral("/tests/support/pg-replica-pair.sh"),
                      command, m_pair});
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitCode() == 0, script.readAll().constData());
    }

    db::ConnectionConfig server(const QString& portKey, const QString& database)
    {
        db::ConnectionConfig config;
        config.engine = db::Engine::Postgres;
        config.host = m_info.value("PGHOST");
        config.port = m_info.value(portKey).toInt();
        config.user = m_info.value("PGUSER");
        config.password = m_info.value("PGPASSWORD");
        config.database = database;
        return config;
    }

    // The database `syntavo` on the primary, as the server kit leaves it before the
    // workbooks are imported.
    void createDatabase()
    {
        db::Database admin(server("PGPORT", "postgres"));
        admin.open();
        admin.execute("CREATE DATABASE syntavo");
    }

    // Both servers, the primary first, as a district's classroom settings name them.
    db::ConnectionConfig bothServers()
    {
        db::ConnectionConfig both = server("PGPORT", "syntavo");
        both.moreServers = {{m_info.value("PGHOST"), m_info.value("STANDBY_PORT").toInt()}};
        return both;
    }

private Q_SLOTS:
    // Each case loses its primary: it starts a pair of its own.
    void init()
    {
        if (!QFile::exists(pgBin + QStringLiteral("/pg_basebackup")))
            QSKIP("PostgreSQL 15's server programs are not installed");
        static int pairs = 0;
        m_pair = QDir::tempPath() + QStringLiteral("/syntavo-failover-%1-%2")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(++pairs);
        m_info.clear();
        pair(QStringLiteral("start"));
        QFile info(m_pair + QStringLiteral("/info.env"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        for (const QByteArray& line : info.readAll().split('\n'))
            if (const qsizetype at = line.indexOf('='); at > 0)
                m_info.insert(QString::fromUtf8(line.left(at)),
                              QString::fromUtf8(line.mid(at + 1)));
    }

    void cleanup()
    {
        if (!m_pair.isEmpty())
            pair(QStringLiteral("stop"));
        m_pair.clear();
    }

    void studentsGoOnOnThePromotedStandby()
    {
        createDatabase();
        {
            db::Database setUp(server("PGPORT", "syntavo"));
            setUp.open();
            db::schema::createOrUpgrade(setUp);
        }
        const db::ConnectionConfig both = bothServers();

        std::vector<Student> students(5);
        for (size_t i = 0; i < students.size(); ++i) {
            Student& student = students[i];
            student.state.userID = QStringLiteral("S%1").arg(i);
            student.state.workbookPrefix = QStringLiteral("SV");
            student.state.lessonID = 1;
            student.database = std::make_unique<db::Database>(both);
            student.database->open();
        }
        // Each round every student finishes a task: a new score row.
        const auto round = [&](int task) {
            for (Student& student : students) {
                student.state.currentTask = TLesson(task, 1, 0);
                if (TProgress(*student.database, student.state).UpdateUserScore(0, 1, 1, 0))
                    student.acknowledged.insert(task);
                else
                    ++student.refused;
            }
        };
        int task = 1;
        for (; task <= 3; ++task)
            round(task);
        pair(QStringLiteral("kill-primary"));
        round(task++); // every write meets the loss; no server takes writes yet
        pair(QStringLiteral("promote"));
        for (const int last = task + 3; task < last; ++task)
            round(task);

        db::Database promoted(server("STANDBY_PORT", "syntavo"));
        promoted.open();
        for (const Student& student : students) {
            QCOMPARE(student.refused, 1);
            QCOMPARE(student.acknowledged, (QSet<int>{1, 2, 3, 5, 6, 7}));
            db::Query rows(promoted);
            rows.setSql("SELECT task_id, pts_running FROM UserScores WHERE user_id = :uid");
            rows.setParam("uid", student.state.userID);
            QSet<int> stored;
            for (rows.open(); !rows.eof(); rows.next()) {
                stored.insert(rows.fieldAsInteger("task_id"));
                QCOMPARE(rows.fieldAsInteger("pts_running"), 1);
            }
            QCOMPARE(stored, student.acknowledged);
        }
    }

    // The program itself, mid-lesson when the primary is lost: the answer that met the loss is
    // told as the database error it is, and once the standby is promoted the same window goes
    // on to the end of the lesson, every row it was told was written still there.
    void theProgramToldOfTheLossGoesOnWithTheNewPrimary()
    {
        constexpr int classSize = 20;
        try {
            load::installDistrict(server("PGPORT", "syntavo"), testsupport::sourceDir(), classSize);
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        LessonRunFixture run("syntavo", "SV");
        run.server = bothServers();
        QVERIFY(run.startOn("PostgreSQL", announceDemoWorkbook));
        QVERIFY(run.activate());
        // Twenty classmates at work on both servers' name, mid-lesson when the primary goes.
        ClassAtWork classmates(bothServers(), classSize);
        const std::vector<int> none(classSize, 2);
        QTRY_VERIFY_WITH_TIMEOUT(classmates.allWentOn(none), 60000);
        TfMain& main = run.main();
        QTreeWidget* lessonList = main.lessonPage()->listLesson;
        const auto page = [&] { return run.page(); };
        const auto answer = [&](int choice) {
            main.questionPage()->radioQA->button(choice)->click();
            main.btnQANext->click();
        };

        // "Getting Started": a review, then questions whose right answers are 2, 1 and 0.
        main.btnWorkbookOpen->click();
        QCOMPARE(page(), main.tabLesson);
        lessonList->setCurrentItem(lessonList->topLevelItem(0));
        main.btnLessonOpen->click();
        QCOMPARE(page(), main.tabReview);
        main.btnReviewNext->click();
        answer(0);
        answer(2);
        const QStringList posted = run.scores(3);
        QCOMPARE(posted, QStringList({"1|0|1|1|0|0.0000", "2|2|1|0|0|0.0000"}));
        const qsizetype seen = run.messageTexts().size();

        pair(QStringLiteral("kill-primary"));
        answer(1);
        const QStringList failure = run.messageTexts().mid(seen);
        QVERIFY2(!failure.isEmpty(), "the lost write was not told");
        QCOMPARE(failure.first(), QString("Database Error: An error occurred while attempting "
                                          "to update the lesson history."));
        QCOMPARE(page(), main.tabLesson);

        // The classmates' next steps meet the loss too, before a server takes writes again.
        QTest::qWait(1000);
        pair(QStringLiteral("promote"));
        const std::vector<int> atPromotion = classmates.succeeded();
        const qsizetype afterPromotion = run.messageTexts().size();
        QCOMPARE(run.scores(3), posted);
        main.btnWorkbookOpen->click();
        QCOMPARE(page(), main.tabLesson);
        lessonList->setCurrentItem(lessonList->topLevelItem(0));
        main.btnLessonOpen->click();
        QCOMPARE(page(), main.tabQA);
        QVERIFY(main.questionPage()->svQA->toPlainText().contains("Is the bus late?"));
        answer(1);
        QCOMPARE(run.scores(3), QStringList({"1|0|1|1|0|0.0000", "2|3|2|1|0|0.0000"}));
        QCOMPARE(run.messageTexts().mid(afterPromotion), QStringList());

        // Read on the promoted standby alone: the rows are there, not only on a connection
        // that might still reach something else.
        db::Database promoted(server("STANDBY_PORT", "syntavo"));
        promoted.open();
        db::Query rows(promoted);
        rows.setSql("SELECT task_id, problem_id, pts_possible, pts_running FROM UserScores "
                    "WHERE user_id = 'ADA' AND workbook_id = 'SV' AND lesson_id = 3 "
                    "ORDER BY task_id");
        QStringList stored;
        for (rows.open(); !rows.eof(); rows.next()) {
            QStringList fields;
            for (const char* name : {"task_id", "problem_id", "pts_possible", "pts_running"})
                fields << rows.fieldAsString(name);
            stored << fields.join('|');
        }
        QCOMPARE(stored, QStringList({"1|0|1|1", "2|3|2|1"}));

        // Every classmate went on with the program it had, and every row it was told was
        // written is on the new primary; a lesson whose write failed is left out.
        std::vector<int> wentOn = atPromotion;
        for (int& count : wentOn)
            count += 3;
        QTRY_VERIFY_WITH_TIMEOUT(classmates.allWentOn(wentOn), 60000);
        classmates.stop();
        int errors = 0;
        for (const auto& student : classmates.students) {
            errors += int(student->errors().size());
            const QStringList differences = student->earned().differences(promoted);
            QVERIFY2(differences.isEmpty(), qPrintable(student->options().userID + ": " +
                                                       differences.join(QLatin1Char('\n'))));
        }
        int actions = 0;
        for (const int count : classmates.succeeded())
            actions += count;
        qInfo("%d classmates: %d actions ended well, %d met the loss", classSize, actions, errors);
        QVERIFY2(errors > 0, "no classmate met the loss: the primary went while none wrote");
    }
};

QTEST_MAIN(FailoverTest)

#include "test_failover.moc"
