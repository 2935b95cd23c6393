#pragma once
// A sound file opened for decoding into 16-bit samples. The kind of file is told by its
// content, never by its name: WAV in its common encodings (PCM, float, A-law, mu-law, ADPCM)
// and MP3.

#include <QFile>
#include <QString>
#include <QtGlobal>

struct sf_private_tag;

namespace sound {

class SoundFile
{
public:
    SoundFile() = default;
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // False when the file cannot be read or holds no sound this can decode (errorString()).
    bool open(const QString& path);
    QString errorString() const { return m_error; }

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Length in milliseconds as the file states it.
    qint64 durationMs() const;

    // Reads up to maxFrames frames of interleaved samples into out (channels() samples a
    // frame); 0 at the end. A file that breaks off part-way simply ends there.
    qint64 read(qint16* out, qint64 maxFrames);

private:
    QFile m_file;
    sf_private_tag* m_handle = nullptr;
    int m_sampleRate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    QString m_error;
};

} // namespace sound
