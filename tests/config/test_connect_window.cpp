// The connection window without a database server: the first-run page, the error page, the
// way through the network configuration window and back, standalone mode, and the one
// message box of a failed attempt.

#include "ConfigTestFiles.h"
#include "ConnectFixture.h"
#include "IsolatedConfig.h"
#include "LookChecks.h"
#include "config/ConfigureNetworkWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

// How an attempt ends when a script stands in for the engine.
enum class Failure
{
    RealEngine,
    EngineError,
    OtherError,
    NotAnException,
    Success
};

std::function<void()> scriptFor(Failure failure)
{
    switch (failure) {
    case Failure::RealEngine:
        return {};
    case Failure::EngineError:
        return [] { throw db::EffDatabaseError(QStringLiteral("The server went away.")); };
    case Failure::OtherError:
        return [] { throw std::runtime_error("out of handles"); };
    case Failure::NotAnException:
        return [] { throw 42; };
    case Failure::Success:
        return [] {};
    }
    return {};
}

QString textOf(QWidget* window, const char* name)
{
    QWidget* widget = child<QWidget>(window, name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestConnectWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<ConnectFixture>(); }
    void cleanup()
    {
        f.reset();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void firstRunPageLeadsToConfiguration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<int>("listed");
        const QString somewhere = QStringLiteral("syntavo@school:5432");
        QTest::newRow("nothing stored") << QString() << QString() << 1;
        QTest::newRow("TCP/IP without a server") << "1"
                                                 << "" << 1;
        QTest::newRow("IPX/SPX without a server") << "2"
                                                  << "" << 2;
        QTest::newRow("server without a protocol") << QString() << somewhere << 1;
        QTest::newRow("protocol -1 with a server") << "-1" << somewhere << 1;
    }
    void firstRunPageLeadsToConfiguration()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, serverName);
        QFETCH(int, listed);
        f->storeNetwork(protocol, serverName);
        const QByteArray settingsBefore = fileBytes(f->settings.path());
        ObservedConnect& window = f->makeWindow();

        QString firstPage, pageAfterCancel, serverShown;
        bool hiddenMeanwhile = false, okIsDefault = false, configurationOpened = false,
             failureHidden = false;
        QStringList look;
        whenModal<TfConnect>([&](TfConnect* shown) {
            firstPage = shown->currentPage()->objectName();
            okIsDefault = child<QPushButton>(shown, "btnFirstOk")->isDefault();
            look = lookProblems(shown, "connect-firsttime");
            whenModal<TfConfigureNetwork>(
                [&](TfConfigureNetwork* configuration) {
                    hiddenMeanwhile = !shown->isVisible();
                    failureHidden = !child<QLabel>(configuration, "lblFailure")->isVisible();
                    serverShown = child<QComboBox>(configuration, "cbServer")->currentText();
                    whenModal<TfConnect>(
                        [&](TfConnect* again) {
                            pageAfterCancel = again->currentPage()->objectName();
                            click(again, "btnErrorClose");
                        },
                        onPage("tabError"));
                    press(configuration, Qt::Key_Escape);
                },
                {}, &configurationOpened);
            press(shown, Qt::Key_Return);
        });

        QVERIFY(!window.Connect());
        QCOMPARE(firstPage, QString("tabFirsttime"));
        QVERIFY(okIsDefault);
        QVERIFY2(look.isEmpty(), qPrintable(look.join("; ")));
        QVERIFY(configurationOpened);
        QVERIFY(hiddenMeanwhile);
        QVERIFY(failureHidden); // no attempt yet, so nothing failed
        QCOMPARE(serverShown, serverName);
        QCOMPARE(f->servers.protocols, QList<int>{listed});
        // Cancelled: no attempt, no message, nothing written; the error page, not the first-run
        // one.
        QCOMPARE(pageAfterCancel, QString("tabError"));
        QVERIFY(window.attempts.isEmpty());
        QVERIFY(f->messages.requests().isEmpty());
        QCOMPARE(fileBytes(f->settings.path()), settingsBefore);
        QVERIFY(!window.isVisible());
    }

    void failedAttemptShowsErrorPage_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("closeWith");
        QTest::addColumn<bool>("unknownError");
        const QString unreachable = ConnectFixture::unreachableServer();
        QTest::newRow("server does not answer")
            << "1" << unreachable << Failure::RealEngine << "Close" << false;
        QTest::newRow("IPX/SPX never connects")
            << "2" << unreachable << Failure::RealEngine << "Esc" << false;
        QTest::newRow("not a server name")
            << "1"
            << "just some words" << Failure::RealEngine << "close box" << false;
        QTest::newRow("engine error")
            << "1" << unreachable << Failure::EngineError << "Close" << false;
        QTest::newRow("unknown error")
            << "1" << unreachable << Failure::OtherError << "Close" << true;
    }
    void failedAttemptShowsErrorPage()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, serverName);
        QFETCH(Failure, failure);
        QFETCH(QString, closeWith);
        QFETCH(bool, unknownError);
        f->storeNetwork(protocol, serverName);
        ObservedConnect& window = f->makeWindow();
        window.script = scriptFor(failure);

        QString page;
        QMap<QString, QString> texts;
        QStringList look;
        bool errorColour = false;
        whenModal<TfConnect>([&](TfConnect* shown) {
            page = shown->currentPage()->objectName();
            for (const char* name :
                 {"lblError", "lblErrorText", "btnErrorClose", "btnErrorConfigure"})
                texts[name] = textOf(shown, name);
            auto* error = child<QLabel>(shown, "lblError");
            const QColor colour = error->palette().color(QPalette::WindowText);
            errorColour = error->font().bold() && colour.red() > 150 && colour.green() < 60 &&
                          colour.blue() < 60;
            look = lookProblems(shown, "connect-error");
            if (closeWith == "Close")
                click(shown, "btnErrorClose");
            else if (closeWith == "Esc")
                press(shown, Qt::Key_Escape);
            else
                shown->close();
        });

        QVERIFY(!window.Connect());
        QCOMPARE(page, QString("tabError"));
        QCOMPARE(texts["lblError"], QString("Error:"));
        QCOMPARE(texts["lblErrorText"],
                 QString("The Syntavo database could not be located.  For standalone versions, "
                         "please ensure the installation process completed successfully.  For "
                         "network versions, check network settings and permissions."));
        QCOMPARE(texts["btnErrorClose"], QString("&Close"));
        QCOMPARE(texts["btnErrorConfigure"], QString("&Network"));
        QVERIFY(errorColour);
        QVERIFY2(look.isEmpty(), qPrintable(look.join("; ")));
        // One attempt, before the window was shown, on the waiting page with the hourglass.
        QCOMPARE(window.attempts.size(), 1);
        QCOMPARE(window.attempts[0].page, QString("tabWait"));
        QVERIFY(window.attempts[0].hourglass);
        QVERIFY(!window.attempts[0].windowVisible);
        QVERIFY(!f->dm->database() || !f->dm->database()->isOpen());
        QVERIFY(f->servers.protocols.isEmpty());
        if (unknownError) {
            QCOMPARE(f->messages.requests().size(), 1);
            const platform::MessageRequest& message = f->messages.requests()[0];
            QCOMPARE(message.caption, ConnectFixture::unknownErrorCaption());
            QCOMPARE(message.text, ConnectFixture::unknownErrorText());
            QCOMPARE(message.icon, platform::MessageIcon::Error);
        } else {
            QVERIFY(f->messages.requests().isEmpty());
        }
    }

    // "&Network" on the error page: the configuration window shows the saved values, its new
    // values are tried at once, and a failure comes back to the error page.
    void networkButtonRetriesWithTheNewSettings()
    {
        const QString first = ConnectFixture::unreachableServer();
        const QString second =
            QStringLiteral("postgres@127.0.0.1:%1").arg(ConnectFixture::closedPort());
        f->storeNetwork("1", first);
        f->settings.put({{keys::autoSignIn, "1"}});
        ObservedConnect& window = f->makeWindow();

        QString serverShown, protocolShown, failureShown;
        int attemptsWhenBack = -1;
        whenModal<TfConnect>(
            [&](TfConnect* shown) {
                whenModal<TfConfigureNetwork>([&](TfConfigureNetwork* configuration) {
                    serverShown = child<QComboBox>(configuration, "cbServer")->currentText();
                    protocolShown = child<QComboBox>(configuration, "cbProtocol")->currentText();
                    auto* failure = child<QLabel>(configuration, "lblFailure");
                    failureShown = failure->isVisible() ? failure->text() : QString();
                    QLineEdit* server = child<QComboBox>(configuration, "cbServer")->lineEdit();
                    server->selectAll();
                    QTest::keyClicks(server, second);
                    whenModal<TfConnect>(
                        [&](TfConnect* again) {
                            attemptsWhenBack = int(window.attempts.size());
                            click(again, "btnErrorClose");
                        },
                        [&](TfConnect* again) {
                            return again->currentPage()->objectName() == "tabError" &&
                                   window.attempts.size() == 2;
                        });
                    click(configuration, "btnOk");
                });
                click(shown, "btnErrorConfigure");
            },
            onPage("tabError"));

        QVERIFY(!window.Connect());
        QCOMPARE(serverShown, first);
        // The administrator learns why the first attempt failed, with the server's own words.
        QVERIFY2(failureShown.startsWith("The last attempt to reach the server failed. No server "
                                         "answered at that name and port. Check the server "
                                         "name and port") &&
                     failureShown.contains("\n\nThe server said: "),
                 qPrintable(failureShown));
        QCOMPARE(protocolShown, QString("TCP/IP"));
        QCOMPARE(attemptsWhenBack, 2);
        // The second attempt ran with the window back on screen, showing the waiting page.
        QCOMPARE(window.attempts[1].page, QString("tabWait"));
        QVERIFY(window.attempts[1].windowVisible);
        QVERIFY(window.attempts[1].hourglass);
        QCOMPARE(f->settings.stored(keys::serverName), second);
        QCOMPARE(f->settings.stored(keys::protocol), QString("1"));
        QCOMPARE(f->settings.stored(keys::autoSignIn), QString("0"));
        QVERIFY(f->messages.requests().isEmpty());
    }

    // Only a successful attempt closes the window with OK.
    void successfulReconnectClosesTheWindow()
    {
        ObservedConnect& window = f->makeWindow();
        window.script = scriptFor(Failure::Success);
        QString pageAfter;
        whenModal<TfConnect>([&](TfConnect* shown) {
            whenModal<TfConfigureNetwork>([&](TfConfigureNetwork* configuration) {
                QTest::keyClicks(child<QComboBox>(configuration, "cbServer")->lineEdit(),
                                 "syntavo@school");
                press(configuration, Qt::Key_Return);
            });
            click(shown, "btnFirstOk");
        });

        QVERIFY(window.Connect());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.attempts.size(), 1);
        QCOMPARE(window.attempts[0].page, QString("tabWait"));
        QVERIFY(window.attempts[0].windowVisible);
        // The page the attempt started from is shown again.
        QCOMPARE(window.currentPage()->objectName(), QString("tabFirsttime"));
        QCOMPARE(f->settings.stored(keys::serverName), QString("syntavo@school"));
    }

    void firstRunPageTexts()
    {
        ObservedConnect& window = f->makeWindow();
        QMap<QString, QString> texts;
        whenModal<TfConnect>([&](TfConnect* shown) {
            for (const char* name : {"lblWelcome", "memFirsttime", "btnFirstOk"})
                texts[name] = textOf(shown, name);
            whenModal<TfConfigureNetwork>([](TfConfigureNetwork* c) { c->reject(); });
            whenModal<TfConnect>([](TfConnect* again) { again->reject(); }, onPage("tabError"));
            click(shown, "btnFirstOk");
        });
        QVERIFY(!window.Connect());
        QCOMPARE(window.windowTitle(), QString("The Syntavo"));
        QCOMPARE(texts["lblWelcome"], QString("Welcome to the Syntavo!"));
        QCOMPARE(texts["memFirsttime"],
                 QString("Since this is the first time The Syntavo has been\n"
                         "run, some configuration needs to be done in order to\n"
                         "access the database across the network.\n"
                         "\n"
                         "In order to complete the configuration, you need to\n"
                         "know the name of The Syntavo Data Server and\n"
                         "the network address for the machine the Data Server\n"
                         "is running on.  If you do not know this information,\n"
                         "please consult with your network administrator."));
        QVERIFY(child<QPlainTextEdit>(&window, "memFirsttime")->isReadOnly());
        QCOMPARE(texts["btnFirstOk"], QString("OK"));
    }

    // The search for servers blocks for seconds after OK: the page says so under the
    // hourglass, and a Return pressed meanwhile neither starts a second search nor reaches
    // the configuration window.
    void firstRunSearchSaysItIsWaitingAndDropsWhatIsTyped()
    {
        ObservedConnect& window = f->makeWindow();
        bool searchingShown = false, windowShown = false, okDisabled = false;
        QString searchingText;
        f->servers.during = [&] {
            auto* line = child<QLabel>(&window, "lblSearching");
            searchingShown = line->isVisible();
            searchingText = line->text();
            windowShown = window.isVisible();
            okDisabled = !child<QPushButton>(&window, "btnFirstOk")->isEnabled();
            // Typed during the wait: the window system hands it over afterwards.
            QCoreApplication::postEvent(
                child<QPushButton>(&window, "btnFirstOk"),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            QCoreApplication::postEvent(
                &window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        };
        int configurations = 0;
        bool searchingAfter = true;
        whenModal<TfConnect>([&](TfConnect* shown) {
            whenModal<TfConfigureNetwork>([&](TfConfigureNetwork* c) {
                ++configurations;
                searchingAfter = child<QLabel>(shown, "lblSearching")->isVisible();
                c->reject();
            });
            whenModal<TfConnect>([](TfConnect* again) { again->reject(); }, onPage("tabError"));
            click(shown, "btnFirstOk");
        });
        QVERIFY(!window.Connect());
        QVERIFY(searchingShown);
        QCOMPARE(searchingText,
                 QString("Searching the network for the school's server. This takes a few "
                         "seconds..."));
        QVERIFY(windowShown);
        QVERIFY(okDisabled);
        QCOMPARE(f->servers.hourglass, QList<bool>{true});
        QCOMPARE(configurations, 1);
        QVERIFY(!searchingAfter);
        QVERIFY(window.attempts.isEmpty());
    }

    void waitingPageLooksFinished()
    {
        ObservedConnect& window = f->makeWindow();
        QStringList look;
        QStringList lines;
        window.script = [&] {
            for (const char* name : {"lblWait1", "lblWait2"}) {
                auto* line = child<QLabel>(&window, name);
                lines << line->text();
                if (!line->font().bold())
                    look << QStringLiteral("%1 is not bold").arg(name);
            }
            look << lookProblems(&window, "connect-wait");
            throw db::EffDatabaseError(QStringLiteral("no server"));
        };
        whenModal<TfConnect>([&](TfConnect* shown) {
            whenModal<TfConfigureNetwork>([](TfConfigureNetwork* c) {
                QTest::keyClicks(child<QComboBox>(c, "cbServer")->lineEdit(), "a@b");
                click(c, "btnOk");
            });
            whenModal<TfConnect>([](TfConnect* again) { again->reject(); }, onPage("tabError"));
            click(shown, "btnFirstOk");
        });
        QVERIFY(!window.Connect());
        QCOMPARE(lines,
                 (QStringList{"Please wait while connection", "to the server is established"}));
        QVERIFY2(look.isEmpty(), qPrintable(look.join("; ")));
    }

    // An installed program's first-run page offers to set this computer up alone; the
    // window then opens what the set-up made, or says why it cannot.
    void standaloneSetUpFromTheFirstRunPage_data()
    {
        QTest::addColumn<QString>("made");        // "database", "not a database" or nothing
        QTest::addColumn<QString>("toolProblem"); // what the set-up reports
        QTest::addColumn<QString>("message");     // the start of the message shown; none
        QTest::newRow("database made") << "database" << QString() << QString();
        QTest::newRow("the set-up failed")
            << QString() << "This computer could not be set up.\n\nno room"
            << "This computer could not be set up.\n\nno room";
        QTest::newRow("nothing made") << QString() << QString()
                                      << "This computer was set up, but its database could "
                                         "not be opened.";
        QTest::newRow("not a database")
            << "not a database" << QString()
            << "This computer was set up, but its database could not be opened.\n";
    }
    void standaloneSetUpFromTheFirstRunPage()
    {
        QFETCH(QString, made);
        QFETCH(QString, toolProblem);
        QFETCH(QString, message);
        ObservedConnect& window = f->makeWindow();
        QVERIFY(child<QPushButton>(&window, "btnSetUpHere")->isHidden());
        bool hourglass = false, okDisabled = false;
        window.offerStandaloneSetUp([&] {
            const QCursor* cursor = QApplication::overrideCursor();
            hourglass = cursor && cursor->shape() == Qt::WaitCursor;
            okDisabled = !child<QPushButton>(&window, "btnFirstOk")->isEnabled();
            if (made == "database")
                f->createStandaloneDatabase();
            else if (made == "not a database")
                writeFileBytes(f->program.filePath("data/syntavo.db"), QByteArray("no database"));
            return toolProblem;
        });

        QString offered, pageAfter;
        whenModal<TfConnect>([&](TfConnect* shown) {
            offered = child<QPushButton>(shown, "btnSetUpHere")->isVisible()
                          ? textOf(shown, "lblSetUpHere") + " | " + textOf(shown, "btnSetUpHere")
                          : QString();
            click(shown, "btnSetUpHere");
            pageAfter = shown->currentPage()->objectName();
            if (shown->isVisible())
                shown->reject();
        });
        const bool connected = window.Connect();

        QCOMPARE(offered, QString("Or use The Syntavo on this computer alone, with the demo "
                                  "workbooks: | Set Up This &Computer"));
        QVERIFY(hourglass);
        QVERIFY(okDisabled);
        QVERIFY(child<QPushButton>(&window, "btnFirstOk")->isEnabled());
        QCOMPARE(connected, message.isEmpty());
        QCOMPARE(f->dm->isStandalone(), !made.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(f->messages.requests().isEmpty());
            QCOMPARE(f->dm->database()->engine(), db::Engine::Sqlite);
            QVERIFY(f->dm->database()->isOpen());
            return;
        }
        QCOMPARE(pageAfter, QString("tabFirsttime"));
        QCOMPARE(f->messages.requests().size(), 1);
        QCOMPARE(f->messages.requests()[0].caption, QString("Set-Up Error"));
        QVERIFY2(f->messages.requests()[0].text.startsWith(message),
                 qPrintable(f->messages.requests()[0].text));
        QCOMPARE(f->messages.requests()[0].icon, platform::MessageIcon::Warning);
    }

    void standaloneOpensWithoutShowingTheWindow_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("serverName");
        QTest::newRow("no network values") << QString() << QString();
        QTest::newRow("network values are ignored") << "2"
                                                    << "not a server";
    }
    void standaloneOpensWithoutShowingTheWindow()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, serverName);
        f->storeNetwork(protocol, serverName);
        f->createStandaloneDatabase();
        ObservedConnect& window = f->makeWindow();
        QVERIFY(f->dm->isStandalone());

        QVERIFY(window.Connect());
        QVERIFY(f->dm->database()->isOpen());
        QCOMPARE(f->dm->database()->engine(), db::Engine::Sqlite);
        QCOMPARE(window.shows, 0);
        QCOMPARE(window.attempts.size(), 1);
        QVERIFY(window.attempts[0].hourglass);
        QVERIFY(f->messages.requests().isEmpty());
        QVERIFY(f->servers.protocols.isEmpty());
    }

    void standaloneFailureEndsTheProgram_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("unknownError");
        QTest::newRow("the file is not a database") << Failure::RealEngine << false;
        QTest::newRow("engine error") << Failure::EngineError << false;
        QTest::newRow("other error") << Failure::OtherError << true;
        QTest::newRow("not an exception class") << Failure::NotAnException << true;
    }
    void standaloneFailureEndsTheProgram()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, unknownError);
        QVERIFY(writeFileBytes(f->program.filePath("data/syntavo.db"),
                               QByteArray("this is not a database, it only has its name")));
        ObservedConnect& window = f->makeWindow();
        QVERIFY(f->dm->isStandalone());
        window.script = scriptFor(failure);

        QVERIFY(!window.Connect());
        QCOMPARE(window.shows, 0);
        QVERIFY(!f->dm->database()->isOpen());
        QCOMPARE(f->messages.requests().size(), unknownError ? 1 : 0);
        if (unknownError) {
            QCOMPARE(f->messages.requests()[0].caption, ConnectFixture::unknownErrorCaption());
            QCOMPARE(f->messages.requests()[0].text, ConnectFixture::unknownErrorText());
            QCOMPARE(f->messages.requests()[0].icon, platform::MessageIcon::Error);
        }
    }
};

SYNTAVO_ISOLATED_GUI_MAIN(TestConnectWindow)
#include "test_connect_window.moc"
