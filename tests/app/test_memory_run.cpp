// Memory tasks inside a lesson, through the real program: a key window and a group window
// opened by the task runner, one cancelled and resumed, both finished, the scores stored.

#include "ModalScript.h"
#include "StartupFixture.h"
#include "WorkbookAnnouncer.h"
#include "WorkbookImporter.h"
#include "WorkbookReader.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "db/Query.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "memory/ClickLabel.h"
#include "memory/GroupDriver.h"
#include "memory/KeyWindow.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

const char drillWorkbook[] = R"(prefix: ASV
name: "Memory Drills"
author: "Syntavo Learning"
sort_order: 1
lessons:
  - id: 1
    name: "Keys and Groups"
    certificate: true
    tasks:
      - id: 1
        action: ADVERBKEY
      - id: 2
        action: RELPRONOUN
)";

bool installDrills(db::Database& database, const QString& folder)
{
    const QString path = folder + QStringLiteral("/drills.yaml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(drillWorkbook);
    file.close();
    install::Diagnostics diagnostics(path);
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(path);
    if (!workbook || diagnostics.hasErrors()) {
        qWarning().noquote() << diagnostics.lines().join(QLatin1Char('\n'));
        return false;
    }
    install::WorkbookImporter(database).import(*workbook);
    config::SettingsStore store;
    return install::WorkbookAnnouncer(store).announce(*workbook);
}

void answerTheKey(QWidget* window)
{
    auto* key = qobject_cast<memory::TfKey*>(window);
    QVERIFY(key);
    for (const memory::KeyLabel& label : key->member().labels)
        QTest::mouseClick(key->questionLabel(label.name), Qt::LeftButton);
}

void typeTheGroup(QWidget* window)
{
    auto* group = qobject_cast<memory::TfGroup*>(window);
    QVERIFY(group);
    group->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(group));
    memorytest::memoriseAll(*group);
    memorytest::typeWords(*group, int(group->member().words().size()));
    memorytest::click(group->btnNext);
}

} // namespace

class MemoryRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartupFixture> fixture;
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<TSoundRecorder> sounds;

    TfMain& main() { return *fixture->window; }
    db::Database& database() { return *fixture->dm->database(); }
    QWidget* page() { return main().PageControl->currentWidget(); }

    bool startOn(const QString& engine)
    {
        if (engine == QLatin1String("SQLite")) {
            fixture->createStandaloneDatabase();
            db::Database installation(
                testsupport::sqliteConfig(fixture->programFolder.filePath("data")));
            installation.open();
            if (!installDrills(installation, fixture->programFolder.path()))
                return false;
        } else {
            const db::ConnectionConfig config =
                testsupport::createPostgresDatabase("syntavo_memory_run");
            qputenv("PGUSER", config.user.toUtf8());
            qputenv("PGPASSWORD", config.password.toUtf8());
            db::Database installation(config);
            installation.open();
            db::schema::createOrUpgrade(installation);
            installation.execute(
                "INSERT INTO users (user_id, password, is_admin) VALUES ('ADMIN', 'x', true)");
            if (!installDrills(installation, fixture->programFolder.path()))
                return false;
            config::SettingsStore store;
            config::SettingsStore::Session session(store);
            store.writeInteger("Network", "Protocol", 1);
            store.writeString(
                "Network", "Server Name",
                QString("%1@%2:%3").arg(config.database, config.host).arg(config.port));
        }
        return fixture->start();
    }

    QString history()
    {
        db::Query query(database());
        query.setSql("SELECT current_task_id, date_ended FROM UserHistory "
                     "WHERE user_id = 'ADA' AND workbook_id = 'ASV' AND lesson_id = 1");
        query.open();
        if (query.eof())
            return "none";
        return query.fieldAsString("current_task_id") +
               (query.isNull("date_ended") ? "|-" : "|ended");
    }

    // task|problem|possible|running|errors|score
    QStringList scores()
    {
        db::Query query(database());
        query.setSql("SELECT task_id, problem_id, pts_possible, pts_running, error_count, score "
                     "FROM UserScores WHERE user_id = 'ADA' AND workbook_id = 'ASV' "
                     "AND lesson_id = 1 ORDER BY task_id");
        query.open();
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

private Q_SLOTS:
    void init()
    {
        QFile::remove(config::SettingsStore::userFilePath());
        fixture = std::make_unique<StartupFixture>();
        messages = std::make_unique<platform::MessageRecorder>();
        sounds = std::make_unique<TSoundRecorder>();
    }
    void cleanup()
    {
        fixture.reset();
        messages.reset();
        sounds.reset();
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
    }

    void aLessonOfMemoryDrills_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }

    void aLessonOfMemoryDrills()
    {
        QFETCH(QString, engine);
        if (engine == "PostgreSQL")
            SYNTAVO_REQUIRE_POSTGRES();
        QVERIFY(startOn(engine));
        main().btnWorkbookOpen->click();
        QCOMPARE(page(), main().tabLesson);
        QTreeWidget* lessons = main().lessonPage->listLesson;
        lessons->setCurrentItem(lessons->topLevelItem(0));

        // The key is answered and closes itself; the group window is closed at once.
        {
            ModalScript script;
            script.expect("fKeyAdverb", [this](QWidget* window) {
                QCOMPARE(page(), main().tabBlank);
                answerTheKey(window);
            });
            script.expect("fGroupRelPronoun", [](QWidget* window) { window->close(); });
            script.start();
            main().btnLessonOpen->click();
            QVERIFY(script.finished());
        }
        QCOMPARE(page(), main().tabLesson);
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(history(), QString("2|-"));
        QCOMPARE(scores(), QStringList({"1|0|1|1|0|0.0000", "2|0|0|0|0|0.0000"}));
        QStringList heard = sounds->names();
        QVERIFY(heard.contains("adv-key"));
        QCOMPARE(heard.mid(heard.indexOf("memgrp1")), QStringList({"memgrp1"}));

        // Opened again, the lesson resumes at the group, which is typed and finished.
        {
            ModalScript script;
            script.expect("fGroupRelPronoun", typeTheGroup);
            script.start();
            main().btnLessonOpen->click();
            QVERIFY(script.finished());
            QCOMPARE(script.seen(), QStringList({"fGroupRelPronoun"}));
        }
        QCOMPARE(page(), main().tabLesson);
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(history(), QString("0|ended"));
        QCOMPARE(scores(), QStringList({"1|0|0|0|0|1.0000", "2|0|0|0|0|1.0000"}));
        QCOMPARE(lessons->topLevelItem(0)->text(3), lessons::formatScore(100.0f));
        QVERIFY(main().btnLessonCertificate->isVisible());
        heard = sounds->names();
        QVERIFY(heard.contains("memgrp2"));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, MemoryRunTest)

#include "test_memory_run.moc"
