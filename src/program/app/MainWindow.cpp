/*
 * Carries the main window's set-up and its general handlers: the menu and its commands, Enter and
 * Escape shortcuts that press the shown page's buttons, page switching with its show and hide
 * hooks, and button placement on resize. It also covers the window title, the theme that waits for
 * the first paint, and shutdown. FormCreate shows the window and the splash, and the splash's
 * close is queued to OvcSplashDialogClose. The sound setting lives both in the menu's check mark
 * and in the settings store, read and written inside store sessions.
 */
#include "app/MainWindow.h"
#include "lessons/LessonEngine.h"

#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/SplashWindow.h"
#include "assets/Assets.h"
#include "config/ConfigureNetworkWindow.h"
#include "config/ConfigureStandaloneWindow.h"
#include "config/SettingKeys.h"
#include "db/DataModule.h"
#include "db/Database.h"
#include "lessons/WorkbookPage.h"
#include "platform/GuardedConnect.h"
#include "platform/MessageBox.h"
#include "platform/Pauses.h"
#include "reports/ReportsWindow.h"
#include "users/UserEditorWindow.h"
#include "users/UserStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

namespace keys = config::settings;

// m_ownStore is declared before m_store, so a default store already exists when the reference
// binds to it. m_sound is initialised after both and receives that store.
TfMain::TfMain(TfDM& dm, StartupWindows windows, std::unique_ptr<config::SettingsStore> store,
               QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_windows(std::move(windows)),
      m_ownStore(store ? std::move(store) : std::make_unique<config::SettingsStore>()),
      m_store(*m_ownStore), m_sound(m_store, dm.programFolder()),
      m_splashDelayMs(platform::pauses().splashMs)
{
    setObjectName(QStringLiteral("fMain"));
    showTitle(QString());
    // Windows take the icon the entry gave the application; only a window built without the
    // entry (a test, a tool) draws its own.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(assets::applicationIcon());
    setMinimumSize(640, 480);
    isStandalone = m_dm.isStandalone();
    // A sound that cannot be played is the general error display's business; the page
    // that asked for it goes on.
    m_sound.onError = [](const QString& message) {
        SyntavoApplication::showException(
            std::make_exception_ptr(std::runtime_error(message.toStdString())));
    };

    // Pages and menu come first, because the shortcuts, showPage and the hidden menu items below
    // use their buttons, widgets and actions.
    createPages();
    createMenu();
    // Enter and Escape act on the buttons of the page shown, whatever has the focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this] { pressDefault(false); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { pressDefault(true); });
    // Enter and Escape do nothing on the blank page: it has no row in UpdateDefaultButtons, and
    // both buttons start null.
    showPage(tabBlank);

    // Decided at sign-in.
    mnuConfigure->setVisible(false);
    mnuEditUsers->setVisible(false);
    mnuReports->setVisible(false);
}

TfMain::~TfMain() = default;

void TfMain::createMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuSound = file->addAction(QStringLiteral("Sound"));
    platform::guardedConnect(mnuSound, &QAction::triggered, this, &TfMain::mnuSoundClick);
    mnuSound->setObjectName(QStringLiteral("mnuSound"));
    // Being checkable, the action flips its check mark before mnuSoundClick reads it.
    mnuSound->setCheckable(true);
    mnuConfigure = file->addAction(QStringLiteral("&Configure"));
    platform::guardedConnect(mnuConfigure, &QAction::triggered, this, &TfMain::mnuConfigureClick);
    mnuConfigure->setObjectName(QStringLiteral("mnuConfigure"));
    mnuEditUsers = file->addAction(QStringLiteral("&Edit Users"));
    platform::guardedConnect(mnuEditUsers, &QAction::triggered, this, &TfMain::mnuEditUsersClick);
    mnuEditUsers->setObjectName(QStringLiteral("mnuEditUsers"));
    mnuReports = file->addAction(QStringLiteral("&Reports..."));
    platform::guardedConnect(mnuReports, &QAction::triggered, this, &TfMain::mnuReportsClick);
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    file->addSeparator();
    // Exit goes through close(), so closeEvent's shutdown runs just as it does for the window's
    // own close button.
    mnuExit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuAbout = help->addAction(QStringLiteral("&About"));
    platform::guardedConnect(mnuAbout, &QAction::triggered, this, &TfMain::mnuAboutClick);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void TfMain::FormCreate()
{
    showWindow();
    // Opening the sound server must not hold the first picture back: the theme starts as
    // soon as the window has painted.
    m_themeRequests = m_sound.requestCount();
    m_splash = new TfSplash(this);
    // Queued, so the start-up sequence runs after the splash's close has returned, not inside it.
    connect(m_splash, &TfSplash::closed, this, &TfMain::OvcSplashDialogClose, Qt::QueuedConnection);
    m_splash->execute(m_splashDelayMs);
}

TfSplash* TfMain::splash() const
{
    return m_splash;
}

void TfMain::showWindow()
{
    {
        // The block limits the store session to this one read, ending it before the window is
        // shown.
        config::SettingsStore::Session session(m_store);
        mnuSound->setChecked(m_store.read(keys::playAudio));
    }
    // Without a window manager nothing maximises: fill the screen ourselves first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void TfMain::setTitlePrefix(const QString& prefix)
{
    m_titlePrefix = prefix;
    // Shows the current place again so that the new prefix appears at once.
    showTitle(m_place);
}

void TfMain::showTitle(const QString& place)
{
    m_place = place;
    // Example: prefix "Preview" and place "Lesson 2" give "Preview - Lesson 2"; no prefix and no
    // place give "The Syntavo".
    if (m_titlePrefix.isEmpty())
        setWindowTitle(place.isEmpty() ? QStringLiteral("The Syntavo") : place);
    else
        setWindowTitle(place.isEmpty() ? m_titlePrefix
                                       : m_titlePrefix + QStringLiteral(" - ") + place);
}

bool TfMain::event(QEvent* event)
{
    // Only one paint counts: m_themeRequests is -1 until FormCreate sets it, and it is reset to -1
    // right here.
    if (event->type() == QEvent::Paint && m_themeRequests >= 0) {
        const int requests = m_themeRequests;
        m_themeRequests = -1;
        // A zero timer defers the theme until the paint has finished. The check runs again at that
        // point, so a close or any sound asked for meanwhile cancels the theme.
        QTimer::singleShot(0, this, [this, requests] {
            if (!m_closing && m_sound.requestCount() == requests)
                m_sound.PlayAudio(QStringLiteral("theme"));
        });
    }
    return QMainWindow::event(event);
}

void TfMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Each page's Next or Open button stands 106 pixels from the window's right edge, its
// Cancel button 88 pixels left of that, and the diagram page's Help 88 further left: 25 and
// 7 pixels of space beside buttons that are wider with larger text.
void TfMain::FormResize()
{
    const int width = frameGeometry().width();
    // Example: with 81-pixel buttons and a 1024-pixel frame, Next sits at x = 1024 - 106 = 918,
    // Cancel at 918 - 88 = 830, and Help at 742.
    const int fromRight = buttonWidth() + 25;
    const int pitch = buttonWidth() + 7;
    const QList<QPair<QPushButton*, QPushButton*>> rows{{btnWorkbookOpen, nullptr},
                                                        {btnLessonOpen, btnLessonCancel},
                                                        {btnReviewNext, btnReviewCancel},
                                                        {btnQANext, btnQACancel},
                                                        {btnDiagramNext, btnDiagramCancel}};
    for (const auto& [next, cancel] : rows) {
        next->move(width - fromRight, next->y());
        if (cancel)
            cancel->move(next->x() - pitch, cancel->y());
    }
    btnDiagramHelp->move(btnDiagramCancel->x() - pitch, btnDiagramHelp->y());
    // Each position label ends 12 pixels left of its row's leftmost button, clamped to zero width
    // in a narrow window.
    for (const auto& [label, firstButton] :
         {std::pair{lblReviewWhere, btnReviewCancel}, std::pair{lblQAWhere, btnQACancel},
          std::pair{lblDiagramWhere, btnDiagramHelp}})
        label->setFixedWidth(std::max(firstButton->x() - label->x() - 12, 0));
}

void TfMain::showPage(QWidget* page)
{
    // Asking for the page already shown does nothing: its body is not rebuilt and no show hook
    // runs again.
    if (PageControl->currentWidget() == page)
        return;
    // The body is built before the switch, so the show hooks already find it.
    buildBodyOf(page);
    PageControl->setCurrentWidget(page);
    PageControlChange();
}

void TfMain::PageControlChange()
{
    // Remembers the page shown before the switch, so the lesson page's hide hook runs when it is
    // left.
    QWidget* hidden = m_shownPage;
    m_shownPage = PageControl->currentWidget();
    UpdateDefaultButtons();
    if (hidden == tabLesson)
        tabLessonHide();
    if (m_shownPage == tabWorkbook)
        tabWorkbookShow();
    else if (m_shownPage == tabLesson)
        tabLessonShow();
}

void TfMain::tabWorkbookShow()
{
    m_sound.StopAudio();
    // The welcome plays only the first time the workbook page is shown, while the stop above runs
    // every time.
    if (!m_workbookWelcomed) {
        m_sound.PlayAudio(QStringLiteral("welcome1"));
        m_workbookWelcomed = true;
    }
    showTitle(QString());
    workbookPage()->listWorkbook->setFocus();
}

void TfMain::UpdateDefaultButtons()
{
    // Every page's Next or Open button loses its default state first, so at most one button is
    // default.
    for (QPushButton* button :
         {btnWorkbookOpen, btnLessonOpen, btnReviewNext, btnQANext, btnDiagramNext})
        button->setDefault(false);
    m_defaultButton = m_cancelButton = nullptr;
    QWidget* page = PageControl->currentWidget();
    const QList<std::tuple<QWidget*, QPushButton*, QPushButton*>> pages{
        {tabWorkbook, btnWorkbookOpen, nullptr},
        {tabLesson, btnLessonOpen, btnLessonCancel},
        {tabReview, btnReviewNext, btnReviewCancel},
        {tabQA, btnQANext, btnQACancel},
        {tabDiagram, btnDiagramNext, btnDiagramCancel}};
    for (const auto& [tab, next, cancel] : pages) {
        if (tab == page) {
            next->setDefault(true);
            m_defaultButton = next;
            m_cancelButton = cancel;
        }
    }
}

void TfMain::pressDefault(bool cancel)
{
    QPushButton* button = cancel ? m_cancelButton : m_defaultButton;
    // A hidden or disabled button is not pressed, and a page without a Cancel button ignores
    // Escape.
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

void TfMain::mnuSoundClick()
{
    // The action has toggled its check mark already.
    if (!mnuSound->isChecked())
        m_sound.StopAudio();
    config::SettingsStore::Session session(m_store);
    // Stored as 1 or 0 under the playAudio setting's name, following the menu's check mark after
    // the click.
    m_store.writeInteger(QString(), QLatin1String(keys::playAudio.name),
                         mnuSound->isChecked() ? 1 : 0);
}

void TfMain::mnuConfigureClick()
{
    // A standalone machine edits its settings here and applies the sound choice at once; a
    // networked one edits its server, which takes effect only after a restart.
    if (isStandalone) {
        TfConfigureStandalone window(m_store, this);
        if (window.exec() == QDialog::Accepted) {
            mnuSound->setChecked(window.playAudio());
            if (!window.playAudio())
                m_sound.StopAudio();
        }
        return;
    }
    {
        // The block ends the configure window before the message is shown.
        TfConfigureNetwork window(m_store, m_windows.listServers, this);
        window.exec();
    }
    platform::showMessage(
        this, QStringLiteral("The Syntavo"),
        QStringLiteral("Any network connectivity changes will not become active until the "
                       "application is restarted"),
        platform::MessageIcon::Information);
}

void TfMain::mnuEditUsersClick()
{
    m_sound.StopAudio();
    users::UserStore userStore(*m_dm.database());
    TfUserEditor editor(userStore, this);
    editor.showModal(); // it hides itself while a user is edited, which would end exec()
}

void TfMain::mnuReportsClick()
{
    m_sound.StopAudio();
    // There is only one reports window: a second request brings the open one forward. The QPointer
    // clears once the window closes and deletes itself.
    if (m_reports) {
        m_reports->raise();
        m_reports->activateWindow();
        return;
    }
    // Printed pages name the school: its server as the settings name it, or a standalone
    // machine.
    QString school = QStringLiteral("Standalone");
    if (!isStandalone) {
        config::SettingsStore::Session session(m_store);
        // When the settings name no server, the database configuration's description is used
        // instead.
        school = m_store.read(keys::serverName, m_dm.database()->config().describe());
    }
    m_reports = new reports::ReportsWindow(*m_dm.database(), school, this);
    m_reports->setAttribute(Qt::WA_DeleteOnClose);
    m_reports->show();
}

void TfMain::mnuAboutClick()
{
    TfAbout about(this);
    about.exec();
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // Shutdown: silence, then the database. The splash closed here must not start the
    // sequence its closing normally starts.
    m_closing = true;
    // m_closing is set before anything else, so a queued splash close or a pending theme sees it
    // and starts nothing.
    m_sound.StopAudio();
    if (m_splash)
        m_splash->close();
    if (db::Database* database = m_dm.existingDatabase())
        database->close();
    event->accept();
}
