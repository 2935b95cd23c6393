#include "config/ConnectWindow.h"

#include "config/ConfigureNetworkWindow.h"
#include "config/SettingsStore.h"
#include "db/DataModule.h"
#include "db/DatabaseError.h"
#include "platform/GuardedConnect.h"
#include "platform/InputPause.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "platform/WaitCursor.h"
#include "platform/WindowTitle.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

namespace settings = config::settings;

namespace {
// Long enough for the window system to hand over what was typed during a blocking search.
constexpr int typedDuringSearchMs = 100;
} // namespace

TfConnect::TfConnect(TfDM& dm, config::SettingsStore& store, ServerLister listServers,
                     QWidget* parent)
    : QDialog(parent), m_dm(dm), m_store(store), m_listServers(std::move(listServers))
{
    setObjectName(QStringLiteral("fConnect"));
    setWindowTitle(QStringLiteral("The Syntavo"));

    pageControl = new QStackedWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    buildWaitPage();
    buildFirsttimePage();
    buildErrorPage();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageControl);
    // One fixed size, the largest page's.
    layout->addStrut(platform::titleBarWidth(windowTitle())); // the title shows in full
    layout->setSizeConstraint(QLayout::SetFixedSize);

    platform::guardedConnect(btnFirstOk, &QPushButton::clicked, this, &TfConnect::btnFirstOkClick);
    platform::guardedConnect(btnErrorConfigure, &QPushButton::clicked, this,
                             &TfConnect::btnFirstOkClick);
    platform::guardedConnect(btnSetUpHere, &QPushButton::clicked, this,
                             &TfConnect::btnSetUpHereClick);
    connect(btnErrorClose, &QPushButton::clicked, this, [this] { btnErrorCloseClick(); });

    showPage(tabWait);
}

void TfConnect::offerStandaloneSetUp(StandaloneSetUp setUp)
{
    m_setUp = std::move(setUp);
    lblSetUpHere->setVisible(bool(m_setUp));
    btnSetUpHere->setVisible(bool(m_setUp));
}

QWidget* TfConnect::currentPage() const
{
    return pageControl->currentWidget();
}

bool TfConnect::Connect()
{
    if (m_dm.isStandalone())
        return OpenDatabase();

    int protocol;
    QString serverName;
    {
        config::SettingsStore::Session session(m_store);
        protocol = m_store.read(settings::networkProtocol);
        serverName = m_store.read(settings::serverName, QString());
    }
    if (protocol != settings::protocolNotConfigured && !serverName.isEmpty()) {
        setTransport(protocol, serverName);
        if (OpenDatabase())
            return true;
        showPage(tabError);
    } else {
        showPage(tabFirsttime);
    }
    return showModal();
}

bool TfConnect::OpenDatabase()
{
    QWidget* const remembered = pageControl->currentWidget();
    showPage(tabWait);
    // The engine blocks the thread: let the waiting page paint first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    bool opened = false;
    bool unknownError = false;
    {
        const platform::WaitCursor hourglass;
        try {
            openClientAndDatabase();
            opened = true;
            m_lastFailure.clear();
        } catch (const db::EffDatabaseError& error) {
            // The error page (or, standalone, the end of the program) tells the user; the
            // configuration window tells why.
            m_lastFailure = error.message();
        } catch (...) {
            unknownError = true;
        }
    }
    if (unknownError) {
        platform::showMessage(
            this, QStringLiteral("Unknown Database Error"),
            QStringLiteral(
                "An unknown error occurred while attempting to open The Syntavo database."),
            platform::MessageIcon::Error);
    }
    showPage(remembered);
    return opened;
}

bool TfConnect::Reconnect()
{
    int protocol;
    QString serverName;
    {
        config::SettingsStore::Session session(m_store);
        protocol = m_store.read(settings::networkProtocol);
        serverName = m_store.read(settings::serverName, QString());
    }
    setTransport(protocol, serverName);
    return OpenDatabase();
}

void TfConnect::setTransport(int protocol, const QString& serverName)
{
    m_protocol = protocol;
    m_serverName = serverName;
}

void TfConnect::openClientAndDatabase()
{
    if (!m_dm.isStandalone()) {
        // IPX/SPX is kept as a setting only: no server is reached through it.
        if (m_protocol != settings::protocolTcpIp)
            throw db::EffDatabaseError(
                QStringLiteral("No database server is reached through protocol %1.")
                    .arg(m_protocol));
        if (!m_dm.bindServer(m_serverName))
            throw db::EffDatabaseError(
                QStringLiteral("\"%1\" does not name a database server.").arg(m_serverName));
    }
    db::Database* database = m_dm.database();
    if (!database)
        throw db::EffDatabaseError(QStringLiteral("No database is bound."));
    database->open();
}

bool TfConnect::showModal()
{
    return platform::runModal(*this) == Accepted;
}

void TfConnect::btnFirstOkClick()
{
    bool configured = false;
    {
        // The connection window steps aside while the configuration window is up, and comes
        // back however that ends.
        struct ShowAgain
        {
            QWidget* window;
            ~ShowAgain() { window->show(); }
        } showAgain{this};
        std::unique_ptr<TfConfigureNetwork> configuration;
        {
            // The configuration window searches the network as it opens, for seconds: this
            // page says so meanwhile, and what is typed then is dropped, not left to act on
            // the window that opens next (a Return would confirm an empty server name).
            const platform::WaitCursor hourglass;
            lblSearching->setVisible(true);
            btnFirstOk->setEnabled(false);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            configuration = std::make_unique<TfConfigureNetwork>(m_store, m_listServers, this);
            if (!m_lastFailure.isEmpty())
                configuration->showFailure(m_lastFailure);
            platform::pauseIgnoringInput(typedDuringSearchMs);
            lblSearching->setVisible(false);
            btnFirstOk->setEnabled(true);
        }
        hide();
        configured = configuration->exec() == QDialog::Accepted;
    }
    if (configured && Reconnect()) {
        accept();
        return;
    }
    showPage(tabError);
}

void TfConnect::btnSetUpHereClick()
{
    QString problem;
    {
        const platform::WaitCursor hourglass;
        for (QPushButton* button : {btnFirstOk, btnSetUpHere})
            button->setEnabled(false);
        // The set-up takes seconds: the page shows its buttons disabled meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        problem = m_setUp();
        for (QPushButton* button : {btnFirstOk, btnSetUpHere})
            button->setEnabled(true);
    }
    if (problem.isEmpty()) {
        if (m_dm.lookForStandaloneDatabase() && OpenDatabase()) {
            accept();
            return;
        }
        problem = QStringLiteral("This computer was set up, but its database could not be "
                                 "opened.");
        if (!m_lastFailure.isEmpty())
            problem += QLatin1Char('\n') + m_lastFailure;
    }
    platform::showMessage(this, QStringLiteral("Set-Up Error"), problem,
                          platform::MessageIcon::Warning);
}

void TfConnect::btnErrorCloseClick()
{
    reject();
}
