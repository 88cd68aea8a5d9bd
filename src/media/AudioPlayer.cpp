#include "AudioPlayer.h"

#include "Gbk.h"
#include "MediaControl.h"

#include <QPointer>

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

AudioPlayer::CommandObserver& Observer()
{
    static AudioPlayer::CommandObserver observer;
    return observer;
}

void Observe(const QByteArray& command)
{
    if (Observer())
        Observer()(command);
}

} // namespace

void AudioPlayer::SetCommandObserver(CommandObserver observer)
{
    Observer() = std::move(observer);
}

void AudioPlayer::Prepare(const QByteArray& path)
{
    MediaControl::Prepare(path);
}

void AudioPlayer::ReleasePrepared()
{
    MediaControl::ReleasePrepared();
}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    Stop();
    Close();
}

int AudioPlayer::Init(int32_t aliasIndex, QObject* notifyWnd)
{
    // A device still open under the alias would keep playing unseen, and the next open
    // under the same alias would fail: close it first.
    if (m_bOpen) {
        Stop();
        Close();
    }
    m_nAliasIndex = aliasIndex;
    m_strAlias = QByteArray("tamoMedia") + QByteArray::number(static_cast<uint32_t>(aliasIndex));
    m_bOpen = 0;
    m_bPlaying = 0;
    m_hNotifyWnd = notifyWnd;
    return 1;
}

void AudioPlayer::Load(const QByteArray& path)
{
    if (m_bOpen == 1)
        Stop();
    m_bOpen = 0;
    m_strFile = path;

    MediaControl::OpenParms parms;
    parms.deviceType = "MPEGvideo";
    parms.elementName = m_strFile;
    parms.alias = m_strAlias;
    const uint32_t previous = m_wDeviceID;
    QPointer<AudioPlayer> self(this);
    parms.failed = [self, previous](uint32_t deviceId, const QString& text) {
        if (self)
            self->OnDeviceFailed(deviceId, previous, text);
    };
    if (SendCommandMessage(0, MediaControl::kOpen,
                           MediaControl::kFlagOpenType | MediaControl::kFlagOpenElement
                               | MediaControl::kFlagOpenAlias,
                           &parms)) {
        m_wDeviceID = parms.deviceId;
        m_bOpen = 1;
    }
}

int AudioPlayer::PlayNotify(QObject* notifyWnd)
{
    m_hNotifyWnd = notifyWnd;
    MediaControl::PlayParms parms;
    QPointer<AudioPlayer> self(this);
    parms.callback = [self](unsigned code, uint32_t deviceId) {
        if (self && self->m_hNotifyWnd)
            emit self->notify(code, deviceId);
    };
    SendCommandMessage(m_wDeviceID, MediaControl::kPlay, MediaControl::kFlagNotify, &parms);
    return 1;
}

int AudioPlayer::Play(int32_t position)
{
    if (m_bOpen == 0)
        return 0;
    const int ok = position == -1
        ? SendStringCommand("play %s", m_strAlias.constData())
        : SendStringCommand("play %s from %d", m_strAlias.constData(), position);
    if (ok)
        m_bPlaying = 1;
    return ok;
}

int AudioPlayer::Stop()
{
    m_bPlaying = 0;
    if (m_bOpen == 0)
        return 0;
    return SendStringCommand("stop %s", m_strAlias.constData());
}

int AudioPlayer::Close()
{
    m_bPlaying = 0;
    if (m_bOpen == 0)
        return 1;
    if (!SendStringCommand("close %s", m_strAlias.constData()))
        return 0;
    m_bOpen = 0;
    m_wDeviceID = 0;
    return 1;
}

int AudioPlayer::SendStringCommand(const char* format, ...)
{
    char buffer[256] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const QByteArray command(buffer);
    Observe(command);
    const uint32_t result = MediaControl::SendString(command);
    if (result == 0)
        return 1;
    RecordError(result);
    return 0;
}

int AudioPlayer::SendCommandMessage(uint32_t deviceId, uint32_t command, uint32_t flags,
                                    void* params)
{
    // Command messages have no text of their own; the observer sees their string form.
    if (command == MediaControl::kOpen) {
        const auto* p = static_cast<const MediaControl::OpenParms*>(params);
        Observe("open " + p->elementName + " type " + p->deviceType + " alias " + p->alias);
    } else if (command == MediaControl::kPlay) {
        Observe("play device " + QByteArray::number(deviceId)
                + ((flags & MediaControl::kFlagNotify) ? " notify" : ""));
    }
    const uint32_t result = MediaControl::SendCommand(deviceId, command, flags, params);
    if (result == 0) {
        m_strLastError = "No Error";
        return 1;
    }
    RecordError(result);
    return 0;
}

void AudioPlayer::RecordError(uint32_t code)
{
    if (code != 0)
        m_strLastError = MediaControl::ErrorText(code).left(99);
}

void AudioPlayer::OnDeviceFailed(uint32_t deviceId, uint32_t previousId, const QString& text)
{
    if (!m_bOpen || m_wDeviceID != deviceId)
        return; // not this player's device any more
    m_bOpen = 0;
    m_bPlaying = 0;
    m_wDeviceID = previousId;
    m_strLastError = Gbk::FromUnicode(text).left(99);
}
