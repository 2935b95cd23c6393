// Decoding sound files: every encoding a narration file may come in gives back its samples
// at its rate and length, the kind is told by content, and what is not a sound is refused.

#include "SoundFixtures.h"

#include "sound/SoundFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

namespace {

// Every frame of the file.
std::vector<qint16> readAll(sound::SoundFile& file)
{
    std::vector<qint16> all;
    // The buffer has room for 1000 frames of every channel, interleaved.
    std::vector<qint16> chunk(size_t(1000) * size_t(file.channels()));
    // Read returns the number of frames it read. It returns zero at the end, which ends the loop.
    while (const qint64 frames = file.read(chunk.data(), 1000))
        all.insert(all.end(), chunk.begin(), chunk.begin() + frames * file.channels());
    return all;
}

double rms(const std::vector<qint16>& samples)
{
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    // An empty input gives 0 instead of dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace

class TestSoundFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void decodesEveryEncoding_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("tolerance"); // RMS of the differences from the written samples
        QTest::addColumn<bool>("blocks"); // the last block is filled up with silence

        // A tolerance of 0 demands exact samples. The lossy encodings get room in proportion to
        // their loss.
        QTest::newRow("PCM 16, mono") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 8000 << 1 << 0 << false;
        QTest::newRow("PCM 8, stereo") << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 22050 << 2 << 150 << false;
        QTest::newRow("PCM 24") << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 44100 << 2 << 0 << false;
        QTest::newRow("PCM 32") << (SF_FORMAT_WAV | SF_FORMAT_PCM_32) << 11025 << 1 << 0 << false;
        QTest::newRow("float") << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 48000 << 1 << 1 << false;
        QTest::newRow("mu-law") << (SF_FORMAT_WAV | SF_FORMAT_ULAW) << 8000 << 1 << 200 << false;
        QTest::newRow("A-law") << (SF_FORMAT_WAV | SF_FORMAT_ALAW) << 8000 << 1 << 200 << false;
        // ADPCM encodes whole blocks, so the decoded length can exceed what was written.
        QTest::newRow("IMA ADPCM") << (SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM) << 22050 << 1 << 1000 << true;
        QTest::newRow("MS ADPCM") << (SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM) << 22050 << 2 << 1000 << true;
    }
    void decodesEveryEncoding()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, tolerance);
        QFETCH(bool, blocks);
        // For example, 8000 Hz gives 2000 frames.
        const int frames = rate / 4; // a quarter of a second
        const std::vector<short> written = toneSamples(rate, channels, frames);
        // Each row writes its own file, named after its data tag.
        const QString path = m_folder.filePath(QStringLiteral("%1.WAV").arg(QTest::currentDataTag()));
        QVERIFY(writeSound(path, format, rate, channels, written));

        sound::SoundFile file;
        QVERIFY2(file.open(path), qPrintable(file.errorString()));
        QCOMPARE(file.sampleRate(), rate);
        QCOMPARE(file.channels(), channels);
        std::vector<qint16> decoded = readAll(file);
        // Duration is in whole milliseconds by integer division: at 22050 Hz, 5512 frames give
        // 5512 × 1000 / 22050 = 249 ms.
        QCOMPARE(file.durationMs(), qint64(decoded.size()) / channels * 1000 / rate);
        if (blocks) {
            // Padding must add fewer than 2048 frames.
            QVERIFY2(decoded.size() >= written.size() &&
                         decoded.size() < written.size() + size_t(channels) * 2048,
                     qPrintable(QString::number(decoded.size())));
            // The silence that fills the last block is dropped before comparing.
            decoded.resize(written.size());
        }
        QCOMPARE(decoded.size(), written.size());
        std::vector<qint16> differences(decoded.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            differences[i] = qint16(decoded[i] - written[i]);
        const double off = rms(differences);
        QVERIFY2(off <= tolerance, qPrintable(QStringLiteral("off by %1").arg(off)));
        // Once the end is reached, every further read yields 0.
        QCOMPARE(file.read(std::vector<qint16>(size_t(channels) * 10).data(), 10), 0);
    }

    // MP3 frames carry an encoder's delay and padding: the tone is there, of about its length.
    void decodesMp3()
    {
        const int rate = 22050;
        const std::vector<short> written = toneSamples(rate, 1, rate / 2);
        const QString path = m_folder.filePath(QStringLiteral("tone.MP3"));
        QVERIFY(writeSound(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, 1, written));

        sound::SoundFile file;
        QVERIFY2(file.open(path), qPrintable(file.errorString()));
        QCOMPARE(file.sampleRate(), rate);
        QCOMPARE(file.channels(), 1);
        const std::vector<qint16> decoded = readAll(file);
        // The length may be off by up to two MPEG layer III frames of 1152 samples each.
        QVERIFY2(std::abs(qint64(decoded.size()) - qint64(written.size())) <= 2 * 1152,
                 qPrintable(QString::number(decoded.size())));
        // A tone of amplitude 12000 has an RMS of about 8500; silence or noise would not.
        const double level = rms(decoded);
        // A sine's RMS is its amplitude divided by the square root of two, here 12000 / 1.414 ≈
        // 8485.
        QVERIFY2(level > 7000 && level < 10000, qPrintable(QString::number(level)));
    }

    // Files are named by what the program asks for, not by what they hold.
    void theKindIsToldByContent()
    {
        const std::vector<short> written = toneSamples(8000, 1, 800);
        const QString wavAsMp3 = m_folder.filePath(QStringLiteral("wave.MP3"));
        // A WAV file's contents are saved under an .MP3 name.
        QVERIFY(writeSound(wavAsMp3, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, written));
        sound::SoundFile file;
        QVERIFY2(file.open(wavAsMp3), qPrintable(file.errorString()));
        QCOMPARE(readAll(file).size(), written.size());
    }

    void aFileThatBreaksOffPlaysWhatItHas()
    {
        const int rate = 8000;
        const std::vector<short> written = toneSamples(rate, 1, rate);
        const QString path = m_folder.filePath(QStringLiteral("cut.WAV"));
        QVERIFY(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, written));
        QFile cut(path);
        // With 16-bit mono samples, the rate bytes after the header hold rate / 2 frames, 4000
        // here.
        QVERIFY(cut.resize(44 + rate)); // the header and half of the samples
        sound::SoundFile file;
        QVERIFY2(file.open(path), qPrintable(file.errorString()));
        // The file opens, and only the frames present are returned.
        QCOMPARE(readAll(file).size(), size_t(rate / 2));
    }

    void refusesWhatIsNoSound_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
        QTest::newRow("missing") << QByteArray("<none>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray(4000, 'x');
        QTest::newRow("a RIFF header only") << QByteArray("RIFF\x24\0\0\0WAVE", 12);
        QByteArray manyChannels("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x40\0\x40\x1f\0\0"
                                "\0\xe8\x03\0\x80\0\x10\0data\0\0\0\0",
                                44);
        QTest::newRow("64 channels") << manyChannels;
    }
    void refusesWhatIsNoSound()
    {
        QFETCH(QByteArray, content);
        const QString path = m_folder.filePath(QStringLiteral("bad-%1.WAV").arg(QTest::currentDataTag()));
        if (content != "<none>") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        sound::SoundFile file;
        QVERIFY(!file.open(path));
        // The error names the file with the platform's native separators.
        QVERIFY(file.errorString().contains(QDir::toNativeSeparators(path)));
        qint16 frame[8];
        // A file that failed to open reads nothing.
        QCOMPARE(file.read(frame, 1), 0);
    }
};

QTEST_GUILESS_MAIN(TestSoundFile)
#include "test_sound_file.moc"
