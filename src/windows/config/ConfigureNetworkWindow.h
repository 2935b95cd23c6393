#pragma once
// The network configuration window: the protocol and the database server (picked from the
// servers that answer on the network, or typed), the audio folder and sound.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace config {
class SettingsStore;
}

class TfConfigureNetwork : public QDialog
{
    Q_OBJECT

public:
    // Asks the network for the servers that answer on a protocol (1 TCP/IP, 2 IPX/SPX); it
    // blocks for the whole wait.
    using ServerLister = std::function<QStringList(int protocol)>;
    // The folder browser: owner, title, the folder it starts in; an empty result means the
    // user picked nothing.
    using FolderBrowser =
        std::function<QString(QWidget* owner, const QString& title, const QString& start)>;

    // Lists the servers for the stored protocol before it returns.
    TfConfigureNetwork(config::SettingsStore& store, ServerLister listServers, QWidget* parent,
                       FolderBrowser browseFolder = {});

    static QString folderBrowserTitle()
    {
        return QStringLiteral("Select the folder where the Syntavo audio files can be located.");
    }

    // The protocol that cbProtocol shows: 1 for "TCP/IP", 2 for "IPX/SPX".
    int protocol() const;

    // Replaces cbServer's list with the servers that answer on the protocol; the text stays.
    void ListServers(int protocol);

    // Shows above the fields why the last connection failed, from the engine's message: what
    // kind of fault, what fixes it, and the server's own words for the administrator.
    void showFailure(const QString& engineMessage);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void cbProtocolClick();
    void SpeedButton1Click();
    void btnOkClick();

    config::SettingsStore& m_store;
    ServerLister m_listServers;
    FolderBrowser m_browseFolder;
    QLabel* lblFailure;
    QLabel* lblProtocol;
    QComboBox* cbProtocol;
    QLabel* lblServer;
    QComboBox* cbServer;
    QLabel* lblPath;
    QLineEdit* edtPath;
    QToolButton* SpeedButton1;
    QCheckBox* chkAudio;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    bool m_placed = false;
};
