#include "sound/SoundPlayer.h"

#include "sound/SoundFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <vector>

namespace sound {

// The decoded samples of a file, pulled by the audio sink as it needs them.
class SoundStream : public QIODevice
{
public:
    explicit SoundStream(std::unique_ptr<SoundFile> file) : m_file(std::move(file))
    {
        open(QIODevice::ReadOnly);
    }

    const SoundFile& file() const { return *m_file; }
    qint64 framesRead() const { return m_framesRead; }
    // Milliseconds of sound read so far (the file's rate is never 0: it would not open).
    qint64 readMs() const { return m_framesRead * 1000 / m_file->sampleRate(); }
    bool finished() const { return m_finished; }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_finished; }
    qint64 bytesAvailable() const override
    {
        // Tells the sink there is more to pull until the decoder has run dry.
        return m_finished ? QIODevice::bytesAvailable() : QIODevice::bytesAvailable() + 4096;
    }

    // Reads and drops up to frames frames; false once the sound has ended.
    bool skip(qint64 frames)
    {
        std::vector<char> scratch(size_t(frames) * size_t(frameBytes()));
        readData(scratch.data(), qint64(scratch.size()));
        return !m_finished;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / frameBytes();
        if (m_finished || frames <= 0)
            return 0;
        const qint64 got = m_file->read(reinterpret_cast<qint16*>(data), frames);
        if (got == 0)
            m_finished = true;
        m_framesRead += got;
        return got * frameBytes();
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int frameBytes() const { return m_file->channels() * int(sizeof(qint16)); }

    std::unique_ptr<SoundFile> m_file;
    qint64 m_framesRead = 0;
    bool m_finished = false;
};

namespace {

constexpr int silentTickMs = 50;
constexpr qint64 bufferUs = 200000;
constexpr int retiredSinkLifeMs = 5000;

// Qt's PulseAudio sink asks the server to drain a stream that has reached its end, with a
// pointer to itself in the request, and stopping the sink does not withdraw it: a sink
// deleted before the server answered crashed the program when the answer came. A sink that
// is done with lives on until long after any answer (the server holds at most a buffer of
// sound, a fifth of a second).
void retire(QAudioSink* sink)
{
    QTimer::singleShot(retiredSinkLifeMs, sink, &QObject::deleteLater);
}

} // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer()
{
    release();
}

bool SoundPlayer::play(const QString& file)
{
    stop();
    m_source = file;
    m_error.clear();
    auto decoded = std::make_unique<SoundFile>();
    if (!decoded->open(file)) {
        m_error = decoded->errorString();
        setStatus(InvalidMedia);
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(decoded->sampleRate());
    format.setChannelCount(decoded->channels());
    format.setSampleFormat(QAudioFormat::Int16);
    m_stream = std::make_unique<SoundStream>(std::move(decoded));
    m_started.start();

    // The sound server is asked for its output at every sound: one may have come or gone.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
        // Unowned: Qt gives the sink's own backend the parent given here, so a parent would
        // delete the backend under the sink, and the sink would delete it a second time.
        m_sink = new QAudioSink(device, format);
        // A short buffer starts the sound sooner: measured on a null sink, heard after 40 to
        // 60 ms against 90 to 150 ms with Qt's own buffer.
        m_sink->setBufferSize(format.bytesForDuration(bufferUs));
        connect(m_sink, &QAudioSink::stateChanged, this, &SoundPlayer::sinkStateChanged);
        m_sink->start(m_stream.get());
        if (m_sink->error() != QAudio::NoError) {
            // A device that refuses the sound: it runs its course in silence instead.
            m_sink->disconnect(this);
            m_sink->stop();
            retire(m_sink);
            m_sink = nullptr;
        }
    }
    if (!m_sink) {
        if (!m_silentClock) {
            m_silentClock = new QTimer(this);
            m_silentClock->setInterval(silentTickMs);
            connect(m_silentClock, &QTimer::timeout, this, &SoundPlayer::silentTick);
        }
        m_silentClock->start();
    }
    m_state = PlayingState;
    setStatus(BufferedMedia);
    return true;
}

void SoundPlayer::stop()
{
    release();
    if (m_state == PlayingState) {
        m_state = StoppedState;
        setStatus(NoMedia);
    }
}

void SoundPlayer::clear()
{
    stop();
    m_source.clear();
    m_error.clear();
    setStatus(NoMedia);
}

qint64 SoundPlayer::position() const
{
    if (m_status == EndOfMedia)
        return m_endPosition;
    if (m_sink)
        return m_sink->processedUSecs() / 1000;
    if (m_stream)
        return m_stream->readMs();
    return 0;
}

void SoundPlayer::sinkStateChanged()
{
    if (!m_sink)
        return;
    const QAudio::State state = m_sink->state();
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        finish();
        return;
    }
    // Idle comes when the sink has nothing more to pull, which may be long before the
    // server has played what it holds. The sound counts as ended when its length has passed.
    if (state != QAudio::IdleState || !m_stream || !m_stream->finished() || m_draining)
        return;
    m_draining = true;
    const qint64 leftMs = m_stream->readMs() - m_started.elapsed();
    const int playing = m_generation;
    QTimer::singleShot(int(qBound(qint64(0), leftMs, qint64(5000))), this, [this, playing] {
        if (playing == m_generation && m_draining)
            finish();
    });
}

void SoundPlayer::silentTick()
{
    if (!m_stream)
        return;
    const qint64 due = m_started.elapsed() * m_stream->file().sampleRate() / 1000;
    const qint64 behind = due - m_stream->framesRead();
    if (behind > 0 && !m_stream->skip(behind))
        finish();
}

void SoundPlayer::finish()
{
    // Its length, as decoded: what the sink counts may stop short of the buffered tail.
    m_endPosition = m_stream ? m_stream->readMs() : position();
    // The sink may be the one telling us: it goes once it has returned.
    release();
    m_state = StoppedState;
    setStatus(EndOfMedia);
}

void SoundPlayer::release()
{
    ++m_generation;
    m_draining = false;
    if (m_silentClock)
        m_silentClock->stop();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        // The sink may still hold the stream until it is gone: they go together.
        if (m_stream)
            m_stream.release()->setParent(m_sink);
        retire(m_sink);
        m_sink = nullptr;
    }
    m_stream.reset();
}

void SoundPlayer::setStatus(MediaStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT mediaStatusChanged(status);
}

} // namespace sound
