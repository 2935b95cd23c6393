/*
 * Opens a sound file through QFile and hands its descriptor to libsndfile, which decodes it into
 * interleaved 16-bit frames. open must succeed before read yields anything; a failed open leaves
 * no handle and an error message, and the destructor closes the handle.
 */
#include "sound/SoundFile.h"

#include <QDir>
#include <sndfile.h>

namespace sound {

namespace {

// More channels than any sound card the program plays to; such a file is not a sound.
constexpr int maxChannels = 8;

} // namespace

SoundFile::~SoundFile()
{
    if (m_handle)
        sf_close(m_handle);
}

bool SoundFile::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The sound file %1 could not be opened: %2")
                      .arg(QDir::toNativeSeparators(path), m_file.errorString());
        return false;
    }
    SF_INFO info{};
    // The descriptor stays ours: QFile closes it.
    m_handle = sf_open_fd(m_file.handle(), SFM_READ, &info, SF_FALSE);
    // A file libsndfile accepts but that reports no rate, no channels or more than maxChannels is
    // refused too; the reason is taken before the handle is closed.
    if (!m_handle || info.samplerate <= 0 || info.channels <= 0 || info.channels > maxChannels) {
        const QString reason = QString::fromLocal8Bit(sf_strerror(m_handle));
        if (m_handle) {
            sf_close(m_handle);
            m_handle = nullptr;
        }
        m_error = QStringLiteral("The sound file %1 could not be played: %2")
                      .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    m_sampleRate = info.samplerate;
    m_channels = info.channels;
    m_frames = info.frames;
    return true;
}

qint64 SoundFile::durationMs() const
{
    // For example, 88200 frames at 44100 Hz give 2000 ms; a file never opened has rate 0 and gives
    // 0.
    return m_sampleRate > 0 ? m_frames * 1000 / m_sampleRate : 0;
}

qint64 SoundFile::read(qint16* out, qint64 maxFrames)
{
    if (!m_handle || maxFrames <= 0)
        return 0;
    const sf_count_t frames = sf_readf_short(m_handle, out, maxFrames);
    // A read error and the end of the sound both come back as 0.
    return frames > 0 ? qint64(frames) : 0;
}

} // namespace sound
