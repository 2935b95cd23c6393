// The two configuration windows: the standalone window's flags, what both windows leave
// when cancelled, and how both look.

#include "ConfigTestFiles.h"
#include "IsolatedConfig.h"
#include "LookChecks.h"
#include "ModalDriver.h"
#include "ServerListerSpy.h"
#include "SettingsFile.h"
#include "config/ConfigureNetworkWindow.h"
#include "config/ConfigureStandaloneWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <memory>

class TestConfigWindows : public QObject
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

    void standaloneShowsStoredFlags_data()
    {
        QTest::addColumn<QString>("playAudio");
        QTest::addColumn<QString>("autoSignIn");
        QTest::addColumn<bool>("audioChecked");
        QTest::addColumn<bool>("autoChecked");
        QTest::newRow("nothing stored") << QString() << QString() << true << false;
        QTest::newRow("sound off, automatic sign-in on") << "0"
                                                         << "1" << false << true;
        QTest::newRow("any number but 0 is on") << "7"
                                                << "-1" << true << true;
        QTest::newRow("text reads as the default") << "yes"
                                                   << "yes" << true << false;
    }
    void standaloneShowsStoredFlags()
    {
        QFETCH(QString, playAudio);
        QFETCH(QString, autoSignIn);
        QFETCH(bool, audioChecked);
        QFETCH(bool, autoChecked);
        m_settings->put({{keys::playAudio, playAudio}, {keys::autoSignIn, autoSignIn}});

        TfConfigureStandalone window(m_settings->store, nullptr);
        QCOMPARE(child<QCheckBox>(&window, "chkAudio")->isChecked(), audioChecked);
        QCOMPARE(child<QCheckBox>(&window, "chkAutoLogin")->isChecked(), autoChecked);
        QCOMPARE(window.playAudio(), audioChecked);
        QVERIFY(!m_settings->store.isOpen());
    }

    void standaloneOkWritesBothFlags_data()
    {
        QTest::addColumn<QString>("playAudio");
        QTest::addColumn<QString>("autoSignIn");
        QTest::addColumn<bool>("toggleAudio");
        QTest::addColumn<bool>("toggleAuto");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<QString>("audioAfter");
        QTest::addColumn<QString>("autoAfter");
        QTest::newRow("defaults kept, written")
            << QString() << QString() << false << false << false << "1"
            << "0";
        QTest::newRow("both switched") << "1"
                                       << "0" << true << true << false << "0"
                                       << "1";
        QTest::newRow("a stray number is written back as 1")
            << "5"
            << "0" << false << false << false << "1"
            << "0";
        QTest::newRow("Enter confirms") << "0"
                                        << "1" << true << true << true << "1"
                                        << "0";
    }
    void standaloneOkWritesBothFlags()
    {
        QFETCH(QString, playAudio);
        QFETCH(QString, autoSignIn);
        QFETCH(bool, toggleAudio);
        QFETCH(bool, toggleAuto);
        QFETCH(bool, withEnter);
        QFETCH(QString, audioAfter);
        QFETCH(QString, autoAfter);
        m_settings->put({{keys::playAudio, playAudio}, {keys::autoSignIn, autoSignIn}});

        TfConfigureStandalone window(m_settings->store, nullptr);
        bool opened = false;
        whenModal<TfConfigureStandalone>(
            [&](TfConfigureStandalone* shown) {
                if (toggleAudio)
                    click(shown, "chkAudio");
                if (toggleAuto)
                    click(shown, "chkAutoLogin");
                if (withEnter)
                    press(shown, Qt::Key_Return);
                else
                    click(shown, "btnOk");
            },
            {}, &opened);
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QVERIFY(opened);
        QCOMPARE(m_settings->stored(keys::playAudio), audioAfter);
        QCOMPARE(m_settings->stored(keys::autoSignIn), autoAfter);
        QCOMPARE(window.playAudio(), audioAfter == "1");
        QVERIFY(!m_settings->store.isOpen());
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("how");
        for (bool network : {false, true}) {
            const char* window = network ? "network" : "standalone";
            QTest::addRow("%s, Cancel", window) << network << "Cancel";
            QTest::addRow("%s, Esc", window) << network << "Esc";
            QTest::addRow("%s, close box", window) << network << "close";
        }
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, network);
        QFETCH(QString, how);
        m_settings->put({{keys::playAudio, "1"},
                         {keys::autoSignIn, "1"},
                         {keys::protocol, "2"},
                         {keys::serverName, "syntavo@old"},
                         {keys::audioPath, "/old/audio"}});
        const QByteArray before = fileBytes(m_settings->path());
        QVERIFY(!before.isEmpty());

        ServerListerSpy spy;
        std::unique_ptr<QDialog> window;
        if (network)
            window = std::make_unique<TfConfigureNetwork>(m_settings->store, spy.lister(), nullptr);
        else
            window = std::make_unique<TfConfigureStandalone>(m_settings->store, nullptr);
        whenModal<QDialog>([&](QDialog* shown) {
            // Everything changed first, so that a write of any of it would show.
            for (QCheckBox* box : shown->findChildren<QCheckBox*>())
                click(box);
            if (auto* server = shown->findChild<QComboBox*>("cbServer"))
                QTest::keyClicks(server->lineEdit(), "x");
            if (auto* path = shown->findChild<QLineEdit*>("edtPath"))
                QTest::keyClicks(path, "x");
            if (how == "Cancel")
                click(shown, "btnCancel");
            else if (how == "Esc")
                press(shown, Qt::Key_Escape);
            else
                shown->close();
        });
        QCOMPARE(window->exec(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(m_settings->path()), before);
    }

    void windowsLookFinished_data()
    {
        QTest::addColumn<bool>("network");
        QTest::newRow("standalone") << false;
        QTest::newRow("network") << true;
    }
    void windowsLookFinished()
    {
        QFETCH(bool, network);
        m_settings->put({{keys::audioPath, "/usr/share/syntavo/audio"},
                         {keys::serverName, "syntavo@school:5432"}});
        ServerListerSpy spy;
        std::unique_ptr<QDialog> window;
        if (network)
            window = std::make_unique<TfConfigureNetwork>(m_settings->store, spy.lister(), nullptr);
        else
            window = std::make_unique<TfConfigureStandalone>(m_settings->store, nullptr);
        QCOMPARE(window->windowTitle(), QString("The Syntavo Configuration"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList problems =
            lookProblems(window.get(), network ? "configure-network" : "configure-standalone");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        // Centred on the desktop.
        const QPoint offCentre =
            window->frameGeometry().center() - window->screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString::number(offCentre.x())));
        auto* ok = child<QPushButton>(window.get(), "btnOk");
        auto* cancel = child<QPushButton>(window.get(), "btnCancel");
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(cancel->text(), QString("Cancel"));
        // OK and Cancel side by side at the bottom right.
        QVERIFY(ok->geometry().right() < cancel->geometry().left());
        QVERIFY(window->width() - cancel->mapTo(window.get(), QPoint(cancel->width(), 0)).x() < 30);
    }
};

SYNTAVO_ISOLATED_GUI_MAIN(TestConfigWindows)
#include "test_config_windows.moc"
