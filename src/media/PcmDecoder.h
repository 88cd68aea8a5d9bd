#pragma once
// Decodes a sound file whole into memory, on the engine's own threads: signed 16-bit
// interleaved samples at the file's own rate and number of channels. The background music
// is decoded once and then looped from memory, with no decoder, parser or queue thread
// waking while it plays and no file read at each round.
//
// The result is handed to the function given at the start, on this object's thread, once;
// a file that cannot be decoded, or whose samples would pass the limit, ends without them.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;
typedef struct _GstPad GstPad;

class PcmDecoder : public QObject {
public:
    struct Pcm {
        QByteArray samples; // S16LE, interleaved
        int rate = 0;
        int channels = 0;
        qint64 frames() const { return channels > 0 ? samples.size() / (2 * channels) : 0; }
    };
    // ok: the whole file is in pcm; otherwise errorText says why not.
    using Done = std::function<void(bool ok, const Pcm& pcm, const QString& errorText)>;

    // Starts decoding localFile; null if the engine cannot make the pipeline. maxBytes: the
    // most samples kept (in bytes).
    static PcmDecoder* Start(const QString& localFile, qint64 maxBytes, Done done,
                             QObject* parent = nullptr);
    // Stops the decoding (joins its threads); done is not called after this.
    ~PcmDecoder() override;

    const QString& file() const { return m_file; }

private:
    PcmDecoder(QString file, qint64 maxBytes, Done done, QObject* parent);
    static void OnPadAdded(GstElement* source, GstPad* pad, void* self);
    static void OnHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, void* self);
    void Finish(bool ok, const QString& errorText);
    void Stop();

    QString m_file;
    qint64 m_maxBytes;
    Done m_done;
    GstElement* m_pipeline = nullptr;
    GstElement* m_convert = nullptr;
    std::mutex m_lock; // the streaming thread fills m_pcm
    Pcm m_pcm;
    bool m_overflow = false;
    std::atomic<bool> m_finished{false};
};
