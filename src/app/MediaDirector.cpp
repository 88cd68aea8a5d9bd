#include "MediaDirector.h"

#include "Gbk.h"
#include "Speech.h"

namespace {

// The players' names: the music is tamoMedia1, the feedback sounds tamoMedia4.
constexpr int kMusicAlias = 1;
constexpr int kEffectAlias = 4;

} // namespace

MediaDirector::MediaDirector(QObject* parent) : QObject(parent)
{
    // The end of the music comes back through the event loop, not inside the engine's event.
    connect(&m_music, &AudioPlayer::playEnded, this, &MediaDirector::playEnded,
            Qt::QueuedConnection);
}

MediaDirector::~MediaDirector()
{
    releaseVoice();
}

void MediaDirector::setFeedbackFiles(const QByteArray& right, const QByteArray& error)
{
    m_rightFile = right;
    m_errorFile = error;
}

void MediaDirector::startMusic()
{
    m_music.Init(kMusicAlias);
    m_music.Load(m_musicFile);
    m_music.PlayNotify();
    m_music.Play(-1);
}

void MediaDirector::stopMusic()
{
    m_music.Stop();
    m_music.Close();
}

void MediaDirector::changeMusic(const QByteArray& path)
{
    m_musicFile = path;
    // Otherwise the path waits for the next start.
    if (isMusicOpen()) {
        stopMusic();
        startMusic();
    }
}

void MediaDirector::playEnded(SoundService::End end, SoundService::DeviceId device)
{
    // The music reached its end: it starts again from its beginning.
    if (end == SoundService::End::Played && m_music.isOpen() && device == m_music.deviceId()) {
        stopMusic();
        startMusic();
    }
}

void MediaDirector::playEffect(const QByteArray& path)
{
    if (m_effect.isOpen()) {
        m_effect.Stop();
        m_effect.Close();
    }
    m_effect.Init(kEffectAlias);
    m_effect.Load(path);
    m_effect.Play(-1);
}

void MediaDirector::stopEffect()
{
    if (m_effect.isOpen()) {
        m_effect.Stop();
        m_effect.Close();
    }
}

void MediaDirector::keepFeedbackReady(bool ready)
{
    if (ready) {
        m_sounds.prepare(QString::fromUtf8(Gbk::ToLocalPath(m_rightFile)));
        m_sounds.prepare(QString::fromUtf8(Gbk::ToLocalPath(m_errorFile)));
    } else {
        m_sounds.releasePrepared();
    }
}

void MediaDirector::createVoice()
{
    m_voice = Speech::Create(m_voiceName);
}

void MediaDirector::releaseVoice()
{
    delete m_voice;
    m_voice = nullptr;
    m_spoken.clear();
}

int MediaDirector::speak(const QByteArray& gbkText)
{
    if (!m_voice)
        return -1;
    m_spoken = Gbk::ToUnicode(gbkText);
    if (m_spoken.isEmpty())
        return -1;
    m_voice->Speak(reinterpret_cast<const char16_t*>(m_spoken.utf16()));
    return 1;
}
