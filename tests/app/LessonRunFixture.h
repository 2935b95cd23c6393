#pragma once
// The program started on either engine with a workbook installed, its message boxes and sounds
// recorded, and ADA's lesson history and score rows read back, for the end-to-end lesson tests.

#include "DemoInstallation.h"
#include "StartupFixture.h"

#include "config/SettingsStore.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "platform/Pauses.h"
#include "sound/Sound.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QStackedWidget>
#include <QtTest>
#include <functional>
#include <optional>

// The "engine" column of a data-driven run: the standalone installation and the network one.
inline void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQLite") << QStringLiteral("SQLite");
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
}

// Declares `engine` from the running row; skips the PostgreSQL row when the server is not
// available (fails it on CI).
#define LESSON_RUN_FETCH_ENGINE(engine)                                                            \
    QFETCH(QString, engine);                                                                       \
    do {                                                                                           \
        if ((engine) == QLatin1String("PostgreSQL"))                                               \
            SYNTAVO_REQUIRE_POSTGRES();                                                            \
    } while (false)

class LessonRunFixture
{
public:
    // Puts the workbook's content into the installation's database; false when it cannot.
    using Install = std::function<bool(db::Database&)>;

    // postgresDatabase: this test program's own database on the shared server, so that test
    // programs never drop each other's. workbook: the prefix whose rows history() and scores()
    // read.
    LessonRunFixture(QString postgresDatabase, QString workbook)
        : m_postgresDatabase(std::move(postgresDatabase)), m_workbook(std::move(workbook))
    {
        // Each run starts from the settings the installation writes, not the last run's.
        QFile::remove(config::SettingsStore::userFilePath());
    }

    ~LessonRunFixture()
    {
        // The program closes while the server's credentials are still set.
        startup.window.reset();
        startup.dm.reset();
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
    }

    LessonRunFixture(const LessonRunFixture&) = delete;
    LessonRunFixture& operator=(const LessonRunFixture&) = delete;

    // Installs with `install` on the engine ("SQLite": the standalone database in the program
    // folder; else `server`'s or a fresh PostgreSQL database with an administrator and the
    // network settings naming it), then starts the program as the entry does and signs in as ADA,
    // or as `windows` sign in.
    bool startOn(const QString& engine, const Install& install,
                 TfMain::StartupWindows windows = StartupFixture::defaultWindows())
    {
        if (engine == QLatin1String("SQLite")) {
            startup.createStandaloneDatabase();
            db::Database installation(
                testsupport::sqliteConfig(startup.programFolder.filePath("data")));
            installation.open();
            if (!install(installation))
                return false;
        } else {
            const db::ConnectionConfig config =
                server ? *server : testsupport::createPostgresDatabase(m_postgresDatabase);
            qputenv("PGUSER", config.user.toUtf8());
            qputenv("PGPASSWORD", config.password.toUtf8());
            db::Database installation(config);
            installation.open();
            db::schema::createOrUpgrade(installation);
            installation.execute(
                "INSERT INTO users (user_id, password, is_admin) VALUES ('ADMIN', 'x', true)");
            if (!install(installation))
                return false;
            config::SettingsStore store;
            config::SettingsStore::Session session(store);
            store.writeInteger("Network", "Protocol", 1);
            store.writeString("Network", "Server Name", config.serverName());
        }
        return startup.start(std::move(windows));
    }

    // Gives the main window the focus the splash had; true once it is active.
    bool activate()
    {
        main().activateWindow();
        return QTest::qWaitForWindowActive(&main());
    }

    TfMain& main() { return *startup.window; }
    db::Database& database() { return *startup.dm->database(); }
    QWidget* page() { return main().PageControl->currentWidget(); }

    // Each message box as "caption: text", in the order they came.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : messages.requests())
            texts << request.caption + ": " + request.text;
        return texts;
    }

    // Opens a statement over ADA's rows of a lesson of the fixture's workbook (:wid, :lid).
    void openRowsOfAda(db::Query& query, const QString& sql, int lesson)
    {
        query.setSql(sql);
        query.setParam("wid", m_workbook);
        query.setParam("lid", lesson);
        query.open();
    }

    // ADA's history row of the lesson: current task | started set | ended set, or "none".
    QString history(int lesson)
    {
        db::Query query(database());
        openRowsOfAda(query,
                      "SELECT current_task_id, date_started, date_ended FROM UserHistory "
                      "WHERE user_id = 'ADA' AND workbook_id = :wid AND lesson_id = :lid",
                      lesson);
        if (query.eof())
            return "none";
        return QString("%1|%2|%3")
            .arg(query.fieldAsString("current_task_id"),
                 query.isNull("date_started") ? "-" : "started",
                 query.isNull("date_ended") ? "-" : "ended");
    }

    // ADA's attempts in the lesson, in the order written: task|problem|kind|answer line|word
    // position|word|mark tried|marks wanted|word typed|marks revealed, "-" for an empty detail.
    QStringList attempts(int lesson)
    {
        db::Query query(database());
        openRowsOfAda(query,
                      "SELECT * FROM UserAttempts WHERE user_id = 'ADA' AND workbook_id = :wid "
                      "AND lesson_id = :lid ORDER BY attempt_no",
                      lesson);
        QStringList rows;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (const char* field :
                 {"task_id", "problem_id", "kind", "answer_line", "word_position", "word_text",
                  "mark_tried", "marks_wanted", "word_typed", "marks_revealed"})
                values << (query.isNull(field) ? QString("-") : query.fieldAsString(field));
            rows << values.join('|');
        }
        return rows;
    }

    // ADA's score rows of the lesson: task|problem|possible|running|errors|score.
    QStringList scores(int lesson)
    {
        db::Query query(database());
        openRowsOfAda(query,
                      "SELECT task_id, problem_id, pts_possible, pts_running, error_count, score "
                      "FROM UserScores WHERE user_id = 'ADA' AND workbook_id = :wid "
                      "AND lesson_id = :lid ORDER BY task_id",
                      lesson);
        QStringList rows;
        for (; !query.eof(); query.next())
            rows << QString("%1|%2|%3|%4|%5|%6")
                        .arg(query.fieldAsInteger("task_id"))
                        .arg(query.fieldAsInteger("problem_id"))
                        .arg(query.fieldAsInteger("pts_possible"))
                        .arg(query.fieldAsInteger("pts_running"))
                        .arg(query.fieldAsInteger("error_count"))
                        .arg(query.fieldAsFloat("score"), 0, 'f', 4);
        return rows;
    }

    // The PostgreSQL run's database, which must exist and be empty; when not set, a fresh
    // database of the fixture's name on the shared test server.
    std::optional<db::ConnectionConfig> server;
    platform::MessageRecorder messages;
    // Reset it before startOn() for the real player.
    std::optional<TSoundRecorder> sounds{std::in_place};
    StartupFixture startup;

private:
    // The program's waits run short: a test about one of them sets it back for its scope.
    platform::ScopedPauses m_pauses{platform::ScopedPauses::shortest()};
    QString m_postgresDatabase;
    QString m_workbook;
};
