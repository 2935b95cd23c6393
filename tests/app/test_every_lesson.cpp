// Every lesson of every workbook in content/, worked through the real program by a student
// who answers everything right, completes with a score of 100. The answers come from the
// installed rows, so the test follows whatever the content files hold. One row a workbook
// (CTest runs each apart); the program's pauses are shortened, as they are not the subject.

#include "LessonRunFixture.h"
#include "ScriptedStudent.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "lessons/LessonList.h"
#include "lessons/LessonPage.h"
#include "lessons/Progress.h"
#include "lessons/WorkbookPage.h"
#include "platform/Pauses.h"

#include <QDir>
#include <QTreeWidget>

namespace {

// content/*/*.yaml, each workbook's source in its own folder, by folder.
QMap<QString, QString> workbookSources()
{
    QMap<QString, QString> sources;
    const QDir content(testsupport::sourceDir() + QStringLiteral("/content"));
    for (const QString& folder : content.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(content.filePath(folder));
        for (const QString& file : dir.entryList({QStringLiteral("*.yaml")}, QDir::Files))
            sources.insert(folder, dir.filePath(file));
    }
    return sources;
}

} // namespace

class EveryLessonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonRunFixture> run;

    TfMain& main() { return run->main(); }
    QWidget* page() { return run->page(); }

    // ADA's history of the lesson: current task | ended set, or "none".
    QString history(const QString& prefix, int lesson)
    {
        db::Query query(run->database());
        query.setSql("SELECT current_task_id, date_ended FROM UserHistory WHERE user_id = 'ADA' "
                     "AND workbook_id = :wid AND lesson_id = :lid");
        query.setParam("wid", prefix);
        query.setParam("lid", lesson);
        query.open();
        if (query.eof())
            return QStringLiteral("none");
        return query.fieldAsString("current_task_id") +
               (query.isNull("date_ended") ? QStringLiteral("|-") : QStringLiteral("|ended"));
    }

    // Works every lesson of the open workbook; returns what went wrong, lesson by lesson.
    QStringList walkLessons(const QString& prefix, int& walked)
    {
        QStringList failures;
        QTreeWidget* lessons = main().lessonPage()->listLesson;
        for (int i = 0; i < lessons->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lessons->topLevelItem(i);
            const QString name = item->text(TLessonPage::Lesson);
            lessons->setCurrentItem(item);
            student::ScriptedStudent student(main(), run->database(), run->messages);
            failures << student.workLesson(name);
            ++walked;

            const QString where = QStringLiteral("%1 lesson \"%2\": ").arg(prefix, name);
            if (page() != main().tabLesson) {
                failures << where + QStringLiteral("did not return to the lesson list");
                return failures;
            }
            const int lessonID = main().state.lessonID;
            const QString ended = history(prefix, lessonID);
            if (ended != QLatin1String("0|ended"))
                failures << where + QStringLiteral("history ") + ended;
            const float score = lessons::lessonScore(run->database(), "ADA", prefix, lessonID);
            if (score != 100.0f)
                failures << where + QStringLiteral("lesson score %1").arg(score);
            const QString shown = lessons->topLevelItem(i)->text(TLessonPage::Score);
            if (shown != lessons::formatScore(100.0f))
                failures << where + QStringLiteral("Score column reads \"%1\"").arg(shown);
        }
        return failures;
    }

private Q_SLOTS:
    void init() { run = std::make_unique<LessonRunFixture>("syntavo_every_lesson", "SV"); }
    void cleanup() { run.reset(); }

    void everyLessonCompletesWithFullMarks_data()
    {
        QTest::addColumn<QString>("source");
        const QMap<QString, QString> sources = workbookSources();
        QVERIFY(!sources.isEmpty());
        for (auto source = sources.begin(); source != sources.end(); ++source)
            QTest::newRow(qPrintable(source.key())) << source.value();
    }
    void everyLessonCompletesWithFullMarks()
    {
        QFETCH(QString, source);
        const platform::ScopedPauses quick(platform::ScopedPauses::shortest());
        QVERIFY(run->startOn("SQLite", [&source](db::Database& database) {
            return installWorkbookFile(database, source);
        }));
        QVERIFY(run->activate());
        QCOMPARE(page(), main().tabWorkbook);

        QTreeWidget* workbooks = main().workbookPage()->listWorkbook;
        QCOMPARE(workbooks->topLevelItemCount(), 1);
        QStringList failures;
        int walked = 0;
        for (int i = 0; i < workbooks->topLevelItemCount(); ++i) {
            const QString prefix = workbooks->topLevelItem(i)->text(TWorkbookPage::Prefix);
            workbooks->setCurrentItem(workbooks->topLevelItem(i));
            main().btnWorkbookOpen->click();
            QCOMPARE(page(), main().tabLesson);
            QCOMPARE(main().state.workbookPrefix, prefix);
            QVERIFY2(main().lessonPage()->listLesson->topLevelItemCount() > 0, qPrintable(prefix));
            failures << walkLessons(prefix, walked);
            main().btnLessonCancel->click();
            QCOMPARE(page(), main().tabWorkbook);
        }
        qInfo("%d lessons walked in %lld workbooks", walked,
              qlonglong(workbooks->topLevelItemCount()));
        // The failure message is cut short; every line stands in the log.
        for (const QString& failure : failures)
            qWarning().noquote() << failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, EveryLessonTest)

#include "test_every_lesson.moc"
