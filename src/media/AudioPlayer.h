#pragma once
// Plays one sound file at a time under a fixed alias.
#include <QByteArray>
#include <QObject>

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

signals:
    // The end of a play with notification: code 1 (successful), the device identifier.
    void notify(unsigned code, unsigned deviceId);
};
