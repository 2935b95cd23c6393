// The network configuration window: what it shows from the settings, the server list for
// each protocol, what OK writes, the folder browser and the fields' accelerators.

#include "IsolatedConfig.h"
#include "ModalDriver.h"
#include "ServerListerSpy.h"
#include "SettingsFile.h"
#include "config/ConfigureNetworkWindow.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <stdexcept>

class TestConfigureNetwork : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsFile> m_settings;

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->dir.isValid());
    }

    void cleanup()
    {
        m_settings.reset();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void networkShowsStoredValues_data()
    {
        QTest::addColumn<RawValues>("values");
        QTest::addColumn<QString>("protocolShown");
        QTest::addColumn<int>("protocolListed");
        QTest::addColumn<QString>("serverShown");
        QTest::addColumn<QString>("pathShown");
        QTest::addColumn<bool>("audioShown");
        QTest::newRow("first configuration") << RawValues{} << "TCP/IP" << 1 << ""
                                             << "" << true;
        QTest::newRow("stored TCP/IP")
            << RawValues{{keys::protocol, "1"}, {keys::serverName, "syntavo@school:5544"}}
            << "TCP/IP" << 1 << "syntavo@school:5544"
            << "" << true;
        QTest::newRow("stored IPX/SPX") << RawValues{{keys::protocol, "2"},
                                                     {keys::serverName, "syntavo@school"},
                                                     {keys::audioPath, "/srv/audio"},
                                                     {keys::playAudio, "0"}}
                                        << "IPX/SPX" << 2 << "syntavo@school"
                                        << "/srv/audio" << false;
        QTest::newRow("protocol that is not a number")
            << RawValues{{keys::protocol, "abc"}} << "TCP/IP" << 1 << ""
            << "" << true;
        QTest::newRow("protocol out of range")
            << RawValues{{keys::protocol, "7"}, {keys::serverName, "syntavo@beta:5433"}} << "TCP/IP"
            << 1 << "syntavo@beta:5433"
            << "" << true;
    }
    void networkShowsStoredValues()
    {
        QFETCH(RawValues, values);
        QFETCH(QString, protocolShown);
        QFETCH(int, protocolListed);
        QFETCH(QString, serverShown);
        QFETCH(QString, pathShown);
        QFETCH(bool, audioShown);
        m_settings->put(values);

        ServerListerSpy spy;
        TfConfigureNetwork window(m_settings->store, spy.lister(), nullptr);
        QCOMPARE(spy.protocols, QList<int>{protocolListed});
        QCOMPARE(spy.hourglass, QList<bool>{true});
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        auto* server = child<QComboBox>(&window, "cbServer");
        QStringList listed;
        for (int i = 0; i < server->count(); ++i)
            listed << server->itemText(i);
        QCOMPARE(listed, spy.servers);
        // The list's first server is offered, not chosen.
        QCOMPARE(server->currentText(), serverShown);
        QCOMPARE(child<QComboBox>(&window, "cbProtocol")->currentText(), protocolShown);
        QCOMPARE(window.protocol(), protocolListed);
        QCOMPARE(child<QLineEdit>(&window, "edtPath")->text(), pathShown);
        QCOMPARE(child<QCheckBox>(&window, "chkAudio")->isChecked(), audioShown);
        QVERIFY(!m_settings->store.isOpen());
    }

    void pickingAProtocolListsItsServers()
    {
        ServerListerSpy spy;
        TfConfigureNetwork window(m_settings->store, spy.lister(), nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* protocol = child<QComboBox>(&window, "cbProtocol");
        auto* server = child<QComboBox>(&window, "cbServer");
        QTest::keyClicks(server->lineEdit(), "mine@host");
        spy.servers = QStringList{"syntavo@ipx"};

        QTest::keyClick(protocol, Qt::Key_Down);
        QCOMPARE(protocol->currentText(), QString("IPX/SPX"));
        QCOMPARE(spy.protocols, (QList<int>{1, 2}));
        QCOMPARE(server->count(), 1);
        QCOMPARE(server->itemText(0), QString("syntavo@ipx"));
        QCOMPARE(server->currentText(), QString("mine@host"));

        spy.servers.clear();
        QTest::keyClick(protocol, Qt::Key_Up);
        QCOMPARE(protocol->currentText(), QString("TCP/IP"));
        QCOMPARE(spy.protocols, (QList<int>{1, 2, 1}));
        QCOMPARE(spy.hourglass, (QList<bool>{true, true, true}));
        QCOMPARE(server->count(), 0);
        QCOMPARE(server->currentText(), QString("mine@host"));
        QCOMPARE(m_settings->stored(keys::protocol), QString()); // nothing is written before OK
    }

    void networkOkWritesTheFiveValues_data()
    {
        QTest::addColumn<bool>("pickIpx");
        QTest::addColumn<int>("pickServer"); // index in the list, or -1 to type
        QTest::addColumn<QString>("typedServer");
        QTest::addColumn<QString>("typedPath");
        QTest::addColumn<bool>("toggleAudio");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<RawValues>("expected");
        QTest::newRow("typed server, TCP/IP")
            << false << -1 << "syntavo@school:5544"
            << "/srv/audio" << false << false
            << RawValues{{keys::protocol, "1"},
                         {keys::serverName, "syntavo@school:5544"},
                         {keys::playAudio, "1"},
                         {keys::audioPath, "/srv/audio"},
                         {keys::autoSignIn, "0"}};
        QTest::newRow("server picked from the list, IPX/SPX, sound off")
            << true << 1 << ""
            << "" << true << false
            << RawValues{{keys::protocol, "2"},
                         {keys::serverName, "syntavo@beta:5433"},
                         {keys::playAudio, "0"},
                         {keys::audioPath, ""},
                         {keys::autoSignIn, "0"}};
        QTest::newRow("empty server and path are stored as they are")
            << false << -1 << ""
            << "" << false << false
            << RawValues{{keys::protocol, "1"},
                         {keys::serverName, ""},
                         {keys::playAudio, "1"},
                         {keys::audioPath, ""},
                         {keys::autoSignIn, "0"}};
        QTest::newRow("Enter in the server field confirms")
            << false << -1 << "not even a server name"
            << "" << false << true
            << RawValues{{keys::protocol, "1"},
                         {keys::serverName, "not even a server name"},
                         {keys::playAudio, "1"},
                         {keys::audioPath, ""},
                         {keys::autoSignIn, "0"}};
    }
    void networkOkWritesTheFiveValues()
    {
        QFETCH(bool, pickIpx);
        QFETCH(int, pickServer);
        QFETCH(QString, typedServer);
        QFETCH(QString, typedPath);
        QFETCH(bool, toggleAudio);
        QFETCH(bool, withEnter);
        QFETCH(RawValues, expected);
        // Automatic sign-in was on: a network client never keeps it.
        m_settings->put({{keys::autoSignIn, "1"}});

        ServerListerSpy spy;
        TfConfigureNetwork window(m_settings->store, spy.lister(), nullptr);
        whenModal<TfConfigureNetwork>([&](TfConfigureNetwork* shown) {
            if (pickIpx)
                QTest::keyClick(child<QComboBox>(shown, "cbProtocol"), Qt::Key_Down);
            auto* server = child<QComboBox>(shown, "cbServer");
            if (pickServer >= 0)
                server->setCurrentIndex(pickServer);
            else
                QTest::keyClicks(server->lineEdit(), typedServer);
            QTest::keyClicks(child<QLineEdit>(shown, "edtPath"), typedPath);
            if (toggleAudio)
                click(shown, "chkAudio");
            if (withEnter)
                QTest::keyClick(server->lineEdit(), Qt::Key_Return);
            else
                click(shown, "btnOk");
        });
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(m_settings->stored(it.key()), it.value());
        QCOMPARE(spy.protocols.size(), pickIpx ? 2 : 1);
    }

    void folderBrowser_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("pathAfter");
        QTest::newRow("a folder picked") << "/srv/syntavo/audio"
                                         << "/srv/syntavo/audio";
        QTest::newRow("browser cancelled") << ""
                                           << "/old/audio";
    }
    void folderBrowser()
    {
        QFETCH(QString, picked);
        QFETCH(QString, pathAfter);
        m_settings->put({{keys::audioPath, "/old/audio"}});

        QWidget* owner = nullptr;
        QString title, start;
        int calls = 0;
        ServerListerSpy spy;
        TfConfigureNetwork window(m_settings->store, spy.lister(), nullptr,
                                  [&](QWidget* o, const QString& t, const QString& s) {
                                      ++calls;
                                      owner = o;
                                      title = t;
                                      start = s;
                                      return picked;
                                  });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        click(&window, "SpeedButton1");
        QCOMPARE(calls, 1);
        QCOMPARE(owner, &window);
        QCOMPARE(title, QString("Select the folder where the Syntavo audio files can be located."));
        QCOMPARE(start, QString("/old/audio"));
        QCOMPARE(child<QLineEdit>(&window, "edtPath")->text(), pathAfter);
        QCOMPARE(m_settings->stored(keys::audioPath), QString("/old/audio"));
    }

    // A lister that fails still gives the normal cursor back.
    void failingListerRestoresTheCursor()
    {
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TfConfigureNetwork(
                m_settings->store,
                [](int) -> QStringList { throw std::runtime_error("no network"); }, nullptr));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A failure while listing after a pick is shown, and the window goes on.
    void failingListerOnAPickIsReported()
    {
        platform::MessageRecorder messages;
        bool fail = false;
        TfConfigureNetwork window(
            m_settings->store,
            [&](int) -> QStringList {
                if (fail)
                    throw std::runtime_error("The network is down.");
                return {QStringLiteral("syntavo@alpha")};
            },
            nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        fail = true;
        QTest::keyClick(child<QComboBox>(&window, "cbProtocol"), Qt::Key_Down);
        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests()[0].text, QString("The network is down."));
        QCOMPARE(messages.requests()[0].icon, platform::MessageIcon::Error);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(window.isVisible());
        QCOMPARE(child<QComboBox>(&window, "cbServer")->count(), 1); // the old list stays
    }

    void acceleratorsReachTheFields_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("Alt+P") << int(Qt::Key_P) << "cbProtocol";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "cbServer";
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "edtPath";
    }
    void acceleratorsReachTheFields()
    {
        QFETCH(int, key);
        QFETCH(QString, field);
        ServerListerSpy spy;
        TfConfigureNetwork window(m_settings->store, spy.lister(), nullptr);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        child<QWidget>(&window, "btnOk")->setFocus();
        QTest::keyClick(&window, Qt::Key(key), Qt::AltModifier);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QWidget* target = window.findChild<QWidget*>(field);
        QVERIFY2(focused == target || target->isAncestorOf(focused),
                 qPrintable(focused->objectName()));
    }
};

SYNTAVO_ISOLATED_GUI_MAIN(TestConfigureNetwork)
#include "test_configure_network.moc"
