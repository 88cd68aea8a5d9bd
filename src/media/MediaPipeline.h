#pragma once
// One GStreamer pipeline on one sound (a file through playbin, or samples held in memory),
// and its bus.
//
// The bus is read where its messages are posted: a sync handler hands the three messages the
// devices react to (error, end of stream, prerolled) to this object's thread as posted
// events, and drops everything else, so that thread sleeps until one of them comes and
// nothing piles up on the bus. The streaming threads never wait for this thread.
//
// A pipeline can change hands (a device, then the pool of ready files, then another device):
// SetHandler makes the new owner the only receiver; what was posted for the old one is
// dropped. An error is also kept (HasFailed), so a new owner learns of one it missed.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

class MediaPipeline : public QObject {
public:
    enum class Event { Error, EndOfStream, Prerolled };
    using Handler = std::function<void(Event event, const QString& errorText)>;

    // How the output is buffered: short effects start at once, music wakes the program
    // seldom, the voice is in between.
    enum class Output { Effect, Voice, Music };

    // A pipeline for a local file, set to paused so that decoding begins. Null if the engine
    // cannot make one or fails at once; errorText then says why.
    static MediaPipeline* Create(const QString& localFile, Output output, QByteArray* errorText);
    // A pipeline for signed 16-bit interleaved samples, set to paused; as Create. The
    // pipeline shares pcm's data (a QByteArray's copy is not made until one of them changes).
    static MediaPipeline* CreateForSamples(const QByteArray& pcm, int sampleRate, Output output,
                                           QByteArray* errorText, int channels = 1);
    ~MediaPipeline() override;

    GstElement* element() const { return m_pipeline; }
    void SetHandler(Handler handler);
    // Paused or playing with no state change pending: the first samples are there.
    bool IsPrerolled() const;
    // An error has come since the pipeline was made or last rewound (also one whose event
    // went to an earlier owner); its text in errorText.
    bool HasFailed(QString* errorText) const;
    // Paused at the start again, prerolling there.
    void Rewind();
    // As Rewind, for a new owner that plays the same sound again (the music's loop). A long
    // sound is rewound by a seek: its decoding elements stay, where a rewind through ready
    // makes them anew and leaves some hundred kilobytes behind each time.
    void Restart();
    // Plays samples held in memory (CreateForSamples), not a file (tests).
    bool holdsSamples() const { return m_holdsSamples; }
    // Tells pipelines apart (tests): a number no other pipeline of the process has had.
    unsigned long long serial() const { return m_serial; }
    // Stops the pipeline for good (joins its streaming threads) and deletes it once the
    // event loop runs again; safe while one of its events is being handled.
    void Discard();

    // The music's output buffer and period in microseconds, for the pipelines made from now
    // on (tests scale the loop's cases down with it; 0 for the program's own); call it
    // before any music pipeline is made.
    static void SetMusicBuffering(qint64 bufferUs, qint64 periodUs);
    static qint64 MusicBufferUs();
    // Whether GStreamer could be started (false: the reason in errorText).
    static bool EngineReady(QByteArray* errorText);
    // Loads the plugins of the elements that Create makes itself, so that the thread that
    // creates a pipeline later does not wait for their loading; from any thread.
    static void LoadPlugins();

private:
    MediaPipeline(GstElement* pipeline, Output output);
    static MediaPipeline* Start(GstElement* pipeline, Output output, QByteArray* errorText);
    static int OnSyncMessage(GstBus* bus, GstMessage* message, void* self);
    void Post(Event event, const QString& text);
    void Deliver(unsigned generation, Event event, const QString& text);
    void Stop();

    GstElement* m_pipeline;
    GstBus* m_bus;
    Output m_output;
    unsigned long long m_serial;
    bool m_holdsSamples = false;
    Handler m_handler;
    std::atomic<unsigned> m_generation{0};
    std::atomic<bool> m_failed{false};
    QString m_lastError;
    mutable std::mutex m_errorLock;
};
