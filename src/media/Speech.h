#pragma once
// The speech voice: espeak-ng synthesising to memory, the sound played through GStreamer.
// (Qt 6.4's own sound output aborted the process at exit now and then: it tears down its
// sound-server connection unlocked while that connection's thread still runs.)
// Requests are queued: each is spoken after the one before it has been heard. Synthesis runs
// on a worker thread, so Speak returns at once.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Speech : public QObject {
    Q_OBJECT
public:
    // Where the synthesised sound goes (22050 Hz mono signed 16-bit samples). The default
    // plays it on the system's sound output.
    class Output {
    public:
        virtual ~Output() = default;
        // Plays pcm; calls done once it has been heard, or at once when it cannot be.
        virtual void Play(const QByteArray& pcm, std::function<void()> done) = 0;
    };

    static constexpr const char* kDefaultVoice = "cmn-latn-pinyin";

    // Null when the engine or the voice is not available.
    static Speech* Create(const QByteArray& voice = kDefaultVoice);
    // Loads the engine and the voice, so that Create finds them ready; from any thread.
    static void LoadEngine(const QByteArray& voice = kDefaultVoice);
    ~Speech() override;

    // Queues a zero-terminated text behind everything asked before; returns at once.
    void Speak(const char16_t* text);
    // True while a request is being synthesised, waiting or playing.
    bool IsSpeaking() const { return m_nPending > 0; }
    void SetOutput(std::unique_ptr<Output> output);

    // Synthesises text with the voice at once (also what the worker does).
    static QByteArray Synthesise(const QByteArray& voice, const QString& text);
    static int SampleRate();

signals:
    // A request's sound starts playing / has been played.
    void started(const QString& text, int samples);
    void finished(const QString& text);

private:
    explicit Speech(QByteArray voice);
    void Worker();
    void OnSynthesised(const QString& text, const QByteArray& pcm);
    void PlayNext();

    struct Utterance {
        QString text;
        QByteArray pcm;
    };

    QByteArray m_voice;
    std::unique_ptr<Output> m_output;
    int m_nPending = 0;            // user-interface thread
    std::deque<Utterance> m_ready; // synthesised, waiting to be played
    bool m_bPlaying = false;

    // The worker's queue.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_requests;
    bool m_bQuit = false;
    std::thread m_worker;
};
