// The player plays a sound at its own pace to its end, cuts it off when told, refuses what it
// cannot play, and does all this both to a sound server (one of the test's own, with a null
// sink, where the server must see the sound) and on a machine without one (--silent).

#include "SoundFixtures.h"

#include "sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/prctl.h>

using sound::SoundPlayer;

namespace {

bool silentRun = false;

// A PulseAudio server with only a null sink, in a folder of its own; gone with the test.
class PrivateSoundServer
{
public:
    bool start(QString& why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            why = QStringLiteral("pulseaudio is not installed (scripts/install-packages.sh)");
            return false;
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        qputenv("PULSE_SERVER", QFile::encodeName(socket()));
        m_server.setProgram(program);
        m_server.setArguments(
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--load=module-null-sink sink_name=quiet"),
             QStringLiteral("--load=module-native-protocol-unix socket=") + socket()});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dieWithTheTest(m_server);
        m_server.start();
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i)
            QTest::qWait(50);
        if (!QFile::exists(socket())) {
            why = QStringLiteral("the sound server did not start");
            return false;
        }
        return true;
    }
    ~PrivateSoundServer()
    {
        m_listener.kill();
        m_listener.waitForFinished();
        m_server.kill();
        m_server.waitForFinished();
    }
    // Starts recording what the null sink plays, as a listener would hear it. A sink that
    // nobody listens to runs on a clock of seconds, unlike a sound card.
    bool listen()
    {
        dieWithTheTest(m_listener);
        m_listener.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=quiet.monitor"), QStringLiteral("--raw"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                          QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        return m_listener.waitForStarted();
    }
    // Milliseconds of sound louder than a whisper recorded since the last call.
    int loudMsHeard()
    {
        const QByteArray pcm = m_listener.readAllStandardOutput();
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        int loud = 0;
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            loud += std::abs(int(samples[i])) > 3000 ? 1 : 0;
        // A 440 Hz tone at 12000 is louder than 3000 about 84% of the time.
        return int(qint64(loud) * 1000 / 22050 * 100 / 84);
    }

private:
    // A test that crashes must not leave its server running: it holds the test's output
    // open, and the test runner waits for that until its time-out.
    static void dieWithTheTest(QProcess& process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    QString socket() const { return m_folder.filePath(QStringLiteral("native")); }
    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_listener;
};

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<PrivateSoundServer> m_server;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Whether the listener heard about the tone's 600 ms, waiting for the server's latency.
    bool heardTone()
    {
        int heard = 0;
        for (int i = 0; i < 20 && heard < 500; ++i) {
            QTest::qWait(50);
            heard += m_server->loudMsHeard();
        }
        if (heard < 500 || heard > 700)
            qWarning("heard %d ms of the tone", heard);
        return heard >= 500 && heard <= 700;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!silentRun) {
            m_server = std::make_unique<PrivateSoundServer>();
            QString why;
            QVERIFY2(m_server->start(why), qPrintable(why));
            QVERIFY(m_server->listen());
        }
        const std::vector<short> tone = toneSamples(22050, 1, 22050 * 6 / 10);
        QVERIFY(writeSound(path("tone.WAV"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, tone));
        QVERIFY(writeSound(path("tone.MP3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1,
                           tone));
        const std::vector<short> stereo = toneSamples(44100, 2, 44100 * 6 / 10);
        QVERIFY(writeSound(path("stereo.WAV"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, stereo));
        const std::vector<short> long_ = toneSamples(8000, 1, 8000 * 5);
        QVERIFY(writeSound(path("long.WAV"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, long_));
        if (!silentRun) {
            // The first stream of a server may lose its start while the server sets up.
            SoundPlayer warmUp;
            QVERIFY(warmUp.play(path("tone.WAV")));
            QTRY_COMPARE_WITH_TIMEOUT(warmUp.mediaStatus(), SoundPlayer::EndOfMedia, 10000);
            QTest::qWait(200);
            m_server->loudMsHeard();
        }
        QFile broken(path("broken.WAV"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4000, 'x'));
    }

    // At its own pace: a sound of 0.6 s neither ends at once nor hangs.
    void playsASoundToItsEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("WAV") << "tone.WAV";
        QTest::newRow("MP3") << "tone.MP3";
        QTest::newRow("stereo at 44.1 kHz") << "stereo.WAV";
    }
    void playsASoundToItsEnd()
    {
        QFETCH(QString, file);
        SoundPlayer player;
        QSignalSpy statuses(&player, &SoundPlayer::mediaStatusChanged);
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(player.play(path(file)), qPrintable(player.errorString()));
        QCOMPARE(player.source(), path(file));
        QCOMPARE(player.playbackState(), SoundPlayer::PlayingState);
        QCOMPARE(player.audible(), !silentRun);
        QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), SoundPlayer::EndOfMedia, 10000);
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 500, qPrintable(QString("the sound ended after %1 ms").arg(took)));
        QVERIFY2(player.position() >= 550, qPrintable(QString::number(player.position())));
        QCOMPARE(player.playbackState(), SoundPlayer::StoppedState);
        QCOMPARE(player.errorString(), QString());
        QCOMPARE(statuses.size(), 2); // playing, then at its end
        QCOMPARE(statuses.at(1).at(0).value<SoundPlayer::MediaStatus>(), SoundPlayer::EndOfMedia);
        if (!silentRun)
            QVERIFY(heardTone());
    }

    // Stopped, or replaced by the next sound: the first never reports an end.
    void aSoundIsCutOff_data()
    {
        QTest::addColumn<bool>("byNext");
        QTest::newRow("stop") << false;
        QTest::newRow("the next sound") << true;
    }
    void aSoundIsCutOff()
    {
        QFETCH(bool, byNext);
        SoundPlayer player;
        QVERIFY(player.play(path("long.WAV")));
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 100, 5000);
        QSignalSpy statuses(&player, &SoundPlayer::mediaStatusChanged);
        if (byNext) {
            QVERIFY(player.play(path("tone.WAV")));
            QCOMPARE(player.source(), path("tone.WAV"));
            QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), SoundPlayer::EndOfMedia, 10000);
            // The end is the tone's (600 ms long), not the long sound's (5 s).
            QVERIFY2(player.position() >= 550 && player.position() < 1000,
                     qPrintable(QString("ended at %1 ms").arg(player.position())));
            QCOMPARE(statuses.count(), 3); // the cut, the next playing, its end
            QCOMPARE(statuses.at(0).at(0).value<SoundPlayer::MediaStatus>(), SoundPlayer::NoMedia);
        } else {
            player.stop();
            QCOMPARE(player.playbackState(), SoundPlayer::StoppedState);
            QCOMPARE(player.mediaStatus(), SoundPlayer::NoMedia);
            QTest::qWait(400);
            QCOMPARE(player.position(), 0);
            QCOMPARE(statuses.count(), 1);
            if (!silentRun) {
                m_server->loudMsHeard();
                QTest::qWait(300);
                QCOMPARE(m_server->loudMsHeard(), 0);
            }
        }
    }

    void refusesWhatItCannotPlay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("not a sound") << "broken.WAV";
        QTest::newRow("missing") << "none.WAV";
    }
    void refusesWhatItCannotPlay()
    {
        QFETCH(QString, file);
        SoundPlayer player;
        QVERIFY(player.play(path("long.WAV")));
        QVERIFY(!player.play(path(file)));
        QVERIFY(player.errorString().contains(QDir::toNativeSeparators(path(file))));
        QCOMPARE(player.mediaStatus(), SoundPlayer::InvalidMedia);
        QCOMPARE(player.playbackState(), SoundPlayer::StoppedState);
        // A good file after it plays as ever.
        QVERIFY(player.play(path("tone.WAV")));
        QCOMPARE(player.errorString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), SoundPlayer::EndOfMedia, 10000);
    }
};

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    silentRun = std::erase_if(args, [](const char* a) { return qstrcmp(a, "--silent") == 0; }) > 0;
    int count = int(args.size());
    QCoreApplication app(count, args.data());
    TestSoundPlayer test;
    return QTest::qExec(&test, count, args.data());
}
#include "test_sound_player.moc"
