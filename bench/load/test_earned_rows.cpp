// The load run's check of a student's rows: exact after a real run, and every kind of row
// changed behind the student's back is named; and the percentiles of the load table.

#include "LoadInstallation.h"
#include "LoadTable.h"
#include "SimulatedStudent.h"

#include "config/IsolatedConfig.h"
#include "db/Database.h"
#include "support/TestDatabases.h"

#include <QtTest>

#include <cmath>

// Every data row shares one student run and one checker connection; both are made on the first row
// and kept in the members.
class EarnedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds an SQL change to LOAD0001's rows and the start of the difference line the
    // check must report for it.
    void aChangedRowIsNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named"); // the start of the difference's line
        // Limits each change to the one simulated student's rows.
        const QString student = QStringLiteral("user_id = 'LOAD0001' AND ");
        // The subquery picks one lesson and task, so exactly one score row gains one point.
        QTest::newRow("a point more on a score row")
            << "UPDATE UserScores SET pts_running = pts_running + 1 WHERE " + student +
                   "(lesson_id, task_id) = (SELECT lesson_id, task_id FROM UserScores WHERE " +
                   student + "TRUE LIMIT 1)"
            << "found    score";
        QTest::newRow("the best score of a completed task")
            << "UPDATE UserScores SET score = score / 2 WHERE " + student + "score > 0"
            << "found    score";
        QTest::newRow("the history at another task")
            << "UPDATE UserHistory SET current_task_id = current_task_id + 1 WHERE " + student +
                   "TRUE"
            << "found    history";
        QTest::newRow("a lesson's end date lost")
            << "UPDATE UserHistory SET date_ended = NULL WHERE " + student +
                   "date_ended IS NOT NULL"
            << "found    history";
        QTest::newRow("an attempt lost")
            << "DELETE FROM UserAttempts WHERE attempt_no = (SELECT MIN(attempt_no) FROM "
               "UserAttempts WHERE " +
                   student + "TRUE)"
            << "found    attempts";
        // An extra row for lesson 999, which the student never opened, must be named with its
        // lesson number.
        QTest::newRow("a score row of a lesson never opened")
            << "INSERT INTO UserScores (workbook_id, lesson_id, user_id, task_id, problem_id, "
               "pts_possible, pts_running, error_count, score) VALUES ('SV', 999, 'LOAD0001', "
               "1, 0, 1, 1, 0, 0)"
            << "found    score lesson 999";
    }

    // One student works long enough to complete a lesson and get into the next, with every
    // kind of row; the check finds them exact, and then each change on a rolled-back
    // transaction of the checker's own.
    void aChangedRowIsNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, named);
        SYNTAVO_REQUIRE_POSTGRES();
        // The run and the baseline check happen only on the first row; later rows reuse the
        // student's earned rows.
        if (!m_student) {
            const db::ConnectionConfig config =
                testsupport::postgresConfig(QStringLiteral("syntavo_load_rows"));
            QVERIFY_THROWS_NO_EXCEPTION(load::installDistrict(config, testsupport::sourceDir(), 1));
            load::StudentOptions options;
            options.config = config;
            options.userID = load::studentID(1);
            options.password = load::studentPassword;
            // Shrinks each pause, so a 20 s review median becomes 10 ms and a 3 s run can complete
            // a lesson.
            options.thinkScale = 0.0005;
            // Every lesson left part-way, and Help where it can be.
            options.cancelChance = 1.0;
            options.helpChance = 0.5;
            m_student = std::make_unique<load::SimulatedStudent>(options);
            const std::atomic<bool> stop{false};
            // stop stays false, so the three-second deadline ends the run.
            m_student->run(stop, QDeadlineTimer(std::chrono::seconds(3)));
            QVERIFY2(m_student->errors().isEmpty(), qPrintable(m_student->errors().join('\n')));
            QVERIFY(m_student->lessonsCompleted() >= 1);
            // With no lesson set aside, every row the student wrote is compared.
            QCOMPARE(m_student->earned().setAsideCount(), 0);
            m_checker = std::make_unique<db::Database>(config);
            m_checker->open();
            // The rows are exact before any change, so any difference found later comes from that
            // row's change.
            QCOMPARE(m_student->earned().differences(*m_checker), QStringList());
        }
        // The change is made on the checker's own connection, so the check sees it before commit,
        // and the rollback restores the rows for the next data row.
        m_checker->beginTransaction();
        m_checker->execute(change);
        const QStringList differences = m_student->earned().differences(*m_checker);
        m_checker->rollback();
        QVERIFY2(!differences.isEmpty(), "the change went unseen");
        QVERIFY2(std::any_of(differences.begin(), differences.end(),
                             [&](const QString& line) { return line.startsWith(named); }),
                 qPrintable(differences.join('\n')));
        // After the rollback the rows must be exact again, or the next row's result would carry
        // this change.
        QCOMPARE(m_student->earned().differences(*m_checker), QStringList());
    }

    // The values are 1 to n, so each expected result is the value at the rank ceil(fraction × n).
    void percentileIsTheNearestRank_data()
    {
        QTest::addColumn<int>("values"); // 1, 2, ... values
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        QTest::newRow("p99 of 100") << 100 << 0.99 << 99.0;
        QTest::newRow("p99 of 1000") << 1000 << 0.99 << 990.0;
        // ceil(0.99 × 10) = 10, so the largest value is returned, with no interpolation.
        QTest::newRow("p99 of 10: the largest") << 10 << 0.99 << 10.0;
        // ceil(0.5 × 4) = 2, so the lower of the two middle values is returned, not their mean.
        QTest::newRow("p50 of 4: the lower middle") << 4 << 0.5 << 2.0;
        QTest::newRow("p95 of 1") << 1 << 0.95 << 1.0;
    }

    void percentileIsTheNearestRank()
    {
        QFETCH(int, values);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        std::vector<double> sorted;
        for (int value = 1; value <= values; ++value)
            sorted.push_back(value);
        QCOMPARE(load::percentile(sorted, fraction), expected);
        // With no values there is no rank, and the result is NaN.
        QVERIFY(std::isnan(load::percentile({}, fraction)));
    }

private:
    std::unique_ptr<load::SimulatedStudent> m_student;
    std::unique_ptr<db::Database> m_checker;
};

SYNTAVO_ISOLATED_CONFIG_MAIN(EarnedRowsTest)

#include "test_earned_rows.moc"
