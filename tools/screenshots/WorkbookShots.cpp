/*
 * Walks every workbook in the workbook list and each of its lessons from the top, grabbing the
 * first review, question and diagram entry it finds. A per-workbook copy of pageKinds holds the
 * kinds still missing. saveLessonEntries runs matching entries of one lesson through the main
 * window and takes each kind out once it is grabbed; the walk moves on when none remain.
 */
#include "WorkbookShots.h"
#include "ShotFile.h"

#include "app/MainWindow.h"
#include "db/DataModule.h"
#include "lessons/LessonPage.h"
#include "lessons/TaskList.h"
#include "lessons/WorkbookPage.h"
#include "platform/MessageBox.h"
#include "sound/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Keys are task types; values end the picture's name after the workbook prefix, as in SV-review.
const QMap<int, QString> pageKinds{
    {ttReview, QStringLiteral("review")},
    {ttQuestion, QStringLiteral("question")},
    {ttDiagram, QStringLiteral("diagram")},
};

// Starts the lesson's first entry of each kind not shown yet, as the runner would resume it.
void saveLessonEntries(TfMain& main, const QString& folder, const QString& prefix,
                       QMap<int, QString>& wanted)
{
    // Reloads main.state's task list for main.state.lessonID, which the caller sets first.
    lessons::LoadLessonTasks(*main.dataModule().database(), main.state);
    const std::vector<TLesson> entries = main.state.taskList;
    for (size_t i = 0; i < entries.size() && !wanted.isEmpty(); ++i) {
        const int kind = entries[i].taskType;
        if (!wanted.contains(kind))
            continue;
        // Setting taskIndex and calling RunCurrentTask opens that entry; showLessonPage goes back
        // to the list before the next one.
        main.state.taskIndex = int(i);
        main.RunCurrentTask();
        // take removes the kind. A workbook whose first lesson has a review and a question and
        // whose second has a diagram gives three pictures, two of them from the first lesson.
        saveShot(main, folder, prefix + QLatin1Char('-') + wanted.take(kind));
        main.showLessonPage();
    }
}

} // namespace

void saveWorkbookPages(TfMain& main, const QString& folder)
{
    platform::MessageRecorder quiet;
    TSoundRecorder silent;
    QTreeWidget* workbooks = main.workbookPage()->listWorkbook;
    for (int book = 0; book < workbooks->topLevelItemCount(); ++book) {
        QTreeWidgetItem* workbook = workbooks->topLevelItem(book);
        workbooks->setCurrentItem(workbook);
        main.btnWorkbookOpen->click();
        const QString prefix = workbook->text(TWorkbookPage::Prefix);
        QMap<int, QString> wanted = pageKinds;
        QTreeWidget* lessonList = main.lessonPage()->listLesson;
        for (int row = 0; row < lessonList->topLevelItemCount() && !wanted.isEmpty(); ++row) {
            QTreeWidgetItem* lesson = lessonList->topLevelItem(row);
            lessonList->setCurrentItem(lesson);
            main.state.lessonID = TLessonPage::rowOf(lesson).lessonID;
            saveLessonEntries(main, folder, prefix, wanted);
        }
        // Cancelling the lesson list returns to the workbook list for the next book.
        main.btnLessonCancel->click();
    }
    // The first workbook is selected again afterwards.
    workbooks->setCurrentItem(workbooks->topLevelItem(0));
}
