/*
 * Builds and runs the network settings dialog: protocol, server, audio folder and the audio
 * switch. FormCreate reads the stored values in one settings session, fills the server list for
 * the stored protocol through the injected lister, then sets the server name and the protocol.
 * Choosing a protocol lists servers again and keeps the typed name. OK writes every field in one
 * session and always turns automatic sign-in off. showFailure can put an explanation of a failed
 * connection above the fields.
 */
#include "config/ConfigureNetworkWindow.h"

#include "config/SettingsStore.h"
#include "db/ConnectionFailure.h"
#include "platform/DialogLook.h"
#include "platform/GuardedConnect.h"
#include "platform/WaitCursor.h"
#include "platform/WindowTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace settings = config::settings;

// The items of cbProtocol, in the order of the protocols they stand for.
constexpr int tcpIpIndex = 0;
constexpr int ipxSpxIndex = 1;

// Used when no folder browser is passed in. It returns an empty string when the user cancels, and
// SpeedButton1Click ignores that.
QString defaultBrowseFolder(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start);
}

// Ties the label to its field, so the caption's accelerator moves the focus there. The field's
// accessible name is the caption without its accelerator.
QLabel* makeLabel(const QString& objectName, const QString& caption, QWidget* buddy,
                  QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    buddy->setAccessibleName(platform::withoutAccelerator(caption));
    return label;
}

} // namespace

// An empty FolderBrowser is replaced by the file dialog. An empty ServerLister is kept, and
// ListServers treats it as listing no servers.
TfConfigureNetwork::TfConfigureNetwork(config::SettingsStore& store, ServerLister listServers,
                                       QWidget* parent, FolderBrowser browseFolder)
    : QDialog(parent), m_store(store), m_listServers(std::move(listServers)),
      m_browseFolder(browseFolder ? std::move(browseFolder) : FolderBrowser(defaultBrowseFolder))
{
    setObjectName(QStringLiteral("fConfigureNetwork"));
    setWindowTitle(QStringLiteral("The Syntavo Configuration"));

    lblFailure = new QLabel(this);
    lblFailure->setObjectName(QStringLiteral("lblFailure"));
    lblFailure->setWordWrap(true);
    // Selectable, so the server's words can be copied. It stays hidden until showFailure fills it.
    lblFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFailure->setContentsMargins(0, 0, 0, 10);
    lblFailure->setVisible(false);

    cbProtocol = new QComboBox(this);
    cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
    cbProtocol->addItems({QStringLiteral("TCP/IP"), QStringLiteral("IPX/SPX")});
    lblProtocol =
        makeLabel(QStringLiteral("lblProtocol"), QStringLiteral("&Protocol"), cbProtocol, this);

    cbServer = new QComboBox(this);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setEditable(true);
    // Enter confirms the window; it does not add the typed name to the list of servers found.
    cbServer->setInsertPolicy(QComboBox::NoInsert);
    cbServer->setMinimumContentsLength(32);
    cbServer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblServer = makeLabel(QStringLiteral("lblServer"), QStringLiteral("&Server"), cbServer, this);

    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    lblPath = makeLabel(QStringLiteral("lblPath"), QStringLiteral("&Audio path"), edtPath, this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAccessibleName(QStringLiteral("Browse for the audio folder"));
    SpeedButton1->setToolTip(SpeedButton1->accessibleName());

    chkAudio = new QCheckBox(QStringLiteral("Play audio"), this);
    chkAudio->setObjectName(QStringLiteral("chkAudio"));
    chkAudio->setAccessibleName(chkAudio->text());

    btnOk = platform::makeButton(QStringLiteral("btnOk"), QStringLiteral("OK"), this);
    btnCancel = platform::makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    QDialogButtonBox* buttons = platform::makeOkCancelRow(this, btnOk, btnCancel);

    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    pathRow->addWidget(edtPath, 1);
    pathRow->addWidget(SpeedButton1);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(lblProtocol, 0, 0);
    fields->addWidget(cbProtocol, 0, 1, Qt::AlignLeft);
    fields->addWidget(lblServer, 1, 0);
    fields->addWidget(cbServer, 1, 1);
    fields->addWidget(lblPath, 2, 0);
    fields->addLayout(pathRow, 2, 1);
    fields->addWidget(chkAudio, 3, 1);
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addWidget(lblFailure);
    layout->addLayout(fields);
    layout->addSpacing(14);
    layout->addWidget(buttons);
    layout->addStrut(platform::titleBarWidth(windowTitle())); // the title shows in full
    // The dialog takes its layout's size and cannot be resized by the user. showFailure works from
    // that size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    platform::guardedConnect(cbProtocol, &QComboBox::activated, this,
                             &TfConfigureNetwork::cbProtocolClick);
    platform::guardedConnect(SpeedButton1, &QToolButton::clicked, this,
                             &TfConfigureNetwork::SpeedButton1Click);
    platform::guardedConnect(buttons, &QDialogButtonBox::accepted, this,
                             &TfConfigureNetwork::btnOkClick);

    // Runs last, once every widget it fills exists.
    FormCreate();
}

int TfConfigureNetwork::protocol() const
{
    // Any index other than IPX/SPX's counts as TCP/IP.
    return cbProtocol->currentIndex() == ipxSpxIndex ? settings::protocolIpxSpx
                                                     : settings::protocolTcpIp;
}

void TfConfigureNetwork::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only, so a dialog the user has moved stays where it is if it is
    // shown again.
    if (!m_placed) {
        m_placed = true;
        platform::centreOnScreen(this);
    }
}

void TfConfigureNetwork::FormCreate()
{
    int storedProtocol;
    QString storedServer;
    {
        // A single session covers every read and ends with the block, before the servers are
        // listed.
        config::SettingsStore::Session session(m_store);
        storedProtocol = m_store.read(settings::networkProtocol);
        storedServer = m_store.read(settings::serverName, QString());
        edtPath->setText(m_store.read(settings::audioPath, QString()));
        chkAudio->setChecked(m_store.read(settings::playAudio));
    }
    // Any stored value other than IPX/SPX's, including an unknown one, is treated as TCP/IP.
    const bool ipxSpx = storedProtocol == settings::protocolIpxSpx;
    ListServers(ipxSpx ? settings::protocolIpxSpx : settings::protocolTcpIp);
    // The list is filled before the stored name is set, because ListServers keeps whatever text
    // the box holds. Setting the index afterwards does not emit activated, so the servers are not
    // listed a second time.
    cbServer->setEditText(storedServer);
    cbProtocol->setCurrentIndex(ipxSpx ? ipxSpxIndex : tcpIpIndex);
}

void TfConfigureNetwork::ListServers(int protocol)
{
    // The wait blocks the window; the hourglass says so.
    const platform::WaitCursor hourglass;
    // Without a lister the list is empty, and the box takes only a typed name.
    const QStringList servers = m_listServers ? m_listServers(protocol) : QStringList();
    // clear would wipe the edit text, so it is saved here and put back after the new items.
    const QString typed = cbServer->currentText();
    cbServer->clear();
    cbServer->addItems(servers);
    cbServer->setEditText(typed);
}

void TfConfigureNetwork::showFailure(const QString& engineMessage)
{
    const db::ConnectionFailure failure = db::explainConnectionFailure(engineMessage);
    QString text = QStringLiteral("The last attempt to reach the server failed. ") + failure.reason;
    if (!failure.fix.isEmpty())
        text += QLatin1Char(' ') + failure.fix;
    text += QStringLiteral("\n\nThe server said: ") + engineMessage;
    lblFailure->setText(text);
    lblFailure->setAccessibleName(text);
    // As wide as the fields, however long the server's words.
    const QMargins margins = layout()->contentsMargins();
    // The label's width is the dialog's hint less its side margins, at least 360. For example, a
    // hint of 420 with margins of 18 and 18 gives 384.
    lblFailure->setFixedWidth(qMax(sizeHint().width() - margins.left() - margins.right(), 360));
    lblFailure->setVisible(true);
}

void TfConfigureNetwork::cbProtocolClick()
{
    ListServers(protocol());
}

void TfConfigureNetwork::SpeedButton1Click()
{
    // The browser starts from the path in the field. A cancelled browser returns empty and leaves
    // the field as it was.
    const QString folder = m_browseFolder(this, folderBrowserTitle(), edtPath->text());
    if (!folder.isEmpty())
        edtPath->setText(folder);
}

void TfConfigureNetwork::btnOkClick()
{
    {
        config::SettingsStore::Session session(m_store);
        m_store.write(settings::networkProtocol, protocol());
        m_store.write(settings::serverName, cbServer->currentText());
        m_store.write(settings::playAudio, chkAudio->isChecked());
        m_store.write(settings::audioPath, edtPath->text());
        // Automatic sign-in is for a machine of one's own, never for a network client.
        m_store.write(settings::autoSignIn, false);
    }
    // The session has ended with the block before accept closes the dialog.
    accept();
}
