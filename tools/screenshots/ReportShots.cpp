/*
 * Builds a class history by driving the main window's real pages for each pupil, then grabs the
 * teacher's Reports window. ClassWork signs a pupil in, opens the workbook and works lessons
 * through the review, question and diagram pages, drawing its slips from one seeded generator.
 * Meanwhile MemoryAnswerer polls for modal memory windows and answers them. The recorder, pauses
 * and answerer exist only while the class works. Afterwards main is signed in as TEACHER; each
 * report tab is chosen, waitForReport lets its run finish and the window is grabbed, and main's
 * earlier sign-in is restored.
 */
#include "ReportShots.h"

#include "ShotFile.h"
#include "app/MainWindow.h"
#include "db/DataModule.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/SVWord.h"
#include "diagram/SpeechPart.h"
#include "diagram/ToolPanel.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "memory/ClickLabel.h"
#include "memory/GroupWindow.h"
#include "memory/KeyWindow.h"
#include "platform/MessageBox.h"
#include "platform/Pauses.h"
#include "reports/ChartWidgets.h"
#include "reports/ConfusionView.h"
#include "reports/LessonItemsView.h"
#include "reports/ReportRunner.h"
#include "reports/ReportsWindow.h"
#include "reports/StudentView.h"
#include "users/UserStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <random>

namespace {

// How a student works: the chance of a wrong first answer, of a mark a word refuses, of
// asking for Help; how many lessons they have reached.
struct Pupil
{
    const char* id;
    const char* first;
    const char* last;
    // Used as a probability for a wrong answer and for a wrong mark on a diagram, and at half its
    // value for a Help press: 0.35 gives Help with chance 0.175.
    double slips;
    // Lessons worked from the top of the lesson list, fewer if the list is shorter.
    int lessons;
};

const Pupil pupils[] = {
    {"AMY", "Amy", "Chen", 0.05, 6},   {"BEN", "Ben", "Okafor", 0.35, 4},
    {"EVA", "Eva", "Novak", 0.15, 5},  {"KIM", "Kim", "Park", 0.25, 4},
    {"LEO", "Leo", "Tan", 0.55, 3},    {"LUIS", "Luis", "Garcia", 0.2, 5},
    {"MIA", "Mia", "Schmidt", 0.1, 2}, {"NOAH", "Noah", "Baker", 0.45, 1},
};

// Punctuation marks are checked against the word's expected marks and other codes against its
// expected parts, so one test serves every tool panel.
bool expects(const diagram::TSVWord& word, const QString& code)
{
    const diagram::TSpeechPart mark = diagram::StrToSpeechPart(code);
    return diagram::isPunctuationMark(mark) ? word.ExpectedMarks().contains(mark)
                                            : word.ExpectedParts().contains(mark);
}

class ClassWork
{
public:
    // The fixed seed makes the draws, and so the class's history, repeat from run to run as long
    // as the pages ask the same things.
    ClassWork(TfMain& main) : m_main(main), m_random(2026) {}

    void work(const Pupil& pupil)
    {
        m_slips = pupil.slips;
        // The pupil is signed in as a non-administrator and the workbook list is reloaded before
        // the workbook page is opened.
        m_main.signedIn(TSignInResult{true, QString::fromLatin1(pupil.id), false});
        m_main.loadWorkbookList();
        m_main.showPage(m_main.tabWorkbook);
        m_main.btnWorkbookOpen->click();
        QTreeWidget* list = m_main.lessonPage()->listLesson;
        for (int lesson = 0; lesson < pupil.lessons && lesson < list->topLevelItemCount();
             ++lesson) {
            list->setCurrentItem(list->topLevelItem(lesson));
            // The last lesson reached is often left half done.
            const bool leaveEarly = lesson + 1 == pupil.lessons && chance(0.6);
            workLesson(leaveEarly ? 3 + int(m_random() % 8) : 1000);
        }
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(m_random) < p; }
    QWidget* page() const { return m_main.PageControl->currentWidget(); }

    // Each step handles whatever page is current. The loop ends when the lesson page returns,
    // after 600 steps, when entries steps have been taken (leave then cancels), or on a page it
    // does not know.
    void workLesson(int entries)
    {
        m_main.btnLessonOpen->click();
        for (int step = 0; page() != m_main.tabLesson && step < 600; ++step) {
            if (step == entries) {
                leave();
                return;
            }
            if (page() == m_main.tabReview)
                m_main.btnReviewNext->click();
            else if (page() == m_main.tabQA)
                answer();
            else if (page() == m_main.tabDiagram)
                diagram();
            else
                return; // nothing to work
        }
    }

    // Clicks the first visible Cancel of the review, question and diagram pages; if none is
    // visible, nothing happens.
    void leave()
    {
        for (QPushButton* cancel :
             {m_main.btnReviewCancel, m_main.btnQACancel, m_main.btnDiagramCancel})
            if (cancel->isVisible()) {
                cancel->click();
                return;
            }
    }

    void answer()
    {
        const int right = m_main.engine().question().answers.correct;
        const int count = m_main.questionPage()->radioQA->count();
        // A question without a correct answer or without choices is passed with Next alone.
        if (right < 0 || count < 1) {
            m_main.btnQANext->click();
            return;
        }
        // The wrong index skips the right one: with right 1 and count 4, (right + 1 + 0..2) mod 4
        // gives 2, 3 or 0. It is sent with Next before the right choice is clicked and sent.
        if (count > 1 && chance(m_slips)) {
            m_main.questionPage()
                ->radioQA->button((right + 1 + int(m_random() % (count - 1))) % count)
                ->click();
            m_main.btnQANext->click();
        }
        m_main.questionPage()->radioQA->button(right)->click();
        m_main.btnQANext->click();
    }

    void click(TToolPanel* tool, int word)
    {
        TSVSentence* sentence = m_main.diagramPage()->diagramSentence;
        // The tool panel is clicked first to pick the mark, then the word at the centre of its
        // bounds.
        QTest::mouseClick(tool, Qt::LeftButton);
        sentence->grab(); // laid out as on screen
        QTest::mouseClick(sentence, Qt::LeftButton, {},
                          sentence->GetWord(word)->BoundsRect().center());
    }

    void diagram()
    {
        TDiagramPage& page = *m_main.diagramPage();
        TSVSentence* sentence = page.diagramSentence;
        sentence->grab();
        const int words = sentence->GetWordCount();
        // A slip: a tool on a word that does not want its mark.
        if (chance(m_slips) && words > 0) {
            const int word = int(m_random() % words);
            std::vector<TToolPanel*> wrong;
            for (const auto& tool : page.toolList)
                if (tool->Panel->isVisible() && !expects(*sentence->GetWord(word), tool->Code))
                    wrong.push_back(tool->Panel);
            if (!wrong.empty())
                click(wrong[m_random() % wrong.size()], word);
        }
        // Help replaces the right marks for that sentence; otherwise every visible tool is clicked
        // on every word that expects it, in word order.
        if (chance(m_slips / 2)) {
            m_main.btnDiagramHelp->click();
        } else {
            for (int word = 0; word < words; ++word)
                for (const auto& tool : page.toolList)
                    if (tool->Panel->isVisible() && expects(*sentence->GetWord(word), tool->Code))
                        click(tool->Panel, word);
        }
        m_main.btnDiagramNext->click();
    }

    TfMain& m_main;
    std::mt19937 m_random;
    // Set from the current pupil by work before any draw uses it.
    double m_slips = 0;
};

// Answers the memory windows of a lesson as they open: a key's labels in order, a group's
// words memorised and typed right. Anything else, or a window that stays open, is closed.
class MemoryAnswerer
{
public:
    // Polls every 30 ms from construction until the object is destroyed.
    MemoryAnswerer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(30);
    }

private:
    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        // A window already handled that is still open after 200 more polls, about six seconds, is
        // closed.
        if (window == m_handled) {
            if (++m_polls > 200)
                window->close();
            return;
        }
        // m_handled is a QPointer, so a window deleted after closing reads as null and is not
        // mistaken for a later window.
        m_handled = window;
        m_polls = 0;
        // Outside the poll: answering runs nested event loops.
        QTimer::singleShot(0, window, [window] { answer(window); });
    }

    static void answer(QWidget* window)
    {
        // A key window gets its labels clicked in the member's order. A group window gets every
        // panel clicked, then, once active, each word typed with Tab and Next pressed. Any other
        // modal window is closed.
        if (auto* key = qobject_cast<memory::TfKey*>(window)) {
            for (const memory::KeyLabel& label : key->member().labels)
                QTest::mouseClick(key->questionLabel(label.name), Qt::LeftButton);
        } else if (auto* group = qobject_cast<memory::TfGroup*>(window)) {
            for (memory::ClickLabel* panel : group->p)
                QTest::mouseClick(panel, Qt::LeftButton);
            group->activateWindow();
            // A group that cannot become active is closed instead of typed into.
            if (!QTest::qWaitForWindowActive(group)) {
                group->close();
                return;
            }
            for (const QString& word : group->member().words()) {
                QTest::keyClicks(QApplication::focusWidget(), word);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::mouseClick(group->btnNext, Qt::LeftButton);
        } else {
            window->close();
        }
    }

    QTimer m_poll;
    QPointer<QWidget> m_handled;
    int m_polls = 0;
};

void waitForReport(reports::ReportsWindow& window)
{
    // Events run in 50 ms slices at least once, then until the runner stops or 30 seconds pass; a
    // report still running at that point is grabbed as it is.
    const QDeadlineTimer deadline(30000);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (window.runner().isRunning() && !deadline.hasExpired());
}

} // namespace

void saveReportWindows(TfMain& main, const QString& folder)
{
    users::UserStore userStore(*main.dataModule().database());
    // Pupils already in the database, such as KIM and LEO from the first-day pictures, are not
    // added again.
    for (const Pupil& pupil : pupils)
        if (!userStore.exists(QString::fromLatin1(pupil.id)))
            userStore.addUser({pupil.id, pupil.first, pupil.last, "CHALK", "CHALK"}, false);

    const TSignInResult before{true, main.state.userID, main.isAdmin};
    {
        platform::MessageRecorder quiet;
        // Every message is answered Ok, except one captioned Reveal Answers, which gets Yes.
        quiet.setAnswer([](const platform::MessageRequest& request) {
            return request.caption == QLatin1String("Reveal Answers") ? QMessageBox::Yes
                                                                      : QMessageBox::Ok;
        });
        const platform::ScopedPauses quick(platform::ScopedPauses::shortest());
        // The answerer must exist before the class works so that it is polling when a lesson opens
        // a memory window; it stops, with the recorder and pauses, when this block ends.
        MemoryAnswerer memory;
        ClassWork work(main);
        for (const Pupil& pupil : pupils)
            work.work(pupil);
    }

    main.signedIn(TSignInResult{true, QStringLiteral("TEACHER"), true});
    main.mnuReports->trigger();
    auto* window = main.findChild<reports::ReportsWindow*>();
    if (!window)
        return;
    waitForReport(*window);
    saveShot(*window, folder, QStringLiteral("reports-overview"));
    // The save-file chooser is replaced so printView writes the PDF beside the PNGs without
    // asking.
    window->chooseSaveFile = [folder](const QString&, const QString&, const QString&) {
        return QDir(folder).filePath(QStringLiteral("reports-overview.pdf"));
    };
    window->printView(true);

    window->tabs()->setCurrentWidget(window->studentView());
    QComboBox* students = window->studentView()->studentChooser();
    // The student is chosen by item data, here BEN.
    students->setCurrentIndex(students->findData(QStringLiteral("BEN")));
    waitForReport(*window);
    saveShot(*window, folder, QStringLiteral("reports-student"));

    window->tabs()->setCurrentWidget(window->lessonView());
    window->lessonView()->lessonChooser()->setCurrentIndex(2);
    waitForReport(*window);
    saveShot(*window, folder, QStringLiteral("reports-lesson-items"));

    window->tabs()->setCurrentWidget(window->confusionView());
    waitForReport(*window);
    reports::HeatMapWidget* map = window->confusionView()->heatMap();
    const reports::HeatMap& cells = map->map();
    // Clicks the first cell, scanning rows then columns, whose count equals the highest, when the
    // highest is above zero. Setting row to the last index before break makes the outer loop's
    // increment end it too.
    for (std::size_t row = 0; row < cells.wanted.size(); ++row)
        for (std::size_t column = 0; column < cells.tried.size(); ++column)
            if (cells.counts[row][column] == cells.highest && cells.highest > 0) {
                QTest::mouseClick(map, Qt::LeftButton, {}, map->cellCentre(int(row), int(column)));
                row = cells.wanted.size() - 1;
                break;
            }
    waitForReport(*window);
    saveShot(*window, folder, QStringLiteral("reports-confusions"));
    window->close();
    // Restores main's sign-in from before the class worked.
    main.signedIn(before);
}
