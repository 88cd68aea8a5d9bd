#pragma once
// Plays one sound file at a time on the sound service, under a fixed name ("tamoMedia<n>").
//
// Each successful Load opens one device with its own identifier; the end of a play started
// with PlayNotify comes back as playEnded(Played, that device).
//
// Load and an asynchronous engine: Load succeeds when the file exists, is readable and the
// engine accepted it as a source. The engine decodes in the background; a file it cannot
// play is found a few milliseconds later, before any sound, and then the player is closed
// as after a failed Load (not open, the device as before, the engine's text as the last
// error). Play, Stop and Close called in between act on the device as usual.
#include "SoundService.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    // sounds must outlive the player; output: how the player's sounds are buffered.
    explicit AudioPlayer(SoundService& sounds,
                         SoundService::Output output = SoundService::Output::Music);
    ~AudioPlayer() override;

    // Names the player after aliasIndex; a device still open is stopped and closed first.
    int Init(int32_t aliasIndex);
    // Opens the file (a GBK path), stopping what plays first.
    void Load(const QByteArray& gbkPath);
    // Plays from where the device stands; its end is reported by playEnded.
    int PlayNotify();
    // Plays from position milliseconds, or from where the device stands for -1; 0 on a
    // player that is not open.
    int Play(int32_t position);
    int Stop();
    int Close();

    bool isOpen() const { return m_bOpen; }
    bool isPlaying() const { return m_bPlaying; }
    SoundService::DeviceId deviceId() const { return m_wDeviceID; }
    const QByteArray& alias() const { return m_strAlias; }
    const QByteArray& file() const { return m_strFile; }
    // "No Error" after a successful open or play with notification, else the text of the
    // last failure (at most 99 bytes).
    const QByteArray& lastError() const { return m_strLastError; }

signals:
    // The end of a play with notification; Stop or Close during it gives Aborted, a failed
    // play Failed.
    void playEnded(SoundService::End end, SoundService::DeviceId device);

private:
    bool Succeeded(SoundService::Error error, bool recordSuccess);
    void OnDeviceFailed(SoundService::DeviceId device, SoundService::DeviceId previous,
                        const QString& text);

    SoundService& m_sounds;
    SoundService::Output m_output;
    QByteArray m_strFile;
    QByteArray m_strAlias;
    QByteArray m_strLastError;
    int32_t m_nAliasIndex = 0;
    SoundService::DeviceId m_wDeviceID;
    bool m_bOpen = false;
    bool m_bPlaying = false;
};
