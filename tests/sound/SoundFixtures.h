#pragma once
// Sound files for tests, written by libsndfile in the encoding asked for: a tone whose
// samples the test can compare with what the decoder gives back.

#include <QString>
#include <QtMath>
#include <QtTest>
#include <sndfile.h>
#include <vector>

// Interleaved frames of a 440 Hz tone at amplitude, the same on every channel.
inline std::vector<short> toneSamples(int rate, int channels, int frames, int amplitude = 12000)
{
    std::vector<short> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = short(amplitude * qSin(2 * M_PI * 440 * i / rate));
    return samples;
}

// False (with a test failure) when libsndfile refuses the format.
inline bool writeSound(const QString& path, int format, int rate, int channels,
                       const std::vector<short>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        qWarning("libsndfile cannot write %s: %s", qPrintable(path), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}
