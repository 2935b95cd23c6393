// Sound playback: which file a sound name plays under the settings of the moment, and the
// real player cutting sounds off, playing them through and reporting what it cannot play.

#include "WavFile.h"

#include "config/SettingsStore.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Writes the bytes as given, with no header of any kind; it makes the undecodable broken.WAV. A
// failed open ends only this helper through QVERIFY's return, and the test records the failure.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

} // namespace

// Each test slot runs between init and cleanup, so every test starts from a fresh temporary
// folder, a fresh settings file and a fresh TSound that nothing earlier has touched.
class TestSound : public QObject
{
    Q_OBJECT

private:
    // Owns every file the tests create, settings.ini included, so removing it removes them all.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<config::SettingsStore> m_store;
    // Built on the store and the program folder; it must be destroyed before the store it refers
    // to.
    std::unique_ptr<TSound> m_sound;
    // Every message passed to TSound's onError, in order; tests compare it to an empty list to
    // prove nothing was reported.
    QStringList m_errors;

    // Absolute path under the temporary folder, used both to create files and to build the paths
    // the tests expect.
    QString path(const QString& relative) const { return m_root->filePath(relative); }

    // null: the value is left out of the store.
    void setSettings(const QString& playAudio, const QString& audioPath)
    {
        // The writes happen inside a Session; the section is erased first, so a key left out by
        // one call never keeps the value an earlier call wrote.
        config::SettingsStore::Session session(*m_store);
        m_store->eraseSection(QString());
        // A null string leaves the key out of the store entirely, which differs from writing an
        // empty value; the data rows use this to test a missing Play Audio or Audio Path.
        if (!playAudio.isNull())
            m_store->writeString(QString(), QStringLiteral("Play Audio"), playAudio);
        if (!audioPath.isNull())
            m_store->writeString(QString(), QStringLiteral("Audio Path"), audioPath);
    }

    // What the player was last given to play; it stays empty when every call so far resolved to
    // silence.
    QString source() const { return m_sound->player().source(); }

private Q_SLOTS:
    // The store is created before TSound, which takes it by reference.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QDir root(m_root->path());
        // A folder whose name looks like an MP3 file; resolution has to pass over it and take
        // memgrp1.WAV instead.
        QVERIFY(root.mkpath(QStringLiteral("program")));
        QVERIFY(root.mkpath(QStringLiteral("audio/memgrp1.MP3")));
        // The program's own sounds, and decoys of them in the audio folder.
        for (const char* name :
             {"program/theme.wav", "program/YES.MP3", "program/YES.WAV", "program/welcome1.MP3",
              "audio/theme.MP3", "audio/YES.WAV", "audio/welcome1.WAV", "audio/welcome1.mp3",
              "audio/Diagram.WAV", "audio/lesson 1 page.WAV", "audio/.MP3", "audio/memgrp1.WAV"})
            writeWav(path(QString::fromLatin1(name)), 200);
        // welcome2 is the long sound the cut-off tests interrupt while it plays; short.WAV is the
        // one played through to its end.
        writeWav(path(QStringLiteral("audio/welcome2.wav")), 3000);
        writeWav(path(QStringLiteral("audio/short.WAV")), 300);
        // 4000 'x' bytes with no valid header: resolution finds the file, but the player cannot
        // decode it.
        writeBytes(path(QStringLiteral("audio/broken.WAV")), QByteArray(4000, 'x'));

        m_store = std::make_unique<config::SettingsStore>(path(QStringLiteral("settings.ini")));
        m_sound = std::make_unique<TSound>(*m_store, path(QStringLiteral("program")));
        m_errors.clear();
        // Hooked before any test calls TSound, so no report can be missed.
        m_sound->onError = [this](const QString& message) { m_errors << message; };
    }

    // Reset in reverse order of creation: the sound before the store it uses, and the folder last,
    // once nothing holds its files.
    void cleanup()
    {
        m_sound.reset();
        m_store.reset();
        m_root.reset();
    }

    // The rows show the lookup. theme and yes come from the program folder even when the audio
    // folder has a file with the same name. Other names are looked up in Audio Path, or in the
    // program folder when there is no Audio Path. MP3 wins over WAV, and case is ignored in both
    // the name and the extension.
    void resolvesTheFileForAName_data()
    {
        QTest::addColumn<QString>("playAudio");
        QTest::addColumn<QString>("audioPath"); // "~" stands for the temporary folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder; "" silence

        // A null QString, so the setting it is given for is left out of the store.
        const QString none;
        const QString audio = QStringLiteral("~/audio/");
        // Play Audio is missing here, yet theme still plays: a missing setting counts as on.
        QTest::newRow("theme from the program folder") << none << audio << "theme"
                                                       << "program/theme.wav";
        QTest::newRow("THEME in any case") << "1" << audio << "ThEmE"
                                           << "program/theme.wav";
        QTest::newRow("YES prefers MP3") << "1" << audio << "yes"
                                         << "program/YES.MP3";
        // The program folder's welcome1.MP3 loses to the audio folder, and there the lowercase
        // .mp3 beats the WAV.
        QTest::newRow("MP3 beats WAV in any case") << "1" << audio << "welcome1"
                                                   << "audio/welcome1.mp3";
        QTest::newRow("WAV when there is no MP3") << "1" << audio << "welcome2"
                                                  << "audio/welcome2.wav";
        QTest::newRow("name in another case") << "1" << audio << "DIAGRAM"
                                              << "audio/Diagram.WAV";
        QTest::newRow("name with a blank") << "1" << audio << "lesson 1 page"
                                           << "audio/lesson 1 page.WAV";
        QTest::newRow("no file") << "1" << audio << "welcome3"
                                 << "";
        // The folder memgrp1.MP3 is passed over and the WAV file is taken.
        QTest::newRow("a folder is not a sound") << "1" << audio << "memgrp1"
                                                 << "audio/memgrp1.WAV";
        // The extension is added to the empty name, so the file named ".MP3" matches.
        QTest::newRow("empty name") << "1" << audio << ""
                                    << "audio/.MP3";
        // The name is not trimmed: " Diagram.WAV" does not exist, so the result is silence.
        QTest::newRow("name used unchanged") << "1" << audio << " Diagram"
                                             << "";
        // The extension is added even when the name already has one; Diagram.WAV.MP3 and
        // Diagram.WAV.WAV do not exist.
        QTest::newRow("extension always added") << "1" << audio << "Diagram.WAV"
                                                << "";
        // A trailing separator on Audio Path is optional.
        QTest::newRow("audio path without separator") << "1"
                                                      << "~/audio"
                                                      << "welcome2"
                                                      << "audio/welcome2.wav";
        QTest::newRow("no audio path: program folder") << "1" << none << "welcome1"
                                                       << "program/welcome1.MP3";
        // With Audio Path naming a missing folder there is no fall-back to the program folder for
        // ordinary names, though theme still plays from it.
        QTest::newRow("audio folder missing") << "1"
                                              << "~/nowhere"
                                              << "welcome1"
                                              << "";
        QTest::newRow("audio folder missing, theme plays") << "1"
                                                           << "~/nowhere"
                                                           << "theme"
                                                           << "program/theme.wav";
        // A path that names a file rather than a folder finds nothing.
        QTest::newRow("audio path names a file") << "1"
                                                 << "~/audio/Diagram.WAV"
                                                 << "Diagram"
                                                 << "";
        // "0" silences everything, the program's own theme included.
        QTest::newRow("sound off") << "0" << audio << "welcome2"
                                   << "";
        QTest::newRow("sound off, theme too") << "0" << audio << "theme"
                                              << "";
        // Only the value 0 turns sound off; "2" and even "abc" leave it on.
        QTest::newRow("any other number is on") << "2" << audio << "welcome2"
                                                << "audio/welcome2.wav";
        QTest::newRow("not a number reads as on") << "abc" << audio << "welcome2"
                                                  << "audio/welcome2.wav";
    }
    // Replaces "~" in each row's Audio Path with the temporary folder; a null path stays null, so
    // the key stays out of the store.
    void resolvesTheFileForAName()
    {
        QFETCH(QString, playAudio);
        QFETCH(QString, audioPath);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        if (!audioPath.isNull())
            audioPath.replace(QLatin1Char('~'), m_root->path());
        setSettings(playAudio, audioPath);
        QCOMPARE(m_sound->resolveFile(name), expected.isEmpty() ? QString() : path(expected));
    }

    // The settings are read again on each call, with no caching between calls. The same name first
    // resolves to the audio folder, then to the program folder, then to silence.
    void settingsTakeEffectAtTheNextCall()
    {
        setSettings(QStringLiteral("1"), path(QStringLiteral("audio")));
        QCOMPARE(m_sound->resolveFile(QStringLiteral("welcome1")),
                 path(QStringLiteral("audio/welcome1.mp3")));
        setSettings(QStringLiteral("1"), path(QStringLiteral("program")));
        QCOMPARE(m_sound->resolveFile(QStringLiteral("welcome1")),
                 path(QStringLiteral("program/welcome1.MP3")));
        setSettings(QStringLiteral("0"), path(QStringLiteral("program")));
        QCOMPARE(m_sound->resolveFile(QStringLiteral("welcome1")), QString());
        // The store is open only while it is being read, and is closed again after each lookup.
        QVERIFY(!m_store->isOpen()); // opened for the reads only
    }

    // Play Audio is left out, which counts as on. The test waits up to ten seconds for EndOfMedia,
    // then pauses briefly so that an error still queued would reach m_errors before the check.
    void playsASoundThroughToItsEnd()
    {
        setSettings(QString(), path(QStringLiteral("audio")));
        m_sound->PlayAudio(QStringLiteral("short"));
        QCOMPARE(source(), path(QStringLiteral("audio/short.WAV")));
        QTRY_COMPARE_WITH_TIMEOUT(m_sound->player().mediaStatus(), sound::SoundPlayer::EndOfMedia,
                                  10000);
        QCOMPARE(m_sound->player().errorString(), QString());
        QTest::qWait(50);
        QCOMPARE(m_errors, QStringList());
    }

    // Two calls with sound off, then a 200 ms pause so that any playback started asynchronously
    // would show. The source stays empty, so the player was never given a file.
    void soundOffPlaysNothing()
    {
        setSettings(QStringLiteral("0"), path(QStringLiteral("audio")));
        m_sound->PlayAudio(QStringLiteral("welcome2"));
        m_sound->PlayAudio(QStringLiteral("theme"));
        QTest::qWait(200);
        QCOMPARE(source(), QString());
        QCOMPARE(m_sound->player().playbackState(), sound::SoundPlayer::StoppedState);
        QCOMPARE(m_errors, QStringList());
    }

    // Whatever comes next silences the sound playing, even when it plays nothing itself.
    void theNextCallCutsTheSoundOff_data()
    {
        QTest::addColumn<QString>("playAudio");
        QTest::addColumn<QString>("next"); // null: StopAudio
        QTest::addColumn<QString>("nextSource");
        QTest::newRow("StopAudio") << "1" << QString() << "audio/welcome2.wav";
        QTest::newRow("sound switched off") << "0"
                                            << "welcome2"
                                            << "audio/welcome2.wav";
        QTest::newRow("a name without a file") << "1"
                                               << "welcome3"
                                               << "audio/welcome2.wav";
        QTest::newRow("another sound") << "1"
                                       << "short"
                                       << "audio/short.WAV";
    }
    // The long sound is first made to really play, buffered with its position past zero, so that
    // stopping it is observable. The row's Play Audio value is then applied just before the second
    // call.
    void theNextCallCutsTheSoundOff()
    {
        QFETCH(QString, playAudio);
        QFETCH(QString, next);
        QFETCH(QString, nextSource);
        setSettings(QStringLiteral("1"), path(QStringLiteral("audio")));
        m_sound->PlayAudio(QStringLiteral("welcome2")); // three seconds long
        QTRY_COMPARE_WITH_TIMEOUT(m_sound->player().mediaStatus(),
                                  sound::SoundPlayer::BufferedMedia, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_sound->player().position() > 0, 10000);
        QVERIFY(m_sound->isPlaying());

        setSettings(playAudio, path(QStringLiteral("audio")));
        if (next.isNull())
            m_sound->StopAudio();
        else
            m_sound->PlayAudio(next);
        QCOMPARE(source(), path(nextSource));
        // A replacing sound is left to finish. In the other cases a 300 ms wait, well inside
        // welcome2's length, shows that playback stopped instead of running on.
        if (nextSource.endsWith(QLatin1String("short.WAV"))) {
            QTRY_COMPARE_WITH_TIMEOUT(m_sound->player().mediaStatus(),
                                      sound::SoundPlayer::EndOfMedia, 10000);
        } else {
            QTest::qWait(300);
            QCOMPARE(m_sound->player().playbackState(), sound::SoundPlayer::StoppedState);
        }
        QCOMPARE(m_errors, QStringList());
    }

    // The failure is reported asynchronously: the list is still empty straight after PlayAudio,
    // and then it gets exactly one non-empty message.
    void aFileThatCannotBePlayedIsReportedAndPlayingGoesOn()
    {
        setSettings(QStringLiteral("1"), path(QStringLiteral("audio")));
        m_sound->PlayAudio(QStringLiteral("broken"));
        QCOMPARE(m_errors, QStringList()); // reported later, never inside the caller's step
        QTRY_COMPARE_WITH_TIMEOUT(m_errors.size(), 1, 10000);
        QVERIFY(!m_errors.first().isEmpty());

        // Asked again, the same file is opened afresh and reported again.
        m_sound->PlayAudio(QStringLiteral("broken"));
        // The repeat gives a second report, so a failed file is not remembered as bad.
        QTRY_COMPARE_WITH_TIMEOUT(m_errors.size(), 2, 10000);

        // A good file then plays to its end and adds no report, so the count stays at two.
        m_sound->PlayAudio(QStringLiteral("short"));
        QTRY_COMPARE_WITH_TIMEOUT(m_sound->player().mediaStatus(), sound::SoundPlayer::EndOfMedia,
                                  10000);
        QTest::qWait(50);
        QCOMPARE(m_errors.size(), 2);
    }
};

// QTest::qExec runs the slots under this application object; the playback tests need its event
// loop for the player's asynchronous status changes.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestSound test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sound.moc"
