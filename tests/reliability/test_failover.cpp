// A district's primary server lost mid-lesson: its synchronous standby is promoted, and
// students who name both servers go on. The write that met the loss fails and says so, a later
// one reconnects to the new primary, and every score the program was told was written is
// there.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "lessons/Progress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

const QString pgBin = QStringLiteral("/usr/lib/postgresql/15/bin");

struct Student
{
    TLessonState state;
    std::unique_ptr<db::Database> database;
    QSet<int> acknowledged; // the tasks whose score row the program was told was written
    int refused = 0;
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

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(pgBin + QStringLiteral("/pg_basebackup")))
            QSKIP("PostgreSQL 15's server programs are not installed");
        m_pair = QDir::tempPath() +
                 QStringLiteral("/syntavo-failover-%1").arg(QCoreApplication::applicationPid());
        pair(QStringLiteral("start"));
        QFile info(m_pair + QStringLiteral("/info.env"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        for (const QByteArray& line : info.readAll().split('\n'))
            if (const qsizetype at = line.indexOf('='); at > 0)
                m_info.insert(QString::fromUtf8(line.left(at)),
                              QString::fromUtf8(line.mid(at + 1)));
    }

    void cleanupTestCase()
    {
        if (!m_pair.isEmpty())
            pair(QStringLiteral("stop"));
    }

    void studentsGoOnOnThePromotedStandby()
    {
        {
            db::Database admin(server("PGPORT", "postgres"));
            admin.open();
            admin.execute("CREATE DATABASE syntavo");
        }
        {
            db::Database setUp(server("PGPORT", "syntavo"));
            setUp.open();
            db::schema::createOrUpgrade(setUp);
        }
        db::ConnectionConfig both = server("PGPORT", "syntavo");
        both.moreServers = {{m_info.value("PGHOST"), m_info.value("STANDBY_PORT").toInt()}};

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
};

QTEST_GUILESS_MAIN(FailoverTest)

#include "test_failover.moc"
