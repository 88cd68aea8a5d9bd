#include "MediaPipeline.h"

#include "DecoderClipping.h"

#include <QFileInfo>
#include <QUrl>

// GIO names a struct member after Qt's "signals" keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <algorithm>

namespace {

// playbin's "flags": audio only, no video and no subtitles.
constexpr guint kPlayFlagAudio = 0x2;

// The output's buffer and its period, in microseconds. An effect's first samples reach the
// sound server within one short period; the music is written in long periods. Each period
// wakes the thread that writes to the output and the sound server's connection thread of
// the program twice; besides, that thread asks the server for its timing every 1.5 s
// (libpulse's own timer, two wakeups each). Music from memory (bench_music_idle, 20 s):
// 4.3 wakeups a second with 2-s periods, 2.7-3.7 with 4-s ones. Nothing waits for the
// music's buffer: a stop corks the output at once, a close or a seek drops what is
// buffered. The voice keeps the buffering it has been measured with.
//
// An effect's output is not synchronised to the clock: a sink that sat prerolled for a while
// before its first play, synchronised, held the sound back about as long as it had sat
// (seconds, measured at the null sink's monitor). Unsynchronised, the output's own pace
// still times the sound; only its end is reported up to one buffer early.
struct Buffering {
    gint64 bufferUs;
    gint64 periodUs;
    bool sync;
};
constexpr Buffering kEffectBuffering{40000, 10000, false};
constexpr Buffering kMusicBuffering{16000000, 4000000, true};
// The music's, as set for tests (SetMusicBuffering).
Buffering g_musicBuffering = kMusicBuffering;
constexpr Buffering kVoiceBuffering{1000000, 200000, true};

const Buffering& BufferingOf(MediaPipeline::Output output)
{
    switch (output) {
    case MediaPipeline::Output::Effect: return kEffectBuffering;
    case MediaPipeline::Output::Voice: return kVoiceBuffering;
    case MediaPipeline::Output::Music: break;
    }
    return g_musicBuffering;
}

// Sets the periods of the decoder and the buffering of the audio sink as they are added
// (autoaudiosink makes its sink only when the pipeline starts).
void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data)
{
    const Buffering& b = *static_cast<const Buffering*>(data);
    GObjectClass* klass = G_OBJECT_GET_CLASS(element);
    if (GST_IS_AUDIO_DECODER(element)
        && g_object_class_find_property(klass, "min-latency")) {
        // The decoder hands on whole periods, not each of its small frames: one write to
        // the sound server per period.
        g_object_set(element, "min-latency", static_cast<gint64>(b.periodUs * 1000), nullptr);
        DecoderClipping::Install(element);
        return;
    }
    if (!GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK))
        return;
    if (!g_object_class_find_property(klass, "buffer-time")
        || !g_object_class_find_property(klass, "latency-time"))
        return;
    g_object_set(element, "buffer-time", b.bufferUs, "latency-time", b.periodUs, "sync",
                 b.sync ? TRUE : FALSE, nullptr);
}

QString ErrorText(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = QString::fromUtf8(error ? error->message : "Unknown engine error.");
    g_clear_error(&error);
    return text;
}

// autoaudiosink finds the sound server or device, or else a clock-bound fakesink. Where it
// is missing, such a fakesink stands in: the sound still takes its real time and comes to
// its end, so the music still loops.
bool HasAutoAudioSink()
{
    GstPluginFeature* autoSink = gst_registry_lookup_feature(gst_registry_get(), "autoaudiosink");
    if (!autoSink)
        return false;
    gst_object_unref(autoSink);
    return true;
}

GstElement* MakeStandInSink()
{
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    if (fake)
        g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

void WatchBuffering(GstElement* pipeline, MediaPipeline::Output output)
{
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(OnElementAdded),
                     const_cast<Buffering*>(&BufferingOf(output)));
}

} // namespace

void MediaPipeline::SetMusicBuffering(qint64 bufferUs, qint64 periodUs)
{
    g_musicBuffering.bufferUs = bufferUs > 0 ? bufferUs : kMusicBuffering.bufferUs;
    g_musicBuffering.periodUs = periodUs > 0 ? periodUs : kMusicBuffering.periodUs;
}

qint64 MediaPipeline::MusicBufferUs()
{
    return g_musicBuffering.bufferUs;
}

bool MediaPipeline::EngineReady(QByteArray* errorText)
{
    static QByteArray failure; // empty: started
    static const bool ready = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok)
            failure = error ? QByteArray(error->message) : QByteArray("GStreamer failed.");
        g_clear_error(&error);
        return ok;
    }();
    if (!ready && errorText)
        *errorText = failure;
    return ready;
}

void MediaPipeline::LoadPlugins()
{
    if (!EngineReady(nullptr))
        return;
    for (const char* name : {"playbin", "autoaudiosink", "fakesink"}) {
        if (GstPluginFeature* feature = gst_registry_lookup_feature(gst_registry_get(), name)) {
            if (GstPluginFeature* loaded = gst_plugin_feature_load(feature))
                gst_object_unref(loaded);
            gst_object_unref(feature);
        }
    }
}

MediaPipeline* MediaPipeline::Create(const QString& localFile, Output output, QByteArray* errorText)
{
    if (!EngineReady(errorText))
        return nullptr;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) {
        *errorText = "The GStreamer element playbin is missing.";
        return nullptr;
    }
    gst_object_ref_sink(pipeline);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(localFile).absoluteFilePath()).toEncoded();
    g_object_set(pipeline, "uri", uri.constData(), "flags", kPlayFlagAudio, nullptr);
    if (!HasAutoAudioSink()) {
        if (GstElement* fake = MakeStandInSink())
            g_object_set(pipeline, "audio-sink", fake, nullptr);
    }
    WatchBuffering(pipeline, output);
    return Start(pipeline, output, errorText);
}

MediaPipeline* MediaPipeline::CreateForSamples(const QByteArray& pcm, int sampleRate,
                                               Output output, QByteArray* errorText, int channels)
{
    if (!EngineReady(errorText))
        return nullptr;
    GstElement* source = gst_element_factory_make("giostreamsrc", nullptr);
    GstElement* parse = gst_element_factory_make("rawaudioparse", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = HasAutoAudioSink() ? gst_element_factory_make("autoaudiosink", nullptr)
                                          : MakeStandInSink();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    if (!source || !parse || !convert || !resample || !sink || !pipeline) {
        for (GstElement* e : {source, parse, convert, resample, sink, pipeline}) {
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        }
        *errorText = "The GStreamer elements for playing samples are missing.";
        return nullptr;
    }
    gst_object_ref_sink(pipeline);
    gst_bin_add_many(GST_BIN(pipeline), source, parse, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, parse, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        *errorText = "The GStreamer elements for playing samples do not link.";
        return nullptr;
    }
    // The stream holds a QByteArray sharing pcm's data until it is let go.
    auto* held = new QByteArray(pcm);
    GBytes* bytes = g_bytes_new_with_free_func(held->constData(), static_cast<gsize>(held->size()),
                                               [](gpointer data) { delete static_cast<QByteArray*>(data); },
                                               held);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    g_object_set(source, "stream", stream, nullptr);
    g_object_unref(stream);
    if (output == Output::Music) {
        // The music in reads of a period of the output.
        const gint64 frameBytes = 2 * std::max(1, channels);
        const gint64 periodBytes = sampleRate * g_musicBuffering.periodUs / 1000000 * frameBytes;
        g_object_set(source, "blocksize", static_cast<guint>(std::max<gint64>(4096, periodBytes)),
                     nullptr);
    }
    g_object_set(parse, "use-sink-caps", FALSE, "sample-rate", sampleRate, "num-channels", channels,
                 nullptr);
    gst_util_set_object_arg(G_OBJECT(parse), "format", "pcm");
    gst_util_set_object_arg(G_OBJECT(parse), "pcm-format", "s16le");
    WatchBuffering(pipeline, output);
    MediaPipeline* self = Start(pipeline, output, errorText);
    if (self)
        self->m_holdsSamples = true;
    return self;
}

MediaPipeline* MediaPipeline::Start(GstElement* pipeline, Output output, QByteArray* errorText)
{
    auto* self = new MediaPipeline(pipeline, output);
    // Paused: decoding begins, so that a file the engine cannot play is found before any
    // sound. A failure found here at once fails the creation.
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        {
            std::lock_guard<std::mutex> guard(self->m_errorLock);
            *errorText = self->m_lastError.isEmpty() ? QByteArray("The engine cannot open the file.")
                                                     : self->m_lastError.toUtf8();
        }
        delete self;
        return nullptr;
    }
    return self;
}

MediaPipeline::MediaPipeline(GstElement* pipeline, Output output)
    : m_pipeline(pipeline), m_bus(gst_element_get_bus(pipeline)), m_output(output)
{
    static std::atomic<unsigned long long> lastSerial{0};
    m_serial = ++lastSerial;
    gst_bus_set_sync_handler(
        m_bus,
        [](GstBus* bus, GstMessage* message, gpointer self) {
            return static_cast<GstBusSyncReply>(OnSyncMessage(bus, message, self));
        },
        this, nullptr);
}

MediaPipeline::~MediaPipeline()
{
    Stop();
}

void MediaPipeline::SetHandler(Handler handler)
{
    ++m_generation;
    m_handler = std::move(handler);
}

bool MediaPipeline::IsPrerolled() const
{
    if (!m_pipeline)
        return false;
    GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn r = gst_element_get_state(m_pipeline, &current, &pending, 0);
    return r == GST_STATE_CHANGE_SUCCESS && current >= GST_STATE_PAUSED
        && pending == GST_STATE_VOID_PENDING;
}

bool MediaPipeline::HasFailed(QString* errorText) const
{
    if (!m_failed)
        return false;
    if (errorText) {
        std::lock_guard<std::mutex> guard(m_errorLock);
        *errorText = m_lastError;
    }
    return true;
}

void MediaPipeline::Rewind()
{
    if (!m_pipeline)
        return;
    // Through ready rather than by a seek: the output starts afresh, so the next play's
    // first samples go out as soon as it starts.
    gst_element_set_state(m_pipeline, GST_STATE_READY);
    m_failed = false; // what failed before is gone with the restart
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

void MediaPipeline::Restart()
{
    if (!m_pipeline)
        return;
    // A sound shorter than about twice the output's buffer did not come to its end, or
    // came late, when played after a flushing seek on the sound server's output (with the
    // music's former 8-s buffer, sounds of 4.5 and 5 s did not, now and then).
    const Buffering& b = BufferingOf(m_output);
    gint64 duration = 0;
    if (!m_failed && gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &duration)
        && duration > 2 * b.bufferUs * GST_USECOND) {
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        if (gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0))
            return;
    }
    Rewind();
}

void MediaPipeline::Discard()
{
    Stop();
    SetHandler(nullptr);
    deleteLater();
}

void MediaPipeline::Stop()
{
    if (m_pipeline) {
        // Joins the streaming threads; none of them waits for this thread.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
    }
    if (m_bus) {
        gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
        gst_object_unref(m_bus);
        m_bus = nullptr;
    }
    if (m_pipeline) {
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
}

int MediaPipeline::OnSyncMessage(GstBus*, GstMessage* message, void* data)
{
    // On the thread that posted the message: hand it over, keep nothing.
    auto* self = static_cast<MediaPipeline*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const QString text = ErrorText(message);
        {
            std::lock_guard<std::mutex> guard(self->m_errorLock);
            self->m_lastError = text;
        }
        self->m_failed = true; // before the post reads the owner's generation
        self->Post(Event::Error, text);
        break;
    }
    case GST_MESSAGE_EOS:
        self->Post(Event::EndOfStream, QString());
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_pipeline))
            self->Post(Event::Prerolled, QString());
        break;
    default:
        break;
    }
    return GST_BUS_DROP;
}

void MediaPipeline::Post(Event event, const QString& text)
{
    const unsigned generation = m_generation.load();
    QMetaObject::invokeMethod(
        this, [this, generation, event, text] { Deliver(generation, event, text); },
        Qt::QueuedConnection);
}

void MediaPipeline::Deliver(unsigned generation, Event event, const QString& text)
{
    if (generation != m_generation.load() || !m_handler)
        return; // meant for an earlier owner
    const Handler handler = m_handler; // it may hand the pipeline on
    handler(event, text);
}
