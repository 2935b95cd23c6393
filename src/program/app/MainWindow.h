#pragma once
// The main window: one maximised window whose pages (hidden tabs) the program switches
// between, its menu commands, and the start-up sequence that runs once the splash closes.

#include "config/SettingsStore.h"
#include "lessons/LessonFrontEnd.h"
#include "lessons/LessonState.h"
#include "sound/Sound.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TfDM;
class TDiagramPage;
namespace db {
class Database;
}
namespace lessons {
class LessonEngine;
}
namespace reports {
class ReportsWindow;
}
class TfSplash;
class TLessonPage;
class TQuestionPage;
class TReviewPage;
class TWorkbookPage;

// What the sign-in step hands back to the main window.
struct TSignInResult
{
    bool ok = false;
    QString userID;
    bool isAdmin = false;
};

class TfMain : public QMainWindow, private lessons::LessonFrontEnd
{
    Q_OBJECT
public:
    // Windows that later parts of the program provide; a step without one ends the
    // start-up sequence at that point (see OvcSplashDialogClose).
    struct StartupWindows
    {
        std::function<bool(TfMain&)> administratorSetUp; // true when an administrator was created
        std::function<TSignInResult(TfMain&)> signIn;
        std::function<QStringList(int protocol)> listServers;
        // Sets this computer up alone, from the first-run page; not offered when empty.
        std::function<QString()> setUpThisComputer;
    };

    // store: the settings the window reads and writes; the installation's store when null.
    TfMain(TfDM& dm, StartupWindows windows, std::unique_ptr<config::SettingsStore> store = {},
           QWidget* parent = nullptr);
    ~TfMain() override;

    // Shows the window and the splash; the start-up sequence runs when the splash closes.
    void FormCreate();
    // Shows the window filling the screen, with the sound setting in its menu.
    void showWindow();
    TfSplash* splash() const;
    void setSplashDelay(int milliseconds) { m_splashDelayMs = milliseconds; }

    void FormResize();
    void UpdateDefaultButtons();
    bool EnsureAdministrator();
    void OvcSplashDialogClose();

    // The steps after the start-up sequence, for those who skip it: the signed-in user
    // takes the window, the workbook list is read in, the lesson list of the workbook selected
    // in it, and a lesson of that list is loaded to be run (false when the list lacks it).
    // None of them changes the page shown.
    void signedIn(const TSignInResult& user);
    void loadWorkbookList();
    void loadLessonList();
    bool loadLesson(int lessonID);
    // Put before every title the window shows (an author's preview names itself there);
    // empty for none.
    void setTitlePrefix(const QString& prefix);

    // State read by the rest of the program: the signed-in user, the open workbook and
    // lesson, and the lesson's task entries.
    TLessonState state;
    bool isAdmin = false;
    bool isStandalone = false;
    // Runs the open lesson; this window shows what it decides.
    lessons::LessonEngine& engine();

    config::SettingsStore& regStore() { return m_store; }
    TfDM& dataModule() { return m_dm; }
    TSound& sound() { return m_sound; }
    QStackedWidget* PageControl = nullptr;
    // The bodies of the pages, each built the first time it is asked for or its page shown.
    TWorkbookPage* workbookPage();
    TLessonPage* lessonPage();
    TReviewPage* reviewPage();
    TQuestionPage* questionPage();
    TDiagramPage* diagramPage();
    QWidget *tabBlank, *tabWorkbook, *tabLesson, *tabReview, *tabQA, *tabDiagram;
    QPushButton *btnWorkbookOpen, *btnLessonOpen, *btnLessonCancel, *btnLessonCertificate;
    QPushButton *btnReviewNext, *btnReviewCancel, *btnQANext, *btnQACancel;
    QPushButton *btnDiagramNext, *btnDiagramCancel, *btnDiagramHelp;
    // Where the student is in the lesson ("Task 3 of 6 · Sentence 2 of 8"), at the left of
    // the button bar of each task page.
    QLabel *lblReviewWhere, *lblQAWhere, *lblDiagramWhere;
    QAction *mnuSound, *mnuConfigure, *mnuEditUsers, *mnuReports, *mnuExit, *mnuAbout;

    void showPage(QWidget* page);

    // The lesson lists and the task runner.
    void btnWorkbookOpenClick();
    void btnLessonOpenClick();
    void RunCurrentTask();
    // Shows the lesson page, refreshing its selected row even when it is already shown.
    void showLessonPage();

    // The print set-up dialog of the certificate; true when the user confirmed it. Tests
    // answer it instead of a person.
    std::function<bool(QPrinter&, QWidget* parent)> certificatePrintSetUp;
    void btnLessonCertificateClick();

Q_SIGNALS:
    // The start-up sequence has run; ready is false when it ended the program or stopped.
    void startupFinished(bool ready);
    // The lesson engine has started an entry (state.currentTask) and shown its page.
    void entryStarted();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createPages();
    void createMenu();
    void connectPageHandlers();
    QWidget* addPage(const QString& name, QWidget* body, const QList<QPushButton*>& buttons);
    QPushButton* makeButton(const QString& name, const QString& caption);
    // The width of a page button: 81 pixels at 10-point text, more with larger text.
    static int buttonWidth();
    QLabel* addWhereLabel(QWidget* page);
    void showLessonPosition();
    void PageControlChange();
    void tabWorkbookShow();
    void tabLessonShow();
    void tabLessonHide();
    void listLessonChange();
    void btnLessonCancelClick();
    void btnReviewNextClick();
    void btnReviewCancelClick();
    void btnQANextClick();
    void btnQACancelClick();
    // Puts a page's body in its frame, above the page's buttons.
    static void installBody(QWidget* page, QWidget* body);
    void buildBodyOf(QWidget* page);
    void btnDiagramHelpClick();
    void btnDiagramNextClick();
    void btnDiagramCancelClick();
    db::Database& database();

    // What the lesson engine has this window show and play.
    void playSound(const QString& name) override;
    void stopSound() override;
    void showTaskPage(lessons::TaskPage page) override;
    void showReview(const lessons::ReviewContent& review) override;
    void showQuestion(const lessons::QuestionContent& question) override;
    void showCorrectResponse(const QString& response) override;
    void startDiagramSentence(const lessons::TDiagramProblem& problem) override;
    lessons::MemoryOutcome runKeyWindow(int taskType) override;
    lessons::MemoryOutcome
    runGroupWindow(int taskType, std::vector<lessons::WrongMemoryWord>& wrongWords) override;
    void showWarning(const QString& caption, const QString& text) override;
    void lessonCompleted() override;
    void showLessonList() override;

    void fillWorkbookList();
    // The title for the place the window shows: the program's name when empty.
    void showTitle(const QString& place);
    void loadLessonItem(QTreeWidgetItem* lesson);
    bool runStartup();
    void mnuSoundClick();
    void mnuConfigureClick();
    void mnuEditUsersClick();
    void mnuReportsClick();
    void mnuAboutClick();
    void pressDefault(bool cancel);

    TfDM& m_dm;
    StartupWindows m_windows;
    std::unique_ptr<config::SettingsStore> m_ownStore;
    config::SettingsStore& m_store;
    TSound m_sound;
    // Cleared by the splash's own end, which may come while this window is being destroyed.
    QPointer<TfSplash> m_splash;
    int m_splashDelayMs;
    bool m_startupRan = false;
    bool m_closing = false; // set once the window is closing: nothing starts after it
    // The theme waits for the window's first picture; it plays then only if no sound has been
    // asked for since the start (the sound's request count then, -1 once dealt with).
    int m_themeRequests = -1;
    bool m_workbookWelcomed = false;
    bool m_lessonWelcomed = false;
    bool m_openingLesson = false;
    QWidget* m_shownPage = nullptr;
    TWorkbookPage* m_workbookPage = nullptr;
    TLessonPage* m_lessonPage = nullptr;
    // The reports window while it is open; one at a time.
    QPointer<reports::ReportsWindow> m_reports;
    TReviewPage* m_reviewPage = nullptr;
    TQuestionPage* m_questionPage = nullptr;
    TDiagramPage* m_diagramPage = nullptr;
    std::unique_ptr<lessons::LessonEngine> m_engine;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_titlePrefix;
    QString m_place;       // what the title names after the prefix
    QString m_lessonTitle; // the place of the lesson opened last
};
