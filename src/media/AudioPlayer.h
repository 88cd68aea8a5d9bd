#pragma once
// Plays one sound file at a time under a fixed alias ("tamoMedia<n>").
//
// The player talks to a small media control layer (MediaControl.h) in its two channels: a
// command message for the open and the play with notification, command texts for play,
// stop and close. Each successful open creates one device with its own identifier; the end
// of a play started with PlayNotify comes back as notify(1, that identifier).
//
// Load and an asynchronous engine: Load succeeds when the file exists, is readable and the
// engine accepted it as a source. The engine decodes in the background; a file it cannot
// play is found a few milliseconds later, before any sound, and then the player is closed
// as after a failed Load (m_bOpen 0, m_wDeviceID as before, the engine's text in
// m_strLastError). Play, Stop and Close called in between act on the device as usual.
#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <functional>

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    AudioPlayer();
    ~AudioPlayer() override;

    int Init(int32_t aliasIndex, QObject* notifyWnd);
    void Load(const QByteArray& path);
    int PlayNotify(QObject* notifyWnd);
    int Play(int32_t position);
    int Stop();
    int Close();

    QByteArray m_strFile;
    QByteArray m_strAlias;
    QByteArray m_strLastError;
    int32_t m_nAliasIndex = 0;
    uint32_t m_wDeviceID = 0;
    int32_t m_bOpen = 0;
    int32_t m_bPlaying = 0;
    QObject* m_hNotifyWnd = nullptr;

    // Keeps a short sound file ready, so that a later Load and Play of it sounds at once
    // (see MediaControl::Prepare). Sends no command.
    static void Prepare(const QByteArray& path);
    // Lets every prepared file go (see MediaControl::ReleasePrepared).
    static void ReleasePrepared();

    // Sees every command the players send, as text (tests); empty: nothing sees them.
    using CommandObserver = std::function<void(const QByteArray& command)>;
    static void SetCommandObserver(CommandObserver observer);

signals:
    // The end of a play with notification: code 1 (successful), the device identifier.
    // Stop or Close during such a play gives code 4 (aborted), a failed play code 8.
    void notify(unsigned code, unsigned deviceId);

private:
    int SendStringCommand(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int SendCommandMessage(uint32_t deviceId, uint32_t command, uint32_t flags, void* params);
    void RecordError(uint32_t code);
    void OnDeviceFailed(uint32_t deviceId, uint32_t previousId, const QString& text);
};
