#pragma once
// The connection window: opens the program's database at start-up, at once in standalone
// mode, over the network with the saved settings otherwise, and leads the user through the
// network configuration when the network is not configured or the server cannot be reached.
// An installed program may also offer, on the first-run page, to set this computer up as a
// standalone installation.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TfDM;

namespace config {
class SettingsStore;
}

class TfConnect : public QDialog
{
    Q_OBJECT

public:
    using ServerLister = std::function<QStringList(int protocol)>;
    // Makes this computer a standalone installation; returns what went wrong, empty when the
    // embedded database is in place.
    using StandaloneSetUp = std::function<QString()>;

    // listServers is handed on to the network configuration window.
    TfConnect(TfDM& dm, config::SettingsStore& store, ServerLister listServers, QWidget* parent);

    // True when the database is open. Shows the window only when the user has to act.
    bool Connect();
    // One attempt to open the database; false after a failure (see openClientAndDatabase).
    bool OpenDatabase();
    // Takes the protocol and server name from the settings again and makes one attempt.
    bool Reconnect();

    // Shows the first-run page's way to set this computer up alone, which runs setUp.
    void offerStandaloneSetUp(StandaloneSetUp setUp);

    // The page on display: tabWait, tabFirsttime or tabError.
    QWidget* currentPage() const;

protected:
    // Binds the connection to the server named by the transport's settings and opens it.
    // Throws db::EffDatabaseError when the engine cannot open it.
    virtual void openClientAndDatabase();

private:
    void buildWaitPage();
    void buildFirsttimePage();
    void buildErrorPage();
    void showPage(QWidget* page);
    // Sets what the next attempt connects to (the transport is out of service meanwhile).
    void setTransport(int protocol, const QString& serverName);
    // Shows the window modally until it closes. Unlike exec(), hiding the window for the
    // configuration window does not end the wait.
    bool showModal();

    void btnFirstOkClick();
    void btnSetUpHereClick();
    void btnErrorCloseClick();

    TfDM& m_dm;
    config::SettingsStore& m_store;
    ServerLister m_listServers;
    StandaloneSetUp m_setUp;
    QString m_lastFailure; // the engine's message of the last failed attempt
    int m_protocol = -1;
    QString m_serverName;

    QStackedWidget* pageControl;
    QWidget* tabWait;
    QWidget* tabFirsttime;
    QWidget* tabError;
    QLabel* lblWelcome;
    QPlainTextEdit* memFirsttime;
    QPushButton* btnFirstOk;
    QLabel* lblSearching; // shown while the network is searched for servers
    QLabel* lblSetUpHere;
    QPushButton* btnSetUpHere;
    QLabel* lblError;
    QLabel* lblErrorText;
    QPushButton* btnErrorClose;
    QPushButton* btnErrorConfigure;
};
