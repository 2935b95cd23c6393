#pragma once
// Plays the program's music, narration and feedback sounds by short name, one at a time,
// from the audio folder named in the settings; anything missing simply means silence.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace sound {
class SoundPlayer;
}

namespace config {
class SettingsStore;
}

class TSound;

// While one exists, sounds are not played: each PlayAudio records the name asked for and
// the file it would have played (empty when it would stay silent), so that tests can see
// what the user would hear.
class TSoundRecorder
{
public:
    struct Played
    {
        QString name;
        QString file;
    };

    TSoundRecorder();
    ~TSoundRecorder();
    TSoundRecorder(const TSoundRecorder&) = delete;
    TSoundRecorder& operator=(const TSoundRecorder&) = delete;

    const QList<Played>& played() const { return m_played; }
    QStringList names() const;
    void clear() { m_played.clear(); }

private:
    friend class TSound;
    QList<Played> m_played;
    TSoundRecorder* m_previous;
};

class TSound : public QObject
{
    Q_OBJECT

public:
    // programFolder: the folder of the program file, where "theme" and "YES" are kept and
    // where the other sounds are sought when no audio folder is set.
    TSound(config::SettingsStore& settings, const QString& programFolder,
           QObject* parent = nullptr);
    ~TSound() override;

    // Cuts off the sound playing, then starts the sound called name in the background if
    // sound is on and a file for it exists. Never waits for the sound.
    void PlayAudio(const QString& name);
    // Silences the sound playing, if any.
    void StopAudio();

    // The file PlayAudio(name) would play with the settings as they are now; empty when it
    // would stay silent. Reads the settings.
    QString resolveFile(const QString& name) const;

    // folder + fileName if that file exists, else a file in the same folder whose name
    // differs from it only in letter case; empty when there is none.
    static QString findFile(const QString& folder, const QString& fileName);

    // Told why, when a sound's file cannot be opened or holds nothing it can play. A
    // machine without a sound device plays in silence; errors after a sound has started are
    // not reported.
    std::function<void(const QString&)> onError;

    bool isPlaying() const;
    // Counts PlayAudio and StopAudio calls, so that a sound started later than asked for can
    // tell whether anything has been asked since.
    int requestCount() const { return m_requests; }
    // The player itself, for those who watch its progress; built by the first sound that
    // has a file, or here when asked for before that.
    const sound::SoundPlayer& player() const { return ensurePlayer(); }

private:
    sound::SoundPlayer& ensurePlayer() const;
    void reportError(const QString& message);

    config::SettingsStore& m_settings;
    QString m_programFolder;
    // Null until a sound with a file is played or the player is asked for.
    mutable sound::SoundPlayer* m_player = nullptr;
    int m_requests = 0;
};
