// The main window's File menu through the real program and the real player: the Sound tick
// and its setting, the theme at start, Configure and Edit Users as the sign-in allows them,
// and Exit, which silences the program and closes its database.

#include "DemoInstallation.h"
#include "LessonRunFixture.h"
#include "ModalScript.h"
#include "StartupFixture.h"
#include "WavFile.h"

#include "app/Application.h"
#include "config/SettingsStore.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

class MainMenuTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StartupFixture> fixture;
    std::unique_ptr<platform::MessageRecorder> messages;

    TfMain& main() { return *fixture->window; }
    const sound::SoundPlayer& player() { return main().sound().player(); }
    QString programFile(const QString& name) { return fixture->programFolder.filePath(name); }
    // Playing: whether a machine without a sound device moves the position on is the media
    // system's affair, and some of its runs never do.
    bool soundRunning() { return main().sound().isPlaying(); }

    static void setPlayAudio(const QString& value)
    {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        if (!value.isNull())
            store.writeString(QString(), "Play Audio", value);
    }

    static int playAudioSetting()
    {
        config::SettingsStore store;
        config::SettingsStore::Session session(store);
        return store.readInteger(QString(), "Play Audio", -1);
    }

    // The standalone installation with long sounds for the start and the workbook page.
    void install()
    {
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        writeWav(programFile("theme.wav"), 20000);
        writeWav(programFile("welcome1.wav"), 20000);
    }

    // The main window created and shown as the entry does, the splash left standing.
    void create()
    {
        fixture->dm = std::make_unique<TfDM>(fixture->programFolder.path());
        fixture->window = std::make_unique<TfMain>(*fixture->dm, StartupFixture::defaultWindows());
        main().setSplashDelay(600000);
        main().FormCreate();
    }

    static TfMain::StartupWindows signInAs(bool admin)
    {
        TfMain::StartupWindows windows = StartupFixture::defaultWindows();
        windows.signIn = [admin](TfMain&) { return TSignInResult{true, "ADA", admin}; };
        return windows;
    }

private Q_SLOTS:
    // The first sound of a process may be lost while the media system finds its output; one
    // short sound played through first keeps that out of the tests.
    void initTestCase()
    {
        QTemporaryDir folder;
        writeWav(folder.filePath("warm.wav"), 300);
        config::SettingsStore store(folder.filePath("settings.ini"));
        TSound sound(store, folder.path());
        sound.PlayAudio("warm");
        QTRY_COMPARE_WITH_TIMEOUT(sound.player().mediaStatus(), sound::SoundPlayer::EndOfMedia,
                                  10000);
    }

    void init()
    {
        QFile::remove(config::SettingsStore::userFilePath());
        fixture = std::make_unique<StartupFixture>();
        messages = std::make_unique<platform::MessageRecorder>();
    }
    void cleanup()
    {
        fixture.reset();
        messages.reset();
    }

    // What only some users need stays out of a standalone start: the PostgreSQL client,
    // printing, and a media framework for the theme. First, before any test opens them.
    void aStandaloneStartLoadsNoServerClientPrintingOrMediaFramework()
    {
        install();
        QVERIFY(fixture->start());
        QTRY_VERIFY_WITH_TIMEOUT(soundRunning(), 10000); // welcome1, after the theme
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString loaded = QString::fromLocal8Bit(maps.readAll());
        for (const char* library : {"libpq.so", "libQt6PrintSupport", "libgstreamer", "libcups"})
            QVERIFY2(!loaded.contains(QLatin1String(library)), library);
        QVERIFY(loaded.contains(QLatin1String("libsqlite3"))); // the check sees libraries at all
    }

    void soundTickFollowsThePlayAudioSetting_data()
    {
        QTest::addColumn<QString>("setting"); // null: never written
        QTest::addColumn<bool>("on");
        QTest::newRow("not set") << QString() << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
    }

    // The tick is read at start, where the theme plays while it is on; a click writes it,
    // and turning it off silences the sound playing.
    void soundTickFollowsThePlayAudioSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, on);
        install();
        setPlayAudio(setting);
        create();
        QVERIFY(main().splash() && main().splash()->isVisible());
        QCOMPARE(main().mnuSound->isChecked(), on);
        if (on) {
            // Started once the window has painted.
            QTRY_COMPARE_WITH_TIMEOUT(player().source(), programFile("theme.wav"), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(soundRunning(), 10000);
            main().mnuSound->trigger();
            QVERIFY(!main().mnuSound->isChecked());
            QTRY_COMPARE_WITH_TIMEOUT(player().playbackState(), sound::SoundPlayer::StoppedState,
                                      2000);
            QCOMPARE(playAudioSetting(), 0);
        } else {
            QCOMPARE(player().source(), QString());
            QVERIFY(!main().sound().isPlaying());
        }
        // Turning it on plays nothing at once.
        main().mnuSound->trigger();
        QVERIFY(main().mnuSound->isChecked());
        QCOMPARE(playAudioSetting(), 1);
        QCOMPARE(player().playbackState(), sound::SoundPlayer::StoppedState);
        main().mnuSound->trigger();
        QCOMPARE(playAudioSetting(), 0);
    }

    void playerIsBuiltByTheFirstSoundWithAFile_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("themeFile");
        QTest::newRow("no sound files, sound on") << "1" << false;
        QTest::newRow("theme present, sound off") << "0" << true;
    }

    // Building and showing the main window plays nothing, so it builds no media player (and
    // loads no multimedia stack); stopping and the tick work without one. The first sound
    // that has a file builds it.
    void playerIsBuiltByTheFirstSoundWithAFile()
    {
        QFETCH(QString, setting);
        QFETCH(bool, themeFile);
        fixture->createStandaloneDatabase({"SV"});
        StartupFixture::announce("SV", "Sentence Basics");
        if (themeFile)
            writeWav(programFile("theme.wav"), 20000);
        setPlayAudio(setting);
        create();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        TSound& sound = main().sound();
        QVERIFY(sound.findChildren<sound::SoundPlayer*>().isEmpty());
        QVERIFY(!sound.isPlaying());
        main().mnuSound->trigger();
        main().mnuSound->trigger();
        sound.StopAudio();
        QVERIFY(sound.findChildren<sound::SoundPlayer*>().isEmpty());

        setPlayAudio("1");
        writeWav(programFile("YES.wav"), 300);
        sound.PlayAudio("YES");
        QCOMPARE(sound.findChildren<sound::SoundPlayer*>().size(), 1);
        QCOMPARE(player().source(), programFile("YES.wav"));
        // Played to its end, as initTestCase's sound is: a player torn down while it plays
        // here has left the next tests' sounds silent now and then.
        QTRY_COMPARE_WITH_TIMEOUT(player().mediaStatus(), sound::SoundPlayer::EndOfMedia, 10000);
    }

    void standaloneConfigureSetsTheTick_data()
    {
        QTest::addColumn<bool>("soundAtStart");
        QTest::addColumn<bool>("playAudio"); // what the student leaves in the window
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("playing");
        QTest::newRow("audio cleared, OK") << true << false << "btnOk" << false << false;
        QTest::newRow("audio cleared, Cancel") << true << false << "btnCancel" << true << true;
        QTest::newRow("audio kept, OK") << true << true << "btnOk" << true << true;
        QTest::newRow("audio set, OK") << false << true << "btnOk" << true << false;
    }

    void standaloneConfigureSetsTheTick()
    {
        QFETCH(bool, soundAtStart);
        QFETCH(bool, playAudio);
        QFETCH(QString, button);
        QFETCH(bool, tick);
        QFETCH(bool, playing);
        install();
        setPlayAudio(soundAtStart ? "1" : "0");
        QVERIFY(fixture->start());
        if (soundAtStart)
            QTRY_VERIFY_WITH_TIMEOUT(soundRunning(), 10000); // welcome1
        ModalScript script;
        script.expect("fConfigureStandalone", [&](QWidget* window) {
            window->findChild<QCheckBox*>("chkAudio")->setChecked(playAudio);
            window->findChild<QPushButton*>(button)->click();
        });
        script.start();
        main().mnuConfigure->trigger();
        QVERIFY(script.finished());
        QCOMPARE(main().mnuSound->isChecked(), tick);
        if (playing)
            QVERIFY(main().sound().isPlaying());
        else
            QTRY_COMPARE_WITH_TIMEOUT(player().playbackState(), sound::SoundPlayer::StoppedState,
                                      2000);
        QVERIFY(messages->requests().isEmpty());
    }

    void configureAndEditUsersFollowTheSignIn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("configure");
        QTest::addColumn<bool>("editUsers");
        QTest::newRow("standalone student") << "SQLite" << false << true << false;
        QTest::newRow("standalone administrator") << "SQLite" << true << true << true;
        QTest::newRow("network student") << "PostgreSQL" << false << false << false;
        QTest::newRow("network administrator") << "PostgreSQL" << true << true << true;
    }

    void configureAndEditUsersFollowTheSignIn()
    {
        LESSON_RUN_FETCH_ENGINE(engine);
        QFETCH(bool, admin);
        QFETCH(bool, configure);
        QFETCH(bool, editUsers);
        fixture.reset(); // the lesson fixture brings its own
        LessonRunFixture run("syntavo_main_menu", "SV");
        QList<bool> shownAtSignIn;
        TfMain::StartupWindows windows = StartupFixture::defaultWindows();
        windows.signIn = [&](TfMain& window) {
            for (QAction* item : {window.mnuConfigure, window.mnuEditUsers, window.mnuReports,
                                  window.mnuSound, window.mnuExit, window.mnuAbout})
                shownAtSignIn << item->isVisible();
            return TSignInResult{true, "ADA", admin};
        };
        QVERIFY(run.startOn(engine, installDemoWorkbook, windows));
        QCOMPARE(shownAtSignIn, (QList<bool>{false, false, false, true, true, true}));
        QCOMPARE(run.main().mnuConfigure->isVisible(), configure);
        QCOMPARE(run.main().mnuEditUsers->isVisible(), editUsers);
        // The reports are the administrators' too, beside Edit Users in the File menu.
        QCOMPARE(run.main().mnuReports->isVisible(), editUsers);
        const QList<QAction*> file = run.main().menuBar()->actions().first()->menu()->actions();
        QCOMPARE(file.indexOf(run.main().mnuReports), file.indexOf(run.main().mnuEditUsers) + 1);
        QVERIFY(run.main().mnuSound->isVisible() && run.main().mnuExit->isVisible());
    }

    // Edit Users silences the sound playing, then shows the user editor over the window.
    void editUsersOpensTheUserEditor()
    {
        install();
        QVERIFY(fixture->start(signInAs(true)));
        QTRY_VERIFY_WITH_TIMEOUT(soundRunning(), 10000); // welcome1
        sound::SoundPlayer::PlaybackState stateInEditor = sound::SoundPlayer::PlayingState;
        ModalScript script;
        script.expect("fUserEditor", [&](QWidget* window) {
            stateInEditor = player().playbackState();
            window->close();
        });
        script.start();
        main().mnuEditUsers->trigger();
        QVERIFY(script.finished());
        QCOMPARE(stateInEditor, sound::SoundPlayer::StoppedState);
        QCOMPARE(main().PageControl->currentWidget(), main().tabWorkbook);
        QVERIFY(main().isVisible());
    }

    void closingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }

    // However the window closes, the sound stops and the database is closed.
    void closingEndsTheProgram()
    {
        QFETCH(bool, byMenu);
        install();
        QVERIFY(fixture->start());
        QVERIFY(fixture->dm->database()->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(soundRunning(), 10000); // welcome1
        if (byMenu)
            main().mnuExit->trigger();
        else
            main().close();
        QVERIFY(!main().isVisible());
        QVERIFY(!fixture->dm->database()->isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(player().playbackState(), sound::SoundPlayer::StoppedState, 2000);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir configRoot;
    if (!configRoot.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configRoot.filePath("user")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configRoot.filePath("machine")));
    SyntavoApplication app(argc, argv);
    MainMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_menu.moc"
