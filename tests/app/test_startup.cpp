// The program from its start to the hand-over to sign-in, built as the entry builds it, on
// the embedded database and on a PostgreSQL server.

#include "ModalScript.h"
#include "StartupFixture.h"
#include "UserForms.h"

#include "app/Application.h"
#include "app/ProgramWindows.h"
#include "config/IsolatedConfig.h"
#include "config/UnwritableFile.h"
#include "db/Query.h"
#include "diagram/DiagramPage.h"
#include "lessons/LessonPage.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "lessons/WorkbookPage.h"
#include "lessons/WorkbookRegistry.h"
#include "users/PasswordHash.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidget>

// Before each test, init deletes the user settings file and makes a new fixture and message
// recorder, so no server or sound setting carries over between tests.
class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartupFixture> fixture;
    // Records each message request the program makes, with its caption, text and icon; the tests
    // read it to learn what the user would have been shown.
    std::unique_ptr<platform::MessageRecorder> messages;

    // Keeps only caption and text from each request, so a whole list of messages can be compared
    // with one QCOMPARE; the icon is checked separately where it matters.
    QList<QPair<QString, QString>> shownMessages() const
    {
        QList<QPair<QString, QString>> shown;
        for (const auto& request : messages->requests())
            shown << qMakePair(request.caption, request.text);
        return shown;
    }

    // Valid workbook rows by prefix, as the database holds them.
    QMap<QString, bool> workbooks()
    {
        // Opens its own standalone connection to the data folder inside the program folder. Rows
        // are keyed by prefix, so two rows with the same prefix would show as one here.
        db::Database database(
            db::ConnectionConfig::standalone(fixture->programFolder.filePath("data")));
        database.open();
        db::Query query(database);
        query.setSql("SELECT prefix, valid_workbook, sort_order FROM workbook");
        query.open();
        QMap<QString, bool> rows;
        for (; !query.eof(); query.next())
            rows[query.fieldAsString("prefix")] = query.fieldAsBoolean("valid_workbook");
        return rows;
    }

    // Counts rows for each prefix, which shows duplicates that the map in workbooks() would hide.
    QMap<QString, int> rowsPerPrefix()
    {
        db::Database database(
            db::ConnectionConfig::standalone(fixture->programFolder.filePath("data")));
        database.open();
        db::Query query(database);
        query.setSql("SELECT prefix, count(*) n FROM workbook GROUP BY prefix");
        query.open();
        QMap<QString, int> rows;
        for (; !query.eof(); query.next())
            rows[query.fieldAsString("prefix")] = query.fieldAsInteger("n");
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        // Removing the user file before the fixture is built means each start begins with no saved
        // server and no sound setting.
        QFile::remove(config::SettingsStore::userFilePath());
        fixture = std::make_unique<StartupFixture>();
        messages = std::make_unique<platform::MessageRecorder>();
    }
    void cleanup()
    {
        fixture.reset();
        messages.reset();
    }

    // SV is announced with sort order "1" and a name. ASV's name is only blanks, so it is not
    // registered and its announcement is left in place. SV gets one valid row and its announcement
    // is erased.
    void standaloneRegistersAnnouncedWorkbooksAndHandsOverToSignIn()
    {
        fixture->createStandaloneDatabase({"SV", "ASV"});
        StartupFixture::announce("SV", "Sentence Basics", "1");
        StartupFixture::announce("ASV", "   "); // a blank name announces nothing
        // Returns true once startup reaches the hand-over; the default windows sign in as ADA, as
        // the next check shows.
        QVERIFY(fixture->start());
        TfMain& main = *fixture->window;
        QVERIFY(main.isStandalone);
        QCOMPARE(main.state.userID, QString("ADA"));
        QCOMPARE(main.PageControl->currentWidget(), main.tabWorkbook);
        QCOMPARE(main.windowTitle(), QString("The Syntavo"));
        // Standalone, the Configure menu shows; Edit Users stays hidden for a user who is not an
        // administrator.
        QVERIFY(main.mnuConfigure->isVisible());
        QVERIFY(!main.mnuEditUsers->isVisible());
        QVERIFY(shownMessages().isEmpty());
        QCOMPARE(workbooks(), (QMap<QString, bool>{{"SV", true}}));
        QVERIFY(StartupFixture::announcedName("SV").isEmpty()); // erased once registered
        QCOMPARE(StartupFixture::announcedName("ASV"), QString("   "));

        // A second announcement of a registered prefix stays and changes nothing.
        StartupFixture::announce("SV", "Another name");
        // A second start with a new announcement for SV neither adds a row nor consumes the
        // announcement.
        QVERIFY(fixture->start());
        QCOMPARE(workbooks().size(), 1);
        QCOMPARE(StartupFixture::announcedName("SV"), QString("Another name"));
    }

    // DORA1 is announced without its lesson tables. It is kept as a row marked invalid, with no
    // message, and a second start neither adds a row nor makes it valid.
    void workbookWithoutLessonTableIsDiscardedSilentlyForGood()
    {
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        StartupFixture::announce("DORA1", "Mechanics"); // its tables were never imported
        QVERIFY(fixture->start());
        QVERIFY(shownMessages().isEmpty());
        QCOMPARE(workbooks(), (QMap<QString, bool>{{"SV", true}, {"DORA1", false}}));
        QVERIFY(fixture->start());
        QCOMPARE(workbooks(), (QMap<QString, bool>{{"SV", true}, {"DORA1", false}}));
    }

    // A classroom's announcements live in the machine-wide file, which the program cannot
    // erase: each is registered once, and a broken workbook stays one discarded row.
    void announcementsThatCannotBeErasedAreRegisteredOnce()
    {
        fixture->createStandaloneDatabase({"SV"});
        const QString machineFile = config::SettingsStore::machineFilePath();
        // The scope guard deletes the machine-wide file when the test ends, whether it passes,
        // fails or is skipped.
        const auto removeMachineFile = qScopeGuard([&] { QFile::remove(machineFile); });
        {
            // The inner scope ends the Session and the store, so both announcements are on disk
            // before the file is made unwritable.
            config::SettingsStore machine(machineFile);
            config::SettingsStore::Session session(machine);
            machine.writeString(config::settings::installSection("SV"), "Name", "Sentence Basics");
            machine.writeString(config::settings::installSection("DORA1"), "Name", "Mechanics");
        }
        {
            // While unwritable, the announcements survive every start; three starts must still
            // leave one row for each prefix.
            UnwritableFile unwritable(machineFile);
            if (!unwritable.ok())
                QSKIP("the machine-wide file cannot be made unwritable here (chattr)");
            for (int start = 1; start <= 3; ++start)
                QVERIFY2(fixture->start(), qPrintable(QString("start %1").arg(start)));
            QCOMPARE(StartupFixture::announcedName("DORA1"), QString("Mechanics"));
        }
        QVERIFY(shownMessages().isEmpty());
        // rowsPerPrefix, not workbooks(), proves that no start added a duplicate row.
        QCOMPARE(rowsPerPrefix(), (QMap<QString, int>{{"SV", 1}, {"DORA1", 1}}));
        QCOMPARE(workbooks(), (QMap<QString, bool>{{"SV", true}, {"DORA1", false}}));
    }

    // Listed by sort order, not by prefix or by the order they were registered in; a
    // discarded workbook is not listed, whatever its sort order.
    void workbooksAreListedBySortOrder()
    {
        // Sort orders 3, 1 and 2 give the order Advanced Sentences, Mechanics, Sentence Basics.
        // The OLD row has sort order 0, which would put it first, but valid_workbook is 0, so it
        // must not be listed at all.
        fixture->createStandaloneDatabase({"SV", "ASV", "DORA1"});
        StartupFixture::announce("SV", "Sentence Basics", "3");
        StartupFixture::announce("ASV", "Advanced Sentences", "1");
        StartupFixture::announce("DORA1", "Mechanics", "2");
        {
            db::Database database(
                db::ConnectionConfig::standalone(fixture->programFolder.filePath("data")));
            database.open();
            database.execute("INSERT INTO workbook (name, author, sort_order, valid_workbook, "
                             "prefix) VALUES ('Old Edition', 'x', 0, 0, 'OLD')");
        }
        QVERIFY(fixture->start());
        // Each top-level item's text in the Caption column is the workbook name.
        QTreeWidget* list = fixture->window->workbookPage()->listWorkbook;
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(TWorkbookPage::Caption);
        QCOMPARE(shown, (QStringList{"Advanced Sentences", "Mechanics", "Sentence Basics"}));
        // The first workbook in the list is the one selected, so its name is the one the label
        // shows.
        QCOMPARE(fixture->window->workbookPage()->lblWorkbookName->text(),
                 QString("Advanced Sentences"));
    }

    // "abc" as a sort order is an import error. With no tables, SV is discarded and no valid
    // workbook remains, which gives the second message.
    void failuresEndTheProgramWithTheirMessage_data()
    {
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("SortOrder not a number") << "abc" << true << "Workbook Import Error"
                                                << "An error has occurred while setting up the "
                                                   "workbook(s).  If this error continues, please "
                                                   "contact technical support.";
        QTest::newRow("no valid workbook") << QString() << false << "Workbook Error"
                                           << "No workbooks are defined in the database.";
    }
    void failuresEndTheProgramWithTheirMessage()
    {
        QFETCH(QString, sortOrder);
        QFETCH(bool, withTables);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The second row creates the database with no workbook tables.
        fixture->createStandaloneDatabase(withTables ? QStringList{"SV"} : QStringList{});
        StartupFixture::announce("SV", "Sentence Basics", sortOrder);
        bool signInShown = false;
        auto windows = StartupFixture::defaultWindows();
        // The sign-in stub only records that it was called; after either failure it must never be
        // reached.
        windows.signIn = [&](TfMain&) {
            signInShown = true;
            return TSignInResult{true, "ADA", false};
        };
        // Exactly one message, with a warning icon; start returns false and the main window is
        // closed.
        QVERIFY(!fixture->start(windows));
        QCOMPARE(shownMessages(), (QList<QPair<QString, QString>>{{caption, text}}));
        QCOMPARE(messages->requests().first().icon, platform::MessageIcon::Warning);
        QVERIFY(!signInShown);
        QVERIFY(!fixture->window->isVisible()); // the main window closed: the program ends
    }

    // With no sort order announced, the row is stored with sort order 99 and author "Syntavo
    // Learning".
    void missingSortOrderGives99()
    {
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        QVERIFY(fixture->start());
        db::Database database(
            db::ConnectionConfig::standalone(fixture->programFolder.filePath("data")));
        database.open();
        db::Query query(database);
        query.setSql("SELECT sort_order, name, author FROM workbook");
        query.open();
        QCOMPARE(query.fieldAsInteger("sort_order"), 99);
        QCOMPARE(query.fieldAsString("author"), QString("Syntavo Learning"));
    }

    // A default-constructed TSignInResult stands for a sign-in that did not succeed; start returns
    // false and the window closes.
    void cancelledSignInEndsTheProgram()
    {
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        auto windows = StartupFixture::defaultWindows();
        windows.signIn = [](TfMain&) { return TSignInResult{}; };
        QVERIFY(!fixture->start(windows));
        QVERIFY(!fixture->window->isVisible());
    }

    // An unguarded query that fails is shown by the general error display and the sequence
    // stops where it stands, the main window still open on its blank page.
    void databaseErrorInCountingIsShownAndStops()
    {
        // The workbook table is dropped, so counting workbooks fails. Unlike the failures handled
        // above, this one leaves the main window visible on the blank page, with one message that
        // mentions the workbook.
        fixture->createStandaloneDatabase({"SV"});
        {
            db::Database database(
                db::ConnectionConfig::standalone(fixture->programFolder.filePath("data")));
            database.open();
            database.execute("DROP TABLE Workbook");
        }
        StartupFixture::announce("SV", "Sentence Basics");
        QVERIFY(!fixture->start());
        QCOMPARE(messages->requests().size(), 1);
        QVERIFY(messages->requests().first().text.contains("workbook", Qt::CaseInsensitive));
        QVERIFY(fixture->window->isVisible());
        QCOMPARE(fixture->window->PageControl->currentWidget(), fixture->window->tabBlank);
    }

    // None of the pages' bodies is built before the first window; each is built when its
    // page is first shown, and then sits above the page's buttons.
    void pageBodiesAreBuiltWhenFirstShown()
    {
        // A TfMain is built directly with a ten-minute splash delay, so the splash is still up
        // while the checks run. The block destroys it before fixture->start builds its own window.
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        {
            TfMain main(*fixture->dm, StartupFixture::defaultWindows());
            main.setSplashDelay(600000);
            main.FormCreate();
            QVERIFY(main.splash() && main.splash()->isVisible());
            QCOMPARE(main.findChildren<TWorkbookPage*>().size(), 0);
            QCOMPARE(main.findChildren<TLessonPage*>().size(), 0);
            QCOMPARE(main.findChildren<TReviewPage*>().size(), 0);
            QCOMPARE(main.findChildren<TQuestionPage*>().size(), 0);
            QCOMPARE(main.findChildren<TDiagramPage*>().size(), 0);
        }
        // After the hand-over only the workbook page exists; the review page is not built until it
        // is shown.
        QVERIFY(fixture->start());
        TfMain& main = *fixture->window;
        QCOMPARE(main.findChildren<TWorkbookPage*>().size(), 1);
        QCOMPARE(main.findChildren<TReviewPage*>().size(), 0);
        // In each page's layout, item 0 is the body and item 1 the button bar. QRect::bottom is
        // top + height − 1, so bottom + 1 equal to the bar's top means the body sits directly on
        // the bar.
        for (QWidget* page : {main.tabLesson, main.tabReview, main.tabQA, main.tabDiagram}) {
            main.showPage(page);
            QCOMPARE(main.PageControl->currentWidget(), page);
            QWidget* body = page->layout()->itemAt(0)->widget();
            QWidget* bar = page->layout()->itemAt(1)->widget();
            QVERIFY2(body && bar, qPrintable(page->objectName()));
            QVERIFY(body->isVisible());
            QVERIFY(body->height() > bar->height());
            QCOMPARE(body->geometry().bottom() + 1, bar->geometry().top());
        }
        // Each accessor returns the single instance that showing the page built.
        QCOMPARE(main.lessonPage(), main.findChild<TLessonPage*>());
        QCOMPARE(main.reviewPage(), main.findChild<TReviewPage*>());
        QCOMPARE(main.questionPage(), main.findChild<TQuestionPage*>());
        QCOMPARE(main.diagramPage(), main.findChild<TDiagramPage*>());
    }

    // With the default delay nothing has started after 9 s, and startupFinished arrives with true
    // only after at least 10000 ms. The close time is recorded to show the splash went by its own
    // delay, within 15 s.
    void splashClosesByItselfAfterItsDelay()
    {
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        TfMain main(*fixture->dm, StartupFixture::defaultWindows());
        QSignalSpy finished(&main, &TfMain::startupFinished);
        QElapsedTimer clock;
        clock.start();
        main.FormCreate();
        QVERIFY(main.splash() && main.splash()->isVisible());
        qint64 closedAfterMs = -1;
        // Records the time since FormCreate at which the splash reports that it closed.
        connect(main.splash(), &TfSplash::closed, this, [&] { closedAfterMs = clock.elapsed(); });
        QTest::qWait(9000);
        QCOMPARE(finished.count(), 0); // the splash still stands; nothing has started
        QVERIFY(finished.wait(30000));
        QVERIFY(clock.elapsed() >= 10000);
        QVERIFY(finished.first().first().toBool());
        // Closed by its own delay, not held long past it.
        QVERIFY2(closedAfterMs >= 0 && closedAfterMs < 15000,
                 qPrintable(QString("the splash closed after %1 ms; its delay is 10000 ms")
                                .arg(closedAfterMs)));
    }

    // Exit or the close box while the splash shows ends the program there: no connection,
    // no sign-in.
    void closingWhileTheSplashShowsStartsNothing()
    {
        // The sign-in stub counts its calls; Exit while the splash shows must leave the count at
        // zero.
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        TfMain::StartupWindows windows = StartupFixture::defaultWindows();
        int signIns = 0;
        windows.signIn = [&signIns](TfMain&) {
            ++signIns;
            return TSignInResult{true, QStringLiteral("ADA"), false};
        };
        TfMain main(*fixture->dm, windows);
        QSignalSpy finished(&main, &TfMain::startupFinished);
        main.FormCreate();
        // A QPointer, because the splash deletes itself on closing and the pointer then becomes
        // null instead of dangling.
        QPointer<TfSplash> splash = main.splash();
        QVERIFY(splash && splash->isVisible());
        main.mnuExit->trigger();
        // It deletes itself once closed; its queued close report was posted before that.
        QTRY_VERIFY(splash.isNull());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(signIns, 0);
        QVERIFY(!main.isVisible());
        // Either no database was created or it was never opened: Exit happened before any
        // connection.
        QVERIFY(!fixture->dm->database() || !fixture->dm->database()->isOpen());
        QVERIFY(messages->requests().isEmpty());
    }

    // The client width is set so the outer frame is exactly 800 px. Next buttons then sit at x
    // 694, Cancel buttons 88 px to their left at 606, and Help another 88 px left at 518.
    void pageButtonsFollowTheWindowWidth()
    {
        fixture->createStandaloneDatabase({"SV"});
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        TfMain main(*fixture->dm, StartupFixture::defaultWindows());
        main.show();
        main.resize(800 - (main.frameGeometry().width() - main.width()), 600);
        QTRY_COMPARE(main.frameGeometry().width(), 800);
        // FormResize is called after the frame width has settled, so it places the buttons for 800
        // px.
        main.FormResize();
        for (QPushButton* next : {main.btnWorkbookOpen, main.btnLessonOpen, main.btnReviewNext,
                                  main.btnQANext, main.btnDiagramNext})
            QCOMPARE(next->x(), 694);
        for (QPushButton* cancel :
             {main.btnLessonCancel, main.btnReviewCancel, main.btnQACancel, main.btnDiagramCancel})
            QCOMPARE(cancel->x(), 606);
        QCOMPARE(main.btnDiagramHelp->x(), 518);
    }

    // Return and Escape act only on the page shown. On the blank page they do nothing, and on the
    // workbook page Escape does nothing. On the lesson page Escape goes back to the workbooks
    // without clicking Open. On the review page Next becomes the default button and Escape clicks
    // Cancel.
    void enterAndEscapeActOnThePageShown()
    {
        fixture->createStandaloneDatabase({"SV"});
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        TfMain main(*fixture->dm, StartupFixture::defaultWindows());
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QSignalSpy workbookOpen(main.btnWorkbookOpen, &QPushButton::clicked);
        QSignalSpy lessonOpen(main.btnLessonOpen, &QPushButton::clicked);
        QSignalSpy reviewNext(main.btnReviewNext, &QPushButton::clicked);
        QSignalSpy reviewCancel(main.btnReviewCancel, &QPushButton::clicked);

        QTest::keyClick(&main, Qt::Key_Return); // blank page: nothing
        QCOMPARE(workbookOpen.count(), 0);
        main.showPage(main.tabWorkbook);
        QTest::keyClick(&main, Qt::Key_Escape); // workbook page: Escape does nothing
        QCOMPARE(main.PageControl->currentWidget(), main.tabWorkbook);
        QTest::keyClick(&main, Qt::Key_Return);
        QCOMPARE(workbookOpen.count(), 1);
        main.showPage(main.tabLesson);
        QTest::keyClick(&main, Qt::Key_Escape); // lesson page: back to the workbooks
        QCOMPARE(main.PageControl->currentWidget(), main.tabWorkbook);
        QCOMPARE(lessonOpen.count(), 0);
        main.showPage(main.tabReview);
        QVERIFY(main.btnReviewNext->isDefault() && !main.btnWorkbookOpen->isDefault());
        QTest::keyClick(&main, Qt::Key_Escape);
        QCOMPARE(reviewCancel.count(), 1);
        // Escape may have left the review page, so it is shown again before Enter is tested.
        main.showPage(main.tabReview);
        QTest::keyClick(&main, Qt::Key_Enter);
        QCOMPARE(reviewNext.count(), 1);
        QCOMPARE(workbookOpen.count(), 1); // hidden pages' buttons answer neither key
    }

    // A PostgreSQL database holding the schema, the SV workbook's tables and, unless told
    // otherwise, an administrator; returns its server name "database@host:port".
    QString prepareServer(bool withAdministrator = true)
    {
        // libpq reads PGUSER and PGPASSWORD from the environment, so a connection given only the
        // server name can still authenticate.
        const db::ConnectionConfig config = testsupport::createPostgresDatabase("syntavo_startup");
        qputenv("PGUSER", config.user.toUtf8()); // libpq's own places supply the role
        qputenv("PGPASSWORD", config.password.toUtf8());
        db::Database database(config);
        database.open();
        // Creates the schema, then SV's workbook tables inside a transaction.
        db::schema::createOrUpgrade(database);
        database.beginTransaction();
        db::schema::recreateWorkbookTables(database, "SV");
        database.commit();
        // Without this row, startup goes to administrator set-up; the tests that pass false rely
        // on that.
        if (withAdministrator)
            database.execute(
                "INSERT INTO users (user_id, password, is_admin) VALUES ('ADMIN', 'x', true)");
        StartupFixture::announce("SV", "Sentence Basics");
        return QString("%1@%2:%3").arg(config.database, config.host).arg(config.port);
    }

    // Writes the protocol and the server name to the Network section of the store opened without a
    // path, before the start that reads them.
    static void saveServer(int protocol, const QString& serverName)
    {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        store.writeInteger("Network", "Protocol", protocol);
        store.writeString("Network", "Server Name", serverName);
    }

    // The connection window's page when the script reached it.
    static QString pageOf(QWidget* connectWindow)
    {
        // Gives an empty string when the window has no pageControl.
        auto* pages = connectWindow->findChild<QStackedWidget*>("pageControl");
        return pages ? pages->currentWidget()->objectName() : QString();
    }

    // A missing button fails the test through QVERIFY2, which returns only from this helper.
    static void click(QWidget* window, const QString& button)
    {
        auto* target = window->findChild<QPushButton*>(button);
        QVERIFY2(target, qPrintable(button));
        target->click();
    }

    // With no server saved, the connection window opens on its first-time page, and OK leads to
    // the network set-up. The script answers each modal window in the order expected, and
    // finished() confirms that every one appeared.
    void networkFirstRunConfiguresAndConnects()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        const QString server = prepareServer();
        QStringList pages;
        ModalScript script;
        script.expect("fConnect", [&](QWidget* w) {
            pages << pageOf(w);
            click(w, "btnFirstOk");
        });
        script.expect("fConfigureNetwork", [&](QWidget* w) {
            w->findChild<QComboBox*>("cbServer")->setEditText(server);
            click(w, "btnOk");
        });
        // The script is started before the program, so it is ready when the first modal window
        // opens.
        script.start();
        QVERIFY(fixture->start());
        QVERIFY(script.finished());
        QCOMPARE(pages, QStringList{"tabFirsttime"});
        TfMain& main = *fixture->window;
        QVERIFY(!main.isStandalone);
        QCOMPARE(main.PageControl->currentWidget(), main.tabWorkbook);
        QVERIFY(!main.mnuConfigure->isVisible()); // a student on a network does not configure
        QVERIFY(!main.mnuEditUsers->isVisible());
        QVERIFY(shownMessages().isEmpty());
        db::Query query(*fixture->dm->database());
        query.setSql(
            "SELECT count(*) myCount FROM workbook WHERE valid_workbook AND prefix = 'SV'");
        query.open();
        QCOMPARE(query.fieldAsInteger("myCount"), 1);
    }

    // The saved server points at port 1, where nothing answers, so the connection window opens on
    // its error page. Configure from there offers the saved server in the combo box; after the
    // right one is entered, SV is registered and DORA1 is discarded without a word.
    void networkErrorPageLeadsToTheRightServer()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        const QString server = prepareServer();
        saveServer(1, "syntavo@127.0.0.1:1"); // nothing answers there
        QStringList pages;
        QString offered;
        ModalScript script;
        script.expect("fConnect", [&](QWidget* w) {
            pages << pageOf(w);
            click(w, "btnErrorConfigure");
        });
        script.expect("fConfigureNetwork", [&](QWidget* w) {
            auto* servers = w->findChild<QComboBox*>("cbServer");
            offered = servers->currentText();
            servers->setEditText(server);
            click(w, "btnOk");
        });
        StartupFixture::announce("DORA1", "Mechanics"); // its tables were never imported
        script.start();
        QVERIFY(fixture->start());
        QVERIFY(script.finished());
        QCOMPARE(pages, QStringList{"tabError"});
        QCOMPARE(offered, QString("syntavo@127.0.0.1:1"));
        TfMain& main = *fixture->window;
        QCOMPARE(main.PageControl->currentWidget(), main.tabWorkbook);
        QVERIFY(shownMessages().isEmpty()); // the broken workbook went without a word
        db::Query query(*fixture->dm->database());
        query.setSql("SELECT prefix FROM workbook WHERE valid_workbook ORDER BY prefix");
        query.open();
        QCOMPARE(query.fieldAsString("prefix"), QString("SV"));
        query.next();
        QVERIFY(query.eof());

        // Configure on a network always ends with the restart notice, cancelled or not.
        ModalScript configure;
        // Configure is cancelled, and the restart notice must still be the only message, with the
        // Information icon.
        configure.expect("fConfigureNetwork", [](QWidget* w) { click(w, "btnCancel"); });
        configure.start();
        // The menu is made visible first, since a student on a network has it hidden.
        main.mnuConfigure->setVisible(true);
        main.mnuConfigure->trigger();
        QVERIFY(configure.finished());
        QCOMPARE(shownMessages(),
                 (QList<QPair<QString, QString>>{
                     {"The Syntavo", "Any network connectivity changes will not "
                                     "become active until the application is restarted"}}));
        QCOMPARE(messages->requests().first().icon, platform::MessageIcon::Information);
    }

    // First-time page, set-up cancelled, then Close on the error page: start returns false and the
    // window closes.
    void networkGivingUpEndsTheProgram()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        prepareServer();
        QStringList pages;
        ModalScript script;
        script.expect("fConnect", [&](QWidget* w) {
            pages << pageOf(w);
            click(w, "btnFirstOk");
        });
        script.expect("fConfigureNetwork", [&](QWidget* w) { click(w, "btnCancel"); });
        script.expect("fConnect", [&](QWidget* w) {
            pages << pageOf(w);
            click(w, "btnErrorClose");
        });
        script.start();
        QVERIFY(!fixture->start());
        QVERIFY(script.finished());
        QCOMPARE(pages, (QStringList{"tabFirsttime", "tabError"}));
        QVERIFY(!fixture->window->isVisible());
    }

    // The server is saved without an administrator, so no connection window opens. Administrator
    // set-up is asked for exactly once, and declining it ends the program.
    void networkWithoutAdministratorAsksForOne()
    {
        SYNTAVO_REQUIRE_POSTGRES();
        saveServer(1, prepareServer(false));
        int asked = 0;
        auto windows = StartupFixture::defaultWindows();
        windows.administratorSetUp = [&](TfMain&) {
            ++asked;
            return false; // not confirmed
        };
        QVERIFY(!fixture->start(windows));
        QCOMPARE(asked, 1);
        QVERIFY(!fixture->window->isVisible());
    }

    // Focuses the field and types key by key, as a user would.
    static void typeInto(QWidget* window, const QString& field, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(field);
        QVERIFY2(edit, qPrintable(field));
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // The program's own windows, answered as a person would: sign in as ada/secret.
    void standaloneRunsToASignedInStudent()
    {
        // ADA is stored with a hash of "SECRET" and is not an administrator. The test types "ada"
        // and "secret" in lower case and expects sign-in to succeed as "ADA".
        fixture->createStandaloneDatabase({"SV"});
        {
            db::Database database(
                testsupport::sqliteConfig(fixture->programFolder.filePath("data")));
            database.open();
            db::Query insert(database);
            insert.setSql("INSERT INTO users (user_id, first_name, last_name, password, is_admin) "
                          "VALUES ('ADA', 'Ada', 'Lovelace', :p, :a)");
            insert.setParam("p", users::hashPassword("SECRET"));
            insert.setParam("a", QVariant(false));
            insert.execSql();
        }
        StartupFixture::announce("SV", "Sentence Basics");
        ModalScript script;
        script.expect("fSignIn", [](QWidget* w) {
            typeInto(w, "edtUserID", "ada");
            typeInto(w, "edtPassword", "secret");
            click(w, "btnOk");
        });
        script.start();
        // programStartupWindows gives the program's real windows, so the script has to answer
        // them.
        QVERIFY(fixture->start(programStartupWindows()));
        QVERIFY(script.finished());
        QCOMPARE(fixture->window->state.userID, QString("ADA"));
        QVERIFY(!fixture->window->isAdmin);
        QVERIFY(fixture->window->mnuConfigure->isVisible()); // standalone
        QVERIFY(!fixture->window->mnuEditUsers->isVisible());
        QCOMPARE(fixture->window->PageControl->currentWidget(), fixture->window->tabWorkbook);
        QVERIFY(shownMessages().isEmpty());
    }

    // On a network the first start creates the administrator, who then signs in.
    void networkCreatesTheAdministratorThenSignsIn()
    {
        // The administrator is entered as "teacher", and the user ID is expected back in upper
        // case as "TEACHER". The account must be an administrator, so both menus show, and its
        // password must be stored hashed.
        SYNTAVO_REQUIRE_POSTGRES();
        saveServer(1, prepareServer(false));
        ModalScript script;
        script.expect("fAdmin", [](QWidget* w) {
            userforms::fillUserEntry(w, "teacher", "Grace", "Hopper", "chalk");
            click(w, "btnOk");
        });
        script.expect("fSignIn", [](QWidget* w) {
            typeInto(w, "edtUserID", "teacher");
            typeInto(w, "edtPassword", "chalk");
            click(w, "btnOk");
        });
        script.start();
        QVERIFY(fixture->start(programStartupWindows()));
        // On failure, prints the windows the script saw, in order.
        QVERIFY2(script.finished(), qPrintable(script.seen().join(",")));
        TfMain& main = *fixture->window;
        QCOMPARE(main.state.userID, QString("TEACHER"));
        QVERIFY(main.isAdmin);
        QVERIFY(main.mnuConfigure->isVisible());
        QVERIFY(main.mnuEditUsers->isVisible());
        db::Query query(*fixture->dm->database());
        query.setSql("SELECT password, is_admin FROM users WHERE user_id = 'TEACHER'");
        query.open();
        QVERIFY(query.fieldAsBoolean("is_admin"));
        QVERIFY(users::isHashed(query.fieldAsString("password")));
    }

    // Runs once after all tests; the password variable set by prepareServer is not left in the
    // environment.
    void cleanupTestCase() { qunsetenv("PGPASSWORD"); }

    // The menu is set to checked, so the first trigger unchecks it and Play Audio becomes 0; the
    // read's fall-back of 1 means a missing key would fail. The second trigger writes 1, checked
    // against a fall-back of 0.
    void soundMenuWritesItsSetting()
    {
        fixture->createStandaloneDatabase({"SV"});
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        TfMain main(*fixture->dm, StartupFixture::defaultWindows());
        main.mnuSound->setChecked(true);
        main.mnuSound->trigger();
        config::SettingsStore store;
        {
            config::SettingsStore::Session session(store);
            QCOMPARE(store.readInteger("", "Play Audio", 1), 0);
        }
        main.mnuSound->trigger();
        config::SettingsStore::Session session(store);
        QCOMPARE(store.readInteger("", "Play Audio", 0), 1);
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, StartupTest)

#include "test_startup.moc"
