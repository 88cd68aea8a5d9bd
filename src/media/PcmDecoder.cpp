/*
 * Runs a GStreamer pipeline that decodes one file to S16LE samples in memory and reports the
 * outcome once. Start builds it, and OnPadAdded links the file's audio when its pad appears.
 * OnHandoff then appends each buffer to m_pcm on a streaming thread. End of stream, an error or an
 * overflow leads to Finish, which posts the report to the object's own thread, so that thread
 * needs a running event loop. m_lock guards m_pcm between the two threads, and m_finished lets one
 * outcome through.
 */
#include "PcmDecoder.h"

#include "DecoderClipping.h"
#include "MediaPipeline.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <algorithm>

namespace {

void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
{
    // The decoder is made inside uridecodebin once the stream's type is known, so it can only be
    // caught as it is added.
    if (GST_IS_AUDIO_DECODER(element))
        DecoderClipping::Install(element);
}

} // namespace

PcmDecoder* PcmDecoder::Start(const QString& localFile, qint64 maxBytes, Done done, QObject* parent)
{
    if (!MediaPipeline::EngineReady(nullptr))
        return nullptr;
    GstElement* source = gst_element_factory_make("uridecodebin", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    if (!source || !convert || !filter || !sink || !pipeline) {
        for (GstElement* e : {source, convert, filter, sink, pipeline}) {
            // New elements carry a floating reference; sinking it first makes it ours, so the
            // unref frees the element.
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        }
        return nullptr;
    }
    gst_object_ref_sink(pipeline);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, filter, sink, nullptr);
    // Rate and channels are left open, so audioconvert keeps the file's own and OnHandoff reads
    // them from the negotiated caps.
    GstCaps* caps = gst_caps_from_string("audio/x-raw, format=S16LE, layout=interleaved");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // The source is not linked here: uridecodebin has no pads until it has looked into the file.
    if (!gst_element_link_many(convert, filter, sink, nullptr)) {
        // The bin owns the elements by now, so this frees them too.
        gst_object_unref(pipeline);
        return nullptr;
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(localFile).absoluteFilePath()).toEncoded();
    g_object_set(source, "uri", uri.constData(), nullptr);
    // As fast as the decoder goes, each buffer handed to OnHandoff.
    g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);

    auto* self = new PcmDecoder(localFile, maxBytes, std::move(done), parent);
    self->m_pipeline = pipeline;
    // Borrowed: the pipeline owns it, so it is valid only until Stop.
    self->m_convert = convert;
    g_signal_connect(source, "pad-added", G_CALLBACK(OnPadAdded), self);
    g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), self);
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(OnElementAdded), nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Called on whichever thread posts the message; dropping each one keeps the unread bus from
    // filling up.
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) {
            auto* decoder = static_cast<PcmDecoder*>(data);
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                decoder->Finish(true, QString());
            } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                decoder->Finish(false, QString::fromUtf8(error ? error->message
                                                               : "Unknown engine error."));
                g_clear_error(&error);
            }
            return GST_BUS_DROP;
        },
        self, nullptr);
    gst_object_unref(bus);
    // Even a failure here returns an object: done comes later through the event loop, when the
    // caller already holds the pointer. If the bus reported an error first, its text is kept.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        self->Finish(false, QStringLiteral("The engine cannot open the file."));
    return self;
}

PcmDecoder::PcmDecoder(QString file, qint64 maxBytes, Done done, QObject* parent)
    : QObject(parent), m_file(std::move(file)), m_maxBytes(maxBytes), m_done(std::move(done))
{
}

PcmDecoder::~PcmDecoder()
{
    Stop();
}

void PcmDecoder::Stop()
{
    if (!m_pipeline)
        return;
    m_finished = true; // nothing is posted from here on
    // The callbacks hold a bare pointer to this object, so the threads must be gone before the
    // handler and the pipeline are let go.
    gst_element_set_state(m_pipeline, GST_STATE_NULL); // joins the streaming threads
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}

void PcmDecoder::OnPadAdded(GstElement*, GstPad* pad, void* data)
{
    auto* self = static_cast<PcmDecoder*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // A pad that has not negotiated yet has no current caps; what it could carry is asked for
    // instead.
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool audio = caps && gst_caps_get_size(caps) > 0
        && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps)
        gst_caps_unref(caps);
    if (!audio)
        return;
    GstPad* sink = gst_element_get_static_pad(self->m_convert, "sink");
    // The first audio stream wins; further ones stay unlinked.
    if (!gst_pad_is_linked(sink))
        gst_pad_link(pad, sink);
    gst_object_unref(sink);
}

void PcmDecoder::OnHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, void* data)
{
    auto* self = static_cast<PcmDecoder*>(data);
    std::lock_guard<std::mutex> guard(self->m_lock);
    if (self->m_overflow)
        return;
    // A rate of 0 marks the first buffer, as the caps are known by then.
    if (self->m_pcm.rate == 0) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(s, "rate", &self->m_pcm.rate);
            gst_structure_get_int(s, "channels", &self->m_pcm.channels);
            gst_caps_unref(caps);
        }
        // Room for the whole sound at once, when its length is known: no copies as it grows.
        gint64 duration = 0;
        if (gst_element_query_duration(self->m_pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
            // For example, 3 s at 44100 Hz in stereo: 132300 frames * 2 bytes * 2 channels =
            // 529200 bytes. The 8192 added below leave room for a length reported slightly short.
            const qint64 bytes = gst_util_uint64_scale(duration, self->m_pcm.rate, GST_SECOND) * 2
                * std::max(1, self->m_pcm.channels);
            self->m_pcm.samples.reserve(qsizetype(std::min(bytes + 8192, self->m_maxBytes)));
        }
    }
    const gsize size = gst_buffer_get_size(buffer);
    // Checked before appending, so the samples never pass the limit; exactly maxBytes still fits.
    // The memory is freed at once, and m_overflow makes later buffers be ignored.
    if (self->m_pcm.samples.size() + qint64(size) > self->m_maxBytes) {
        self->m_overflow = true;
        self->m_pcm = Pcm();
        self->Finish(false, QStringLiteral("The sound is too long to be held in memory."));
        return;
    }
    QByteArray& samples = self->m_pcm.samples;
    const qsizetype at = samples.size();
    // With a capacity of 10000, 9000 bytes held and 4000 coming, 20000 are reserved rather than
    // 13000, so a long sound is not copied at each buffer.
    if (samples.capacity() < at + qsizetype(size))
        samples.reserve(std::max(at + qsizetype(size), 2 * samples.capacity())); // doubles as it grows
    samples.resize(at + qsizetype(size));
    gst_buffer_extract(buffer, 0, self->m_pcm.samples.data() + at, size);
}

// From a streaming thread or this one; the first call wins.
void PcmDecoder::Finish(bool ok, const QString& errorText)
{
    if (m_finished.exchange(true))
        return;
    // Queued even when called on this object's thread, so done never runs inside Start. OnHandoff
    // calls this holding m_lock, which is taken again only in the posted function. Deleting the
    // object discards a report still waiting.
    QMetaObject::invokeMethod(
        this,
        [this, ok, errorText] {
            Pcm pcm;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                pcm = std::move(m_pcm);
                m_pcm = Pcm();
            }
            // An end of stream without samples, as from a file with no audio stream, counts as a
            // failure and gets the text for no sound below.
            const bool whole = ok && pcm.rate > 0 && pcm.channels > 0 && !pcm.samples.isEmpty();
            // Squeezing copies the samples, so a spare of up to 64 KiB is left alone; the 8192
            // bytes of slack stay well under that.
            if (whole && pcm.samples.capacity() - pcm.samples.size() > 64 * 1024)
                pcm.samples.squeeze(); // the length was not known ahead
            // Moved to a local first, so the function being run does not depend on the member.
            Done done = std::move(m_done);
            m_done = nullptr;
            if (done)
                done(whole, whole ? pcm : Pcm(),
                     whole ? QString() : (errorText.isEmpty() ? QStringLiteral("The file holds no sound.") : errorText));
        },
        Qt::QueuedConnection);
}
