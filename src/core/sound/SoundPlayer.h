#pragma once
// Plays one sound file at a time to the default audio output. Without a sound device the
// sound runs its course in silence, so that whoever waits for its end is not kept waiting
// forever.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QAudioSink;
class QTimer;

namespace sound {

class SoundFile;
class SoundStream;

class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    enum MediaStatus { NoMedia, BufferedMedia, EndOfMedia, InvalidMedia };
    enum PlaybackState { StoppedState, PlayingState };

    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Stops the sound playing, then opens file and starts it. False when the file cannot be
    // played (errorString() says why); nothing plays then.
    bool play(const QString& file);
    void stop();

    // The file of the last play(), empty before the first and after clear().
    QString source() const { return m_source; }
    void clear();
    MediaStatus mediaStatus() const { return m_status; }
    PlaybackState playbackState() const { return m_state; }
    // Milliseconds of the sound played so far; at its end, its length.
    qint64 position() const;
    // Why the last play() failed; empty when it did not.
    QString errorString() const { return m_error; }
    // Whether the sound goes to a device (false: it runs its course in silence).
    bool audible() const { return m_sink != nullptr; }

Q_SIGNALS:
    void mediaStatusChanged(MediaStatus status);

private:
    void sinkStateChanged();
    void silentTick();
    void finish();
    void release();
    void setStatus(MediaStatus status);

    QString m_source;
    QString m_error;
    MediaStatus m_status = NoMedia;
    PlaybackState m_state = StoppedState;
    std::unique_ptr<SoundStream> m_stream;
    QAudioSink* m_sink = nullptr;
    // Without a device: the sound is read at the pace it would play.
    QTimer* m_silentClock = nullptr;
    QElapsedTimer m_started;
    qint64 m_endPosition = 0;
    // Counts the sounds released, so that a late timer of an earlier sound does nothing.
    int m_generation = 0;
    bool m_draining = false;
};

} // namespace sound
