#include "DecoderClipping.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>

namespace {

// What a stream has left to clip from the frames after the one in hand.
struct Carry {
    guint64 samples = 0;
};

// Samples in one frame of the MPEG audio on the pad, 0 if its caps do not say.
guint64 SamplesPerFrame(GstPad* pad)
{
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return 0;
    guint64 samples = 0;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    int mpegVersion = 0, layer = 0, audioVersion = 1;
    if (gst_structure_has_name(s, "audio/mpeg") && gst_structure_get_int(s, "mpegversion", &mpegVersion)
        && mpegVersion == 1 && gst_structure_get_int(s, "layer", &layer)) {
        gst_structure_get_int(s, "mpegaudioversion", &audioVersion);
        if (layer == 1)
            samples = 384;
        else if (layer == 2)
            samples = 1152;
        else if (layer == 3)
            samples = audioVersion == 1 ? 1152 : 576; // MPEG-2 and 2.5 halve the frame
    }
    gst_caps_unref(caps);
    return samples;
}

GstPadProbeReturn OnData(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* carry = static_cast<Carry*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
        // A new stream or a seek starts the count afresh.
        const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
        if (type == GST_EVENT_FLUSH_STOP || type == GST_EVENT_STREAM_START)
            carry->samples = 0;
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // The frame of the file's header (Xing, LAME) is marked so: the decoder drops it, so
    // nothing may be carried from it.
    if (!buffer || GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DECODE_ONLY)
        || GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DROPPABLE))
        return GST_PAD_PROBE_OK;
    GstAudioClippingMeta* meta = gst_buffer_get_audio_clipping_meta(buffer);
    if (!meta && carry->samples == 0)
        return GST_PAD_PROBE_OK;
    if (meta && meta->format != GST_FORMAT_DEFAULT)
        return GST_PAD_PROBE_OK;
    const guint64 frame = SamplesPerFrame(pad);
    if (frame == 0)
        return GST_PAD_PROBE_OK;
    guint64 start = (meta ? meta->start : 0) + carry->samples;
    guint64 end = meta ? meta->end : 0;
    carry->samples = 0;
    if (start >= frame) {
        carry->samples = start - (frame - 1);
        start = frame - 1;
    }
    if (start + end >= frame)
        end = frame - 1 - start; // at the end: a sample of the padding may be heard
    if (meta && meta->start == start && meta->end == end)
        return GST_PAD_PROBE_OK;
    buffer = gst_buffer_make_writable(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    meta = gst_buffer_get_audio_clipping_meta(buffer);
    if (meta) {
        meta->start = start;
        meta->end = end;
    } else {
        gst_buffer_add_audio_clipping_meta(buffer, GST_FORMAT_DEFAULT, start, end);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

void DecoderClipping::Install(GstElement* decoder)
{
    GstPad* sink = gst_element_get_static_pad(decoder, "sink");
    if (!sink)
        return;
    gst_pad_add_probe(sink,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                      | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      OnData, new Carry, [](gpointer data) { delete static_cast<Carry*>(data); });
    gst_object_unref(sink);
}
