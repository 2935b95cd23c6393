/*
 * Writes a test sound file: a 440 Hz sine at amplitude 2000, sampled 8000 times a second, wrapped
 * in a minimal 44-byte WAV header.
 */
#pragma once
// Sound files for tests: a quiet tone of a given length, as a 16-bit mono PCM WAV file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

inline void writeWav(const QString& path, int milliseconds)
{
    constexpr quint32 sampleRate = 8000;
    // Each sample is two bytes. For example, 250 ms gives 8000 × 250 / 1000 = 2000 samples, which
    // is 4000 data bytes.
    const quint32 samples = sampleRate * quint32(milliseconds) / 1000;
    QByteArray data;
    for (quint32 i = 0; i < samples; ++i) {
        const auto sample = qint16(2000 * qSin(2 * M_PI * 440 * i / sampleRate));
        data.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
    }
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // The RIFF size counts everything after its own field: 4 bytes for "WAVE", 24 for the fmt
    // chunk and 8 for the data chunk header, hence 36 plus the data.
    QByteArray file = "RIFF" + u32(36 + quint32(data.size())) + "WAVE";
    // The fmt fields are PCM format 1, one channel, the rate, a byte rate of rate × 2, a block of
    // 2 bytes and 16 bits per sample.
    file += "fmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) +
            u16(16);
    file += "data" + u32(quint32(data.size())) + data;
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
}
