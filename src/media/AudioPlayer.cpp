#include "AudioPlayer.h"

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() = default;
int AudioPlayer::Init(int32_t aliasIndex, QObject* notifyWnd)
{
    m_nAliasIndex = aliasIndex;
    m_hNotifyWnd = notifyWnd;
    m_bOpen = 0;
    m_bPlaying = 0;
    return 1;
}
void AudioPlayer::Load(const QByteArray& path) { m_strFile = path; }
int AudioPlayer::PlayNotify(QObject* notifyWnd) { m_hNotifyWnd = notifyWnd; return 1; }
int AudioPlayer::Play(int32_t) { return 0; }
int AudioPlayer::Stop() { return 0; }
int AudioPlayer::Close() { return 1; }
