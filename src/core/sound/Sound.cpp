#include "sound/Sound.h"

#include "config/SettingsStore.h"

#include "sound/SoundPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

TSoundRecorder* activeRecorder = nullptr;

// A folder as the sound rules use it: '/'-separated and ending in a separator.
QString withSeparator(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// These two belong to the program itself, not to a workbook's narration.
bool isProgramSound(const QString& name)
{
    return name.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

} // namespace

TSoundRecorder::TSoundRecorder() : m_previous(activeRecorder)
{
    activeRecorder = this;
}

TSoundRecorder::~TSoundRecorder()
{
    activeRecorder = m_previous;
}

QStringList TSoundRecorder::names() const
{
    QStringList result;
    for (const Played& sound : m_played)
        result << sound.name;
    return result;
}

TSound::TSound(config::SettingsStore& settings, const QString& programFolder, QObject* parent)
    : QObject(parent), m_settings(settings), m_programFolder(withSeparator(programFolder))
{
}

TSound::~TSound()
{
    if (!m_player)
        return;
    m_player->disconnect(this);
    m_player->stop();
    delete m_player;
}

sound::SoundPlayer& TSound::ensurePlayer() const
{
    // The player reaches for the sound server when it first plays; until a sound with a
    // file is asked for, nothing of the audio stack is touched.
    if (!m_player)
        m_player = new sound::SoundPlayer(const_cast<TSound*>(this));
    return *m_player;
}

void TSound::PlayAudio(const QString& name)
{
    StopAudio();
    const QString file = resolveFile(name);
    if (activeRecorder) {
        activeRecorder->m_played.append({name, file});
        return;
    }
    if (file.isEmpty())
        return;
    // Opening always starts afresh, so a file that failed before is tried and reported again.
    if (!ensurePlayer().play(file))
        reportError(m_player->errorString());
}

void TSound::StopAudio()
{
    ++m_requests;
    if (m_player)
        m_player->stop();
}

bool TSound::isPlaying() const
{
    return m_player && m_player->playbackState() == sound::SoundPlayer::PlayingState;
}

QString TSound::resolveFile(const QString& name) const
{
    bool playAudio = true;
    QString folder;
    {
        config::SettingsStore::Session session(m_settings);
        playAudio = m_settings.read(config::settings::playAudio);
        folder = m_settings.read(config::settings::audioPath, m_programFolder);
    }
    if (isProgramSound(name))
        folder = m_programFolder;
    folder = withSeparator(folder);
    if (!playAudio || !QFileInfo(folder).isDir())
        return {};
    // The name is used as it stands; the extension is always added to it.
    const QString mp3 = findFile(folder, name + QLatin1String(".MP3"));
    return mp3.isEmpty() ? findFile(folder, name + QLatin1String(".WAV")) : mp3;
}

QString TSound::findFile(const QString& folder, const QString& fileName)
{
    const QString exact = folder + fileName;
    const QFileInfo info(exact);
    if (info.isFile())
        return exact;
    // Sound files copied from elsewhere rarely keep the letter case their names are asked in.
    const QDir dir = info.dir();
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + entry;
    }
    return {};
}

void TSound::reportError(const QString& message)
{
    // Told once the caller's step is over, never from inside PlayAudio.
    QTimer::singleShot(0, this, [this, message] {
        if (onError)
            onError(message);
    });
}
