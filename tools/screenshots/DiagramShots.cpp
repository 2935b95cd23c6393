#include "DiagramShots.h"
#include "ResumePoint.h"
#include "ShotFile.h"

#include "app/MainWindow.h"
#include "db/DataModule.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonPage.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Opens demo lesson 2 where the student left off at the task's problem.
void openAt(TfMain& main, int taskID, int problemID)
{
    leaveLessonTwoAt(*main.dataModule().database(), taskID, problemID);
    QTreeWidget* lessons = main.lessonPage()->listLesson;
    for (int i = 0; i < lessons->topLevelItemCount(); ++i) {
        if (TLessonPage::rowOf(lessons->topLevelItem(i)).lessonID == 2)
            lessons->setCurrentItem(lessons->topLevelItem(i));
    }
    main.btnLessonOpen->click();
}

// Marks a word with a tool the way a click on the tool and then on the word does.
void mark(TDiagramPage& page, const QString& caption, int word)
{
    for (const auto& tool : page.toolList) {
        if (tool->Panel->caption() == caption)
            page.ToolClick(tool->Panel);
    }
    page.WordMarked(*page.diagramSentence, *page.diagramSentence->GetWord(word));
}

void reveal(TDiagramPage& page, platform::MessageRecorder& messages)
{
    messages.setAnswer([](const platform::MessageRequest&) { return QMessageBox::Yes; });
    page.btnDiagramHelpClick();
    messages.setAnswer({});
}

} // namespace

void saveDiagramPages(TfMain& main, const QString& folder)
{
    platform::MessageRecorder messages;
    TDiagramPage& page = *main.diagramPage();

    // "The children will soon be sleeping in their tents.": seven tools in two rows.
    openAt(main, 6, 6);
    saveShot(main, folder, QStringLiteral("diagram-unmarked"));
    mark(page, QStringLiteral("Determiner"), 0);
    mark(page, QStringLiteral("Noun"), 1);
    mark(page, QStringLiteral("Simple Subject"), 1);
    mark(page, QStringLiteral("Helping Verb"), 2);
    mark(page, QStringLiteral("Adverb"), 3);
    saveShot(main, folder, QStringLiteral("diagram-partly"));
    // The keyboard's focus ring on "will", the word after the last one marked with a colour.
    main.activateWindow();
    QApplication::processEvents();
    page.diagramSentence->setFocus();
    page.diagramSentence->setFocusedWord(2);
    saveShot(main, folder, QStringLiteral("diagram-keyboard-focus"));
    reveal(page, messages);
    saveShot(main, folder, QStringLiteral("diagram-complete"));
    main.btnDiagramCancel->click();

    // "My sister was born on May 4, 2015, in Dallas, Texas.": capitals and commas hidden.
    openAt(main, 8, 4);
    saveShot(main, folder, QStringLiteral("mechanics-unmarked"));
    mark(page, QStringLiteral("Capitalize"), 0);
    mark(page, QStringLiteral("Capitalize"), 5);
    mark(page, QStringLiteral("Comma"), 6);
    mark(page, QStringLiteral("Comma"), 7);
    saveShot(main, folder, QStringLiteral("mechanics-partly"));
    reveal(page, messages);
    saveShot(main, folder, QStringLiteral("mechanics-complete"));
    main.btnDiagramCancel->click();
}
