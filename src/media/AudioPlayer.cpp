#include "AudioPlayer.h"

#include "Gbk.h"

#include <QPointer>

AudioPlayer::AudioPlayer(SoundService& sounds, SoundService::Output output)
    : m_sounds(sounds), m_output(output)
{
}

AudioPlayer::~AudioPlayer()
{
    Stop();
    Close();
}

int AudioPlayer::Init(int32_t aliasIndex)
{
    // A device still open under the name would keep playing unseen, and the next open
    // under the same name would fail: close it first.
    if (m_bOpen) {
        Stop();
        Close();
    }
    m_nAliasIndex = aliasIndex;
    m_strAlias = QByteArray("tamoMedia") + QByteArray::number(static_cast<uint32_t>(aliasIndex));
    m_bOpen = false;
    m_bPlaying = false;
    return 1;
}

void AudioPlayer::Load(const QByteArray& gbkPath)
{
    if (m_bOpen)
        Stop();
    m_bOpen = false;
    m_strFile = gbkPath;

    const SoundService::DeviceId previous = m_wDeviceID;
    QPointer<AudioPlayer> self(this);
    auto failed = [self, previous](SoundService::DeviceId device, const QString& text) {
        if (self)
            self->OnDeviceFailed(device, previous, text);
    };
    SoundService::DeviceId device;
    const QString file = QString::fromUtf8(Gbk::ToLocalPath(m_strFile));
    if (Succeeded(m_sounds.open(file, m_strAlias, m_output, failed, &device), true)) {
        m_wDeviceID = device;
        m_bOpen = true;
    }
}

int AudioPlayer::PlayNotify()
{
    QPointer<AudioPlayer> self(this);
    auto ended = [self](SoundService::End end, SoundService::DeviceId device) {
        if (self)
            emit self->playEnded(end, device);
    };
    Succeeded(m_sounds.play(m_wDeviceID, ended), true);
    return 1;
}

int AudioPlayer::Play(int32_t position)
{
    if (!m_bOpen)
        return 0;
    const SoundService::Error error = position == -1 ? m_sounds.play(m_wDeviceID)
                                                     : m_sounds.playFrom(m_wDeviceID, position);
    if (!Succeeded(error, false))
        return 0;
    m_bPlaying = true;
    return 1;
}

int AudioPlayer::Stop()
{
    m_bPlaying = false;
    if (!m_bOpen)
        return 0;
    return Succeeded(m_sounds.stop(m_wDeviceID), false) ? 1 : 0;
}

int AudioPlayer::Close()
{
    m_bPlaying = false;
    if (!m_bOpen)
        return 1;
    if (!Succeeded(m_sounds.close(m_wDeviceID), false))
        return 0;
    m_bOpen = false;
    m_wDeviceID = SoundService::DeviceId();
    return 1;
}

// The open and the play with notification record their success too; the plain play, stop
// and close leave the last error as it was when they succeed.
bool AudioPlayer::Succeeded(SoundService::Error error, bool recordSuccess)
{
    if (error == SoundService::Error::None) {
        if (recordSuccess)
            m_strLastError = m_sounds.errorText(error);
        return true;
    }
    m_strLastError = m_sounds.errorText(error).left(99);
    return false;
}

void AudioPlayer::OnDeviceFailed(SoundService::DeviceId device, SoundService::DeviceId previous,
                                 const QString& text)
{
    if (!m_bOpen || m_wDeviceID != device)
        return; // not this player's device any more
    m_bOpen = false;
    m_bPlaying = false;
    m_wDeviceID = previous;
    m_strLastError = Gbk::FromUnicode(text).left(99);
}
