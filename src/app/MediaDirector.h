#pragma once
// What the program sounds: the background music (looped), the two feedback sounds (right,
// error; a new one cuts the previous off) and the voice that says a character. The files
// are GBK paths as the settings record keeps them; each sound plays on its own player, both
// players on the director's sound service.
#include "AudioPlayer.h"
#include "SoundService.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class Speech;

class MediaDirector : public QObject {
    Q_OBJECT
public:
    explicit MediaDirector(QObject* parent = nullptr);
    ~MediaDirector() override;

    void setMusicFile(const QByteArray& path) { m_musicFile = path; }
    const QByteArray& musicFile() const { return m_musicFile; }
    void setFeedbackFiles(const QByteArray& right, const QByteArray& error);
    const QByteArray& rightFile() const { return m_rightFile; }
    const QByteArray& errorFile() const { return m_errorFile; }

    // The music plays from its beginning again each time it ends.
    void startMusic();
    void stopMusic();
    // A new music file takes over at once only while the music is open.
    void changeMusic(const QByteArray& path);
    bool isMusicOpen() const { return m_music.isOpen(); }
    // The media device the music plays on (a new one at each start).
    SoundService::DeviceId musicDevice() const { return m_music.deviceId(); }

    void playRight() { playEffect(m_rightFile); }
    void playError() { playEffect(m_errorFile); }
    void stopEffect();
    bool isEffectOpen() const { return m_effect.isOpen(); }
    SoundService::DeviceId effectDevice() const { return m_effect.deviceId(); }
    // Keeps both feedback sounds ready to start at once, or lets them go: a ready sound
    // keeps an output open on the sound server.
    void keepFeedbackReady(bool ready);

    // The voice is made once at start-up; without an engine or the voice it stays null
    // and the program is silent.
    void setVoiceName(const QByteArray& name) { m_voiceName = name; }
    void createVoice();
    void releaseVoice();
    Speech* voice() const { return m_voice; }
    // Says a GBK text: 1, or -1 without a voice or a text.
    int speak(const QByteArray& gbkText);
    // The text last handed to the voice (empty after a release or an empty text).
    const QString& spokenText() const { return m_spoken; }
    void forgetSpokenText() { m_spoken.clear(); }

    // The end of a play: the music's played to its end starts it again; any other end, or
    // one of another device, is let pass.
    void playEnded(SoundService::End end, SoundService::DeviceId device);

    // The service the players play on (tests look at its calls and ready files).
    SoundService& sounds() { return m_sounds; }
    const SoundService& sounds() const { return m_sounds; }

private:
    void playEffect(const QByteArray& path);

    QByteArray m_musicFile;
    QByteArray m_rightFile;
    QByteArray m_errorFile;
    QByteArray m_voiceName = "cmn-latn-pinyin";
    SoundService m_sounds; // before the players, which close their devices on it as they go
    AudioPlayer m_music{m_sounds, SoundService::Output::Music};
    AudioPlayer m_effect{m_sounds, SoundService::Output::Effect};
    Speech* m_voice = nullptr;
    QString m_spoken;
};
