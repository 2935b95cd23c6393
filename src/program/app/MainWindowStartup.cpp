// The start-up sequence, run once when the splash window has closed: connect, make sure
// an administrator exists on a network, register and check the workbooks, sign in.

#include "app/Application.h"
#include "app/MainWindow.h"
#include "config/ConnectWindow.h"
#include "db/DataModule.h"
#include "lessons/ContentStore.h"
#include "lessons/WorkbookPage.h"
#include "lessons/WorkbookRegistry.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QStackedWidget>

void TfMain::OvcSplashDialogClose()
{
    // The flag is set before anything runs, so a later close of the splash window cannot start the
    // sequence a second time.
    if (m_startupRan || m_closing)
        return;
    m_startupRan = true;
    bool goOn = false;
    try {
        goOn = runStartup();
    } catch (...) {
        // An unguarded query failed: the sequence ends where it stands, with the error shown.
        SyntavoApplication::showException(std::current_exception());
        Q_EMIT startupFinished(false);
        return;
    }
    // A false result closes the main window. Both outcomes are reported through startupFinished.
    if (!goOn)
        close();
    Q_EMIT startupFinished(goOn);
}

// Returns false when the program must end.
bool TfMain::runStartup()
{
    FormResize();
    {
        // The connection window lives only in this block and is gone before the data module is
        // asked whether it is standalone.
        TfConnect connection(m_dm, m_store, m_windows.listServers, this);
        if (m_windows.setUpThisComputer)
            connection.offerStandaloneSetUp(m_windows.setUpThisComputer);
        if (!connection.Connect())
            return false;
    }
    // The first-run page may have set this computer up alone.
    isStandalone = m_dm.isStandalone();
    // An administrator is required only for a network database. A standalone one skips the check.
    if (!isStandalone && !EnsureAdministrator())
        return false;

    TWorkbookRegistry registry(*m_dm.database(), m_store);
    if (!registry.registerInstalledWorkbooks()) {
        platform::showMessage(
            this, QStringLiteral("Workbook Import Error"),
            QStringLiteral("An error has occurred while setting up the workbook(s).  If this "
                           "error continues, please contact technical support."),
            platform::MessageIcon::Warning);
        return false;
    }
    {
        platform::WaitCursor wait;
        // Broken workbooks are discarded before the count, so only those left afterwards count
        // toward the "no workbooks" check.
        registry.discardBrokenWorkbooks([] { QCoreApplication::processEvents(); });
    }
    if (registry.countValidWorkbooks() <= 0) {
        platform::showMessage(this, QStringLiteral("Workbook Error"),
                              QStringLiteral("No workbooks are defined in the database."),
                              platform::MessageIcon::Warning);
        return false;
    }

    // Without a sign-in callback a default-constructed result is used. It ends start-up whenever
    // its ok is false.
    const TSignInResult user = m_windows.signIn ? m_windows.signIn(*this) : TSignInResult{};
    if (!user.ok)
        return false;
    signedIn(user);
    fillWorkbookList();
    return true;
}

// Configure shows for a standalone program or an administrator. Edit Users and Reports show for
// administrators only.
void TfMain::signedIn(const TSignInResult& user)
{
    state.userID = user.userID;
    isAdmin = user.isAdmin;
    mnuConfigure->setVisible(isStandalone || isAdmin);
    mnuEditUsers->setVisible(isAdmin);
    mnuReports->setVisible(isAdmin);
}

void TfMain::loadWorkbookList()
{
    platform::WaitCursor wait;
    workbookPage()->clear();
    lessons::ContentStore(*m_dm.database()).readWorkbooks([this](const lessons::WorkbookRow& row) {
        workbookPage()->addRow(row);
        // Events are processed after each row so the list paints as it fills. Afterwards the first
        // row is selected.
        QCoreApplication::processEvents();
    });
    workbookPage()->selectFirst();
}

void TfMain::fillWorkbookList()
{
    loadWorkbookList();
    showPage(tabWorkbook);
}

// Returns true at once when any administrator exists. Otherwise the set-up window must be
// configured and must report success.
bool TfMain::EnsureAdministrator()
{
    TWorkbookRegistry registry(*m_dm.database(), m_store);
    if (registry.countAdministrators() != 0)
        return true;
    return m_windows.administratorSetUp && m_windows.administratorSetUp(*this);
}
