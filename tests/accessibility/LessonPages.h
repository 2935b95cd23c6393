#pragma once
// The main window with the demo workbook installed, brought to each of its pages by name: the
// workbook list, the lesson list, and demo lesson 2's review, question, diagram and mechanics
// pages, each resumed where a student had left off.

#include "../../tools/screenshots/ResumePoint.h"
#include "app/LessonRunFixture.h"

#include "lessons/LessonPage.h"
#include "platform/MessageBox.h"

#include <QPushButton>
#include <QTreeWidget>
#include <map>

class LessonPages
{
public:
    struct Place
    {
        int task = 0; // 0: a list page
        int problem = 0;
    };

    // Starts the program on SQLite, signed in as ADA, on the workbook list.
    bool start()
    {
        return run.startOn(QStringLiteral("SQLite"), installDemoWorkbook) && run.activate();
    }

    // A "page" column with a row for each page.
    static void addRows()
    {
        QTest::addColumn<QString>("page");
        for (const auto& [name, place] : places())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Shows the page by its row name; false when the program did not get there.
    bool show(const QString& name)
    {
        backToLessons();
        if (name == QLatin1String("workbooks")) {
            main().showPage(main().tabWorkbook);
            return run.page() == main().tabWorkbook;
        }
        const Place place = places().at(name);
        if (place.task == 0)
            return run.page() == main().tabLesson;
        leaveLessonTwoAt(run.database(), place.task, place.problem);
        QTreeWidget* lessons = main().lessonPage()->listLesson;
        for (int i = 0; i < lessons->topLevelItemCount(); ++i)
            if (TLessonPage::rowOf(lessons->topLevelItem(i)).lessonID == 2)
                lessons->setCurrentItem(lessons->topLevelItem(i));
        main().btnLessonOpen->click();
        return run.page() != main().tabLesson;
    }

    TfMain& main() { return run.main(); }

    LessonRunFixture run{QStringLiteral("syntavo_lesson_pages"), QStringLiteral("SV")};

private:
    static const std::map<QString, Place>& places()
    {
        static const std::map<QString, Place> all{
            {QStringLiteral("workbooks"), {}},
            {QStringLiteral("lessons"), {}},
            {QStringLiteral("review"), {1, 1}},
            {QStringLiteral("question"), {5, 1}},
            // "The children will soon be sleeping in their tents.": seven tools in two rows.
            {QStringLiteral("diagram"), {6, 6}},
            // "My sister was born on May 4, 2015, in Dallas, Texas."
            {QStringLiteral("mechanics"), {8, 4}},
        };
        return all;
    }

    // Leaves whatever page shows for the lesson list, as Cancel does.
    void backToLessons()
    {
        platform::MessageRecorder quiet;
        quiet.setAnswer([](const platform::MessageRequest&) { return QMessageBox::Yes; });
        for (QPushButton* cancel :
             {main().btnReviewCancel, main().btnQACancel, main().btnDiagramCancel})
            if (cancel->isVisible())
                cancel->click();
        if (run.page() != main().tabLesson) {
            main().showPage(main().tabWorkbook);
            main().btnWorkbookOpen->click();
        }
    }
};
